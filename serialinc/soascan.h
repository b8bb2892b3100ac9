// Finding the SOA records of a zone file and the serial field of each,
// the one reading that print mode and the increments share. A zone file is
// read as the master-file format writes it: comments, quoted strings,
// escapes and parentheses are passed over, and an SOA line may hold a TTL
// and the class IN in either order, or neither.
#pragma once

#include <cstdio>

#include "serialinc.h"

// The stream buffer of a zone file read from end to end: large reads keep
// the scan of a large zone quick.
constexpr size_t READSIZE = 65536;

// One SOA record's serial as found in a zone file.
struct soaserial_t {
  long start = 0;         // offset of its first digit
  long digits = 0;        // how many digits it has
  long width = 0;         // the digits with all the white space after them
  bool needsblank = true; // what follows would join the digits (not a ';', a ')' or the end)
  serial_t value = 0;
};

// The SOA records of a zone file, in file order.
struct soascan_t {
  soaserial_t soa[SOA_MAX];
  int count = 0;
  bool sawsoa = false;  // an SOA line came, whether or not a serial followed
};

// Appends a decimal digit (0 to 9) to *pvalue; false, with *pvalue as it
// was, when the result would not fit a serial_t.
bool appenddigit(serial_t* pvalue, int digit);

// The one reading of where serials are, for printing and incrementing
// alike: finds the SOA records, passes over comments and reads each
// serial with the white space after it. Stops after the first record
// unless all is set. Returns 0, SI_EEOF (scan->sawsoa tells an SOA line
// without a serial from none at all), SI_ENOSERIAL, SI_ETOOMANY, or
// SI_EWRITE when positioning fails.
// fp must be open for reading and stand at the start of the file; scan
// must not be null.
int scanserials(FILE* fp, soascan_t* scan, bool all);
