// The shared records of the dialog routines, as at load.
#include "dialogs/module/dialog_state.h"

#include <cstring>
#include <string>

#include "base/field.h"
#include "dialogs/module/dialog_internal.h"

namespace {

// The load state of the records with handles: zero, the handles -1.
// Constant-initialised, so no code runs at load.
constexpr edbglo_record edbglo_at_load() {
  // r{} zeroes every field, text fields included, before the handles get -1.
  edbglo_record r{};
  r.sameRelList = -1;
  r.sameGeoList = -1;
  return r;
}

constexpr edbsta_record edbsta_at_load() {
  edbsta_record r{};
  r.status_lines_handle = -1;
  return r;
}

constexpr edbovm_record edbovm_at_load() {
  edbovm_record r{};
  r.lstHandle = -1;
  r.lstFlagsHandle = -1;
  return r;
}

constexpr edbinf_record edbinf_at_load() {
  edbinf_record r{};
  r.infoLinesHandle = -1;
  return r;
}

}  // namespace

edbglo_record edbglo = edbglo_at_load();
edbsta_record edbsta = edbsta_at_load();
edbupd_record edbupd = {};
edbovm_record edbovm = edbovm_at_load();
edbfrm_record edbfrm = {};
edbinf_record edbinf = edbinf_at_load();
tracom_record tracom = {};
edbapt_record edbapt = {};
edbovr_record edbovr = {};
trarue_record trarue = {};

// Copied whole, padding included, so a record after the reset is byte for
// byte the one at load.
template <typename Record>
void back(Record &record, const Record &at_load) {
  // memcpy needs plain records; every record here is plain data.
  std::memcpy(&record, &at_load, sizeof record);
}

// Keeps each record's load image as a static constant, built once, and copies every record back
// from it; the clock and undo level, kept in other files, are reset after.
void dialog_state_reset() {
  static constexpr edbupd_record upd{};
  static constexpr edbfrm_record frm{};
  static constexpr tracom_record com{};
  static constexpr edbapt_record apt{};
  static constexpr edbovr_record ovr{};
  static constexpr trarue_record rue{};
  static constexpr edbglo_record glo = edbglo_at_load();
  static constexpr edbsta_record sta = edbsta_at_load();
  static constexpr edbovm_record ovm = edbovm_at_load();
  static constexpr edbinf_record inf = edbinf_at_load();
  back(edbglo, glo);
  back(edbsta, sta);
  back(edbupd, upd);
  back(edbovm, ovm);
  back(edbfrm, frm);
  back(edbinf, inf);
  back(tracom, com);
  back(edbapt, apt);
  back(edbovr, ovr);
  back(trarue, rue);
  dialog_internal::timediff_clock_reset();
  dialog_internal::undo_level_reset();
}

// Forgets the handles without freeing their lists; sizeof covers each field's full width, so the
// whole text is blanked.
void list_state_reset() {
  edbovm.lstPanelBuilt = 0;
  edbovm.lstState = LST_NONE;
  edbovm.lstCount = 0;
  edbovm.lstHlModel = 0;
  edbovm.lstHandle = -1;
  edbovm.lstFlagsHandle = -1;
  sys_field_clear(sizeof edbovm.lstSelLine, edbovm.lstSelLine);
  sys_field_clear(sizeof edbovm.lstSelDocId, edbovm.lstSelDocId);
  sys_field_clear(sizeof edbovm.lstSelComId, edbovm.lstSelComId);
}

// Only counts and handles change; no list is freed here.
void selection_lists_reset() {
  edbglo.sameRelCount = 0;
  edbglo.sameGeoCount = 0;
  edbglo.sameRelList = -1;
  edbglo.sameGeoList = -1;
}

// Pads name to the module-name width and compares every byte, so "S_QEL1" matches only "S_QEL1"
// followed by blanks; while module_name still holds its load-time zero bytes, no name matches.
bool dialog_internal::module_name_is(const char *name) {
  const std::string field = sys_field_padded(dialog_fields::kModuleNameWidth, name);
  return std::memcmp(edbglo.module_name, field.data(), sizeof edbglo.module_name) == 0;
}
