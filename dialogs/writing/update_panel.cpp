// The update panel, built at run time.
#include "dialogs/writing/update_panel.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/field.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "store/conf.h"
#include "store/fieldutil.h"

namespace {

using dialog_internal::trace;

using dialog_fields::kPanelLineWidth;
// Both widths are fixed column counts: kTextWidth sizes the blank-padded title buffer, and
// kIndexWidth pads the "STOIDLST" text given to the list's INDEX attribute.
constexpr int kTextWidth = 80, kIndexWidth = 80;

struct Text {
  int message;
  const char *builtin;
};

// Compares the whole width of edbglo.funcCode with "MULCRE". That choice picks the panel and list
// titles and decides whether a SELALL choice is added.
bool multi_creation() {
  return std::memcmp(edbglo.funcCode, "MULCRE", sizeof edbglo.funcCode) == 0;
}

// Each step answers false when CATIA failed; *error then holds its code.
struct Steps {
  // Every step writes its CATIA code through this one pointer, so after a failed chain it holds
  // the code of the call that stopped it.
  int *error;

  bool id_of(const char *name, int *id) { return gmiqid(name, id, error) == 0; }
  bool create(const char *parent, const char *type, const char *name) {
    return hmkcre(parent, type, name, error) == 0;
  }
  bool attribute(const char *name, int value) { return hmkati(name, &value, error) == 0; }
  bool text_attribute(const char *name, const std::string &value) {
    const int length = static_cast<int>(value.size());
    return hmkatt(name, value.data(), &length, error) == 0;
  }
  bool show(const char *name) {
    const int visible = 1;
    return hmkobv(name, &visible, error) == 0;
  }
  // The message (or its built-in text) put on the object before it is made.
  bool title(const char *name, const Text &t) {
    char field[kTextWidth];
    // The buffer is blank-filled and gets the built-in text first, so the field still has that
    // text when cst_conf_message_f is given it.
    std::memset(field, ' ', sizeof field);
    std::memcpy(field, t.builtin, std::strlen(t.builtin));
    edbglo.nextMsgNo = t.message;
    cst_conf_message_f(&edbglo.nextMsgNo, &kTextWidth, field);
    int id = 0;
    const int length = lastcr(field, kTextWidth);
    // Short-circuits: gmopro runs only once the object's id was found.
    return id_of(name, &id) && gmopro(&id, field, &length, error) == 0;
  }

  bool build() {
    const bool multi = multi_creation();
    // The chain stops at the first failed call and leaves upd_panel_built at 0, so the next run
    // tries to build again.
    if (!create("        ", "SESSION ", "SESSION ") ||
        !title("PANEL   ", multi ? Text{98, "M U L T I C R E A T E"} : Text{97, "U P D A T E"}) ||
        !create("SESSION ", "PANEL   ", "PANEL   ") || !attribute("DSPDIR  ", 0) ||
        !show("PANEL   "))
      return false;
    // For example, upd_row_count 2 gives 4 lines, 12 stays 12, and 35 gives 20.
    const int lines = std::clamp(edbupd.upd_row_count, 4, 20);
    if (!title("SELECTED", multi ? Text{99, "List of Models"} : Text{37, "List of Parts"}) ||
        !create("PANEL   ", "LIST    ", "SELECTED") || !attribute("SELPOL  ", 1) ||
        !attribute("LSTSIZE ", lines) || !attribute("LSTWIDTH", 50) || !attribute("BOXTYPE ", 1) ||
        !text_attribute("FRSTLINE", sys_field_padded(kPanelLineWidth, "FRSTLINE")) ||
        !text_attribute("INDEX   ", sys_field_padded(kIndexWidth, "STOIDLST")) ||
        !create("SELECTED", "COLUMN  ", "PARTLIST") || !attribute("NOTITLE ", 1) ||
        !attribute("BOXTYPE ", 1))
      return false;
    int bbox = 0;
    cst_conf_bbox_support_opt_f(&bbox);
    // Below 2 there is no options box; 2 adds the "BBOXCHK" choice, and only 3 also sends gmoevt
    // and gmomdr to it.
    if (bbox >= 2) {
      if (!title("UPDOPT  ", {103, "Update Options"}) ||
          !create("PANEL   ", "OPTION  ", "UPDOPT  ") ||
          !title("BBOXCHK ", {104, "Create Bounding Box for Models"}) ||
          !create("UPDOPT  ", "CHOICE  ", "BBOXCHK "))
        return false;
      int id = 0;
      if (bbox == 3 &&
          (!id_of("BBOXCHK ", &id) || gmoevt(&id, error) != 0 || gmomdr(&id, error) != 0))
        return false;
    }
    if (!create("PANEL   ", "COMMAND ", "UPD_CMD ") || !attribute("CENTER  ", 1) ||
        !create("UPD_CMD ", "CHOICE  ", "SAVE    ") ||
        (multi && !create("UPD_CMD ", "CHOICE  ", "SELALL  ")) ||
        !create("UPD_CMD ", "CHOICE  ", "CANCEL  "))
      return false;
    // Set only after every object was created; later runs just show the panel again.
    edbupd.upd_panel_built = 1;
    return true;
  }

  bool run() {
    int list = 0;
    if (!id_of("PARTLIST", &list)) return false;
    if (edbupd.upd_panel_built != 0 ? !show("PANEL   ") : !build()) return false;
    trace(45, "UPDPAN", " before GMINAM");
    char name[8];
    return gminam(&list, name, error) == 0 && hmkhlt(name, error) == 0;
  }
};

}  // namespace

// The step's result is dropped: ier alone carries the code to dialog_internal::show, and the
// routine answers 0 in every case.
int updpan() {
  trace(45, "UPDPAN", " START");
  int ier = 0;
  Steps steps{&ier};
  steps.run();
  dialog_internal::show(ier);
  trace(45, "UPDPAN", " END IER= " + std::to_string(ier));
  return 0;
}
