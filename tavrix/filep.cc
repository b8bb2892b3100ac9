#include "filep.h"

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "commit.h"
#include "diag.h"
#include "folders.h"
#include "settings.h"
#include "tempfile.h"

static std::array<filep_t, HASHSIZE> slots{};
// The slots of the names asked for last, the latest first (-1: none), for
// filep_open.
static std::array<int, 4> recent_slots = {-1, -1, -1, -1};
static int filep_nofiles = 0;
static int concurrency = 0;
static const char* path_format = nullptr;
static const char* open_mode = nullptr;

// Forgets a slot; what its file made on the disk is removed.
static void discard_slot(filep_t* slot) {
  if (slot->fp != nullptr) fclose(slot->fp);
  if (slot->name != nullptr) outfile_discard(&slot->file);
  free(slot->name);
  *slot = filep_t{};
}

// Every way out of a run but its success: the files stay as they were.
static void discard_all() {
  for (auto& s : slots) discard_slot(&s);
  recent_slots.fill(-1);
  outfile_release();
  filep_nofiles = 0;
  outfile_closing(false);
  folder_release_all();
}

// The sum the slot of a name comes from. Names alike fill runs of slots
// (past the fifth character the factors are multiples of 160), so a probe
// compares the sums before the names.
static uint64_t name_key(const char* name) {
  uint64_t sum = 0;
  uint64_t factor = 1;
  for (const char* p = name; *p != '\0'; p++) {
    sum += (uint64_t)(int64_t)(signed char)*p * factor;
    factor *= 10;
  }
  return sum;
}

int filep_hash(const char* name) { return (int)(name_key(name) % HASHSIZE); }

int filep_open_count() { return filep_nofiles; }

// A stream the pool gives up must have taken all that was written to it.
static void close_stream(filep_t* slot) {
  FILE* fp = slot->fp;
  slot->fp = nullptr;
  filep_nofiles--;
  bool failed = ferror(fp) != 0;
  int err = errno;
  if (fclose(fp) != 0) {
    failed = true;
    err = errno;
  }
  if (failed)
    errexit("error writing %s: %s\n", slot->name, outfile_strerror(err != 0 ? err : EIO));
}

// Closes the open stream nearest before slot ind (wrapping); one must exist.
static void close_nearest(int ind) {
  int victim = ind;
  do victim = (victim + HASHSIZE - 1) % HASHSIZE;
  while (slots[victim].fp == nullptr);
  close_stream(&slots[victim]);
}

int filep_init(const char* fmt, const char* mode) {
  struct rlimit rl;
  if (getrlimit(RLIMIT_NOFILE, &rl) != 0) {
    errmsg("Can't get max file limit\n");
    return 0;
  }
  discard_all();
  concurrency = (int32_t)rl.rlim_cur - 4;
  path_format = fmt;
  open_mode = mode;
  outfile_setup(mode);
  temp_catch_signals();
  tx_set_exit_cleanup(discard_all);
  return concurrency;
}

// The slot of name: a known name's, else the free one where it goes. Ends
// the run when every slot holds another name.
static int find_slot(const char* name, uint64_t* key) {
  // Records go to a few files in turn: their slots are remembered, latest
  // first, as the sum of a name and the probe for it in a long run of slots
  // would cost more than the line.
  int ind = -1;
  size_t hit = 0;
  while (hit < recent_slots.size() && ind < 0) {
    int r = recent_slots[hit];
    if (r >= 0 && slots[r].name != nullptr && strcmp(slots[r].name, name) == 0) ind = r;
    else hit++;
  }
  if (hit == recent_slots.size()) hit--;
  std::copy_backward(recent_slots.begin(), recent_slots.begin() + hit,
                     recent_slots.begin() + hit + 1);
  if (ind < 0) {
    *key = name_key(name);
    ind = (int)(*key % HASHSIZE);
    int probes = 0;
    while (slots[ind].name != nullptr &&
           (slots[ind].key != *key || strcmp(slots[ind].name, name) != 0)) {
      if (++probes == HASHSIZE) {
        linewarn("Maximum no of file names (%d) reached !\n", HASHSIZE);
        tx_exit(TX_EXIT_POOL);
      }
      ind = (ind + 1) % HASHSIZE;
    }
  }
  recent_slots[0] = ind;
  return ind;
}

FILE* filep_open(const char* name) {
  uint64_t key = 0;
  int ind = find_slot(name, &key);
  filep_t* slot = &slots[ind];
  if (slot->fp != nullptr) return slot->fp;
  bool known = slot->name != nullptr;
  if (filep_nofiles >= concurrency) {
    if (concurrency <= 0) {
      linewarn("No output file can be opened: the limit of open files is %d\n", concurrency);
      tx_exit(TX_EXIT_POOL);
    }
    close_nearest(ind);
  }
  if (!known && filep_nofiles >= MAXFILES) {
    linewarn("Maximum no of files (%d) reached !\n", filep_nofiles);
    tx_exit(TX_EXIT_POOL);
  }
  char path[255];
  const char* file = name;
  if (path_format != nullptr) {
    snprintf(path, sizeof path, path_format, name);
    file = path;
  }
  FILE* fp;
  // Descriptors the process inherited count against the limit too, so the
  // limit may be reached before the pool's own count says so: make room the
  // same way and try again.
  while ((fp = known ? outfile_reopen(&slot->file) : outfile_open(&slot->file, file)) ==
             nullptr &&
         (errno == EMFILE || errno == ENFILE) && filep_nofiles > 0)
    close_nearest(ind);
  if (fp == nullptr) return nullptr;
  if (!known) {
    slot->key = key;
    slot->name = strdup(name);
    if (slot->name == nullptr) {
      fclose(fp);
      outfile_discard(&slot->file);
      errexit("%s:%d filep_open(): out of memory\n", __FILE_NAME__, __LINE__);
    }
    slot->file.name = slot->name;
  }
  slot->fp = fp;
  filep_nofiles++;
  return fp;
}

const char* filep_changeword(filep_change change) {
  switch (change) {
    case FILEP_REPLACES: return "replaced";
    case FILEP_APPENDS: return "appended to";
    case FILEP_CREATES: return "created";
    case FILEP_KEEPS: return "unchanged";
    case FILEP_WRITES: break;
  }
  return "written";
}

// What a slot's file comes to, or came to after the commit.
static filep_change change_of(const filep_t& s) {
  switch (s.file.state) {
    case OUT_PENDING:
      if (s.file.temp == nullptr) return FILEP_WRITES;
      if (s.file.old_size < 0) return FILEP_CREATES;
      [[fallthrough]];
    case OUT_EXCHANGED:
    case OUT_BACKED_UP: return open_mode[0] == 'a' ? FILEP_APPENDS : FILEP_REPLACES;
    case OUT_CREATED: return FILEP_CREATES;
    case OUT_UNCHANGED: return FILEP_KEEPS;
    case OUT_DIRECT: break;
  }
  return FILEP_WRITES;
}

void filep_settle() {
  // Closing every stream first hands all that is left to write-back at once.
  outfile_closing(true);
  for (auto& s : slots)
    if (s.fp != nullptr) close_stream(&s);
  outfile_closing(false);
  TX_ASSERT(filep_nofiles == 0);
  for (auto& s : slots) {
    if (s.name == nullptr) continue;
    if (int err = outfile_finish(&s.file); err != 0)
      errexit("error writing %s: %s\n", s.name, outfile_strerror(err));
  }
}

bool filep_plan(int ind, filep_plan_t* plan) {
  TX_ASSERT(ind >= 0 && ind < HASHSIZE);
  const filep_t& s = slots[ind];
  if (s.name == nullptr) return false;
  bool old = s.file.state != OUT_DIRECT && s.file.old_size >= 0;
  *plan = {s.name, old ? s.file.path : nullptr, s.file.temp, change_of(s)};
  return true;
}

int filep_close() {
  filep_settle();
  std::array<outfile_t*, HASHSIZE> files;
  int n = 0;
  for (auto& s : slots)
    if (s.name != nullptr) files[size_t(n++)] = &s.file;
  commit_files(files.data(), n);
  // What became of each file, one line per file, for scripts.
  if (settings.verbose >= 1)
    for (const auto& s : slots)
      if (s.name != nullptr) errmsg("%s %s\n", filep_changeword(change_of(s)), s.name);
  discard_all();
  tx_set_exit_cleanup(nullptr);
  return 1;
}

void filep_reset() {
  discard_all();
  temp_release_signals();
  tx_set_exit_cleanup(nullptr);
  concurrency = 0;
  path_format = nullptr;
  open_mode = nullptr;
}

int filep_first(int* ind) {
  for (int i = 0; i < HASHSIZE; i++) {
    if (slots[i].fp != nullptr) {
      *ind = i;
      return 0;
    }
  }
  *ind = HASHSIZE;
  return 1;
}

int filep_next(int* ind) {
  for (int i = *ind + 1; i < HASHSIZE; i++) {
    if (i >= 0 && slots[i].fp != nullptr) {
      *ind = i;
      return 0;
    }
  }
  *ind = (*ind > HASHSIZE - 1 ? *ind : HASHSIZE - 1) + 1;
  return 1;
}

const char* filep_getname(const int* ind) {
  TX_ASSERT(*ind >= 0 && *ind < HASHSIZE);
  return slots[*ind].name;
}
