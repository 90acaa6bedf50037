// The stand-in's plot sheets: the model's file names, DD names released and
// allocated for the sheet library, and each sheet as it is started, created,
// given windows and ended.
#include <string>

#include "standins/catia/catstand_drafting.h"
#include "standins/catia/catstand_internal.h"

namespace {

using catstand_internal::args;
using catstand_internal::enter;
using catstand_internal::fail;
using catstand_internal::session;
using catstand_internal::set;
using catstand_internal::text_of;
using catstand_internal::value;

// The sheet gishet started and gisend has not ended; null when none.
catstand_sheet *open_sheet() {
  auto &sheets = session().sheets;
  // Only the last sheet can be open, because gishet refuses to start a sheet while one is open.
  // Every earlier sheet has therefore been ended.
  return sheets.empty() || sheets.back().ended ? nullptr : &sheets.back();
}

}  // namespace

namespace catstand_routines {

// Only model number 1, the active model, is answered. With no active model the call fails with the
// no-active error, and any other number fails with the argument error.
int gimnam(const int *model, char *ddname, char *name, int *error) {
  if (int code = enter("GIMNAM", args({value(model)}))) return fail(error, code);
  const catstand_internal::Model *m =
      value(model) == 1 ? catstand_internal::model(session().active) : nullptr;
  if (!m) return fail(error, value(model) == 1 ? CATSTAND_ERR_NO_ACTIVE : CATSTAND_ERR_ARGUMENT);
  // The DD name goes into an 8-character field and the title into an 80-character one.
  catstand_internal::put(ddname, 8, m->ddname);
  catstand_internal::put(name, 80, m->title);
  set(error, 0);
  return 0;
}

int gifres(const char *ddname, int *error) {
  // Nothing in the session changes: the DD name only goes to enter, which alone can make this call
  // fail.
  if (int code = enter("GIFRES", text_of(ddname, 8))) return fail(error, code);
  set(error, 0);
  return 0;
}

int gifall(const char *ddname, const char *on, const char *disposition, const int *a, int *error) {
  // The argument text joins the three fixed-width fields, of 8, 8 and 3 characters, with a.
  // Nothing from the call is kept.
  std::string what = text_of(ddname, 8) + " " + text_of(on, 8) + " " + text_of(disposition, 3) +
                     " " + args({value(a)});
  if (int code = enter("GIFALL", what)) return fail(error, code);
  set(error, 0);
  return 0;
}

int gishet(const char *ddname, int *r1, int *r2, int *error) {
  std::string library = text_of(ddname, 8);
  if (int code = enter("GISHET", library)) return fail(error, code);
  // Starting a sheet while another is still open fails, so at most one sheet is open at a time.
  if (open_sheet()) return fail(error, CATSTAND_ERR_ARGUMENT);
  catstand_sheet sheet;
  sheet.library = library;
  session().sheets.push_back(sheet);
  set(r1, 0);
  set(r2, 0);
  set(error, 0);
  return 0;
}

int giscre(const char *title, const int *a, const double *scale, const double *point, const int *b,
           const int *c, int *error) {
  std::string t = text_of(title, 80);
  if (int code = enter("GISCRE", t + " " + args({value(a), value(b), value(c)})))
    return fail(error, code);
  (void)scale, (void)point;
  catstand_sheet *sheet = open_sheet();
  if (!sheet) return fail(error, CATSTAND_ERR_ARGUMENT);
  sheet->title = t;
  set(error, 0);
  return 0;
}

int giswad(const int *model, const char *field, const double *size, const double *scale,
           const int *a, const double *corner, const double *point, const int *b, int *result,
           int *error) {
  if (int code = enter("GISWAD", args({value(model), value(a), value(b)})))
    return fail(error, code);
  (void)field, (void)scale, (void)point;
  catstand_sheet *sheet = open_sheet();
  // A window is accepted only for model 1, only with size and corner given, and only while a sheet
  // is open.
  if (!sheet || !size || !corner || value(model) != 1) return fail(error, CATSTAND_ERR_ARGUMENT);
  // Keeps two size values and three corner values per window, in the order the calls arrive.
  sheet->windows.push_back({{size[0], size[1]}, {corner[0], corner[1], corner[2]}});
  set(result, 0);
  set(error, 0);
  return 0;
}

int gisend(int *error) {
  if (int code = enter("GISEND", "")) return fail(error, code);
  catstand_sheet *sheet = open_sheet();
  if (!sheet) return fail(error, CATSTAND_ERR_ARGUMENT);
  // The ended sheet stays in the list for catstand_sheets, and now gishet may start the next one.
  sheet->ended = true;
  set(error, 0);
  return 0;
}

}  // namespace catstand_routines

const std::vector<catstand_sheet> &catstand_sheets() {
  // The returned reference is valid only until the session's sheet list changes again, for example
  // when gishet pushes a sheet.
  return session().sheets;
}
