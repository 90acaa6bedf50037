// The stand-in's messages: error numbers shown with the parameters set for
// them, and the message line.
#include <algorithm>

#include "standins/catia/catstand_internal.h"

namespace {

using catstand_internal::args;
using catstand_internal::enter;
using catstand_internal::session;
using catstand_internal::set;
using catstand_internal::text_of;
using catstand_internal::value;

}  // namespace

namespace catstand_routines {

// Shows error number: the parameters the last guepar stored go with it into the message log. When
// enter answers nonzero, nothing is recorded.
void gueror(const int *number) {
  if (enter("GUEROR", args({value(number)}))) return;
  // 0 is no error: logged as a call, nothing shown, the parameters wait.
  if (value(number) == 0) return;
  auto &s = session();
  s.shown.push_back(value(number));
  // Moving pending out and clearing it after means each guepar's parameters go with one shown
  // error only; a second gueror without a new guepar shows empty parameters.
  catstand_message m = std::move(s.pending);
  m.number = value(number);
  s.messages.push_back(std::move(m));
  s.pending = {};
}

int gueini(const int *a, const int *b, const int *c, const int *d, const int *e, const int *f) {
  enter("GUEINI", args({value(a), value(b), value(c), value(d), value(e), value(f)}));
  return 0;
}

// Stores the parameters for the next nonzero gueror, replacing earlier ones. Texts sit in one
// block, text_width characters apart; each length is clamped to 0..width, so length 12 in width 8
// keeps 8 characters and -3 keeps none.
int guepar(const int *number, const int *int_count, const int *ints, const int *real_count,
           const double *reals, const int *text_count, const int *text_lengths, const char *texts,
           const int *text_width) {
  int ni = value(int_count), nr = value(real_count), nt = value(text_count);
  int width = value(text_width);
  if (enter("GUEPAR", args({value(number), ni, nr, nt, width}))) return 1;
  // Negative counts, or a null array for a nonzero count, answer 1 and leave the pending
  // parameters as they were.
  if (ni < 0 || nr < 0 || nt < 0 || width < 0 || (ni && !ints) || (nr && !reals) ||
      (nt && (!texts || !text_lengths)))
    return 1;
  catstand_message m;
  m.number = value(number);
  m.ints.assign(ints, ints + ni);
  m.reals.assign(reals, reals + nr);
  for (int i = 0; i < nt; ++i) {
    int len = std::min(std::max(text_lengths[i], 0), width);
    m.texts.emplace_back(texts + static_cast<size_t>(i) * static_cast<size_t>(width),
                         static_cast<size_t>(len));
  }
  session().pending = std::move(m);
  return 0;
}

int gilerr(const int *number) {
  enter("GILERR", args({value(number)}));
  return 0;
}

int giistp(const char *text, const int *a, const int *b, const int *c, int *work, int *error) {
  // An injected code goes to error and the message line is left untouched.
  if (int code = enter("GIISTP", args({value(a), value(b), value(c)}))) {
    set(error, code);
    return 1;
  }
  // The text is taken as text_of gives it for 35 characters, both for the line and for the call
  // record with its three numbers.
  session().message_line.push_back(text_of(text, 35));
  session().message_line_calls.push_back({text_of(text, 35), value(a), value(b), value(c)});
  set(work, 0);
  set(error, 0);
  return 0;
}

}  // namespace catstand_routines

const std::vector<catstand_message> &catstand_messages() {
  return session().messages;
}

const std::vector<std::string> &catstand_message_line() {
  return session().message_line;
}

const std::vector<catstand_stp> &catstand_message_line_calls() {
  return session().message_line_calls;
}
