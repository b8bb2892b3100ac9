// Subnet IDs and the table of named subnets.
#pragma once

#include <cstdio>

#include "ip6.h"

// The most named subnets.
constexpr int MAXSUBNET = 100;

// A named subnet.
struct subnet_t {
  char name[16];
  ip6_t* sid;  // owned heap copy; sbit 48, ebit 64
  const char* file;  // where it is defined (not owned), or null
  int line;
};

// Reads the subnet ID field of a host line, a number such as :5: or the
// name of a subnet, into sid; returns the characters read, 0 when there is
// neither (after a warning for a bad number or an unknown name). Must not
// be given a null sid.
int subnetfromstr(ip6_t* sid, const char* str);
// Reads a subnet ID in address form, ":" then 1 to 4 hex digits then ":",
// followed by no letter, digit, - . _ : or /, into sid
// (sbit 48, ebit 64); returns the characters read, 0 when the text is none
// (sid unset). Must not be given a null sid or str.
int subnetidfromstr(ip6_t* sid, const char* str);

// Reads a subnet line (a name of at most 15 characters and a subnet ID of
// the form :N:, then nothing but a comment), line lineno of file, and adds
// it, unless the table has it with that ID already; returns 1, or 0 after
// a warning for a bad field, text after the ID, or a name defined with
// another ID. Must not be given a null line; file must outlive the table.
int parsesubnetline(const char* line, int delim, const char* file, int lineno);
// Adds name (cut to 15 characters) with a copy of sid; more than MAXSUBNET
// subnets, or no memory, ends the run. Must not be given a null name or sid.
void subnetput(const char* name, const ip6_t* sid);
// The subnet ID of the first subnet named name, or null.
const ip6_t* subnetlookup(const char* name);
// Writes the table as a %%SUBNET section to out. Must not be given a null
// out.
void dumpsubnet(FILE* out);

// The number of subnets.
int subnetcount();
// Subnet index, or null outside the table.
const subnet_t* subnetget(int index);
// Empties the table and frees its copies (tests and fuzz targets).
void subnet_reset();
