// E-PLOT.
#include "dialogs/plot/eplot_command.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/field.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/drawings/drawing_frames.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/help.h"
#include "dialogs/module/module_messages.h"
#include "store/fieldutil.h"
#include "store/storage_eplot.h"
#include "workbench/ctest.h"
#include "workbench/edb.h"
#include "workbench/session_models.h"

namespace {

using dialog_internal::trace;

using dialog_fields::kIdWidth;
using dialog_fields::kMessageWidth;
// Names from CATIA fill fields of 80; only their first 30 characters are tested against the
// indicator words.
constexpr int kNameWidth = 80, kCutWidth = 30;
constexpr int kOne = 1;
// Trace levels: 15 for start and end lines, 16 for details.
constexpr int kStartEnd = 15, kDetail = 16;

// The name of a draft, view or detail in a field of 80; false when CATIA
// failed (IER set).
bool read_name(const int *element, std::string *name, int *ier) {
  std::string field(kNameWidth, ' ');
  // On failure *name is left as it was.
  if (giride(&kOne, element, field.data(), ier)) return false;
  *name = field;
  return true;
}

// The name's first 30 characters, blank-padded to a frame field of 80.
std::string cut(const std::string &name) {
  // read_name's names are always 80 long, so the minimum is 30: "BLATT 1" plus 73 blanks becomes
  // "BLATT 1" padded back to 80.
  return sys_field_padded(kNameWidth,
                          sys_field_trimmed(std::min<int>(kCutWidth, name.size()), name.data()));
}

bool holds(const std::string &field, const std::string &word) {
  // A substring test, so "BLATT" matches "BLATT 1"; eplot rejects empty indicator words, which
  // would match everything.
  return field.find(word) != std::string::npos;
}

// CATIA's error: its last interface error printed from level 16, the code
// shown.
void report(int ier) {
  if (ctest.trace_level >= kDetail) gilerr(&ier);
  gueror(&ier);
}

// Unlike request_error_number, 0 means sent and 10 and 12 also count as failed; any other result
// is shown as it is.
int sent_number(int result) {
  switch (result) {
    case 0:
      return MODMSG_EPLOT_SENT;
    case 1:
      return MODMSG_WORKBENCH_CANCELLED;
    case 2:
      return MODMSG_WORKBENCH_RESULT_2;
    case 3:
      return MODMSG_NO_CONNECTION;
    case 10:
    case 11:
    case 12:
      return MODMSG_WORKBENCH_FAILED;
    default:
      return result;
  }
}

void no_sheet_message() {
  trace(kStartEnd, "EPLOT  ", "no drawingframe found");
  const std::string field =
      dialog_internal::message_field(18, "NO DRAWING SHEET DETECTED", kMessageWidth);
  dialog_internal::message_line(field);
}

// eplot's walk over the drafts: IER set on CATIA's error; *found when an
// entry was added.
void walk(const std::vector<char> &names, int frames, char *comid, const std::string &draft_word,
          const std::string &view_word, bool *found, int *ier) {
  // The views of one draft; false on CATIA's error.
  auto views = [&](int draft) {
    // Cursor 0 starts the enumeration; each gisvi1 call moves it to the next view and sets end
    // after the last.
    int cursor = 0;
    for (;;) {
      int end = 0;
      if (gisvi1(&kOne, &draft, &cursor, &end, ier)) return false;
      if (end) return true;
      std::string name;
      if (!read_name(&cursor, &name, ier)) return false;
      // The view name must be stored before eplotf, which reads it from edbglo for its entries.
      std::memcpy(edbglo.frame_view_name, cut(name).data(), kNameWidth);
      if (!holds(std::string(edbglo.frame_view_name, kCutWidth), view_word)) continue;
      unsigned char view_found = 0;
      eplotf(&cursor, &frames, names.data(), comid, &view_found, ier);
      // An eplotf error ends the walk over all views and drafts with ier still set, so eplot shows
      // it.
      if (*ier != 0) {
        trace(kDetail, "EPLOT  ", " CHECK-RAHMEN ERROR ");
        return false;
      }
      // found is only ever raised, so one hit in any view of any draft counts.
      if (view_found) *found = true;
    }
  };

  // counted counts every draft; walked tells whether any draft name held the draft word.
  int cursor = 0, counted = 0;
  bool walked = false;
  for (;;) {
    int end = 0;
    if (gisdrf(&kOne, &cursor, &end, ier)) return;
    if (end) break;
    ++counted;
    std::string name;
    if (!read_name(&cursor, &name, ier)) return;
    // The draft name is stored before its views are searched so eplotf's entries carry it.
    std::memcpy(edbglo.frame_draw_name, cut(name).data(), kNameWidth);
    if (!holds(std::string(edbglo.frame_draw_name, kCutWidth), draft_word)) continue;
    if (!views(cursor)) return;
    walked = true;
  }
  // With exactly one draft that did not match, the enumeration restarts and its views are searched
  // anyway; frame_draw_name still holds that draft's name from the loop.
  if (counted == 1 && !walked) {
    // A model's only draft is its sheet, whatever it is called.
    int first = 0, end = 0;
    if (gisdrf(&kOne, &first, &end, ier)) return;
    if (!end) views(first);
  }
}

}  // namespace

int eplini() {
  const int key_length = dialog_fields::kKeyWidth;
  hlpper("EPLOT_HELP", &key_length);
  int error = 0;
  stlock(&error);
  return 0;
}

int eplexi() {
  trace(kStartEnd, "EPLEXI ", "START");
  trace(kStartEnd, "EPLEXI ", "END");
  return 0;
}

int eplot() {
  const char *me = "EPLOT  ";
  trace(kStartEnd, me, "START");
  int ier = 0;
  // Every path returns 0; failures are only shown through report.
  auto error_path = [&] {
    report(ier);
    trace(kStartEnd, me, "END IER=" + std::to_string(ier));
    return 0;
  };
  auto end = [&] {
    trace(kStartEnd, me, "END");
    return 0;
  };

  const std::string application = sys_field_padded(8, "KALVEXAP");
  if (gmappl(application.data(), &ier)) return error_path();
  char descid[kIdWidth], comid[kIdWidth];
  int handle = 0;
  aktmod(descid, comid, &handle, &ier);
  if (ier != 0) return error_path();
  cst_storage_eplot_new_f();
  // A blank component id gives MODMSG_NO_ACTIVE_COMPONENT.
  if (lastcr(comid, kIdWidth) == 0) {
    ier = MODMSG_NO_ACTIVE_COMPONENT;
    return error_path();
  }
  int current = 0;
  if (gircdr(&kOne, &current, &ier)) return error_path();

  int frames = 0;
  char draft_field[kNameWidth], view_field[kNameWidth];
  framnum(&frames, &kNameWidth, draft_field, &kNameWidth, view_field);
  const std::string draft_word = sys_field_trimmed(kNameWidth, draft_field);
  const std::string view_word = sys_field_trimmed(kNameWidth, view_field);
  // A blank indicator (" " trims to empty) or no frame names shows message 18 and sends nothing.
  if (draft_word.empty() || view_word.empty() || frames <= 0) {
    no_sheet_message();
    return end();
  }
  // Frame names arrive packed in blank-filled fields of 80, frames*80 bytes.
  std::vector<char> names(static_cast<size_t>(frames) * kNameWidth, ' ');
  framget(&frames, &kNameWidth, names.data(), kNameWidth);

  bool found = false;
  walk(names, frames, comid, draft_word, view_word, &found, &ier);
  if (ier != 0) return error_path();
  if (!found) {
    no_sheet_message();
    return end();
  }

  // The workbench's result becomes the message number, shown with one blank text of length 1.
  int number = sent_number(edb_send_to_eplot());
  const int none = 0, one = 1, width = 1;
  int ints[1] = {};
  double reals[1] = {};
  const int lengths[1] = {1};
  const char text[1] = {' '};
  guepar(&number, &none, ints, &none, reals, &one, lengths, text, &width);
  gueror(&number);
  trace(kStartEnd, me, "END " + std::to_string(number));
  return 0;
}

int eplotf(const int *view, const int *count, const char *names, const char *comid,
           unsigned char *found, int *ier) {
  (void)comid;
  const char *me = "EPLOTF ";
  *ier = 0;
  *found = 0;
  ctest.trace_unit = 6;
  trace(kStartEnd, me, "START");
  auto end = [&] {
    trace(kStartEnd, me, "END");
    return 0;
  };
  auto error_end = [&] {
    report(*ier);
    return end();
  };

  int r1 = 0, r2 = 0, r3 = 0, plane = 0, r8 = 0, r10 = 0, r11 = 0;
  double r5 = 0.0, r6 = 0.0, r7 = 0.0, position[2] = {0.0, 0.0};
  // Of girvie's outputs only the view's plane is used, handed on to gicbpl; a failure of either is
  // shown and ends with ier set.
  if (girvie(&kOne, view, &r1, &r2, &r3, &plane, &r5, &r6, &r7, &r8, position, &r10, &r11, ier))
    return error_end();
  if (gicbpl(&kOne, &plane, ier)) return error_end();

  int stack = 0;
  {
    // No ditto stack or any selection failure is not an error: ier is reset and the view simply
    // yields nothing.
    const char *mask = "*DITD";
    const int len = static_cast<int>(std::strlen(mask)), a = 1, zero = 0;
    int error = 0, failed = 0;
    catia_quietly(
        [&] { failed = gumsel(&kOne, &len, mask, &a, &kOne, &kOne, &zero, &stack, &error); });
    if (failed || error != 0 || stack == 0) {
      *ier = 0;
      trace(kDetail, me, " KEIN ZEICHNUNGSRAHMEN ERKANNT");
      return end();
    }
  }
  // The stack is let go on every way out.
  auto release = [&] {
    // gusend runs with CATIA's error display off and its error ignored, both after a guspop
    // failure and at the normal end.
    catia_quietly([&] {
      int unused = 0;
      gusend(&stack, &unused);
    });
  };

  // A null or negative count searches no frame names.
  const int frames = count ? std::max(*count, 0) : 0;
  const std::string view_name = sys_field_trimmed(kNameWidth, edbglo.frame_view_name);
  const std::string draft_name = sys_field_trimmed(kNameWidth, edbglo.frame_draw_name);
  for (;;) {
    int ditto = 0, done = 0;
    if (guspop(&stack, &ditto, &done, ier)) {
      release();
      return error_end();
    }
    if (done) break;
    int detail = 0, error = 0;
    std::string detail_name;
    // A ditto whose detail or name cannot be read is skipped without a report.
    if (girddi(&kOne, &ditto, &detail, &error) || !read_name(&detail, &detail_name, &error))
      continue;
    const std::string detail_text = sys_field_trimmed(kNameWidth, detail_name.data());
    // Each contained frame name adds its own entry: detail "ZR DIN A4 / ZR DIN A3" with frames A3
    // and A4 adds two.
    for (int k = 0; k < frames; ++k) {
      const std::string frame =
          sys_field_trimmed(kNameWidth, names + static_cast<size_t>(k) * kNameWidth);
      // A blank frame name would match every detail.
      if (frame.empty() || !holds(detail_text, frame)) continue;
      const int vlen = static_cast<int>(view_name.size()),
                dlen = static_cast<int>(draft_name.size()),
                flen = static_cast<int>(detail_text.size());
      cst_storage_eplot_value_add_f(&vlen, view_name.data(), &dlen, draft_name.data(), &flen,
                                    detail_text.data());
      *found = 1;
    }
    // *found also covers earlier dittos of this view, so the trace appears only while none matched
    // yet.
    if (!*found) trace(kDetail, me, " DETAIL NICHT ALS Z-RAHMEN ERKANNT " + detail_text);
  }
  release();
  *ier = 0;
  return end();
}
