// Plot sheets and plot file names.
#include "dialogs/drawings/plot_sheets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/field.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/model_write.h"
#include "dialogs/module/module_messages.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/fieldutil.h"
#include "store/plotfile.h"
#include "workbench/session_models.h"

namespace {

using dialog_internal::show;
using dialog_internal::trace;

using dialog_fields::kDdWidth;
using dialog_fields::kIdWidth;
using dialog_fields::kMessageWidth;
using dialog_fields::kTitleWidth;
// kNameWidth is the width of the assembled plot file name; the other three are the widths of its
// format, directory and model name parts.
constexpr int kNameWidth = 255;
constexpr int kFormatWidth = 20, kExmapWidth = 150, kBaseWidth = 72;
// kOne exists because the routines take every argument by pointer.
constexpr int kOne = 1;

// A numbered message in CATIA's message line, its text from the message
// file where that has one.
void message(int number, const char *builtin, const std::string &tail, int a, int b, int c) {
  // The builtin text is padded into the field, and cst_conf_message_f may replace it from the
  // message file. The result is trimmed, the tail appended and the line padded again before giistp
  // gets it with a, b and c.
  edbglo.nextMsgNo = number;
  std::string field = sys_field_padded(kMessageWidth, builtin);
  cst_conf_message_f(&number, &kMessageWidth, field.data());
  std::string line = sys_field_trimmed(kMessageWidth, field.data()) + tail;
  line = sys_field_padded(kMessageWidth, line);
  int work = 0, error = 0;
  catia_quietly([&] { giistp(line.data(), &a, &b, &c, &work, &error); });
}

// Width and height of the frame's sheet; 0 when found, else the error.
int sheet_size(const std::string &frame, double *width, double *height) {
  // A configured size comes first. With orientation 0, x is the width; any other orientation swaps
  // x and y.
  int len = static_cast<int>(frame.size()), status = 1;
  double x = 0.0, y = 0.0;
  cst_conf_plot_size_found_f(&len, frame.data(), &x, &y, &status);
  // A configured size of 0, below 0 or no number at all is no size: the
  // name decides as when none is configured.
  if (status == 0 && x > 0.0 && y > 0.0 && std::isfinite(x) && std::isfinite(y)) {
    int orientation = 0;
    cst_conf_plot_ori_opt_f(&orientation);
    *width = orientation == 0 ? x : y;
    *height = orientation == 0 ? y : x;
    return 0;
  }
  // Without a usable configured size, the digit after "DIN A" picks a table row: "DIN A3" gives
  // 420 x 297. A "Q" or "H" anywhere after the digit swaps it to 297 x 420, and "DIN A4" gives 210
  // x 297.
  size_t at = frame.find("DIN A");
  if (at == std::string::npos) return MODMSG_NO_SHEET_SIZE;
  static const double sizes[5][2] = {{1189, 841}, {841, 594}, {594, 420}, {420, 297}, {210, 297}};
  size_t at_size = at + 5;
  // A name ending right after "DIN A" reads as a blank and fails the digit check.
  char c = at_size < frame.size() ? frame[at_size] : ' ';
  // Only a bad digit shows message 14; a name without "DIN A" returns the error silently.
  if (c < '0' || c > '4') {
    message(14, "NO PLOTFORMAT WAS FOUND", "", 1, 0, 0);
    return MODMSG_NO_SHEET_SIZE;
  }
  *width = sizes[c - '0'][0];
  *height = sizes[c - '0'][1];
  // Either letter turns the sheet.
  if (frame.find_first_of("QH", at_size) != std::string::npos) std::swap(*width, *height);
  return 0;
}

}  // namespace

// The extension follows the plot format: "IBM-GL" anywhere, or "HPGL2" or "TIFF" at the start. Any
// other format shows an error and leaves name untouched. The function always returns 0, and errors
// go through *ier.
int plngen(const char *comid, char *name, const char *title, int *ier) {
  const char *me = "PLNGEN ";
  *ier = 0;
  trace(45, me, "START");
  char format[kFormatWidth];
  cst_conf_plottyp_opt_f(&kFormatWidth, format);
  std::string f(format, kFormatWidth);
  const char *extension = nullptr;
  if (f.find("IBM-GL") != std::string::npos)
    extension = ".hpgl.";
  else if (f.rfind("HPGL2", 0) == 0)
    extension = ".hpgl2.";
  else if (f.rfind("TIFF", 0) == 0)
    extension = ".tif.";
  if (!extension) {
    trace(45, me, "ungueltiger Plottyp: " + sys_field_trimmed(kFormatWidth, format));
    *ier = MODMSG_NO_PLOT_FILE_NAME;
    show(*ier);
    return 0;
  }
  // Read wider than their parts so that a directory or model name its part
  // would cut shows: cut, it names another place.
  char exmap[kNameWidth + 1], base[kNameWidth + 1];
  const int wide = kNameWidth + 1;
  cst_conf_edbexmap_opt_f(&wide, exmap);
  cst_docfile_exloc_no_path_ext_f(&kIdWidth, comid, &wide, base);
  int any = lastcr(exmap, wide) > kExmapWidth || lastcr(base, wide) > kBaseWidth;
  std::string ext = extension;
  // The name is a fixed-width field, so it is blank-filled before the parts are appended.
  std::fill(name, name + kNameWidth, ' ');
  int overflow = 0;
  auto append = [&](const char *part, int width) {
    // The name is assembled as directory, "/", model name, extension and title, each part limited
    // to its width. An overflow reported by strapp marks the whole name as too long.
    strapp(name, part, &overflow, kNameWidth, width);
    any |= overflow;
  };
  append(exmap, kExmapWidth);
  append("/", 1);
  append(base, kBaseWidth);
  append(ext.data(), static_cast<int>(ext.size()));
  append(title, kIdWidth);
  if (any) {
    trace(45, me, "Pfad zu lang");
    *ier = MODMSG_NO_PLOT_FILE_NAME;
    show(*ier);
  }
  return 0;
}

// Steps in order: find the sheet size, get the active component, then create the plot file, name
// it and register it. The function stops there if naming failed. Otherwise it creates and places
// the sheet. Failures after gimnam go through failure_end, which calls modren2 and keeps the
// earlier error unless modren2 reports one.
int ysheet(const int *model, const int *len, const char *frame, const double *position, int *ier) {
  const char *me = "YSHEET ";
  *ier = 0;
  trace(45, me, "START");
  char plotmap[kDdWidth];
  cst_conf_plotmap_ddname_f(&kDdWidth, plotmap);
  // A null, negative or over-long length is clamped to between 0 and kTitleWidth.
  int frame_len = std::clamp(len ? *len : 0, 0, kTitleWidth);
  std::string frame_name(frame, static_cast<size_t>(frame_len));

  char ddname[kDdWidth], title80[kTitleWidth], comid[kIdWidth], descid[kIdWidth];
  // These fields are blank-filled before any call, as the fixed-width routines expect.
  std::fill(comid, comid + kIdWidth, ' ');
  std::fill(ddname, ddname + kDdWidth, ' ');
  std::fill(title80, title80 + kTitleWidth, ' ');
  auto reporting_end = [&] {
    gilerr(ier);
    show(*ier);
    return 0;
  };
  auto failure_end = [&] {
    int kept = *ier, renamed = 0;
    modren2(ddname, title80, comid, &renamed);
    *ier = renamed == 0 ? kept : renamed;
    return reporting_end();
  };

  double width = 0.0, height = 0.0;
  if ((*ier = sheet_size(frame_name, &width, &height)) != 0) return reporting_end();
  trace(45, me, "size " + std::to_string(width) + " x " + std::to_string(height));

  int handle = 0;
  aktmod(descid, comid, &handle, ier);
  // An error from aktmod returns without showing it.
  if (*ier != 0) return 0;
  if (lastcr(comid, kIdWidth) == 0) {
    *ier = MODMSG_NO_ACTIVE_COMPONENT;
    return reporting_end();
  }

  char plotfile[kIdWidth], plotname[kNameWidth];
  std::fill(plotname, plotname + kNameWidth, ' ');  // plngen leaves it alone on a bad format
  cst_plotfile_create_f(&kIdWidth, plotfile);
  int named = 0;
  plngen(comid, plotname, plotfile, &named);
  cst_plotfile_update_f(&kIdWidth, plotfile, &kTitleWidth, edbglo.frame_draw_name, &kTitleWidth,
                        edbglo.frame_view_name, &frame_len, frame, &kNameWidth, plotname, &width,
                        &height);
  cst_docfile_plotfile_add_f(&kIdWidth, comid, &kIdWidth, plotfile);
  // plngen has shown its error; a sheet for a cut name would be plotted to
  // the wrong file.
  if (named != 0) {
    *ier = named;
    return 0;
  }

  if (gimnam(model, ddname, title80, ier)) return reporting_end();
  trace(45, me,
        "DD name " + sys_field_trimmed(kDdWidth, ddname) + ", title " +
            sys_field_trimmed(kTitleWidth, title80));
  catia_quietly([&] {
    int unused = 0, zero = 0;
    gifres(ddname, &unused);
    gifall(sys_field_padded(kDdWidth, "SHEET").data(), plotmap, "SHR", &zero, &unused);
  });
  int r1 = 0, r2 = 0;
  if (gishet(plotmap, &r1, &r2, ier)) return failure_end();
  // The sheet's title is the plot file id, trimmed and padded to title width.
  std::string sheet_title = sys_field_padded(kTitleWidth, sys_field_trimmed(kIdWidth, plotfile));
  const double scale = 1.0, origin[2] = {0.0, 0.0};
  const int zero = 0;
  if (giscre(sheet_title.data(), &kOne, &scale, origin, &zero, &kOne, ier)) return failure_end();
  message(15, "PLOT SHEET WAS CREATED", " " + sys_field_trimmed(kIdWidth, plotfile), 0, 0, 50);

  const double size[2] = {width, height};
  const double vx = position ? position[0] : 0.0, vy = position ? position[1] : 0.0;
  // The corner is the sheet's top left around the position; for 420 x 297 at (0,0) it is (-210,
  // 148.5). A null position centers the sheet at the origin.
  const double corner[3] = {vx - width / 2, vy + height / 2, 0.0};
  const int eleven = 11;
  int result = 0;
  std::string field(kTitleWidth, ' ');
  if (giswad(model, field.data(), size, &scale, &eleven, corner, origin, &kOne, &result, ier))
    return failure_end();
  catia_quietly([&] {
    int unused = 0;
    gifres(plotmap, &unused);
  });
  if (gisend(ier)) return failure_end();
  trace(45, me, "END");
  return 0;
}
