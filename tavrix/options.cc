/*
 * Reads the command line into the global settings and the prefix table, and refuses what it cannot
 * use through usage and usagef, which print the error and the usage text to standard error and
 * call tx_exit. parseoptions resets getopt and part of the settings, then hands each option's
 * value to a checker that stores it or refuses it, quoting the value through shown. It also
 * records each option character it meets in seen. After the loop the -o origin is checked as a
 * host name, so that a -c given after -o still rules. Then check_combinations refuses options the
 * chosen mode would not use, and with -R each operand holding "/" is read as a prefix.
 */
#include "options.h"

#include <getopt.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "charclass.h"
#include "diag.h"
#include "fields.h"
#include "filep.h"
#include "ip6.h"
#include "names.h"
#include "scope.h"
#include "settings.h"
#include "subnet.h"

static const char* const version_text = "v1.3, free software without any warranty";

// fmt holds one %s, which takes progname.
static void usage_line(const char* fmt) { fprintf(stderr, fmt, progname); }

// A non-empty msg is printed as the error before the usage text and makes the exit status
// TX_EXIT_USAGE; a null or empty one (as -h passes) exits with TX_EXIT_OK.
void usage(const char* msg) {
  if (msg != nullptr && *msg != '\0') {
    fprintf(stderr, "%s error: ", progname);
    fprintf(stderr, "%s\n", msg);
    fprintf(stderr, "\n");
  }
  usage_line("usage: %s -h|-V\n");
  usage_line("usage: %s -R [-b mask] <prefix>|<hostname> [...]\n");
  usage_line("usage: %s [-f] [-n] [-s|-S] [-w [-A]|-a] [-t ttl] [-c mode] [-D<char>] "
             "[-C<char>] [-o origin] {-p prefix |-6 ipv4addr } [file ...]\n");
  usage_line("usage: %s [-r] [-n] [-b mask] [-w [-A]|-a] [-z] [-t ttl] [-c mode] [-D<char>] "
             "[-C<char>] [-o origin] {-p prefix |-6 ipv4addr } [file ...]\n");
  usage_line("usage: %s -d [-n] [-r [-b mask]] [-l name ...] [-t ttl] [-c mode] [-D<char>] "
             "[-C<char>] [-o origin] {-p prefix |-P prefix |-6 ipv4addr } [file ...]\n");
  usage_line("usage: %s -d [-n] [-r [-b mask]] [-A] {-F oldfile} [-l name ...] [-t ttl] [-c mode] "
             "[-D<char>] [-C<char>] [-o origin] {-p prefix |-6 ipv4addr } [file ...]\n");
  fputs("\t-h, --help\t\t print out this help message \n"
        "\t-V, --version\t\t print out version and exit \n"
        "\t-R, --revzone\t\t print the ip6.arpa zone of each prefix, or the PTR lines of "
        "each host name\n"
        "\t-v, --verbose\t\t give some hints about what's going on in the background \n"
        "\t\t\t\t use -v more often to increase the verbosity (up to level 2)\n"
        "\t-D, --delim[=char]\t use <char> additionally to white space as delimiter "
        "(default is none, ';' without <char>)\n"
        "\t-C, --comment=char\t use <char> as comment character (default is '#', none "
        "with --comment=)\n"
        "\t-s, --squeeze\t\t print ipv6 addresses w/o leading zeros "
        "(like 2001:db8:0:0:0:0:0:1)\n"
        "\t-S, --full-squeeze\t compress ipv6 address slightly more (like 2001:db8::1)\n"
        "\t-t, --ttl <ttlspec>\t specify ttl of RR (default is none or the host specific one)\n"
        "\t\t\t\t known ttl units are s(ecs), m(ins), h(ours), d(ays) or w(eeks) \n"
        "\t\t\t\t (a number alone is seconds; 1h30m: each unit once, largest first)\n"
        "\t-d, --ddns-update\t print dynamic update messages to stdout (this implies -f) \n"
        "\t-l, --lookup=name\t with -d: updates only for the host <name> (bare or in its "
        "domain; repeatable)\n"
        "\t-F, --from=oldfile\t with -d: update only what changed since the old host file\n"
        "\t\t\t\t (one -F per old file)\n"
        "\t-f, --forward\t\t generate AAAA records for forward zone only \n"
        "\t-r, --reverse\t\t generate PTR records for reverse zone only\n"
        "\t\t\t\t The default is to generate forward and reverse zone entries\n"
        "\t\t\t\t (The use of the -w switch is highly recommended then)\n"
        "\t-b, --bits=mask\t\t split reverse zones on <mask> boundary (default is the "
        "shortest prefix length)\n"
        "\t-c, --check-names=fail|warn|ignore\n"
        "\t\t\t\t what a name that BIND's check-names refuses does: fail\n"
        "\t\t\t\t the line (default), warn of it, or pass it silently\n"
        "\t-w, --write\t\t write output to file instead of stdout\n",
        stderr);
  fprintf(stderr, "\t\t\t\t filename is zkd.<origin> for the forward or zkr.<subnet> "
                  "(zkr.0 at the prefix length) for the reverse zone\n");
  fputs("\t\t\t\t (in a view: zkd_<view>.<origin> and zkr_<view>.<subnet>)\n", stderr);
  fprintf(stderr, "\t\t\t\t This option potentially generates a lot of files (up to the\n");
  fprintf(stderr, "\t\t\t\t compiled in # of %d)\n", MAXFILES);
  fprintf(stderr, "\t-a, --append\t\t same as -w but append to file instead of overwriting \n");
  fputs("\t-A, --allow-shrink\t let -w leave the files it writes with fewer than half\n"
        "\t\t\t\t of their lines, or -F delete more than half of the old\n"
        "\t\t\t\t records (refused otherwise, with status 2)\n"
        "\t-n, --dry-run\t\t read and check everything, write nothing; with -w or -a\n"
        "\t\t\t\t exit with status 4 when a file would change\n"
        "\t-z, --zone-files\t name reverse files by their reverse zone (with -w or -a):\n"
        "\t\t\t\t zkr.<zone> (zkr_<view>.<zone>) without its final dot,\n"
        "\t\t\t\t one file per zone\n",
        stderr);
  // The default shown is settings.origin as it is at the call, so an -o read before the failing
  // option shows in its place.
  fprintf(stderr, "\t-o, --origin=zone\t specify forward domain (default is %s)\n",
          settings.origin);
  fputs("\t-p, --add-prefix=prefix\t network prefix to add, as 2001:db8::/48 (no default: "
        "-p, -6 or, with -d, -P is needed)\n"
        "\t-P, --del-prefix=prefix\t with -d: network prefix to delete (empty: each host's "
        "AAAA set)\n"
        "\t-6, --6to4=ipv4\t\t same as -p but argument is an ipv4 address\n"
        "\t\t\t\t resulting prefix is a 6to4 prefix (2002:ipv4:addr::/48)\n",
        stderr);
  tx_exit(msg != nullptr && *msg != '\0' ? TX_EXIT_USAGE : TX_EXIT_OK);
}

// Prints the compiled-in limits along with the version, and always ends with TX_EXIT_OK.
[[noreturn]] static void version() {
  fprintf(stderr, "%s version %s\n", progname, version_text);
  fprintf(stderr, "Generates the IPv6 part of DNS zones from host files\n");
  fprintf(stderr, "compiled for a maximum of \n");
  fprintf(stderr, "\t%5d different prefixes\n", MAXPRFX);
  fprintf(stderr, "\t%5d different scopes\n", MAXSCOPE);
  fprintf(stderr, "\t%5d subnets\n", MAXSUBNET);
  fprintf(stderr, "\t%5d file handles\n", MAXFILES);
  tx_exit(TX_EXIT_OK);
}

// The message is measured first, so that none is ever cut.
void usagef(const char* fmt, ...) {
  va_list ap;
  va_list again;
  va_start(ap, fmt);
  // The first vsnprintf uses up ap, so the second formatting walks a copy taken before it; a
  // negative length or a failed allocation leaves msg empty, and the run ends with "out of memory"
  // instead.
  va_copy(again, ap);
  int len = vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  std::unique_ptr<char[]> msg;
  if (len >= 0) {
    msg.reset(new (std::nothrow) char[(size_t)len + 1]);
    if (msg) vsnprintf(msg.get(), (size_t)len + 1, fmt, again);
  }
  va_end(again);
  usage(msg ? msg.get() : "out of memory");
}

// An option's value as messages quote it: at most 40 bytes, no raw
// control byte.
struct shown_t {
  // The 3 extra bytes hold the "..." that shown appends to a value longer than 40 bytes.
  char text[safetext_size(40) + 3];
};
static const char* shown(shown_t* buf, const char* arg) {
  safetext(buf->text, sizeof buf->text, arg, 40);
  if (strlen(arg) > 40) strcat(buf->text, "...");
  return buf->text;
}

// A prefix is read whole: an address, "/" and a length of digits only.
// The address must start at bit 0: a text from a single ':' (a subnet or
// host ID form) would make every address built from it wrong. Bits past
// the length would be dropped unseen: 2001:db8:1::/32 is a typo for
// 2001:db8::/32 or for 2001:db8:1::/48, and either reading is a guess.
prefixfault_t prefixfromarg(ip6_t* prefix, const char* arg) {
  // Only hex digits and colons may come before the "/": a dotted IPv4 tail or a blank stops the
  // span early and gives a form fault.
  size_t addrlen = strspn(arg, "0123456789abcdefABCDEF:");
  if (addrlen == 0 || arg[addrlen] != '/') return prefixfault_t::form;
  const char* digits = arg + addrlen + 1;
  size_t ndigits = strspn(digits, "0123456789");
  // The digit count is checked before atoi, so a long run of digits cannot overflow it; "/048"
  // passes, "/0048" and "/129" do not.
  if (ndigits == 0 || ndigits > 3 || digits[ndigits] != '\0' || atoi(digits) > 128)
    return prefixfault_t::form;
  // ip6fromstr must take every character of arg, all 13 of "2001:db8::/48"; a text it reads only
  // in part is a form fault, and so is an address that does not start at bit 0.
  if (ip6fromstr(prefix, arg) != int(strlen(arg)) || ip6getsbit(prefix) != 0)
    return prefixfault_t::form;
  // "2001:db8:1::/32" passes the form checks but has bits set past /32; it comes back as bitspast
  // so that the refusal can name the prefix it lies in.
  return ip6bitspast(prefix) ? prefixfault_t::bitspast : prefixfault_t::none;
}

// A prefix as the options and -R operands refuse it, quoting the value.
[[noreturn]] static void refuse_prefix(const char* arg, prefixfault_t fault) {
  shown_t buf;
  // For bitspast the text is read again to get its length, cut to that length and quoted as the
  // prefix that holds it. usagef does not return, so the general message below is reached only for
  // form faults.
  if (fault == prefixfault_t::bitspast) {
    ip6_t prefix;
    prefixfromarg(&prefix, arg);
    int length = ip6getmask(&prefix);
    ip6truncate(&prefix, length);
    char cut[64];
    usagef("illegal prefix \"%s\": the address has bits set past its length /%d (the /%d "
           "it lies in is %s)",
           shown(&buf, arg), length, length, ip6tosqueezedstr(cut, sizeof cut, &prefix, 1));
  }
  usagef("illegal prefix \"%s\": a prefix is an IPv6 address, \"/\" and a length, as in "
         "2001:db8::/48", shown(&buf, arg));
}

static void add_prefix(const char* arg, int action) {
  ip6_t prefix;
  prefixfault_t fault = prefixfromarg(&prefix, arg);
  if (fault != prefixfault_t::none) refuse_prefix(arg, fault);
  // action is 0 for -p and 1 for -P.
  prfxput(&prefix, action);
}

// Digits only: sscanf's %d would also take blanks and signs before each
// number.
bool ipv4fromarg(int a[4], const char* arg) {
  const char* p = arg;
  for (int i = 0; i < 4; i++) {
    if (i > 0 && *p++ != '.') return false;
    size_t ndigits = strspn(p, "0123456789");
    if (ndigits == 0 || ndigits > 3) return false;
    a[i] = atoi(p);
    if (a[i] > 255) return false;
    p += ndigits;
  }
  return *p == '\0';
}

static void add_6to4(const char* arg) {
  int a[4];
  if (!ipv4fromarg(a, arg)) {
    shown_t buf;
    usagef("Illegal ipv4 address \"%s\": -6 takes four numbers of 0 to 255, as in 192.0.2.1\n",
           shown(&buf, arg));
  }
  char text[128];
  snprintf(text, sizeof text, "2002:%02x%02x:%02x%02x::/48\n", a[0], a[1], a[2], a[3]);
  ip6_t prefix;
  if (ip6fromstr(&prefix, text) < 0) usage("illegal 6to4 prefix");
  prfxput(&prefix, 0);
}

// Returns the mask, or -1: one to three digits and nothing else, at most 128, and a multiple of 4;
// "48" gives 48, while "50" and "132" give -1.
int bitsfromarg(const char* arg) {
  size_t ndigits = strspn(arg, "0123456789");
  if (ndigits == 0 || ndigits > 3 || arg[ndigits] != '\0') return -1;
  int v = atoi(arg);
  return v <= 128 && v % 4 == 0 ? v : -1;
}

// The TTL of -t, as a host line writes it (brackets optional).
static void set_ttl(const char* arg) {
  const char* p = arg;
  bool bracket = *p == '<';
  // bracket adds one to step past "<", and a positive n is the count of characters ttlfromstr
  // took. An unclosed "<1h" or a stray ">" as in "1h>" becomes TTL_BAD, while a failure of
  // ttlfromstr keeps its own code for ttl_faulttext.
  int n = ttlfromstr(p + bracket, &settings.ttl);
  if (n > 0) {
    p += bracket + n;
    if (bracket && *p == '>') {
      p++;
      bracket = false;
    }
    if (*p == '\0' && !bracket) return;
    n = TTL_BAD;
  }
  shown_t buf;
  usagef("-t \"%s\": %s", shown(&buf, arg), ttl_faulttext(n));
}

static void set_bits(const char* arg) {
  int v = bitsfromarg(arg);
  if (v < 0) {
    shown_t buf;
    usagef("illegal reverse mask \"%s\": -b takes a multiple of 4 from 0 to 128",
           shown(&buf, arg));
  }
  settings.bits = v;
}

// Returns 0 for an empty argument (the character turned off), the character when it is one
// printable non-blank byte that is no letter or digit, and -1 otherwise: "%" gives '%', while
// "ab", " " and "a" give -1.
int charfromarg(const char* arg) {
  if (arg[0] == '\0') return 0;
  unsigned char c = (unsigned char)arg[0];
  if (arg[1] != '\0' || c < 0x21 || c > 0x7e || is_alpha(c) || is_digit(c)) return -1;
  return c;
}

// -D and -C: one character, or none (turned off) for an empty argument.
static char set_char(const char* arg, const char* what, int option) {
  int c = charfromarg(arg);
  if (c < 0) {
    shown_t buf;
    usagef("illegal %s \"%s\": -%c takes one character that is no letter, digit or white "
           "space", what, shown(&buf, arg), option);
  }
  return (char)c;
}

static void add_lookup(const char* arg) {
  // An empty name is refused, and so is one more than MAXLOOKUP, before the table is written.
  if (*arg == '\0') usage("option -l needs a host name");
  if (settings.nlookup == MAXLOOKUP) usagef("at most %d -l options", MAXLOOKUP);
  settings.lookup[settings.nlookup++] = arg;
}

// Several long names lead to the same option ('p' and 'P' have three each), so check_combinations
// sees them as one; --comment and --delim take a value only when it is attached with "=".
static const struct option long_options[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"revzone", no_argument, nullptr, 'R'},
    {"verbose", no_argument, nullptr, 'v'},
    {"comment", optional_argument, nullptr, 'C'},
    {"delim", optional_argument, nullptr, 'D'},
    {"write", no_argument, nullptr, 'w'},
    {"append", no_argument, nullptr, 'a'},
    {"forward", no_argument, nullptr, 'f'},
    {"reverse", no_argument, nullptr, 'r'},
    {"bits", required_argument, nullptr, 'b'},
    {"ttl", required_argument, nullptr, 't'},
    {"6to4", required_argument, nullptr, '6'},
    {"origin", required_argument, nullptr, 'o'},
    {"prefix", required_argument, nullptr, 'p'},
    {"prefix-add", required_argument, nullptr, 'p'},
    {"add-prefix", required_argument, nullptr, 'p'},
    {"prefix-remove", required_argument, nullptr, 'P'},
    {"prefix-del", required_argument, nullptr, 'P'},
    {"del-prefix", required_argument, nullptr, 'P'},
    {"ddns-update", no_argument, nullptr, 'd'},
    {"lookup", required_argument, nullptr, 'l'},
    {"squeeze", no_argument, nullptr, 's'},
    {"full-squeeze", no_argument, nullptr, 'S'},
    {"check-names", required_argument, nullptr, 'c'},
    {"zone-files", no_argument, nullptr, 'z'},
    {"from", required_argument, nullptr, 'F'},
    {"dry-run", no_argument, nullptr, 'n'},
    {"allow-shrink", no_argument, nullptr, 'A'},
    {nullptr, 0, nullptr, 0},
};

// The -o argument, checked as a host name once --check-names is known.
static const char* origin_arg = nullptr;

static void set_checknames(const char* arg) {
  // Only the exact lower-case words are taken.
  if (strcmp(arg, "fail") == 0)
    settings.checknames = CHECKNAMES_FAIL;
  else if (strcmp(arg, "warn") == 0)
    settings.checknames = CHECKNAMES_WARN;
  else if (strcmp(arg, "ignore") == 0)
    settings.checknames = CHECKNAMES_IGNORE;
  else {
    shown_t buf;
    usagef("illegal check-names mode \"%s\": --check-names takes fail, warn or ignore",
           shown(&buf, arg));
  }
}

// Names are written as host "." origin: an origin DNS cannot hold gives
// texts that are not names, and a zone holding them does not load.
static void set_origin(const char* arg) {
  // Zone files would read a blank or a control byte as the end of the
  // name, or not at all.
  for (const char* p = arg; *p != '\0'; p++) {
    if (is_namechar((unsigned char)*p)) continue;
    shown_t buf;
    usagef("illegal origin \"%s\": a domain name holds letters, digits, \"-\", \"_\" and \".\" "
           "only", shown(&buf, arg));
  }
  // Checked as a domain, so a final dot is allowed and the length counts it; an empty label gets
  // its own message, and any other fault gets its name_faulttext.
  namecheck_t check = name_check(arg, true);
  if (check.fault == namefault_t::emptylabel)
    usagef("illegal origin \"%s\": the origin must name a domain, without empty labels", arg);
  // An origin too long for any name is quoted by its start.
  bool whole = strlen(arg) <= NAME_MAXTEXT;
  // A precision of NAME_MAXTEXT prints a whole origin of up to 254 characters; a longer one, say
  // 300, shows its first 40 and "...".
  if (check.fault != namefault_t::none)
    usagef("illegal origin \"%.*s%s\": the origin %s", whole ? int(NAME_MAXTEXT) : 40, arg,
           whole ? "" : "...", name_faulttext(check.fault));
  if (!settings_setorigin(arg)) usage("out of memory");
  // Kept for the host-name check after the option loop, which must wait for -c.
  origin_arg = arg;
}

// An option that the mode asked for would not use is refused, not
// ignored: the run would not do what its command line says. So is a
// comment character that is the delimiter, whichever option came first.
static void check_combinations(const bool* given) {
  // given is indexed by option character, as parseoptions fills seen.
  auto seen = [given](char option) { return given[(unsigned char)option]; };
  if (settings.revzone) {
    // Under -R every option in this list is refused and the checks below are skipped; -b and -v
    // are not listed and stay allowed.
    for (const char* o = "frdwasStDCcoPp6lnFAz"; *o != '\0'; o++)
      if (seen(*o))
        usagef("option -%c has no effect with -R, which reads no host file", *o);
    return;
  }
  if (seen('w') && seen('a')) usage("options -w and -a exclude each other");
  if (seen('A') && !seen('w') && !seen('F'))
    usage("option -A has no effect without -w or -F: it lets -w leave its files with few "
          "lines, and -F delete most of the old records");
  if (settings.ddns) {
    for (const char* o = "wa"; *o != '\0'; o++)
      if (seen(*o))
        usagef("option -%c cannot be used with -d: -d writes to standard output only", *o);
    for (const char* o = "sS"; *o != '\0'; o++)
      if (seen(*o))
        usagef("option -%c has no effect with -d: update commands always have the shortest "
               "address form", *o);
    if (seen('F') && seen('P'))
      usage("option -F (--from) cannot be used with -P: the change deletes what the old host "
            "files give");
  } else {
    if (seen('F'))
      usage("option -F (--from) needs -d: it names the old host files of a change of update "
            "commands");
    if (seen('l'))
      usage("option -l has no effect without -d: it selects the hosts of update commands");
    if (seen('P'))
      usage("option -P has no effect without -d: it names prefixes to delete in update "
            "commands");
  }
  // -f alone, and -d alone, write no reverse records; -r alone writes no
  // forward records, and update commands take no -s.
  bool reverse = settings.reverse || (!settings.forward && !settings.ddns);
  // With no -f, -r or -d, reverse and forward are both true; -d -r gives both as well, since -d
  // sets settings.forward.
  bool forward = settings.forward || !settings.reverse;
  if (seen('b') && !reverse) usage("option -b has no effect: the run writes no reverse records");
  if (seen('z') && settings.writemode == 0) usage("option -z names the reverse files of -w and -a");
  if (seen('z') && !reverse)
    usage("option -z names reverse files, which a run with -f alone does not write");
  for (const char* o = "sS"; *o != '\0'; o++)
    if (seen(*o) && !forward)
      usagef("option -%c has no effect: the run writes no forward records", *o);
  // '\0' means no character, so two characters that are both turned off never clash.
  if (settings.comment != '\0' && settings.comment == settings.delim)
    usagef("the comment character and the delimiter may not be the same: both are '%c'",
           settings.comment);
  // The host ID fills bits 64 to 127: it would overwrite the end of a longer
  // prefix and give addresses outside it. A prefix shorter than one nibble
  // has no reverse zone below ip6.arpa. itself, and at /0 it gives no bit
  // of the address at all. -R, above, takes any length.
  for (prfx_t* e = prfxfirst(); e != nullptr; e = prfxnext()) {
    // An entry without a prefix has no length to check; for the rest, /48 passes while /72 and /0
    // are refused.
    if (e->prefix == nullptr) continue;
    char text[64];
    if (ip6getmask(e->prefix) > 64)
      usagef("a prefix for host addresses may be at most 64 bits long: %s",
             ip6tostr(text, sizeof text, e->prefix));
    if (ip6getmask(e->prefix) < 4)
      usagef("a prefix for host addresses must be at least 4 bits long: %s",
             ip6tostr(text, sizeof text, e->prefix));
  }
  if (prfxcount() == 0)
    usage("no prefix given: a run that writes records needs -p, -6, or -P with -d");
}

// Returns optind, the index of the first operand, once every option and combination has passed;
// any refusal ends the run inside.
int parseoptions(int argc, char** argv) {
  settings.writemode = 0;
  settings.forward = 0;
  settings.reverse = 0;
  settings.bits = 0;
  // With opterr 0, getopt_long prints nothing; the leading ':' of the option string makes a
  // missing argument come back as ':', not '?', and both are reported below.
  opterr = 0;
  optind = 0;  // a full re-initialisation of getopt, for repeated runs in tests
  bool seen[256] = {};
  origin_arg = nullptr;
  int c;
  while ((c = getopt_long(argc, argv, ":6:Aadc:l:C::D::frb:hno:p:P:RsSt:vVwzF:", long_options,
                          nullptr)) != -1) {
    switch (c) {
      // usage and version end the run, so these cases need no break.
      case 'h': usage(nullptr);
      case 'V': version();
      case 'R': settings.revzone = 1; break;
      case 'v': settings.verbose++; break;
      case 'C':
        // optarg is null for a bare -C or --comment; --comment= gives an empty value, which turns
        // comments off.
        if (optarg == nullptr)
          usage("option -C takes its character attached, as in -C% or --comment=%");
        settings.comment = set_char(optarg, "comment character", 'C');
        break;
      // A bare -D or --delim means ';'.
      case 'D': settings.delim = optarg ? set_char(optarg, "delimiter", 'D') : ';'; break;
      case 'w': settings.writemode = 1; break;
      case 'a': settings.writemode = 2; break;
      case 'f': settings.forward = 1; break;
      case 'r': settings.reverse = 1; break;
      case 'b': set_bits(optarg); break;
      case 't': set_ttl(optarg); break;
      case '6': add_6to4(optarg); break;
      case 'o': set_origin(optarg); break;
      case 'p': add_prefix(optarg, 0); break;
      case 'P':
        if (*optarg == '\0')
          prfxput(nullptr, 1);
        else
          add_prefix(optarg, 1);
        break;
      case 'd':
        settings.ddns = 1;
        settings.forward = 1;
        // The 86400 default applies only while no TTL is set: "-t 1h -d" and "-d -t 1h" both end
        // with 3600, and "-d" alone ends with 86400.
        if (settings.ttl == 0) settings.ttl = 86400;
        break;
      case 'l': add_lookup(optarg); break;
      case 'c': set_checknames(optarg); break;
      // -s counts up and -S sets 2, so -s -s gives the same level as -S.
      case 's': settings.squeeze++; break;
      case 'S': settings.squeeze = 2; break;
      case 'z': settings.zonefiles = 1; break;
      case 'n': settings.dryrun = 1; break;
      case 'F':
        if (settings.nfrom == MAXFROM) usagef("option --from: at most %d old files", MAXFROM);
        settings.from[settings.nfrom++] = optarg;
        break;
      case 'A': settings.allowshrink = 1; break;
      case ':': usagef("option \"-%c\" requires an argument\n", optopt);
      default: {
        // A long option the parser refused is named as it was typed: its
        // character code says nothing (0), or names the short option.
        const char* arg = optind > 0 && optind <= argc ? argv[optind - 1] : "";
        if (strncmp(arg, "--", 2) == 0) {
          shown_t text;
          // A known long option given a value it does not take, as in "--help=x", comes back with
          // its short character in optopt and is quoted up to its "=".
          if (optopt != 0 && strchr(arg, '=') != nullptr)
            usagef("option \"%.*s\" takes no value\n", int(strchr(arg, '=') - arg),
                   shown(&text, arg));
          usagef("%s: unknown option \"%s\"\n", progname, shown(&text, arg));
        }
        // An unknown short option is quoted as typed when it is printable, and otherwise by its
        // code in hex.
        if (optopt >= 0x20 && optopt < 0x7f)
          usagef("%s: unknown option \"-%c\"\n", progname, optopt);
        usagef("%s: unknown option char \\x%x\n", progname, optopt);
      }
    }
    // Every accepted option, repeats included, is marked here for check_combinations.
    seen[(unsigned char)c] = true;
  }
  // Checked after the loop so that a -c anywhere on the line decides: under fail the origin is
  // refused here, under warn name_checkhost, given no file, prints the "origin" warning, and under
  // ignore nothing is said.
  if (origin_arg != nullptr) {
    namecheck_t check = name_check(origin_arg, true);
    if (!check.hostname && settings.checknames == CHECKNAMES_FAIL)
      usagef("illegal origin \"%s\": no host name (\"_\", or \"-\" at the start or end of a "
             "label), which BIND's check-names refuses (--check-names=warn lets it pass)",
             origin_arg);
    name_checkhost(nullptr, 0, origin_arg, check);
  }
  // Runs before the -R operands are read, so a refused option is reported first.
  check_combinations(seen);
  // A host name holds no "/": an operand with one is a prefix, read as -p
  // reads it, before anything is printed.
  if (settings.revzone)
    for (int i = optind; i < argc; i++) {
      ip6_t prefix;
      // The prefix read here is dropped, since only its fault matters; an operand without "/" is
      // taken as a host name and left as it is.
      prefixfault_t fault = strchr(argv[i], '/') != nullptr ? prefixfromarg(&prefix, argv[i])
                                                            : prefixfault_t::none;
      if (fault != prefixfault_t::none) refuse_prefix(argv[i], fault);
    }
  return optind;
}
