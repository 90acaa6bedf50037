// Drawing frames and title blocks.
#include "dialogs/drawings/drawing_frames.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/field.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/drawings/cleanbox.h"
#include "dialogs/drawings/frame_texts.h"
#include "dialogs/drawings/plot_sheets.h"
#include "dialogs/module/diagnostics.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/fieldutil.h"
#include "workbench/ctest.h"
#include "workbench/session_models.h"

namespace {

using dialog_internal::show;
using dialog_internal::Timing;
using dialog_internal::trace;

using dialog_fields::kIdWidth;
using dialog_fields::kMessageWidth;
// Field widths shared with the CATIA routines: names 80, the part of a name searched for an
// indicator 30, frame text strings 100, fonts 16.
constexpr int kNameWidth = 80, kCutWidth = 30;
constexpr int kStringWidth = 100, kFontWidth = 16;
// Passed by address wherever a routine takes model number or count 1.
constexpr int kOne = 1;
constexpr int kScreenError = 21008;
constexpr int kAlways = INT_MIN;  // lines written whatever the trace level
constexpr int kStartEnd = 15, kDetail = 16, kAccessor = 45;

// Name of a draft, view or detail read into a field of 80; false when CATIA
// failed (IER set).
bool read_name(const int *element, std::string *name, int *ier) {
  // The field starts blank, so a shorter name leaves trailing blanks. The output is only assigned
  // when giride succeeds.
  std::string field(kNameWidth, ' ');
  if (giride(&kOne, element, field.data(), ier)) return false;
  *name = field;
  return true;
}

// The first 30 characters of the name contain the indicator's text.
bool holds(const std::string &name80, const std::string &indicator) {
  // An indicator that starts at position 31 or later is not found.
  return name80.substr(0, kCutWidth).find(indicator) != std::string::npos;
}

// One frame view's message: 13 when a frame was found, else 18.
void view_message(bool found) {
  int number = found ? 13 : 18;
  // The message number is recorded in edbglo.nextMsgNo, the text is filled from the configuration,
  // and giistp displays it with its error ignored.
  edbglo.nextMsgNo = number;
  std::string field = sys_field_padded(
      kMessageWidth, found ? "DRAWING SHEET(S) DETECTED" : "NO DRAWING SHEET(S) DETECTED");
  cst_conf_message_f(&number, &kMessageWidth, field.data());
  int a = 1, b = 0, c = 0, work = 0, error = 0;
  catia_quietly([&] { giistp(field.data(), &a, &b, &c, &work, &error); });
}

// Pops one element of a selection stack with CATIA's error display off;
// false when the pop failed.
bool pop(int stack, int *element, int *end) {
  int error = 0, failed = 0;
  *end = 0;
  catia_quietly([&] { failed = guspop(&stack, element, end, &error); });
  return !failed && error == 0;
}

void free_stack(int stack) {
  catia_quietly([&] {
    int unused = 0;
    gusend(&stack, &unused);
  });
}

// Selects the elements of the mask on a new stack; 0 when none or failed.
int select(const char *mask, int a) {
  const int len = static_cast<int>(std::strlen(mask)), one = 1, zero = 0;
  int stack = 0, error = 0, failed = 0;
  catia_quietly([&] { failed = gumsel(&kOne, &len, mask, &a, &one, &one, &zero, &stack, &error); });
  // A failure looks like an empty selection: either way 0, so callers cannot tell them apart.
  return failed || error != 0 ? 0 : stack;
}

}  // namespace

int framnum(int *count, const int *len1, char *draft_indicator, const int *len2,
            char *view_indicator) {
  trace(kAccessor, "FRAMNUM", " START");
  return cst_conf_framefrnum_opt_f(count, len1, draft_indicator, len2, view_indicator);
}

int framget(const int *count, const int *len, char *names, int width) {
  (void)len;
  trace(kAccessor, "FRAMGET", " START");
  int n = count ? *count : 0;
  // Name i goes into the field starting at (i-1)*width. len is ignored and width alone sets the
  // spacing.
  for (int i = 1; i <= n && names && width > 0; ++i)
    cst_conf_framefrname_opt_f(&i, &width, names + static_cast<size_t>(i - 1) * width);
  return 0;
}

int setview(const int *mode, int *ier) {
  trace(kAccessor, "SETVIEW", " START " + std::to_string(mode ? *mode : 0));
  *ier = 0;
  auto &f = edbfrm;
  auto &p = f.screen_parameters;
  // Mode 1 saves the screen layout, mode 2 switches to a single view, and mode 3 puts the saved
  // layout back. Mode 2 acts once per save, and mode 3 only after mode 2 succeeded.
  switch (mode ? *mode : 0) {
    case 1:
      f.view_saved = 0;
      if (girscr(&kOne, &f.view_count, &p.value, p.second, p.first, p.reals, &p.arrays[0][0],
                 ier)) {
        // On a read error, mode 1 shows it, leaves view_saved at 0 and returns with IER set.
        show(*ier);
        return 0;
      }
      // A layout that already has one view with first[0] equal to 4 is not saved, so modes 2 and 3
      // then do nothing.
      if (!(f.view_count == 1 && p.first[0] == 4)) {
        f.view_saved = 1;
        f.view_restored = 0;
      }
      break;
    case 2:
      if (f.view_saved == 1 && f.view_restored == 0) {
        const int zero = 0, first[4] = {4, 0, 0, 0};
        const double reals[4] = {1.0, 0.0, 0.0, 0.0};
        double arrays[4][12];
        // A copy is changed, zeroing the first three values of each row. The saved arrays stay
        // intact for mode 3.
        std::memcpy(arrays, p.arrays, sizeof arrays);
        for (auto &a : arrays) std::fill(a, a + 3, 0.0);
        if (gicscr(&kOne, &kOne, &zero, p.second, first, reals, &arrays[0][0], ier))
          show(*ier);
        else
          f.view_restored = 1;
      }
      break;
    case 3:
      // Only a count of 1 to 4 views is put back.
      if (f.view_restored == 1 && f.view_count >= 1 && f.view_count <= 4) {
        if (gicscr(&kOne, &f.view_count, &p.value, p.second, p.first, p.reals, &p.arrays[0][0],
                   ier))
          show(*ier);
      }
      break;
    default:
      break;
  }
  // setview always returns 0; callers look at IER.
  return 0;
}

int metfrmn(const int *frame, int *count) {
  trace(kAccessor, "METFRMN", " START");
  return frame_frmetan_opt_f(frame, count);
}

int metfrmg(const int *frame, const int *text_number, char *string, double *xpos, double *ypos,
            int *orientation, int *color, double *size, double *width, double *slant, double *space,
            char *font, int *linetype, double *thickness, int *justification) {
  trace(kAccessor, "METFRMG", " START");
  return frame_frmeta_opt_f(frame, text_number, &kStringWidth, string, xpos, ypos, &kFontWidth,
                            font, orientation, color, size, width, slant, space, linetype,
                            thickness, justification);
}

int strfpnt(const char *string, const double *xpos, const double *ypos, const int *orientation,
            const int *color, const double *size, const double *width, const double *slant,
            const double *space, const char *font, const int *linetype, const double *thickness,
            const int *justification, int *ier) {
  const char *me = "STRFPNT ";
  *ier = 0;
  trace(kStartEnd, me, "START");
  auto error_end = [&] {
    trace(kStartEnd, me, "END, IER=" + std::to_string(*ier));
    if (ctest.trace_level >= kDetail) gilerr(ier);
    return 0;
  };
  char standard[kFontWidth];
  cst_conf_framestdform_opt_f(&kFontWidth, standard);
  if (gylinm(&kOne, standard, ier)) return error_end();
  // lastcr gives the trimmed length. A blank string draws nothing and returns with IER 0.
  int len = lastcr(string, kStringWidth);
  if (len == 0) {
    trace(kAlways, me, "no TEXT defined");
    return 0;
  }
  // Orientation 0 picks 3 for the middle value; any other orientation, or none, picks 4.
  const int triple[3] = {4, (orientation && *orientation == 0) ? 3 : 4, 2};
  const int zero = 0, pair[2] = {1, 1};
  const double nought = 0.0, anchor[2] = {*xpos, *ypos};
  int element = 0;
  if (gycttc(&kOne, &kOne, triple, &zero, &nought, pair, anchor, &nought, &zero, &len, string,
             &element, ier))
    return error_end();
  {
    // This mark is what strfrmf later reads with gmdrds to find the old frame texts and erase them
    // before redrawing.
    const int mark = FRAME_TEXT_MARK, ninety_nine = 99;
    int w1 = 0, w2 = 0;
    char result[8];
    if (gmdwri(&kOne, &element, &mark, &kOne, &ninety_nine, &zero, &w1, &zero, &w2, &zero, result,
               ier))
      return error_end();
  }
  int j = justification ? *justification : 0;
  // A justification outside 1..9 falls back to 2; for example, 0 or 12 become 2.
  if (j < 1 || j > 9) j = 2;
  {
    // CATIA shows a failure of gymtap itself: its result is not checked.
    CatiaErrorMode shown(1);
    const int two = 2;
    int error = 0;
    gymtap(&kOne, &element, &two, &j, &error);
  }
  // Everything gymaxd is not told keeps what CATIA gave the text.
  int group[4] = {}, a = 0, b = 0, height_mode = 0, c = 0, type = 0, colours[3] = {};
  double reals[4] = {}, thick[3] = {};
  std::string table = sys_field_padded(kFontWidth, "CHR_DSFT"), name(kFontWidth, ' ');
  int error = 0;
  // gyraxd's error is ignored. If it fails, the zeroed defaults and the "CHR_DSFT" table name
  // remain as the base for gymaxd.
  catia_quietly([&] {
    gyraxd(&kOne, &element, group, &a, &b, table.data(), reals, &height_mode, &c, name.data(),
           &type, thick, colours, &error);
  });
  const int set_group[4] = {0, 0, 1, 1}, minus_one = -1;
  // A blank font keeps the table name that gyraxd returned (or "CHR_DSFT"); otherwise the
  // 16-character font field is used as given.
  std::string font_field = lastcr(font, kFontWidth) == 0 ? table : std::string(font, kFontWidth);
  reals[0] = *size;
  reals[1] = *width;
  reals[2] = *slant;
  reals[3] = *space;
  height_mode = 2;
  // Not a number or infinite is no size either.
  if (!(*size >= 0.001) || !std::isfinite(*size)) {
    reals[0] = 1.0;
    height_mode = 1;  // the height follows the width
  }
  thick[0] = *thickness;
  colours[0] = *color;
  if (*linetype > 1) {
    thick[2] = *thickness;
    colours[2] = *color;
  }
  const std::string blank(kFontWidth, ' ');
  // gymaxd's error is ignored as well. Once the text exists, strfpnt ends with 0 and IER 0.
  catia_quietly([&] {
    gymaxd(&kOne, &element, set_group, &kOne, &minus_one, font_field.data(), reals, &height_mode,
           &kOne, blank.data(), linetype, thick, colours, &error);
  });
  trace(kStartEnd, me, "END");
  return 0;
}

int strfrmf(const int *view, const int *count, const char *names, const char *comid,
            unsigned char *found, int *ier) {
  const char *me = "STRFRMF";
  *ier = 0;
  *found = 0;
  ctest.trace_unit = 6;
  trace(kStartEnd, me, " START");
  Timing timing("STRFRMF");
  timing.mark();
  bool mode_on = false, any_ditto = false;
  int dittos = 0;
  // The mode is switched off only when it was switched on, and a failure puts its code into IER.
  auto mode_off = [&] {
    if (!mode_on) return true;
    const int off = 0;
    int error = 0;
    if (gicaxm(&off, &error)) {
      *ier = error;
      return false;
    }
    mode_on = false;
    return true;
  };
  // Every exit ends here: the ditto stack is freed and the timing closed. The result is always 0,
  // so callers rely on IER alone.
  auto finish = [&] {
    if (dittos) free_stack(dittos);
    if (!any_ditto) trace(kDetail, me, " KEIN ZEICHNUNGSRAHMEN ERKANNT");
    timing.mark();
    trace(kStartEnd, me, " END");
    return 0;
  };
  auto error_end = [&] {
    int kept = *ier;
    // The mode goes off on this way out too; the first error stands.
    if (mode_on) {
      int unused = 0;
      const int off = 0;
      if (!gicaxm(&off, &unused)) mode_on = false;
    }
    *ier = kept;
    // gilerr runs only at detail trace level, but the error is always shown.
    if (ctest.trace_level >= kDetail) gilerr(ier);
    show(*ier);
    return finish();
  };
  // A quiet end: IER 0, the mode off.
  auto quiet_end = [&] {
    *ier = 0;
    if (!mode_off()) return error_end();
    return finish();
  };

  int r1 = 0, r2 = 0, r3 = 0, plane = 0, r8 = 0, r10 = 0, r11 = 0;
  double r5 = 0.0, r6 = 0.0, r7 = 0.0, position[2] = {0.0, 0.0};
  // The view's plane is made current and the mode turned on before selecting dittos. The position
  // read here is later passed to ysheet.
  if (girvie(&kOne, view, &r1, &r2, &r3, &plane, &r5, &r6, &r7, &r8, position, &r10, &r11, ier))
    return error_end();
  if (gicbpl(&kOne, &plane, ier)) return error_end();
  if (gicaxm(&kOne, ier)) return error_end();
  mode_on = true;

  dittos = select("*DITD", 1);
  if (!dittos) {
    trace(kDetail, me, " no drawing frame recognised");
    return quiet_end();
  }
  int frames = count ? std::max(*count, 0) : 0;
  for (;;) {
    int ditto = 0, end = 0;
    if (!pop(dittos, &ditto, &end)) return quiet_end();
    if (end) break;
    any_ditto = true;
    int detail = 0;
    // A ditto whose detail or name cannot be read is skipped, and the IER from that failure is
    // cleared later.
    if (girddi(&kOne, &ditto, &detail, ier)) continue;
    std::string detail_name(kNameWidth, ' ');
    if (!read_name(&detail, &detail_name, ier)) continue;
    *ier = 0;
    for (int k = 1; k <= frames; ++k) {
      const char *frame = names + static_cast<size_t>(k - 1) * kNameWidth;
      int frame_len = lastcr(frame, kNameWidth);
      // A blank name would match every detail.
      if (frame_len == 0 ||
          detail_name.find(std::string(frame, static_cast<size_t>(frame_len))) == std::string::npos)
        continue;
      *found = 1;
      const int standard = 2;
      // Any setview failure is reported as kScreenError. After the first match, mode 2 does
      // nothing until the layout is saved again.
      setview(&standard, ier);
      if (*ier != 0) {
        *ier = kScreenError;
        return error_end();
      }
      const int refresh = 1;
      // When this returns 1, the frame texts are left as they are. Otherwise the old frame texts
      // are erased, the clean boxes applied and the configured texts drawn anew.
      if (edb_framedata_actualize_f(&k, &refresh, &kIdWidth, comid) != 1) {
        // Only texts carrying FRAME_TEXT_MARK (marked > 0) are erased here. Unmarked texts go only
        // if one of the detail's clean boxes holds them.
        int texts = select("*TXTN", 2);
        if (texts) {
          for (;;) {
            int element = 0, done = 0;
            if (!pop(texts, &element, &done)) {
              free_stack(texts);
              return quiet_end();
            }
            if (done) break;
            int marked = 0;
            const int mark = FRAME_TEXT_MARK;
            if (gmdrds(&kOne, &element, &marked, &mark, ier) ||
                (marked > 0 && gieras(&kOne, &element, ier))) {
              free_stack(texts);
              return error_end();
            }
          }
          free_stack(texts);
        }
        *ier = 0;
        // The detail name is passed as the blank-padded 80-character field, and the result is
        // ignored.
        cleanbox_f(&kNameWidth, detail_name.data());
        int n = 0;
        metfrmn(&k, &n);
        // Each configured text i of frame k is read and drawn; strfpnt's error output is not
        // checked.
        for (int i = 1; i <= n; ++i) {
          char string[kStringWidth], font[kFontWidth];
          double x = 0, y = 0, size = 0, width = 0, slant = 0, space = 0, thickness = 0;
          int orientation = 0, color = 0, linetype = 0, justification = 0, drawn = 0;
          metfrmg(&k, &i, string, &x, &y, &orientation, &color, &size, &width, &slant, &space, font,
                  &linetype, &thickness, &justification);
          strfpnt(string, &x, &y, &orientation, &color, &size, &width, &slant, &space, font,
                  &linetype, &thickness, &justification, &drawn);
        }
      }
      *ier = 0;
      int sheet_error = 0;
      // ysheet runs for every matching frame, whether redrawn or not, and its error is ignored.
      ysheet(&kOne, &frame_len, frame, position, &sheet_error);
    }
    // *found stays set once any frame matched, so this line is traced only for dittos before the
    // first match.
    if (!*found)
      trace(kDetail, me,
            " DETAIL NICHT ALS Z-RAHMEN ERKANNT " +
                sys_field_trimmed(kNameWidth, detail_name.data()));
  }
  *ier = 0;
  if (!mode_off()) return error_end();
  return finish();
}

int strfrm(int *ier, unsigned char *detected) {
  const char *me = "STRFRM ";
  *ier = 0;
  *detected = 0;
  trace(kStartEnd, me, "START");
  Timing timing("STRFRM");
  timing.mark();
  auto error_end = [&] {
    if (ctest.trace_level >= kDetail) gilerr(ier);
    show(*ier);
    trace(kStartEnd, me, "END, IER=" + std::to_string(*ier));
    return 0;
  };
  auto normal_end = [&] {
    timing.mark();
    trace(kStartEnd, me, "END");
    return 0;
  };

  // The application name is passed as an 8-character padded field.
  const std::string application = sys_field_padded(8, "KALVEXAP");
  if (gmappl(application.data(), ier)) return error_end();
  char descid[kIdWidth], comid[kIdWidth];
  int handle = 0;
  aktmod(descid, comid, &handle, ier);
  if (*ier != 0) return error_end();
  // A blank model id means there is nothing to update, and the function ends quietly.
  if (lastcr(comid, kIdWidth) == 0) return normal_end();
  int public_models = 0;
  cst_conf_frameupdpubmod_opt_f(&public_models);
  // Unless the configuration allows updating public models, a model that is not changeable is left
  // alone.
  if (public_models == 0) {
    int changeable = 0;
    cst_docfile_changeable_f(&kIdWidth, comid, &changeable);
    if (changeable == 0) {
      trace(kDetail, me, "Model not changable");
      return normal_end();
    }
  }
  int saved_draft = 0;
  // The current draft is kept and made current again on the normal way out.
  if (gircdr(&kOne, &saved_draft, ier)) return error_end();

  int frames = 0;
  char draft_field[kNameWidth], view_field[kNameWidth];
  framnum(&frames, &kNameWidth, draft_field, &kNameWidth, view_field);
  const std::string draft_indicator = sys_field_trimmed(kNameWidth, draft_field);
  const std::string view_indicator = sys_field_trimmed(kNameWidth, view_field);
  // Both indicators must be non-blank and at least one frame must be configured.
  if (draft_indicator.empty() || view_indicator.empty() || frames <= 0) return normal_end();
  // Every name the option lists: the table grows with it.
  std::vector<char> names(static_cast<size_t>(frames) * kNameWidth, ' ');
  framget(&frames, &kNameWidth, names.data(), kNameWidth);

  // The layout is saved before any view is touched. An error from it is reported as kScreenError.
  setview(&kOne, ier);
  if (*ier != 0) {
    *ier = kScreenError;
    return error_end();
  }

  // The views of one sheet draft; false after an error (IER set, shown).
  auto scan_views = [&](int draft) {
    // gisvi1 steps cursor through the draft's views, and the cursor also serves as the view
    // identifier.
    int cursor = 0;
    for (;;) {
      int end = 0;
      if (gisvi1(&kOne, &draft, &cursor, &end, ier)) return false;
      if (end) return true;
      std::string name;
      if (!read_name(&cursor, &name, ier)) return false;
      // The name is published before the indicator test, so edbglo holds the last view visited,
      // matching or not.
      std::memcpy(edbglo.frame_view_name,
                  sys_field_padded(kNameWidth, name.substr(0, kCutWidth)).data(), kNameWidth);
      if (!holds(name, view_indicator)) continue;
      unsigned char found = 0;
      // strfrmf always returns 0, and its errors come back only in IER.
      strfrmf(&cursor, &frames, names.data(), comid, &found, ier);
      if (*ier != 0) {
        trace(kDetail, me, " CHECK-RAHMEN ERROR " + std::to_string(*ier));
        return false;
      }
      if (found) *detected = 1;
      // Every view holding the indicator gets message 13 or 18.
      view_message(found != 0);
    }
  };

  int cursor = 0, visited = 0;
  bool sheet_scanned = false;
  for (;;) {
    int end = 0;
    if (gisdrf(&kOne, &cursor, &end, ier)) return error_end();
    if (end) break;
    ++visited;
    std::string name;
    if (!read_name(&cursor, &name, ier)) return error_end();
    std::memcpy(edbglo.frame_draw_name,
                sys_field_padded(kNameWidth, name.substr(0, kCutWidth)).data(), kNameWidth);
    if (!holds(name, draft_indicator)) continue;
    if (!scan_views(cursor)) return error_end();
    sheet_scanned = true;
  }
  if (visited == 1 && !sheet_scanned) {
    // The model's only draft is its sheet, whatever its name.
    int first = 0, end = 0;
    // The walk restarts from cursor 0 to obtain the single draft's identifier.
    if (gisdrf(&kOne, &first, &end, ier)) return error_end();
    if (!end && !scan_views(first)) return error_end();
  }

  const int restore = 3;
  // The layout is only put back when mode 2 actually switched it.
  setview(&restore, ier);
  if (*ier != 0) {
    *ier = kScreenError;
    return error_end();
  }
  if (gicdrf(&kOne, &saved_draft, ier)) return error_end();
  return normal_end();
}
