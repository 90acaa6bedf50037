// SYMMETRY: the symmetry element picked or built, and the mirror applied.
#include "dialogs/positioning/symmetry.h"

#include <cstring>
#include <string>

#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/positioning/positioning_internal.h"
#include "dialogs/positioning/transformation.h"
#include "dialogs/positioning/two_points.h"
#include "dialogs/positioning/undo.h"
#include "store/conf.h"

namespace {

using positioning::trace;

const int kZero = 0, kOne = 1;

// The picked element and its description with its length; false with
// CATIA's code.
bool picked(int *element, double *block, int *length, int *ier) {
  int kind = 0;
  std::memset(block, 0, sizeof(double) * 12);
  return gmisel(&kZero, element, &kind, ier) == 0 &&
         girma2(&kZero, element, length, block, ier) == 0;
}

}  // namespace

bool symmetry_allowed() {
  int allowed = 0, mode = 0;
  cst_conf_asssym_allowed_opt_f(&allowed);
  cst_conf_wp_modus_opt_f(&mode);
  return mode == 2 || allowed != 0;
}

int slsy1y() {
  const char *me = "SLSY1Y";
  trace(me, "START");
  tracom.dirFlag = tracom.lineFlag = tracom.planeSymFlag = tracom.pointSymFlag = 0;
  int ier = 0, element = 0, length = 0;
  double block[12];
  if (!picked(&element, block, &length, &ier)) {
    dialog_internal::show(ier);
    return 0;
  }
  for (int i = 0; i < 9; ++i) block[i] = snapped(block[i]);
  trace(me, "LMAT=" + std::to_string(length) + " " + positioning::numbers_line(block, 9));
  switch (length) {
    case 3:
      std::memcpy(tracom.point1, block, sizeof tracom.point1);
      tracom.pointSymFlag = 1;
      tracom.elemPoint1 = element;
      positioning::message(9, "POINT SYMMETRY DEFINED");
      break;
    case 8:
      std::memcpy(tracom.line1, block, sizeof tracom.line1);
      tracom.dirFlag = 1;
      tracom.elemLine1 = element;
      positioning::message(10, "LINE SYMMETRY DEFINED");
      break;
    case 9:
      std::memcpy(tracom.symPlane, block, sizeof tracom.symPlane);
      tracom.elemSymPlane = element;
      tracom.planeSymFlag = 1;
      positioning::message(11, "PLANE SYMMETRY DEFINED");
      break;
    default:
      break;
  }
  trace(me, "END");
  return 0;
}

int slsy1n() {
  tracom.dirFlag = 0;
  return 0;
}

int s0sy1() {
  return tracom.dirFlag ? 0 : 1;
}

int slsy2y() {
  const char *me = "SLSY2Y";
  trace(me, "START");
  int ier = 0, element = 0, length = 0;
  double block[12];
  int kind = 0;
  std::memset(block, 0, sizeof block);
  // No plane until this one is built: a failed build must not leave an
  // older one to mirror about, nor one (a plane the user picked) for
  // slsy2n to erase.
  tracom.elemSymPlane = 0;
  if (gmisel(&kZero, &element, &kind, &ier) != 0) {
    dialog_internal::show(ier);
    return 0;
  }
  tracom.elemLine2 = element;
  if (girma2(&kZero, &element, &length, block, &ier) != 0) {
    dialog_internal::show(ier);
    return 0;
  }
  std::memcpy(tracom.line2, block, sizeof tracom.line2);
  tracom.lineFlag = 1;
  positioning::message(11, "PLANE SYMMETRY DEFINED");
  if (gspcll(&kZero, &tracom.elemLine1, &tracom.elemLine2, &tracom.elemSymPlane, &ier) != 0) {
    tracom.elemSymPlane = 0;
    dialog_internal::show(ier);
    return 0;
  }
  int texts = 0;
  if (girntx(&kZero, &tracom.elemSymPlane, &texts, &ier) != 0) {
    dialog_internal::show(ier);
    return 0;
  }
  trace(me, " NBTEXT = " + std::to_string(texts));
  for (int i = 1; i <= texts; ++i)
    if (gidtex(&kZero, &tracom.elemSymPlane, &i, &ier) != 0) {
      dialog_internal::show(ier);
      return 0;
    }
  trace(me, "END");
  return 0;
}

int slsy2n() {
  const char *me = "SLSY2N";
  trace(me, "START");
  positioning::message(12, "LINE SYMMETRY DEFINED");
  int ier = 0;
  if (tracom.elemSymPlane == 0)
    tracom.lineFlag = 0;  // no plane was built
  else if (gieras(&kOne, &tracom.elemSymPlane, &ier) != 0)
    dialog_internal::show(ier);
  else
    tracom.lineFlag = 0;
  trace(me, "END");
  return 0;
}

int asssym() {
  const char *me = "ASSSYM";
  positioning::confirmation_begin();
  trace(me, "START");
  // The start refused it; the steps after may still be offered.
  if (!symmetry_allowed()) {
    dialog_internal::show(MODMSG_SYMMETRY_NOT_ALLOWED);
    return 0;
  }
  int ier = 0, sym = 0;
  edbovm.lstState = LST_NONE;
  const int unset = 0;
  const bool two_lines = tracom.dirFlag && tracom.lineFlag;
  int failed = 0;
  if (tracom.dirFlag && !tracom.lineFlag) {
    failed = gstcl1(&kOne, &tracom.elemLine1, &kZero, &unset, &sym, &ier, &kOne);
  } else if (two_lines || tracom.planeSymFlag) {
    if (tracom.elemSymPlane == 0) {
      trace(me, "no plane");  // its build failed and was reported
      return 0;
    }
    failed = gstcp1(&kOne, &tracom.elemSymPlane, &kZero, &kZero, &unset, &sym, &ier, &kOne);
  } else if (tracom.pointSymFlag) {
    failed = gstco1(&kOne, &tracom.elemPoint1, &kZero, &unset, &sym, &ier, &kOne);
  } else {
    // No kind recorded (the pick was none of the three): nothing to mirror
    // about, not the element of an earlier symmetry.
    trace(me, "no symmetry element");
    return 0;
  }
  if (failed != 0) {
    dialog_internal::show(ier);
    return 0;
  }
  double m[12] = {};
  int count = 0;
  if (girma2(&kOne, &sym, &count, m, &ier) != 0) {
    dialog_internal::show(ier);
    return 0;
  }
  trace(me, "SYMMETRY = " + positioning::numbers_line(m, 12));
  if (!trafo_finite(m)) {
    // Refused before its inverse replaces the undo of the last move.
    dialog_internal::show(MODMSG_NO_LINE_BASE);
    return 0;
  }
  positioning::Placement inverse{};
  if ((ier = positioning::invert(positioning::from(m), &inverse)) != 0) {
    dialog_internal::show(ier);
    return 0;
  }
  std::memcpy(trarue.undoTrafo, inverse.data(), sizeof trarue.undoTrafo);
  trafo_apply(m, &ier);
  if (ier != 0) return 0;  // the update has shown it
  if (two_lines) {
    catia_quietly([] {
      int ignored = 0;
      gieras(&kOne, &tracom.elemSymPlane, &ignored);
    });
  }
  positioning::selection_back();
  trace(me, "END");
  return 0;
}

int asssyn() {
  posmon();
  return 0;
}
