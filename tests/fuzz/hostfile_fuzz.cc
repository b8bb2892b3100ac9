// A whole host file, any bytes, read and turned into records under one of a
// few fixed command lines chosen by the first byte; output goes to
// /dev/null. Every way the run ends must be one of tavrix's statuses. Two
// command lines take the input for the new version of a fixed old host
// file, whose change becomes update commands.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "driver.h"
#include "fuzzseam.h"

namespace {

using argv_t = std::array<const char*, 16>;

// Stands for the path of the old host file in a command line.
const char* const old_file = "OLD";

const std::array<argv_t, 11> command_lines = {{
    {"tavrix", "-f", "-p", "2001:db8::/48"},
    {"tavrix", "-r", "-b", "64", "-p", "2001:db8::/48"},
    {"tavrix", "-d", "-p", "2001:db8::/48", "-P", "2001:db8:1::/48", "-P", ""},
    {"tavrix", "-D;", "-f", "-r", "-s", "-p", "2001:db8::/32", "-p", "fd00::/8"},
    {"tavrix", "-v", "-v", "-S", "-t", "1h", "-p", "2001:db8:a::/56", "-p", "2001:db8:b::/64"},
    {"tavrix", "-C%", "-D,", "-o", "example.org", "-b", "80", "-p", "2001:db8:c::/48"},
    {"tavrix", "-f", "-r", "-6", "192.0.2.1", "-p", "0::/0", "-p", "2001:db8:f::/64"},
    {"tavrix", "-d", "-l", "www", "-D", "-p", "2001:db8::/64", "-P", "2001:db8::/64"},
    {"tavrix", "-d", "-r", "-b", "64", "-o", "example.org", "-p", "2001:db8::/48", "-P",
     "2001:db8:1::/48"},
    {"tavrix", "-d", "-r", "-p", "2001:db8::/48", "-F", old_file},
    {"tavrix", "-n", "-d", "-r", "-b", "64", "-A", "-p", "2001:db8::/48", "-F", old_file},
}};

// A host file that the seeds' hosts change in many ways.
const char old_hosts[] =
    "%%SUBNET\n"
    "lan :1:\n"
    "%%SCOPE\n"
    "lab lab lab.example.com. 2001:db8::/48\n"
    "%%HOST\n"
    "www ::1 :1:\n"
    "mail <1h> 00:16:3e:00:00:25 lan\n"
    "ns ::53 lan [lab]\n"
    "old <5m> 3c52.8200.0002 :2: [*]\n";
char old_path[4096];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_start_quiet();
  const char* dir = getenv("TMPDIR");
  snprintf(old_path, sizeof old_path, "%s/hostfile_fuzz_old.XXXXXX",
           dir != nullptr && *dir != '\0' ? dir : "/tmp");
  int fd = mkstemp(old_path);
  if (fd < 0) abort();
  close(fd);
  fuzz_write_file(old_path, reinterpret_cast<const unsigned char*>(old_hosts),
                  sizeof old_hosts - 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char* path = fuzz_scratch_file("hostfile_fuzz");
  fuzz_write_file(path, data + 1, size - 1);

  const argv_t& chosen = command_lines[data[0] % command_lines.size()];
  std::array<char*, 18> argv{};
  int argc = 0;
  for (const char* a : chosen) {
    if (a == nullptr) break;
    argv[argc++] = a == old_file ? old_path : const_cast<char*>(a);
  }
  argv[argc++] = const_cast<char*>(path);

  tavrix_reset();
  try {
    fuzz_check_status(tavrix_main(argc, argv.data()));
  } catch (const fuzz_exit& e) {
    fuzz_check_status(e.status);
  }
  clearerr(stdout);
  return 0;
}
