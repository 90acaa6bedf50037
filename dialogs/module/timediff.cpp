// Elapsed-time trace lines.
#include <cstdio>
#include <string>

#include "base/systime.h"
#include "dialogs/module/diagnostics.h"
#include "dialogs/module/dialog_internal.h"

namespace {

long (*time_source)() = nullptr;  // null: the system clock

long now() {
  return time_source ? time_source() : sys_time_actual();
}

// Flushes after each line so the trace is out at once.
void line(const char *what, const std::string &name, long value) {
  std::printf(" %s%s, %ld\n", what, name.c_str(), value);
  std::fflush(stdout);
}

}  // namespace

namespace dialog_internal {

void timediff_clock_reset() {
  time_source = nullptr;
}

}  // namespace dialog_internal

void timediff_clock_set(long (*c)()) {
  time_source = c;
}

// A zero word prints START; any other prints END and, as SUM, the time since the stored one; the
// current time is stored either way. Example: word 100, now 130 gives SUM 30.
int timediff(int *time_word, const char *name, const int *name_length) {
  if (!time_word) return 0;
  // A name is taken only with a positive length and is read as that many characters.
  int len = name && name_length && *name_length > 0 ? *name_length : 0;
  std::string routine(name ? name : "", static_cast<size_t>(len));
  long t = now();
  if (*time_word == 0) {
    line("TIME, START, ", routine, t);
  } else {
    line("TIME, END, ", routine, t);
    long elapsed = t - *time_word;
    // The clock went back: no measurement is better than a wrong one.
    line("TIME, SUM, ", routine, elapsed < 0 ? 0 : elapsed);
  }
  *time_word = static_cast<int>(t);
  return 0;
}
