// Dialog twins that hand a list of the tree over under a dynamic handle, and
// the element reader the dialog routines use on them.
#include <string>
#include <unordered_map>
#include <vector>

#include "base/strutil.h"
#include "base/vlist.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/storage.h"
#include "store/storage_info.h"
#include "workbench/docdesc.h"
#include "workbench/docdesc_internal.h"
#include "workbench/docdesc_list.h"

using namespace docdesc_internal;

namespace {

// A list that is handed on after further temporary strings were taken.
std::string copy_of(const char *text) {
  return text ? text : "";
}

int hand_over_text(const std::string &list, int *handle) {
  // The count comes from reading the text once more, for operations that report no count of their
  // own.
  return hand_over(list.c_str(), count_items(list.c_str()), handle);
}

}  // namespace

int docdesc_all_ass_get_f(const int *idlen, const char *id, int *handle) {
  int n = 0;
  // all_ass reports how many elements it appended, so the text is not counted again.
  char *list = all_ass(cst_field_id(idlen, id), nullptr, &n);
  return hand_over(list, n, handle);
}

int docdesc_all_descid_get_f(const int *idlen, const char *id, int *handle) {
  sys_vlist *levels = sys_vlist_create();
  docdesc_level_lists_fill(cst_field_id(idlen, id).c_str(), levels, 0);
  return hand_over_text(copy_of(docdesc_level_lists_join(&levels)), handle);
}

int docdesc_all_comid_get_f(const int *idlen, const char *id, int *handle) {
  int count = 0;
  std::string list;
  // In this mode the given id is ignored and the walk starts at the root.
  if (cst_conf_wp_modus_opt() == 1) {
    std::string root = root_id();
    std::vector<std::string> coms =
        items(docdesc_sub_comid_collect(root.c_str(), nullptr, &count, nullptr));
    // The first listing of each of the root's own components goes.
    std::unordered_map<std::string, int> drop;
    // Counting each component lets a component the root lists twice remove its first two listings:
    // for root components A, A and collected A, B, A, C, the list becomes B, C and the count drops
    // from 4 to 2.
    for (const std::string &c : components(root)) ++drop[c];
    ListBuilder out;
    for (const std::string &c : coms) {
      auto it = drop.find(c);
      if (it != drop.end() && it->second > 0) {
        --it->second;
        --count;
        continue;
      }
      out.append(c);
    }
    list = copy_of(out.finish());
  } else {
    list = copy_of(
        docdesc_sub_comid_collect(cst_field_id(idlen, id).c_str(), nullptr, &count, nullptr));
  }
  // An empty text is passed as null, and the count alone decides whether a handle is registered.
  return hand_over(list.empty() ? nullptr : list.c_str(), count, handle);
}

int docdesc_all_comid_by_id_f(const int *idlen, const char *id, int *handle) {
  std::string com = cst_field_id(idlen, id);
  int count = 0;
  std::string list;
  // An empty id skips the store lookup, and any id that is not a DocComponent leaves the count at
  // 0, so the handle becomes -1.
  const char *type = com.empty() ? nullptr : cst_storage_type(com.c_str());
  if (type && std::string(type) == "DocComponent") {
    // The ID is copied out of the slot before the collect call takes further temporary strings.
    std::string wbid = copy_of(slot(com, "ID"));
    list = copy_of(docdesc_sub_comid_collect(root_id().c_str(), nullptr, &count, wbid.c_str()));
  }
  return hand_over(list.empty() ? nullptr : list.c_str(), count, handle);
}

int docdesc_status_lines_f(int *handle) {
  return hand_over_text(copy_of(cst_storage_cmd_status()), handle);
}

int docdesc_info_lines_f(const int *idlen, const char *id, int *handle, const int *width) {
  char info[CST_ID_BUFLEN];
  // Without an INFO copy the function returns before hand_over, so the handle argument keeps its
  // old value.
  if (!cst_storage_info(cst_field_id(idlen, id).c_str(), info)) return 0;
  char *text = nullptr;
  int n = cst_storage_info_list(info, &text, width ? *width : 0);
  hand_over(text, n, handle);
  sys_string_free(&text);
  return n;
}

int docdesc_modpos_list_f(int *handle) {
  return hand_over_text(copy_of(slot("ROOT", "MultiPosList")), handle);
}

int docdesc_all_docid_by_nha_get_f(const int *idlen, const char *id, int *handle) {
  int n = 0;
  char *list = subass_docs(cst_field_id(idlen, id), &n);
  return hand_over(list, n, handle);
}

int docdesc_partlist_cr_by_edsc_f(const int *idlen, const char *id, int *handle) {
  int n = 0;
  char *list = partlist_by_edesc(cst_field_id(idlen, id), &n);
  return hand_over(list, n, handle);
}

int docdesc_all_id_index_f(const int *handle, const int *index, const int *len, char *field) {
  // A null handle or index is treated like an unknown handle: 1, with the field untouched.
  if (!handle || !index) return 1;
  bool found = false;
  std::string value;
  if (!handle_lists().element(*handle, *index, &found, &value)) return 1;
  // A missing element is written as null, which fills the field with blanks.
  cst_field_put(len, field, found ? value.c_str() : nullptr);
  return 0;
}
