// Same-part lists and their selection flags.
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/message.h"
#include "base/strlist_reader.h"
#include "store/dialog_field.h"
#include "store/dyn.h"
#include "workbench/docdesc_internal.h"
#include "workbench/docdesc_spart.h"

using namespace docdesc_internal;

namespace {

std::string copy_of(const char *text) {
  return text ? text : "";
}

// The first id of a group; "" for an empty group.
std::string first_item(const std::string &group) {
  // Reads only the first element, counting one parsed element, rather than splitting the whole
  // group.
  sys_strlist_reader *reader = sys_strlist_reader_create(group.c_str());
  char *value = nullptr;
  std::string first;
  if (sys_strlist_reader_next(reader, &value) == 1) {
    first = copy_of(value);
    count_elements();
  }
  sys_strlist_reader_free(&reader);
  return first;
}

// Ids compare as decimal integers, as the groups are looked up.
long as_number(const std::string &id) {
  // Uses base 10, so "0012" and "12" compare equal; text that does not start with a number reads
  // as 0.
  return std::strtol(id.c_str(), nullptr, 10);
}

// Index of the group whose first id equals the Document id; -1 when none.
int group_of(const std::vector<std::string> &groups, const std::string &doc) {
  // Scans linearly and re-reads each group's first id on every call.
  long wanted = as_number(doc);
  for (size_t i = 0; i < groups.size(); ++i)
    if (as_number(first_item(groups[i])) == wanted) return static_cast<int>(i);
  return -1;
}

int hand_group_over(const std::string &group, int *handle) {
  return hand_over(group.c_str(), count_items(group.c_str()), handle);
}

// The shared failure shape of the lookups: the handle out is set to -1 and the result is 0.
int refuse(int *handle) {
  if (handle) *handle = -1;
  return 0;
}

}  // namespace

int docdesc_spart_list_f(const int *idlen, const char *id, int *handle) {
  std::vector<std::vector<std::string>> groups;
  std::unordered_map<std::string, size_t> group_by_place;
  depth_first(cst_field_id(idlen, id), [&](const std::string &doc, int) {
    // Only Documents without relations of their own, the leaves, are grouped.
    if (count_items(slot(doc, "rels")) != 0) return;
    std::string rel = higher(doc);
    count_objects();
    std::string place = copy_of(slot(rel, "nha_id"));
    // The '\0' between nha_id and MATRIX_INDEX keeps ("1","23") apart from ("12","3"). A missing
    // slot reads as "", so absent and empty values key alike.
    place += '\0';
    place += copy_of(slot(rel, "MATRIX_INDEX"));
    // A key gets the next group index only when it is new, so groups keep the order of their first
    // leaves. For example, leaves C, D, F with keys k1, k2, k1 give groups {C F} and {D}.
    auto [it, added] = group_by_place.try_emplace(place, groups.size());
    if (added) groups.emplace_back();
    groups[it->second].push_back(doc);
  });
  ListBuilder out;
  for (const std::vector<std::string> &ids : groups) {
    ListBuilder group;
    for (const std::string &doc : ids) group.append(doc);
    // Each group is finished as its own list and appended as one braced element of the outer list.
    out.append(copy_of(group.finish()));
  }
  int n = static_cast<int>(groups.size());
  return hand_over(out.finish(), n, handle);
}

int docdesc_spart_sub_list_by_pos_f(const int *pos, const int *spart, int *handle) {
  // A negative count marks an unknown handle, and a null handle is treated the same way.
  int n = spart ? handle_lists().count(*spart) : -1;
  if (n < 0) {
    sys_err_message(SYS_ERR_ERROR, "Identifier %d not found", spart ? *spart : -1);
    return refuse(handle);
  }
  // Valid positions run from 0 to n-1, so with two groups both 2 and -1 are refused.
  if (!pos || *pos < 0 || *pos >= n) {
    sys_err_message(SYS_ERR_INFO, "spart list has only %d elements", n);
    return refuse(handle);
  }
  bool found = false;
  std::string group;
  handle_lists().element(*spart, *pos, &found, &group);
  return hand_group_over(group, handle);
}

int docdesc_spart_sub_list_by_desc_f(const int *idlen, const char *id, const int *spart,
                                     int *handle) {
  std::vector<std::string> groups;
  if (!spart || !handle_lists().all(*spart, &groups)) {
    sys_err_message(SYS_ERR_ERROR, "Identifier %d not found", spart ? *spart : -1);
    return refuse(handle);
  }
  std::string doc = cst_field_id(idlen, id);
  int at = group_of(groups, doc);
  if (at < 0) {
    sys_err_message(SYS_ERR_INFO, "part id %s not found in list", doc.c_str());
    return refuse(handle);
  }
  return hand_group_over(groups[static_cast<size_t>(at)], handle);
}

int docdesc_spart_reg_sel_part_f(const int *idlen, const char *id, const int *spart, int *flags) {
  // Every failure returns 1 and leaves *flags as it was passed in.
  if (!spart || !flags) return 1;
  std::vector<std::string> groups;
  if (!handle_lists().all(*spart, &groups)) {
    sys_err_message(SYS_ERR_ERROR, " ListList Identifier %d not found", *spart);
    return 1;
  }
  std::string doc = cst_field_id(idlen, id);
  int at = group_of(groups, doc);
  if (at < 0) {
    sys_err_message(SYS_ERR_ERROR, "Descriptor %s not found", doc.c_str());
    return 1;
  }
  std::vector<std::string> marks;
  // A flag handle of -1 means no list exists yet, so a "0" is made for every group.
  if (*flags == -1) {
    marks.assign(groups.size(), "0");
  } else {
    if (!handle_lists().all(*flags, &marks)) {
      sys_err_message(SYS_ERR_ERROR, " List Identifier %d not found", *flags);
      return 1;
    }
    // An existing list too short to hold the group's index is refused without change.
    if (static_cast<size_t>(at) >= marks.size()) {
      sys_err_message(SYS_ERR_ERROR, " list elem %d does not exist", at);
      return 1;
    }
  }
  // Setting a flag that is already "1" leaves a single "1". Other flags keep their values, so
  // selections accumulate.
  marks[static_cast<size_t>(at)] = "1";
  ListBuilder out;
  for (const std::string &m : marks) out.append(m);
  std::string text = copy_of(out.finish());
  int n = static_cast<int>(marks.size());
  *flags = *flags == -1 ? dyn_databl_register(n, text.c_str())
                        : dyn_databl_replace(*flags, n, text.c_str());
  return 0;
}

void docdesc_spart_is_sel_f(const int *index, const int *flags, int *selected) {
  bool found = false;
  std::string value;
  int sel = 0;
  // Only the exact text "1" counts as selected. A failed read or a missing element leaves 0.
  if (index && flags && handle_lists().element(*flags, *index, &found, &value))
    sel = found && value == "1";
  if (selected) *selected = sel;
}
