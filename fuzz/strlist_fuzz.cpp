// Fuzz target for the string-list reader (list texts come from the
// workbench, option files and the session store). No input may crash or
// overrun, the element-wise readers must agree with the split, and the
// elements written again must read back.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/message.h"
#include "base/strlist.h"
#include "base/strlist_builder.h"
#include "base/strlist_reader.h"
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
    sys_strlist_reader *r = sys_strlist_reader_create(text.c_str());
    char *e;
    for (int i = 0; i < argc; ++i)
      if (sys_strlist_reader_next(r, &e) != 1 || !sys_string_compare(e, argv[i])) __builtin_trap();
    if (sys_strlist_reader_next(r, &e) != 0) __builtin_trap();
    sys_strlist_reader_free(&r);
    // The elements written again by the builder read back as the same
    // elements, at least where none holds a double quote or ends in a
    // backslash (some of those have no written form).
    bool writable = true;
    sys_strlist_builder *b = sys_strlist_builder_create(nullptr);
    for (int i = 0; i < argc; ++i) {
      size_t n = std::strlen(argv[i]);
      if (std::strchr(argv[i], '"') || (n && argv[i][n - 1] == '\\')) writable = false;
      sys_strlist_builder_item_append(b, argv[i]);
    }
    char *again = sys_strlist_builder_finish(&b);
    if (writable && argc > 0) {
      int n = 0;
      char **elements = nullptr;
      if (!sys_strlist_split(again, &n, &elements) || n != argc) __builtin_trap();
      for (int i = 0; i < argc; ++i)
        if (std::strcmp(elements[i], argv[i]) != 0) __builtin_trap();
      sys_strlist_split_free(n, elements);
    }
    sys_strlist_split_free(argc, argv);
  }
  return 0;
}
