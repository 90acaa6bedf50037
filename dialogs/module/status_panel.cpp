// The status panel: the reply's status lines in a list with an OK button.
#include "dialogs/module/status_panel.h"

#include <cstring>
#include <string>

#include "base/field.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/module_messages.h"
#include "store/conf.h"
#include "store/dyn.h"
#include "workbench/docdesc_list.h"

namespace {

using dialog_internal::trace;

using dialog_fields::kChoiceWidth;
using dialog_fields::kStatusWidth;
constexpr int kPanelTitleWidth = 80;
constexpr int kListWidth = 81;

// Object, type and attribute names are fields of 8.
constexpr const char *kBlank = "        ";
constexpr const char *kSession = "SESSION ";
constexpr const char *kPanel = "STATPAN ";
constexpr const char *kList = "STATLST ";
constexpr const char *kColumn = "STATCOL ";
constexpr const char *kCommand = "COMMAND ";
constexpr const char *kOk = "STATCNL ";

struct Title {
  const char *code;
  int message;
  const char *text;
};

// Resynchronising has its own number below the others; any command not
// listed gets the plain title.
constexpr Title kTitles[] = {
    {"UPDALL", 53, "Status: Update All"},
    {"UPDPOS", 52, "Status: Update Positions"},
    {"UPDGEO", 51, "Status: Update Geometries"},
    {"CREATE", 55, "Status: Create Model"},
    {"SAVEAS", 56, "Status: Save As Model"},
    {"DBUINI", 54, "Status: Update Active Model"},
    {"RREALL", 57, "Status: Read new CATIA session from workbench"},
    {"RRGINI", 58, "Status: Reread geometries from workbench"},
    {"RRPINI", 59, "Status: Reread geometry positons from workbench"},
    {"RRSINI", 49, "Status: Resynchronize CATIA session with workbench"},
};
constexpr Title kOtherTitle = {"", 50, "Action Status"};

bool code_is(const char *code) {
  return std::memcmp(edbglo.funcCode, code, sizeof edbglo.funcCode) == 0;
}

const Title &title_of_command() {
  for (const Title &t : kTitles)
    if (code_is(t.code)) return t;
  return kOtherTitle;
}

// Another panel of the command already provides the session object: the
// package module's DROP panel for its READ, the update panel for the
// commands that show it.
bool session_provided() {
  if (code_is("XRASIN")) return edbovm.dropPanelBuilt != 0;
  if (code_is("UPDALL") || code_is("UPDGEO") || code_is("MULCRE") || code_is("EXPALL"))
    return edbupd.upd_panel_built != 0;
  return false;
}

int list_size(int lines) {
  if (lines < 4) return 4;
  return lines > 20 ? 10 : lines;
}

// Each step answers false when a CATIA routine failed: the caller stops.
bool create(const char *parent, const char *type, const char *name) {
  int error = 0;
  return hmkcre(parent, type, name, &error) == 0;
}

bool attribute(const char *name, int value) {
  int error = 0;
  return hmkati(name, &value, &error) == 0;
}

bool show(const char *name, int visible) {
  int error = 0;
  return hmkobv(name, &visible, &error) == 0;
}

bool id_of(const char *name, int *id) {
  int error = 0;
  return gmiqid(name, id, &error) == 0;
}

bool clear_lines(const char *name) {
  int id = 0, error = 0;
  return id_of(name, &id) && gmoral(&id, &error) == 0;
}

bool put_title() {
  const Title &t = title_of_command();
  char field[kPanelTitleWidth];
  std::memset(field, ' ', sizeof field);
  std::memcpy(field, t.text, std::strlen(t.text));
  edbglo.nextMsgNo = t.message;
  const int width = kPanelTitleWidth;
  cst_conf_message_f(&edbglo.nextMsgNo, &width, field);
  int id = 0, error = 0,
      length =
          static_cast<int>(sys_field_trimmed(kPanelTitleWidth, field, SYS_FIELD_ZERO_BLANK).size());
  return id_of(kPanel, &id) && gmopro(&id, field, &length, &error) == 0;
}

bool build(int lines) {
  if (!session_provided() && !create(kBlank, "SESSION ", kSession)) return false;
  // The title goes on through the declared name, before the panel is made.
  return put_title() && create(kSession, "PANEL   ", kPanel) && attribute("DSPDIR  ", 0) &&
         show(kPanel, 1) && create(kPanel, "LIST    ", kList) && attribute("NOTITLE ", 1) &&
         attribute("LSTSIZE ", list_size(lines)) && attribute("LSTWIDTH", kListWidth) &&
         create(kList, "COLUMN  ", kColumn) && attribute("NOTITLE ", 1) &&
         create(kPanel, "COMMAND ", kCommand) && attribute("CENTER  ", 1) &&
         create(kCommand, "CHOICE  ", kOk);
}

// A line that cannot be taken from the list ends the filling: what is shown
// stays, the user learns that the rest is missing.
void report_unreadable_line() {
  const int number = MODMSG_WORKBENCH_FAILED, none = 0, width = kStatusWidth;
  int ints[1] = {};
  double reals[1] = {};
  int lengths[1] = {};
  char texts[1] = {' '};
  if (guepar(&number, &none, ints, &none, reals, &none, lengths, texts, &width) != 0) return;
  gueror(&number);
}

bool fill() {
  int id = 0, error = 0;
  if (!id_of(kColumn, &id) || gmoral(&id, &error) != 0) return false;
  const int width = kStatusWidth, one = 1;
  for (int n = 1; n <= edbsta.status_line_count; ++n) {
    char line[kStatusWidth];
    std::memset(line, ' ', sizeof line);
    const int index = n - 1;
    if (docdesc_all_id_index_f(&edbsta.status_lines_handle, &index, &width, line) != 0) {
      report_unreadable_line();
      return false;
    }
    trace(45, "STATLI", " " + sys_field_trimmed(width, line, SYS_FIELD_ZERO_BLANK));
    if (gmokch(&id, &one, &width, line, &error) != 0) return false;
  }
  return hmkhlt(kColumn, &error) == 0;
}

void statli_steps() {
  if (edbsta.status_state == 1 && (!show(kPanel, 0) || !clear_lines(kPanel))) return;
  // The step before may have taken the lines already (the update's send):
  // its list is freed before the lines are taken again.
  if (edbsta.status_lines_handle >= 0) dyn_ele_free_f(&edbsta.status_lines_handle);
  edbsta.status_lines_handle = -1;
  edbsta.status_line_count = docdesc_status_lines_f(&edbsta.status_lines_handle);
  trace(45, "STATLI", " status lines: " + std::to_string(edbsta.status_line_count));
  if (edbsta.status_line_count <= 0) {
    edbsta.status_show = 0;
    return;
  }
  edbsta.status_show = 1;
  if (edbsta.status_state == 0) {
    if (!build(edbsta.status_line_count)) return;
    edbsta.status_state = 1;
  } else if (!show(kPanel, 1)) {
    return;
  }
  fill();
}

}  // namespace

void status_record_reset() {
  edbsta.status_state = 0;
  edbsta.status_lines_handle = -1;
  edbsta.status_line_count = 0;
  edbsta.status_show = 0;
}

int statli() {
  trace(45, "STATLI", " AAAA START");
  statli_steps();
  trace(45, "STATLI", " ZZZZ RETURN");
  if (edbsta.status_lines_handle >= 0) {
    dyn_ele_free_f(&edbsta.status_lines_handle);
    edbsta.status_lines_handle = -1;
    edbsta.status_line_count = 0;
  }
  return 0;
}

int isstat() {
  return edbsta.status_show == 0 ? 1 : 0;
}

int statcn() {
  int error = 0, id = 0;
  if (hmkhlt(kOk, &error) == 0 && id_of(kOk, &id)) {
    const int one = 1;
    int index = 0;
    char choice[kChoiceWidth];
    std::memset(choice, ' ', sizeof choice);
    bool read = gmikch(&id, &one, &index, choice, &error) == 0;
    bool go_on = read;
    if (read && std::memcmp(choice, "YES", 3) == 0)
      go_on = gmoraz(&id, &error) == 0 && gmomdr(&id, &error) == 0;
    if (go_on) show(kPanel, 0);
  }
  trace(45, "STATCN", " ZZZZ RETURN");
  return 0;
}

int statno() {
  if (edbsta.status_state > 0) show(kPanel, 0);
  trace(45, "STATNO", " ZZZZ RETURN");
  return 0;
}
