// The prefix list of the command line, the scope table bound to it, the
// per-host used flags, and their dumps.
#pragma once

#include <cstdint>
#include <cstdio>

#include "ip6.h"

// The most prefixes on the command line and scopes in host files.
constexpr int MAXPRFX = 16;
constexpr int MAXSCOPE = 16;

// A scope: a view and a domain for the addresses inside a prefix.
struct scope_t {
  char name[16];
  char* view;    // owned, or none
  char* domain;  // owned, or none (origin applies)
  int32_t id;    // unique scope id: the first entry with the same view and domain
  ip6_t* prefix; // owned
  char* file;    // owned: the input of its scope line, or none
  int line;      // the line of its scope line in file
};

// An entry of the prefix list.
struct prfx_t {
  ip6_t* prefix;   // owned, or none for "-P ''" (delete everything)
  int action;      // 0 add, 1 delete
  // Every scope whose prefix covers the entry, in the order of the scope
  // lines (not owned); none: the entry is without scope.
  scope_t* scope[MAXSCOPE];
  int nscope;
};

// Appends a copy of prefix (null: the delete of everything) with action,
// unbound; a prefix already listed is skipped with a warning. Returns the
// number of entries; more than MAXPRFX, or no memory, ends the run.
int prfxput(const ip6_t* prefix, int action);
// Removes entry index (outside the list: the last one), the last entry
// taking its place; returns the number left.
int prfxdel(int index);
// Entry index, or null outside the list.
prfx_t* prfxget(int index);
// Starts the one walk over the list; returns the first entry or null.
prfx_t* prfxfirst();
// The next entry of the walk, or null at its end.
prfx_t* prfxnext();
// The number of entries.
int prfxcount();
// Empties the prefix list and frees its copies (tests and fuzz targets).
void prfx_reset();

// Adds a scope (view "", "*" or "none": no view; domain "": none) with
// copies of its texts and prefix and of the input and line being read
// (diag_input), gives it the id of the first scope with
// the same view and domain, and binds it to every prefix-list entry its
// prefix covers, after the scopes bound there before. Returns the number of
// scopes; more than MAXSCOPE, or no memory, ends the run. Must not be given
// a null name, view or domain.
int scopeput(const char* name, const char* view, const char* domain, const ip6_t* prefix);
// The scope named name, or null.
const scope_t* scopelookup(const char* name);
// Reads a scope line (name, view, domain, prefix of at most 64 bits, then
// nothing but a comment) and adds the scope, a relative domain placed
// below the origin; returns 1, or 0 after a warning for a bad field, text
// after the prefix, or a domain with an empty label or a label too long. A domain too long for DNS ends the run. Must not be
// given a null line.
int parsescopeline(const char* line, int delim);
// Clears the used flags of every scope id, at the start of a host.
void scopeclearused();
// Marks id as used for the current host; returns whether it was already
// (0 for an id outside the table).
int scopesetused(int id);
// Whether id is used for the current host; -1 for an id outside the table.
int scopegetused(int id);
// Writes the scope table as a %%SCOPE section to out. Must not be given a
// null out.
void dumpscope(FILE* out);
// Writes the prefix list with actions and bound scopes to out; an add entry
// without prefix ends the run. Must not be given a null out.
void dumpprefixlist(FILE* out);
// Warns, once the input is read, of each scope that bound no entry of the
// prefix list, naming the file and line of its scope line, and, when there
// are scopes, of each entry with a prefix that no scope binds and that
// gives records: both leave records where the host file may not mean them.
void scopewarnunbound();
// The scope warnings of scopewarnunbound alone.
void scopewarnscopes();
// The entries that scopewarnunbound warns of as bound to no scope: bit i
// for entry i.
unsigned prfxunscoped();
// Warns of each entry of the bits of entries as scopewarnunbound does,
// with "WHERE: " before each warning unless where is null.
void prfxwarnunscoped(unsigned entries, const char* where);

// The number of scopes.
int scopecount();
// Scope index, or null outside the table.
const scope_t* scopeget(int index);
// Empties the scope table and frees its copies (tests and fuzz targets).
void scope_reset();
