// INFO.
#include "dialogs/lookup/model_info.h"

#include <cstring>
#include <string>

#include "base/field.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/help.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/selection/list_panel_internal.h"
#include "dialogs/selection/subassembly_select.h"
#include "store/docfile.h"
#include "store/dyn.h"
#include "workbench/docdesc_list.h"
#include "workbench/edb.h"

namespace {

using dialog_internal::trace;
using list_panel::Calls;

constexpr int kId = dialog_fields::kIdWidth;
constexpr int kTrace = 45;
constexpr int kLine = 100;  // an info line, and the column's width

bool mirrored() {
  // The component is counted as mirrored only when the answer is exactly 1.
  return cst_docfile_mirrormodel_f(&kId, edbinf.infoCompId) == 1;
}

void unlight() {
  // A number below 1 means nothing is lit. The number is cleared either way, so it is never
  // switched off twice.
  if (edbinf.infoModelNum >= 1) list_panel::light(edbinf.infoModelNum, 0);
  edbinf.infoModelNum = 0;
}

// The model by its handle, after the pick or for the active model: its
// component asked for and listed. The number to report, or 0.
int inform(const char *routine, int handle, int number, bool light) {
  char docid[kId], comid[kId];
  int ier = 0;
  seldid(&handle, docid, comid, &ier);
  if (ier != 0) return MODMSG_NOT_SELECTABLE;
  // The model is remembered as lit only when light answers 0. In modinf, unlight has already set
  // the number to 0, so after a failed light nothing is recorded.
  if (light && number >= 1 && list_panel::light(number, 1) == 0) edbinf.infoModelNum = number;
  // infoCompId must be set before mirrored() and infoli(), because both read the component from
  // it.
  std::memcpy(edbinf.infoCompId, comid, kId);
  trace(kTrace, routine, "COMID = " + std::string(comid, kId));
  const bool mirror = mirrored();
  // A failed request ends the command only for a component that is not mirrored. A mirrored one is
  // still listed.
  if (edb_model_info_f(&kId, comid) != 0 && !mirror) return MODMSG_NO_MODEL_INFO;
  infoli();
  return 0;
}

int finish(const char *routine, int ier) {
  if (ier != 0) dialog_internal::show(ier);
  trace(kTrace, routine, "END IER=" + std::to_string(ier));
  // The code is shown to the user rather than returned; every dialog routine answers 0.
  return 0;
}

// The panel's objects, made once per command run; false on a CATIA failure.
bool build_panel(Calls &c, int count) {
  const bool info = std::memcmp(edbglo.funcCode, "INFINI", sizeof edbglo.funcCode) == 0;
  const bool ok = c.create("", "SESSION", "SESSION") &&
                  c.title("INFOPAN", info ? 22 : 23, info ? "Model: Info" : "Item: Info") &&
                  c.create("SESSION", "PANEL", "INFOPAN") && c.attribute("DSPDIR", 0) &&
                  c.visible("INFOPAN", 1) && c.create("INFOPAN", "LIST", "INFOLST") &&
                  c.attribute("NOTITLE", 1) &&
                  c.attribute("LSTSIZE", list_panel::list_size(count)) &&
                  c.attribute("LSTWIDTH", 81) && c.create("INFOLST", "COLUMN", "INFOCOL") &&
                  c.attribute("NOTITLE", 1) && c.create("INFOPAN", "COMMAND", "COMMAND") &&
                  c.attribute("CENTER", 1) && c.create("COMMAND", "CHOICE", "INFOCNL");
  // The && chain stops at the first failing call, and the flag then stays 0, so the next listing
  // tries the whole build again.
  if (ok) edbinf.infoPanelBuilt = 1;
  return ok;
}

// The panel shown and filled; false on a CATIA failure, *ier set for a
// line that cannot be read.
bool list(Calls &c, bool mirror, int handle, int *ier) {
  // Building the panel also makes it visible. After that, a listing only shows the panel again.
  if (edbinf.infoPanelBuilt == 0 ? !build_panel(c, edbinf.infoLineCount) : !c.visible("INFOPAN", 1))
    return false;
  int column = 0;
  // The column is emptied so that lines from the previous model do not stay under the new ones.
  if (!c.id("INFOCOL", &column) || !c.clear(column)) return false;
  if (mirror) {
    const std::string stars = sys_field_padded(kLine, std::string(37, '*'));
    const std::string notice =
        dialog_internal::message_field(106, " The model is symetrized ", kLine);
    if (!c.add(column, stars.data(), kLine) || !c.add(column, notice.data(), kLine) ||
        !c.add(column, stars.data(), kLine))
      return false;
  }
  for (int i = 0; i < edbinf.infoLineCount; ++i) {
    char line[kLine];
    // Line i (counted from 0) of the block is read into a buffer of 100 characters with no
    // terminator; add is given the width kLine, not a string end.
    if (docdesc_all_id_index_f(&handle, &i, &kLine, line) != 0) {
      *ier = MODMSG_WORKBENCH_FAILED;
      list_panel::report(*ier);
      // An unreadable line is reported but is not treated as a CATIA failure. The lines added so
      // far stay, and no highlight is set.
      return true;
    }
    if (!c.add(column, line, kLine)) return false;
  }
  return c.highlight("INFOCOL");
}

}  // namespace

int infini() {
  // The code is set first because build_panel chooses the panel title from it.
  std::memcpy(edbglo.funcCode, "INFINI", sizeof edbglo.funcCode);
  int error = 0;
  stlock(&error);
  // Clearing the flag makes the first listing of each command run build the panel again.
  edbinf.infoPanelBuilt = 0;
  edbinf.infoLinesHandle = -1;
  edbinf.infoLineCount = 0;
  edbinf.infoModelNum = 0;
  edbinf.infoPanelShown = 0;
  std::memset(edbinf.infoCompId, ' ', kId);
  const int key_length = dialog_fields::kKeyWidth;
  hlpper("DOCU__INFO", &key_length);
  return 0;
}

int modinf() {
  trace(kTrace, "MODINF", "START");
  unlight();
  int handle = 0, number = 0;
  if (int error = list_panel::picked_model(&handle, &number)) return finish("MODINF", error);
  return finish("MODINF", inform("MODINF", handle, number, true));
}

int actinf() {
  trace(kTrace, "ACTINF", "START");
  const int one = 1, active = 0;
  int handle = 0, error = 0, number = active;
  // If the call fails without giving a code, 1 is still reported.
  if (g7mcjn(&one, &one, &handle, &number, &error) != 0)
    return finish("ACTINF", error != 0 ? error : 1);
  // With number 0 and light false, inform leaves every highlight as it is.
  return finish("ACTINF", inform("ACTINF", handle, 0, false));
}

int infoli() {
  trace(kTrace, "INFOLI", "START");
  int ier = 0;
  const bool mirror = mirrored();
  // A block is taken only when the component has an INFO object: only that
  // one is released here, never a handle left from before.
  int handle = -1;
  const int count = docdesc_info_lines_f(&kId, edbinf.infoCompId, &handle, &kLine);
  edbinf.infoLineCount = count;
  // infoLinesHandle is replaced only by a block taken in this call.
  if (handle >= 0) edbinf.infoLinesHandle = handle;
  Calls c;
  // A count of 0 or below, for a component that is not mirrored, means there is nothing to list.
  if (count <= 0 && !mirror) {
    ier = MODMSG_NO_MODEL_INFO;
    list_panel::report(ier);
    edbinf.infoPanelShown = 0;
  } else {
    edbinf.infoPanelShown = 1;
    // The result of list is not used here; ier carries a line-read failure on to c.end.
    list(c, mirror, handle, &ier);
  }
  if (handle >= 0) {
    // The lines have been added to the column by this point, so the block can be released.
    dyn_ele_free_f(&handle);
    edbinf.infoLinesHandle = -1;
  }
  c.end("INFOLI", ier);
  return 0;
}

int infono() {
  trace(kTrace, "INFONO", "START");
  Calls c;
  // The highlight is switched off only if hiding the panel succeeded.
  if (c.visible("INFOPAN", 0)) unlight();
  c.end("INFONO", 0);
  return 0;
}

int infocn() {
  trace(kTrace, "INFOCN", "START");
  Calls c;
  // The lambda lets each failing step return early while c.end below still runs.
  [&] {
    if (!c.highlight("INFOCNL")) return;
    int choice = 0;
    if (!c.id("INFOCNL", &choice)) return;
    const int one = 1;
    int value = 0;
    char text[dialog_fields::kChoiceWidth];
    std::memset(text, ' ', sizeof text);
    int result = 0;
    catia_quietly([&] { result = gmikch(&choice, &one, &value, text, &c.error); });
    if (result != 0) {
      // A failure that left no code still sets 1, so c.end does not see success.
      if (c.error == 0) c.error = 1;
      return;
    }
    // Only a choice that begins with "YES" resets, redraws and switches the highlight off. Any
    // other choice just hides the panel.
    if (std::memcmp(text, "YES", 3) == 0) {
      if (gmoraz(&choice, &c.error) != 0 || gmomdr(&choice, &c.error) != 0) {
        if (c.error == 0) c.error = 1;
        return;
      }
      unlight();
    }
    c.visible("INFOPAN", 0);
  }();
  c.end("INFOCN", 0);
  return 0;
}
