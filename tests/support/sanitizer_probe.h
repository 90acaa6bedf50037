// Test support: what the sanitized build makes of memory that went, for the
// tests that freed blocks are marked and that reads of them are reported.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>

#include "base/poison.h"

#ifdef KX_POOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace kxtest {

// Reads the byte; in the sanitized build a read of freed memory stops the
// program with a report.
inline void touch(const char *p) {
  volatile char c = *p;
  (void)c;
}

#ifdef KX_POOL_ASAN
// The byte is marked as not to be read.
inline bool marked(const void *p) {
  return __asan_address_is_poisoned(p) != 0;
}
#endif

// Each case, named, a read of memory that went: run in a child, it stops
// with the sanitizer's report.
using ReportedRead = std::pair<const char *, void (*)()>;

template <size_t N>
void expect_reads_reported(const ReportedRead (&cases)[N]) {
  for (const auto &[what, run] : cases) {
    SCOPED_TRACE(what);
    EXPECT_DEATH(run(), "AddressSanitizer");
  }
}

}  // namespace kxtest
