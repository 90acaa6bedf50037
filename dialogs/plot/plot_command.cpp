// PLOT.
#include "dialogs/plot/plot_command.h"

#include <cstring>
#include <string>

#include "base/field.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/help.h"
#include "dialogs/module/model_write.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/plot/plot_run.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/docfile_info.h"
#include "store/fieldutil.h"
#include "workbench/ctest.h"
#include "workbench/session_models.h"

namespace {

using dialog_internal::Timing;
using dialog_internal::trace;

using dialog_fields::kDdWidth;
using dialog_fields::kIdWidth;
using dialog_fields::kMessageWidth;
using dialog_fields::kTitleWidth;

constexpr int kTrace = 45, kDetail = 16;
constexpr int kProjectWidth = 80;
const char *const kMe = "PLOTUT ";

// A text in CATIA's message line with the first number given, CATIA's own
// error display off.
void message_line(const char *text, int first) {
  std::string field = sys_field_padded(kMessageWidth, text);
  const int zero = 0;
  int work = 0, error = 0;
  catia_quietly([&] { giistp(field.data(), &first, &zero, &zero, &work, &error); });
}

// Option "project", when one is set, becomes the component's project.
void take_project(const char *comid) {
  char project[kProjectWidth];
  std::memset(project, ' ', sizeof project);
  cst_conf_project_opt_f(&kProjectWidth, project);
  const std::string p = sys_field_trimmed(kProjectWidth, project);
  if (p.empty() || p == "UNKNOWN") return;
  cst_docfile_project_set_f(&kIdWidth, comid, &kProjectWidth, project);
  cst_docfile_info_project_set_f(&kIdWidth, comid, &kProjectWidth, project);
}

// The active model written to its component's model file under the file's
// name, then given its CATIA name back. The error code: gimnam's, the
// write's, else the second rename's.
int write_model(const char *comid) {
  trace(kDetail, kMe, "write drawing frame model");
  const int one = 1;
  char ddname[kDdWidth], name[kTitleWidth];
  std::memset(ddname, ' ', sizeof ddname);
  std::memset(name, ' ', sizeof name);
  int error = 0, failed = 0;
  catia_quietly([&] { failed = gimnam(&one, ddname, name, &error); });
  if (failed || error != 0) return error != 0 ? error : failed;

  char title[kTitleWidth];
  std::memset(title, ' ', sizeof title);
  cst_docfile_exloc_no_path_ext_f(&kIdWidth, comid, &kTitleWidth, title);
  trace(kDetail, kMe, "TITLE = " + sys_field_trimmed(kTitleWidth, title));
  int renamed = 0;
  modren2(ddname, title, comid, &renamed);
  const int current = 0;
  int index_size = 0, data_size = 0, written = 0;
  catia_quietly([&] { modwri(ddname, title, &current, &index_size, &data_size, &written); });
  if (written == 0) cst_docfile_info_size_set_f(&kIdWidth, comid, &index_size, &data_size);
  // Back to its own name, also when the write failed.
  int back = 0;
  modren2(ddname, name, comid, &back);
  return written != 0 ? written : back;
}

// plotut's work: the number to report.
int plot() {
  message_line("SAVE CURRENT MODEL", 0);
  char descid[kIdWidth], comid[kIdWidth];
  int handle = 0, ier = 0;
  aktmod(descid, comid, &handle, &ier);
  take_project(comid);
  // Without a component there is no file name to write the model under.
  if (lastcr(comid, kIdWidth) != 0) {
    if (int error = write_model(comid)) {
      trace(kDetail, kMe, "MODWRI IER=" + std::to_string(error));
      message_line("FAILED TO WRITE DRAWING FRAME MODEL", 1);
    }
  }

  aktmod(descid, comid, &handle, &ier);
  if (ier != 0) return ier;
  if (lastcr(comid, kIdWidth) == 0) return MODMSG_NO_ACTIVE_COMPONENT;
  Timing timing("PLOT   ");
  timing.mark();
  const int result = plotutil_f(&kIdWidth, comid);
  timing.mark();
  trace(kTrace, kMe, " catplot_f IER = " + std::to_string(result));
  return MODMSG_PLOT_DONE + result;
}

}  // namespace

int prtini() {
  const int key_length = dialog_fields::kKeyWidth;
  hlpper("PLOT__HELP", &key_length);
  int error = 0;
  stlock(&error);
  return 0;
}

int panexi() {
  trace(kTrace, "PANEXI ", "START");
  trace(kTrace, "PANEXI ", "END");
  return 0;
}

int plotut() {
  Timing timing("PLOTUT ");
  timing.mark();
  trace(kTrace, kMe, "START");
  int number = plot();
  trace(kTrace, kMe, "before GUEROR");
  // A plot that went well is reported too (20810).
  gueror(&number);
  trace(kTrace, kMe, "END IER=" + std::to_string(number));
  timing.mark();
  return 0;
}
