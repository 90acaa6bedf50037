// CATIA's own error display (gueact) set for a bracket of calls and set back
// after it: off around a call whose failure the caller handles itself, or
// on around one whose failure CATIA is to show. Every bracket of every
// layer goes through these.
//
// When the switch gets no answer (gueact cannot be bound, or CATIA does not
// write the mode it had), the mode is not known and nothing was switched:
// nothing is set back then, as setting back a guessed mode would change the
// display instead.
#pragma once

#include <climits>

// The mode saved when the switch got no answer; no mode CATIA reports.
constexpr int CATIA_ERRORS_UNANSWERED = INT_MIN;

// Sets CATIA's error display to the mode (0: off); *saved receives the mode
// CATIA had, or CATIA_ERRORS_UNANSWERED. A null saved: nothing is done.
void catia_errors_set(int mode, int *saved);
// Sets back the mode catia_errors_set saved; nothing for
// CATIA_ERRORS_UNANSWERED or a null saved.
void catia_errors_restore(const int *saved);

// The display in the mode for the object's life, then set back.
class CatiaErrorMode {
 public:
  explicit CatiaErrorMode(int mode) { catia_errors_set(mode, &saved_); }
  ~CatiaErrorMode() { catia_errors_restore(&saved_); }
  CatiaErrorMode(const CatiaErrorMode &) = delete;
  CatiaErrorMode &operator=(const CatiaErrorMode &) = delete;

 private:
  int saved_ = CATIA_ERRORS_UNANSWERED;
};

// The display off for the object's life, then set back.
class CatiaErrorsQuiet : public CatiaErrorMode {
 public:
  CatiaErrorsQuiet() : CatiaErrorMode(0) {}
};

// Runs one call with the display off (CatiaErrorsQuiet).
template <typename Call>
void catia_quietly(Call call) {
  CatiaErrorsQuiet quiet;
  call();
}
