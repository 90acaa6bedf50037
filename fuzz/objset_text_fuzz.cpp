// Fuzz target for the object-set text reader (option files, message files,
// plot attribute files and dumps come from outside). No input may crash,
// overrun or leak; a set read from any input must write out and read back.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "base/htab.h"
#include "base/message.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "fuzz/fuzz_check.h"

namespace {

std::string memfile(const uint8_t *data, size_t size) {
  int fd = memfd_create("objset", 0);
  if (fd < 0) return {};
  if (size && write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return {};
  }
  return "/proc/self/fd/" + std::to_string(fd);
}

void drop(const std::string &path) {
  if (!path.empty()) close(std::stoi(path.substr(path.rfind('/') + 1)));
}

// What the set-up leaves: where the counters of the generated keys stand
// (reading a file may raise them), put back before every input.
sys_htab_key_counters g_counters{};

// The input read, written and read again; the text written when `outcome`
// is given.
void round_trip(const uint8_t *data, size_t size, std::string *outcome) {
  sys_htab_key_counters_put(g_counters);
  sys_err_logfile_set(nullptr);
  std::string in = memfile(data, size);
  if (in.empty()) return;
  sys_objset *set = sys_objset_create();
  sys_objset_file_read1(set, in.c_str());
  drop(in);

  std::string out = memfile(nullptr, 0);
  if (!out.empty()) {
    sys_objset_file_write1(set, out.c_str());
    sys_objset *again = sys_objset_create();
    sys_objset_file_read1(again, out.c_str());
    if (sys_objset_obj_count(again) > sys_objset_obj_count(set)) __builtin_trap();
    sys_objset_rm(&again);
    if (outcome) {
      std::ifstream written(out);
      *outcome = std::string(std::istreambuf_iterator<char>(written), {});
    }
    drop(out);
  }
  sys_objset_rm(&set);
}

}  // namespace

// Malformed lists are reported on standard output, once per line read: keep
// the run quiet, with no message echo and no log stream either. An input's
// outcome must not depend on what ran before it.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  sys_err_message_output_set(0);
  sys_err_logfile_set(nullptr);
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  g_counters = sys_htab_key_counters_get();
  fuzz_check::check_order("objset_text_fuzz", round_trip,
                          "@123\n{a} 1\n{b} {x} {y\n@K\n{c} va\\\n lue\n", "@7\n{ z } 2\n");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  round_trip(data, size, nullptr);
  return 0;
}
