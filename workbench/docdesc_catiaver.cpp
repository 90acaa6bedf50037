// The CATIA version of a loaded model into option catiaversion.
#include "workbench/docdesc_catiaver.h"

#include <algorithm>
#include <string>

#include "base/field.h"
#include "base/message.h"
#include "catbind/catia_routines.h"
#include "store/conf.h"

namespace {

constexpr int kVersionWidth = 20;

int digit(char c) {
  return c >= '0' && c <= '9' ? c - '0' : 0;
}

}  // namespace

void docdesc_catiaver_set(int handle) {
  const int one = 1, zero = 0;
  int model = handle, element = 0, error = 0;
  g7mcjn(&one, &zero, &model, &element, &error);
  // On a g7mcjn error, element 0 still goes on to giover rather than stopping.
  if (error != 0) element = 0;
  char user[8], date[8], time[8], version[kVersionWidth], field[kVersionWidth];
  // Blank-filled so that every character of field is set before it is trimmed and read.
  std::fill_n(field, kVersionWidth, ' ');
  error = 0;
  giover(&one, &element, user, date, time, version, field, &error);
  if (error != 0) {
    sys_err_message(SYS_ERR_ERROR, "Not possible to check CATIA version IER = %d", error);
    return;
  }
  const std::string text = sys_field_trimmed(kVersionWidth, field, SYS_FIELD_ZERO_END);
  size_t n = text.size();
  // Under 10 characters leaves the option unchanged; it also keeps index n - 5 in range.
  if (n < 10) return;
  // "CATIA V4.2.3": n = 12, so characters 7, 9 and 11 ('4', '2', '3') give 423; a non-digit there
  // counts 0.
  cst_conf_catiaver_opt_set(100 * digit(text[n - 5]) + 10 * digit(text[n - 3]) +
                            digit(text[n - 1]));
}
