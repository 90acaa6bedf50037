// The multi-position question and the highlight of the listed models.
#include "dialogs/positioning/multi_position.h"

#include <cstring>
#include <string>

#include "base/field.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/positioning/positioning_internal.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/document.h"
#include "store/storage.h"
#include "workbench/ctest.h"
#include "workbench/docdesc_list.h"
#include "workbench/session_models.h"

namespace {

using positioning::kId;
using positioning::OwnedList;
using positioning::trace;

bool list_exists() {
  int exists = 0;
  cst_storage_mulpos_exists_f(&exists);
  return exists == 1;
}

std::string text(const std::string &field) {
  return sys_field_trimmed(kId, field.data());
}

// The walk of the listed models, lit (1) or unlit (0); its last error code.
// `count_label` names the document count in the trace lines ("DOCCOU=" on,
// "RDOCOU=" off). Lookups are not tested: one that fails leaves the id it
// had, as the fields are kept across entries.
int walk(const char *me, int on, const char *count_label) {
  int error = 0;
  OwnedList list;
  const int n = docdesc_modpos_list_f(&list.handle);
  trace(me, "MODANZ = " + std::to_string(n));
  trace(me, "MODIDENT = " + std::to_string(list.handle));
  std::string relid = positioning::id_field(), docid = positioning::id_field(),
              comid = positioning::id_field();
  for (int i = 0; i < n; ++i) {
    docdesc_all_id_index_f(&list.handle, &i, &kId, relid.data());
    trace(me, "MODRELID =" + text(relid));
    std::string child = positioning::son(relid);
    if (!sys_field_is_blank(child)) std::memcpy(edbglo.curDocId, child.data(), kId);
    trace(me, "SDOCID =" + sys_field_trimmed(kId, edbglo.curDocId));
    OwnedList documents;
    const int k = docdesc_all_ass_get_f(&kId, edbglo.curDocId, &documents.handle);
    trace(me, count_label + std::to_string(k));
    for (int d = 0; d < k; ++d) {
      docdesc_all_id_index_f(&documents.handle, &d, &kId, docid.data());
      for (const std::string &each : positioning::components(docid)) {
        comid = each;
        int jmdlo = 0, number = 0, ier = 0;
        comovl(comid.data(), &jmdlo, &number, &ier);
        trace(me, "NUMOVL=" + std::to_string(number));
        if (number < 1) continue;
        const int kind = 0;
        giohlt(&kind, &number, &on, &error);
      }
    }
  }
  return error;
}

// CATIA's active model again: the one the store recorded, when it has one.
void active_back() {
  int active = 0;
  if (cst_storage_active_model_f(&active) != 0 || active == 0) return;
  const int one = 1, zero = 0;
  int error = 0;
  catia_quietly([&] { g7mswa(&one, &active, &one, &zero, &error); });
}

// The stacked axis systems shown again, those numbered above 100: the lower
// numbers are not the user's geometry.
void stack_shown() {
  if (edbglo.stackId == 0) return;
  catia_quietly([&] {
    for (;;) {
      int element = 0, end = 0, error = 0;
      if (guspop(&edbglo.stackId, &element, &end, &error) != 0 || end != 0) break;
      if (element <= 100) continue;
      const int one = 1, zero = 0;
      gicsho(&one, &element, &zero, &error);
    }
  });
  edbglo.stackId = 0;
}

// uselstn and modhln: all but the flag.
int lights_off(bool declined) {
  const char *me = "USELSTN";
  trace(me, "START");
  active_back();
  stack_shown();
  if (declined) edbglo.multiPosFlag = MULTI_POS_DECLINED;
  const int error = walk(me, 0, "RDOCOU=");
  trace(me, "END IER =" + std::to_string(error));
  return 0;
}

}  // namespace

int mltpos() {
  return list_exists() && edbglo.multiPosFlag == MULTI_POS_NOT_ASKED ? 0 : 1;
}

int mltposn() {
  if (edbglo.multiPosFlag == MULTI_POS_USED) return 1;
  return list_exists() && edbglo.multiPosFlag == MULTI_POS_NOT_ASKED ? 1 : 0;
}

int lstuse() {
  return edbglo.multiPosFlag == MULTI_POS_USED ? 0 : 1;
}

int uselst() {
  const char *me = "USELST";
  trace(me, "START");
  edbglo.multiPosFlag = MULTI_POS_USED;
  char docid[kId], comid[kId];
  int active = 0, error = 0;
  aktmod(docid, comid, &active, &error);
  if (error == 0) {
    trace(me, "swap from JMDLORI=" + std::to_string(active));
    int swap = 0;
    if (cst_storage_swap_model_f(&swap) != 0) {
      trace(me, "WARNING: No swap model found");
    } else {
      edbglo.stackId = 0;
      // The active model's own axis systems, hidden while its models move.
      const int model = 1, len = 4, a = 5, b = 2, zero = 0;
      int ignored = 0;
      catia_quietly(
          [&] { gumsel(&model, &len, "*AXS", &a, &b, &zero, &zero, &edbglo.stackId, &ignored); });
      if (ctest.trace_level >= positioning::kTrace) {
        int count = 0;
        if (edbglo.stackId != 0) gusinf(&edbglo.stackId, &count, &ignored);
        trace(me, "NSSTK = " + std::to_string(edbglo.stackId) + " contains " +
                      std::to_string(count) + " elements");
      }
      trace(me, "swap to JMDLOR=" + std::to_string(swap));
      const int one = 1;
      catia_quietly([&] { g7mswa(&one, &swap, &one, &zero, &error); });
      trace(me, "G7MSWA IER = " + std::to_string(error));
    }
  }
  const int walked = walk(me, 1, "DOCCOU=");
  if (walked != 0) error = walked;
  trace(me, "END IER =" + std::to_string(error));
  return 0;
}

int uselstn() {
  return lights_off(true);
}

int modhln() {
  return lights_off(false);
}
