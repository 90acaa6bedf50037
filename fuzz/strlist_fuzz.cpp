// Fuzz target for the string-list reader (list texts come from the
// workbench, option files and the session store). No input may crash or
// overrun, and the element-wise readers must agree with the split.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/message.h"
#include "base/strlist.h"
#include "base/strutil.h"

// The reader reports malformed lists on standard output; keep the run quiet.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  sys_err_logfile_set(nullptr);
  std::string text(reinterpret_cast<const char *>(data), size);
  text = text.c_str();  // a list is a C text
  int argc = 0;
  char **argv = nullptr;
  if (sys_strlist_split(text.c_str(), &argc, &argv)) {
    if (sys_strlist_len(text.c_str()) != argc) __builtin_trap();
    for (int i = 0; i < argc && i < 64; ++i) {
      const char *e = sys_strlist_index(text.c_str(), i);
      if (!sys_string_compare(e, argv[i])) __builtin_trap();
    }
    sys_strlist_split_free(argc, argv);
  }
  return 0;
}
