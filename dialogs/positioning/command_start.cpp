// The starts of the positioning commands.
#include "dialogs/positioning/command_start.h"

#include <cstring>
#include <string>

#include "catbind/catia_routines.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/help.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/positioning/positioning_internal.h"
#include "dialogs/positioning/symmetry.h"
#include "dialogs/selection/subassembly_select.h"
#include "store/conf.h"

namespace {

using positioning::trace;

void help_key(const char *key) {
  const int length = dialog_fields::kKeyWidth;
  hlpper(key, &length);
}

// Help key, start trace, function code and the claim of the store; the
// claim's code.
int begin(const char *me, const char *key) {
  help_key(key);
  trace(me, "START");
  std::memcpy(edbglo.funcCode, me, sizeof edbglo.funcCode);
  int error = 0;
  stlock(&error);
  return error;
}

void assembly_checked() {
  int ignored = 0;
  isaslo(&ignored);
}

// TRANSLAT and ROTATE.
int translate_or_rotate(const char *me, const char *key, const char *end) {
  const int error = begin(me, key);
  if (error == 0) {
    assembly_checked();
    list_state_reset();
    edbglo.trafoDefined = 0;
    edbglo.multiPosFlag = MULTI_POS_NOT_ASKED;
    tracom.elemLine1 = 0;
  }
  trace(me, end == nullptr ? "END, IER = " + std::to_string(error) : std::string(end));
  return error;
}

int move_start() {
  const char *me = "OVMOIN";
  const int error = begin(me, "AS_MP_MOVE");
  if (error == 0) {
    tracom.axis1Set = tracom.lineFlag = tracom.axis2Set = tracom.dirFlag = 0;
    // Ids an earlier command left: after TRANSLAT the user's own picked
    // points, which the NO routines of the axis picks must never delete.
    tracom.tmpPoint1 = tracom.tmpPoint2 = tracom.tmpVector = 0;
    // Picks an unfinished MOVE saved: they would make mkaxin take a picked
    // axis system 1 for one it built.
    edbapt.savedElem1 = edbapt.savedElem2 = edbapt.savedElem3 = 0;
    assembly_checked();
    edbapt.buildElem1 = edbapt.buildElem2 = edbapt.buildElem3 = 0;
    list_state_reset();
    edbglo.multiPosFlag = MULTI_POS_NOT_ASKED;
  }
  trace(me, "END IER=" + std::to_string(error));
  return error;
}

}  // namespace

int ovtrin() {
  translate_or_rotate("OVTRIN", "AS_MP_TRAN", nullptr);
  return 0;
}

int ovroin() {
  translate_or_rotate("OVROIN", "AS_MP_ROTA", "END");
  return 0;
}

int ovmoin() {
  move_start();
  return 0;
}

int symini() {
  const char *me = "SYMINI";
  help_key("AS_MP_MOVE");
  trace(me, "START");
  int ier = 0;
  ovmoin();
  if (symmetry_allowed()) {
    edbglo.multiPosFlag = MULTI_POS_NOT_ASKED;
  } else {
    ier = MODMSG_SYMMETRY_NOT_ALLOWED;
    dialog_internal::show(ier);
  }
  trace(me, "END IER=" + std::to_string(ier));
  return 0;
}

int vsnoa() {
  tracom.rotAngle = 0.0;
  tracom.trLength = 0.0;
  return 0;
}

int vsno2a() {
  tracom.axis2Set = 0;
  positioning::quiet_delete(&tracom.tmpVector);
  positioning::quiet_delete(&tracom.tmpPoint1);
  positioning::quiet_delete(&tracom.tmpPoint2);
  return 0;
}
