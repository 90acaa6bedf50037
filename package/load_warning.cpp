// The load warning panel and the conditions that steer READ and REREAD.
#include "package/load_warning.h"

#include <cstring>
#include <string>

#include "base/field.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_state.h"
#include "package/package_internal.h"
#include "package/receipt.h"
#include "store/conf.h"
#include "store/fieldutil.h"
#include "workbench/ctest.h"

namespace {

// The width of message texts and of the choice buffer read back from CATIA.
constexpr int kTextWidth = 80;

bool code_is(const char *code) {
  // Compares exactly sizeof funcCode bytes of the stored function code with the literal.
  return std::memcmp(edbglo.funcCode, code, sizeof edbglo.funcCode) == 0;
}

// Whether the option asks for a warning in the running function.
bool warning_due(int option) {
  // No warning is due for option 0, for option 1 under REREAD, or for option 2 under READ. Every
  // other case is due, including options above 3 and negative options; for example, option 1 under
  // READ is due.
  return !(option == 0 || (option == 1 && code_is("XRRSIN")) || (option == 2 && code_is("XRASIN")));
}

// CATIA calls of one routine: each stops at the first error exit, which is
// traced with the call's name and CATIA's IER.
class Calls {
 public:
  // error_ is shared by every call of one Calls and holds the IER of the latest call.
  explicit Calls(const char *routine) : routine_(routine) {}

  bool create(const char *parent, const char *type, const char *name) {
    return ok("HMKCRE",
              hmkcre(sys_field_padded(8, parent).c_str(), sys_field_padded(8, type).c_str(),
                     sys_field_padded(8, name).c_str(), &error_));
  }
  bool attribute(const char *name, int value) {
    return ok("HMKATI", hmkati(sys_field_padded(8, name).c_str(), &value, &error_));
  }
  bool visible(const char *name, int on) {
    return ok("HMKOBV", hmkobv(sys_field_padded(8, name).c_str(), &on, &error_));
  }
  bool highlight(const char *name) {
    return ok("HMKHLT", hmkhlt(sys_field_padded(8, name).c_str(), &error_));
  }
  bool id(const char *name, int *id) {
    return ok("GMIQID", gmiqid(sys_field_padded(8, name).c_str(), id, &error_));
  }
  // The object's text: the message file's text of the number, else the
  // built-in one, up to its last non-blank.
  bool text(const char *name, int message, const char *builtin) {
    std::string field = sys_field_padded(kTextWidth, builtin);
    // The message number has to be in edbglo before the lookup, which may overwrite the built-in
    // text already in the field.
    edbglo.nextMsgNo = message;
    cst_conf_message_f(&edbglo.nextMsgNo, &kTextWidth, field.data());
    // The length stops at the last non-blank, so padding is not sent to GMOPRO.
    const int length = lastcr(field.data(), kTextWidth);
    int object = 0;
    return id(name, &object) && ok("GMOPRO", gmopro(&object, field.data(), &length, &error_));
  }
  bool post_key(const char *name) {
    int object = 0, work1 = 0, work2 = 0;
    const int one = 1, kind = 2, value = 1;
    return id(name, &object) && ok("GMOKEY", gmokey(&object, &one, &kind, &value, &work1, &work2,
                                                    "        ", &error_, &one));
  }
  // The pressed choice released; one beginning "YES" reset and redrawn.
  bool release(const char *name) {
    int object = 0;
    if (!highlight(name) || !id(name, &object)) return false;
    const int one = 1;
    int index = 0;
    char choice[kTextWidth];
    // Prefilled with blanks, so the trace shows only the returned choice up to its last non-blank.
    std::memset(choice, ' ', sizeof choice);
    if (!ok("GMIKCH", gmikch(&object, &one, &index, choice, &error_))) return false;
    ctest_trace(45, routine_,
                "INDEX=" + std::to_string(index) + " CHOICE=" +
                    std::string(choice, static_cast<size_t>(lastcr(choice, kTextWidth))));
    // Only a choice starting "YES" is reset and redrawn; any other choice counts as done.
    if (std::memcmp(choice, "YES", 3) != 0) return true;
    return ok("GMORAZ", gmoraz(&object, &error_)) && ok("GMOMDR", gmomdr(&object, &error_));
  }

 private:
  bool ok(const char *call, int result) {
    // Only 0 is success. Any other result is traced at level 45 with the IER that call left.
    if (result == 0) return true;
    ctest_trace(45, routine_, "ERROR IN " + std::string(call) + ", IER=" + std::to_string(error_));
    return false;
  }

  const char *routine_;
  int error_ = 0;
};

bool build_panel(Calls &c) {
  // The && chain stops at the first failure, so objects after the failing call are never created.
  // Each object's text is set through its id just before its create call.
  return c.create("", "SESSION", "SESSION") && c.text("LOADPAN", 26, "Warning!") &&
         c.create("SESSION", "PANEL", "LOADPAN") &&
         c.text("INFOA", 27, "This operation may cause loss of data if you did not") &&
         c.create("LOADPAN", "INFO", "INFOA") && c.text("INFOB", 28, "save them.") &&
         c.create("LOADPAN", "INFO", "INFOB") &&
         c.text("INFOC", 29, "Do you really want to proceed?") &&
         c.create("LOADPAN", "INFO", "INFOC") && c.create("LOADPAN", "COMMAND", "LOADCMD") &&
         c.attribute("CENTER", 1) && c.create("LOADCMD", "CHOICE", "YES") &&
         c.create("LOADCMD", "CHOICE", "NO");
}

void answer(const char *routine, const char *choice) {
  Calls c(routine);
  // The panel is hidden only when releasing the choice worked.
  if (c.release(choice)) c.visible("LOADPAN", 0);
}

}  // namespace

int loadli() {
  ctest_trace(45, "LOADLI", "START");
  Calls c("LOADLI");
  // The key is posted before the option is read, so the ILDASK branch can go on when no warning is
  // due. If posting fails, no warning is shown either.
  if (!c.post_key("ILDASK")) return 0;
  if (!warning_due(cst_conf_load_panel_opt())) {
    ctest_trace(45, "LOADLI", "Do not show warning Panel");
    return 0;
  }
  // The panel is built at most once while the mark stands; later calls only show it again.
  if (edbovm.dropPanelBuilt != 0) {
    c.visible("LOADPAN", 1);
    return 0;
  }
  // The mark is set only when every build call succeeded, so a failed build is tried again next
  // time.
  if (build_panel(c)) edbovm.dropPanelBuilt = 1;
  return 0;
}

int xldon() {
  const int option = cst_conf_load_panel_opt();
  // Returns 1, skipping YES and NO, exactly when no warning is due within options 0 to 2. Option 3
  // and values outside 0 to 3 give 0. For example, option 1 under REREAD gives 1.
  return option == 0 || (option == 1 && !code_is("XRASIN")) || (option == 2 && !code_is("XRRSIN"))
             ? 1
             : 0;
}

int xldoff() {
  const int option = cst_conf_load_panel_opt();
  // Returns 1, skipping ILDASK, when a warning is due for options 1 to 3. Values outside 0 to 3
  // give 0, so both branches stay open.
  return option == 3 || (option == 1 && code_is("XRASIN")) || (option == 2 && code_is("XRRSIN"))
             ? 1
             : 0;
}

int loadlg() {
  // The request steps follow this routine in the catalogue's YES branch.
  answer("LOADLG", "YES");
  return 0;
}

int loadln() {
  // Declined: the request is gone, whatever the panel calls give, so no
  // later dispatch can carry it out.
  gii_comm_objset_clear();
  answer("LOADLN", "NO");
  return 0;
}
