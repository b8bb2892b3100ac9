#include "driver.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "conflict.h"
#include "delta.h"
#include "diag.h"
#include "filep.h"
#include "generate.h"
#include "hostfile.h"
#include "hostptr.h"
#include "ip6.h"
#include "options.h"
#include "preview.h"
#include "scope.h"
#include "settings.h"
#include "spool.h"
#include "subnet.h"

void tavrix_reset() {
  settings_reset();
  prfx_reset();
  scope_reset();
  subnet_reset();
  filep_reset();
  ip6_reset();
  spool_reset();
  gen_reset();
  conflict_reset();
  hostfile_reset();
  errmsg_quiet(false);
}

// Writing and flushing standard output must have worked for the run to
// count as done.
static void finish_stdout() {
  if (fflush(stdout) != 0 || ferror(stdout)) {
    int err = errno;
    errexit("error writing standard output: %s\n", strerror(err != 0 ? err : EIO));
  }
}

int rundriver(int argc, char** argv, int first) {
  if (settings.revzone) {
    for (int i = first; i < argc; i++) gen_ptr(settings.bits, argv[i]);
    finish_stdout();
    return run_incomplete ? TX_EXIT_PARTIAL : TX_EXIT_OK;
  }
  if (!settings.forward && !settings.reverse) settings.forward = settings.reverse = 1;
  if (settings.reverse) {
    int smallest = 128;
    for (prfx_t* e = prfxfirst(); e != nullptr; e = prfxnext())
      if (e->prefix != nullptr && ip6getmask(e->prefix) < smallest)
        smallest = ip6getmask(e->prefix);
    if (settings.bits < smallest) settings.bits = smallest;
  }
  if (settings.writemode != 0) {
    int limit = filep_init(nullptr, settings.writemode == 1 ? "w" : "a");
    if (settings.verbose >= 1)
      errmsg("No of concurrent open files is %d while %d files in total can be handled\n",
             limit, MAXFILES);
  }
  // Update commands wait until the whole input is read: a run that fails on
  // the way must not have handed half of its updates to a client already.
  if (settings.ddns) spool_open();
  size_t commands = 1;
  if (settings.nfrom > 0) {
    // With -l only the hosts named change, and deleting all of one host's
    // records is what removing it from the file asks for: the guard, which
    // judges the whole file, sees only theirs.
    commands = delta_run({settings.from, settings.nfrom}, {argv + first, argc - first},
                         settings.allowshrink != 0 || settings.nlookup > 0);
  } else if (first >= argc) {
    parsehostfile("stdin", gen_dns);
  } else {
    for (int i = first; i < argc; i++) parsehostfile(argv[i], gen_dns);
  }
  // Bad lines end the run as a fatal error would, once all were reported.
  if (hostfile_badlines() > 0) tx_exit(TX_EXIT_FATAL);
  // The delta warns of each set's scopes as it reads it.
  if (settings.nfrom == 0) scopewarnunbound();
  // A run that selects no host with one of its -l was mistyped: it must
  // not pass for one that found nothing to change.
  if (settings.ddns && lookup_unmatched() > 0) run_incomplete = 1;
  if (settings.ddns) {
    if (run_incomplete)
      spool_discard();
    else if (settings.dryrun || commands == 0)
      spool_reset();  // a dry run, or a delta of nothing: no message at all
    else
      spool_write(settings.verbose >= 1);
  }
  if (settings.writemode != 0 && settings.forward && !settings.ddns) open_forward_files();
  // Files are replaced only by a run that is otherwise done and complete:
  // one that lost input would replace zones by ones without its hosts.
  finish_stdout();
  if (settings.writemode != 0) {
    if (run_incomplete) {
      filep_reset();
      errmsg("%s: no file was changed, as the run was incomplete\n", progname);
    } else {
      filep_settle();
      // A dry run stops where the real one would change its files.
      int status = preview_files();
      if (settings.dryrun || status != TX_EXIT_OK) {
        if (settings.dryrun && settings.verbose >= 1) report_unwritten(true);
        filep_reset();
        return status;
      }
      filep_close();
      if (settings.verbose >= 1) report_unwritten(false);
    }
  }
  if (run_incomplete) return TX_EXIT_PARTIAL;
  // A dry run of a delta says whether there is anything to send.
  return settings.dryrun && settings.nfrom > 0 && commands > 0 ? TX_EXIT_CHANGES : TX_EXIT_OK;
}

int tavrix_main(int argc, char** argv) {
  const char* name = argc > 0 && argv[0] != nullptr ? argv[0] : "tavrix";
  const char* slash = strrchr(name, '/');
  progname = slash ? slash + 1 : name;
  int first = parseoptions(argc, argv);
  return rundriver(argc, argv, first);
}
