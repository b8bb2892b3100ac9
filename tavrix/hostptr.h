// -R: the ip6.arpa zone of a prefix, or PTR lines for a resolvable host.
#pragma once

// Writes on standard output the ip6.arpa zone name of host when it is an
// address text read whole (bits nibbles, or its own length when bits is
// below 4), or
// else a PTR line for each IPv6 address the resolver knows for it, whose
// target is the resolver's canonical name when it holds a dot, else host
// when it does. Returns 1; 0 after a resolver failure or for a name that
// neither makes fully qualified, which it reports and marks in
// run_incomplete.
int gen_ptr(int bits, const char* host);
