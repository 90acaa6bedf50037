/*
 * Implements the document component record: creating a component, removing it from its Document's
 * doccoms list one at a time or in a batch, and typed getters and setters over its named slots.
 * Every read and write goes through the cst_record helpers, so the store's indexes stay in step.
 * The group-wide setters take the member list of the component's JOBJ group from cst_jobj_doccoms.
 * Single removals reuse one module-level string; cst_docfile_state_reset releases it and
 * cst_docfile_state_is_initial checks that it is released.
 */
#include "store/docfile.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "base/strlist.h"
#include "base/strlist_builder.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/jobj.h"
#include "store/matrix_text.h"
#include "store/member_list.h"
#include "store/model_info.h"
#include "store/state_internal.h"
#include "store/storage.h"
#include "store/storage_info.h"
#include "store/store_record_internal.h"

namespace {

namespace rec = cst_record;

// The member list cst_docfile_remove leaves; it keeps its room, so removing
// many components allocates once.
std::string removal_rest;

// Every write goes through the record writers, so the store's search
// indexes hear of it.
using rec::find;
using rec::get;
using rec::get_int;  // `missing` when the object or the slot is absent
using rec::set;
using rec::set_int;

// Writes through `out` only when it is non-null and returns the value unchanged, so a getter can
// both report the value and return it.
int put(int *out, int value) {
  if (out) *out = value;
  return value;
}

// The out argument gets the raw value, but the return value only says whether it is above 0: a
// JMDLO of -3 writes -3 and returns 0, and 7 writes 7 and returns 1.
int tested(int *out, int value) {
  put(out, value);
  return value > 0 ? 1 : 0;
}

// (units + 1) x 128, kept inside an int for any stored number.
int size_bytes(const char *id, const char *slot) {
  const sys_obj *obj = find(id);
  // Without this check a missing slot would give 128 bytes; with it a missing slot gives 0.
  if (!sys_obj_slot_exists(obj, slot)) return 0;
  // Computed in long long so a slot value near INT_MAX cannot overflow before the clamp below. For
  // example, 3 units give (3 + 1) x 128 = 512, and -1 unit gives 0.
  long long bytes = (static_cast<long long>(sys_obj_slotvalue_get_int(obj, slot)) + 1) * 128;
  if (bytes > INT_MAX) return INT_MAX;
  if (bytes < INT_MIN) return INT_MIN;
  return static_cast<int>(bytes);
}

int group_of(const char *id) {
  // A missing JOBJ reads as 0, which each_member treats as no group.
  return get_int(id, "JOBJ", 0);
}

// Applies fn to every member of the component's group, or to the component
// alone when `alone` and it has no group.
template <class Fn>
void each_member(const char *id, bool alone, Fn fn) {
  if (!find(id)) return;
  int n = group_of(id);
  // Zero and negative group numbers both count as no group.
  if (n <= 0) {
    if (alone) fn(id);
    return;
  }
  // The component itself is reached only through its entry in the group's list; when the list
  // omits it, fn never sees it.
  for (const std::string &member : cst_member_list_split(cst_jobj_doccoms(n))) fn(member.c_str());
}

}  // namespace

// --- Creation, update, removal ---------------------------------------------------

sys_obj *cst_docfile_create(const char *docid, char *idbuf) {
  sys_obj *obj = nullptr;
  const char *stored = rec::create(nullptr, &obj, rec::Kind::component);
  // The generated id is copied before the writes below, so later slot changes cannot invalidate
  // the key used by all four writes and by the buffer copy.
  std::string key = stored ? stored : "";
  std::string father = docid ? docid : "";  // may be a text the writes below replace
  set(key.c_str(), "type", "DocComponent");
  set(key.c_str(), "father", father.c_str());
  set(key.c_str(), "ID", "");
  set(key.c_str(), "MATRIX", CST_COMMAT_IDENTITY);
  // The id is copied into the caller's buffer only after every slot is written.
  cst_id_copy(idbuf, key.c_str());
  return obj;
}

// cst_docfile_update: docfile_info.cpp, as it reaches the model information
// record.

void cst_docfile_delete(const char *id) {
  // An id that names no object leaves the INFO copy untouched as well.
  if (!find(id)) return;
  std::string key = id;  // the id may be a text of the object itself
  // Its INFO copy describes nothing once it is gone.
  cst_storage_info_rm(key.c_str());
  // The INFO copy is removed first, while the id still names a live object.
  rec::remove(key.c_str());
}

void cst_docfile_remove(const char *id) {
  if (!find(id)) return;
  std::string key = id;
  // The father is copied because get's pointer is valid only until the slot changes, and the
  // component is deleted below.
  std::string doc = get(id, "father") ? get(id, "father") : "";
  const char *list = get(doc.c_str(), "doccoms");
  if (cst_conf_debug_opt() > 45) std::printf("vCompList: %s\n", list ? list : "");
  std::string &rest = removal_rest;
  // A negative result means the id is not in the list, and then doccoms stays as it was. `rest` is
  // computed before rm_slot because `list` points into the slot's own text.
  if (list && cst_member_list_rm(list, key.c_str(), rest) >= 0) {
    // The slot is dropped and then set again only when something remains, so an emptied list
    // leaves the Document without doccoms.
    rec::rm_slot(doc.c_str(), "doccoms");
    if (!rest.empty()) set(doc.c_str(), "doccoms", rest.c_str());
  }
  // The component is deleted even when its father's list did not name it.
  cst_docfile_delete(key.c_str());
}

void cst_docfile_remove_many(const std::vector<std::string> &ids) {
  // The ids by their father, each Document in the order first met.
  std::vector<std::string> docs;
  std::unordered_map<std::string, std::unordered_set<std::string>> by_doc;
  std::vector<std::string> present;
  for (const std::string &id : ids) {
    // Ids that are not in the store are skipped before their father is read.
    if (!find(id.c_str())) continue;
    const char *father = get(id.c_str(), "father");
    const std::string doc = father ? father : "";
    auto [at, added] = by_doc.try_emplace(doc);
    if (added) docs.push_back(doc);
    // Duplicate ids are counted once: ids {a, b, a} under Document D give docs [D] and present [a,
    // b].
    if (at->second.insert(id).second) present.push_back(id);
  }
  for (const std::string &doc : docs) {
    const char *list = get(doc.c_str(), "doccoms");
    if (cst_conf_debug_opt() > 45) std::printf("vCompList: %s\n", list ? list : "");
    if (!list) continue;
    const std::vector<std::string> members = cst_member_list_split(list);
    // In this path, present holds ids from every father, so each one is tried against this
    // Document's list.
    if (members.empty()) {
      // Not a list the split reads: one member at a time, as a single
      // removal does.
      std::string rest;
      for (const std::string &id : present) {
        // doccoms is read again on every pass because the previous set replaced its text.
        const char *now = get(doc.c_str(), "doccoms");
        if (!now || cst_member_list_rm(now, id.c_str(), rest) < 0) continue;
        rec::rm_slot(doc.c_str(), "doccoms");
        if (!rest.empty()) set(doc.c_str(), "doccoms", rest.c_str());
      }
      continue;
    }
    const std::unordered_set<std::string> &gone = by_doc[doc];
    sys_strlist_builder *kept = sys_strlist_builder_create(nullptr);
    // Members keep their order, and every entry naming a removed id is dropped, including repeated
    // entries.
    for (const std::string &m : members)
      if (!gone.count(m)) sys_strlist_builder_item_append(kept, m.c_str());
    char *rest = sys_strlist_builder_finish(&kept);
    rec::rm_slot(doc.c_str(), "doccoms");
    // As in a single removal, an empty result leaves the Document without doccoms.
    if (rest && *rest) set(doc.c_str(), "doccoms", rest);
  }
  // Components are deleted only after every father's list has been rewritten, and each present id
  // is deleted exactly once.
  for (const std::string &id : present) cst_docfile_delete(id.c_str());
}

// --- Generic access ----------------------------------------------------------------

void cst_docfile_set(const char *id, const char *slot, const char *text) {
  set(id, slot, text);
}
const char *cst_docfile_get(const char *id, const char *slot) {
  return get(id, slot);
}
void cst_docfile_all_set(const char *id, const char *slot, const char *text) {
  // A null slot name changes nothing on any member.
  if (!slot) return;
  std::string value = text ? text : "";  // the text may be a member's own slot
  each_member(id, true, [&](const char *member) { set(member, slot, value.c_str()); });
}
void cst_docfile_all_dlname_set(const char *id, const char *text) {
  std::string value = text ? text : "";
  each_member(id, true, [&](const char *member) { set(member, "DLNAME", value.c_str()); });
}
void cst_docfile_all_sqelgeounset(const char *id) {
  // The slot is removed rather than set to 0, so a later read falls back to the missing-slot
  // default.
  each_member(id, true, [](const char *member) { rec::rm_slot(member, "S_QEL_CHANGED_GEO"); });
}

// --- Text slots --------------------------------------------------------------------

const char *cst_docfile_document_get(const char *id) {
  return get(id, "father");
}
void cst_docfile_document_set(const char *id, const char *docid) {
  set(id, "father", docid);
}
const char *cst_docfile_id(const char *id) {
  return get(id, "ID");
}
void cst_docfile_id_set(const char *id, const char *text) {
  set(id, "ID", text);
}
const char *cst_docfile_filename(const char *id) {
  return get(id, "FILENAME");
}
void cst_docfile_filename_set(const char *id, const char *text) {
  set(id, "FILENAME", text);
}
const char *cst_docfile_desc(const char *id) {
  return get(id, "DESCRIPTION");
}
void cst_docfile_desc_set(const char *id, const char *text) {
  set(id, "DESCRIPTION", text);
}
const char *cst_docfile_sformat(const char *id) {
  return get(id, "syntactical_format");
}
void cst_docfile_sformat_set(const char *id, const char *text) {
  set(id, "syntactical_format", text);
}
const char *cst_docfile_exlocation(const char *id) {
  return get(id, "EXTERNAL_LOCATION");
}
void cst_docfile_exlocation_set(const char *id, const char *text) {
  set(id, "EXTERNAL_LOCATION", text);
}
const char *cst_docfile_project(const char *id) {
  return get(id, "PROJECT");
}
void cst_docfile_project_set(const char *id, const char *text) {
  set(id, "PROJECT", text);
}
const char *cst_docfile_ddname(const char *id) {
  return get(id, "DDNAME");
}
void cst_docfile_ddname_set(const char *id, const char *text) {
  set(id, "DDNAME", text);
}
const char *cst_docfile_dlname(const char *id) {
  return get(id, "DLNAME");
}
void cst_docfile_dlname_set(const char *id, const char *text) {
  set(id, "DLNAME", text);
}
const char *cst_docfile_georel_id(const char *id) {
  return get(id, "DOCREL_ID");
}
void cst_docfile_georel_id_set(const char *id, const char *text) {
  set(id, "DOCREL_ID", text);
}
const char *cst_docfile_georel_desc(const char *id) {
  return get(id, "DOCREL_DESC");
}
void cst_docfile_georel_desc_set(const char *id, const char *text) {
  set(id, "DOCREL_DESC", text);
}
const char *cst_docfile_matrix(const char *id) {
  return get(id, "MATRIX");
}
void cst_docfile_matrix_set(const char *id, const char *text) {
  set(id, "MATRIX", text);
}
int cst_docfile_screate(const char *id) {
  return get_int(id, "creating_system", 0);
}
void cst_docfile_screate_set(const char *id, const char *, const char *version) {
  std::string v = version ? version : "";
  // Only the last five characters are kept: "5.20" is shorter and stays whole, then loses its dot
  // and becomes "520".
  if (v.size() > 5) v.erase(0, v.size() - 5);
  std::string kept;
  for (char c : v)
    if (c != '.') kept += c;
  set(id, "creating_system", kept.c_str());
}

// --- Integer and boolean slots ---------------------------------------------------

int cst_docfile_swap(const char *id, int *value) {
  // A missing SWAP reads as 1, not 0.
  return put(value, get_int(id, "SWAP", 1));
}
void cst_docfile_swap_set(const char *id, int value) {
  set_int(id, "SWAP", value);
}
int cst_docfile_occnum(const char *id, int *value) {
  return tested(value, get_int(id, "OCCNUM", 0));
}
int cst_docfile_jmdlo(const char *id, int *value) {
  return tested(value, get_int(id, "JMDLO", 0));
}
void cst_docfile_jmdlo_set(const char *id, int value) {
  set_int(id, "JMDLO", value);
}
void cst_docfile_jmdlo_rm(const char *id) {
  rec::rm_slot(id, "JMDLO");
}
int cst_docfile_jobj(const char *id, int *value) {
  return tested(value, get_int(id, "JOBJ", 0));
}
void cst_docfile_jobj_set(const char *id, int value) {
  set_int(id, "JOBJ", value);
}
void cst_docfile_jobj_rm(const char *id) {
  rec::rm_slot(id, "JOBJ");
}
int cst_docfile_was_active(const char *id, int *value) {
  return put(value, get_int(id, "was_active", 0));
}
void cst_docfile_was_active_set(int value, const char *id) {
  set_int(id, "was_active", value);
}
int cst_docfile_color(const char *id, int *value) {
  // A missing color reads as -1, so 0 is a real stored color.
  return put(value, get_int(id, "color", -1));
}
void cst_docfile_color_set(int value, const char *id) {
  set_int(id, "color", value);
}
int cst_docfile_set_active(const char *id, int *value) {
  return put(value, get_int(id, "ACTIVE", 0));
}
void cst_docfile_set_active_set(int value, const char *id) {
  set_int(id, "ACTIVE", value);
}
int cst_docfile_active(const char *id) {
  return sys_obj_slotvalue_get_bool(find(id), "ISACTIVE") ? 1 : 0;
}
// Only exactly 1 stores "TRUE"; 2 stores "FALSE", unlike the dialog twin, which treats 1 or more
// as true.
void cst_docfile_active_set(int value, const char *id) {
  set(id, "ISACTIVE", value == 1 ? "TRUE" : "FALSE");
}
int cst_docfile_changeable(const char *id, int *value) {
  return put(value, get_int(id, "CHANGEABLE", 0));
}
void cst_docfile_changeable_set(const char *id, int value) {
  set_int(id, "CHANGEABLE", value);
}
int cst_docfile_draw(const char *id, int *value) {
  return put(value, get_int(id, "DRAW", 0));
}
void cst_docfile_draw_set(int value, const char *id) {
  set_int(id, "DRAW", value);
}
int cst_docfile_no_drop(const char *id) {
  return sys_obj_slotvalue_get_bool(find(id), "NO_DROP") ? 1 : 0;
}
void cst_docfile_no_drop_set(const char *id) {
  set(id, "NO_DROP", "TRUE");
}
void cst_docfile_no_drop_unset(const char *id) {
  set(id, "NO_DROP", "FALSE");
}
int cst_docfile_pos_changed(const char *id) {
  // Any non-zero UPDPOS, negative included, counts as changed.
  return get_int(id, "UPDPOS", 0) != 0 ? 1 : 0;
}
void cst_docfile_pos_changed_set(const char *id, int value) {
  set_int(id, "UPDPOS", value);
}
int cst_docfile_act_in_sqel(const char *id) {
  // Only exactly 1 counts, so a stored 2 reads as 0.
  return get_int(id, "S_QEL_CHANGED_GEO", 0) == 1 ? 1 : 0;
}
void cst_docfile_sqel_geo_set(const char *id, int value) {
  set_int(id, "S_QEL_CHANGED_GEO", value);
}
int cst_docfile_mirrormodel(const char *id) {
  // As with S_QEL_CHANGED_GEO, only exactly 1 counts as mirrored.
  return get_int(id, "mirrormodel", 0) == 1 ? 1 : 0;
}
void cst_docfile_mirrormodel_set(const char *id, int value) {
  set_int(id, "mirrormodel", value);
}
int cst_docfile_indexsize(const char *id, int *bytes) {
  return put(bytes, size_bytes(id, "MODEL_SIZE_INDEX"));
}
int cst_docfile_datasize(const char *id, int *bytes) {
  return put(bytes, size_bytes(id, "MODEL_SIZE_DATA"));
}

// --- Matrices ------------------------------------------------------------------------

void cst_docfile_D12matrix_set(const char *id, const double *m12) {
  // A null array leaves MATRIX as it was instead of clearing it.
  if (m12) set(id, "MATRIX", cst_matrix_text_d12(m12).c_str());
}
void cst_docfile_D16matrix_set(const char *id, const double *m16) {
  if (m16) set(id, "MATRIX", cst_matrix_text_d16(m16).c_str());
}
int cst_docfile_D12matrix_get(const char *id, double *m12) {
  // The stored text must hold 16 numbers; when it does not, m12 is left untouched and 0 comes
  // back.
  return cst_matrix_text_read16(get(id, "MATRIX"), m12);
}
void cst_docfile_E_matrix_set(const char *id) {
  set(id, "MATRIX", CST_COMMAT_IDENTITY);
}
void cst_docfile_matrix_backup(const char *id) {
  rec::copy(id, "MATRIX", "OLD_MATRIX");
}
void cst_docfile_matrix_recover(const char *id) {
  rec::copy(id, "OLD_MATRIX", "MATRIX");
}

// --- Plot files and linked records -------------------------------------------------

void cst_docfile_plotfile_add(const char *id, const char *plotfile_id) {
  rec::append(id, "PLOTFILES", plotfile_id);
}
int cst_docfile_plotfile_count_get(const char *id) {
  return sys_strlist_len(get(id, "PLOTFILES"));
}
void cst_docfile_plotfile_get(const char *id, int index, char *buffer) {
  const char *list = get(id, "PLOTFILES");
  // A component without PLOTFILES still writes to the buffer, with a null source.
  cst_id_copy(buffer, list ? sys_strlist_index(list, index) : nullptr);
}
int cst_docfile_model_info(const char *id, char *buffer) {
  const char *info = get(id, "MODEL_INFO");
  cst_id_copy(buffer, info);
  // The buffer is written even when the result is 0, so the caller gets the copied text either
  // way.
  return info && *info ? 1 : 0;
}
int cst_docfile_custom_info(const char *id, char *buffer) {
  const char *info = get(id, "CUSTOM_INFO");
  cst_id_copy(buffer, info);
  return info && *info ? 1 : 0;
}

// --- Module state (state.h) ----------------------------------------------------

void cst_docfile_state_reset() {
  // Swapping with a fresh string releases the buffer's capacity, which clear() would keep.
  std::string().swap(removal_rest);
}

bool cst_docfile_state_is_initial() {
  // Capacity is compared with that of a fresh string, so a buffer that grew and was emptied still
  // counts as not initial.
  return removal_rest.empty() && removal_rest.capacity() == std::string().capacity();
}
