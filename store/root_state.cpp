#include "store/storage.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "base/strlist.h"
#include "base/strlist_builder.h"
#include "base/strutil.h"
#include "base/tmpstr.h"
#include "store/conf.h"
#include "store/dialog_field.h"

const char *const CST_TRAFO_IDENTITY =
    "1.0 0.0 0.0               0.0 1.0 0.0               0.0 0.0 1.0               0.0 0.0 0.0";

namespace {

constexpr const char *kRootKey = "ROOT";
constexpr int kItemLimit = 99;  // an item's count stays below this

const char *get(const char *slot) {
  return sys_obj_slotvalue_get(cst_root_obj(), slot);
}

bool filled(const char *text) {
  return text && *text;
}

// White space only (a text, not a field: any white space counts); tested
// in place, as a temporary string taken here would stop the list below from
// growing in place.
bool all_white(const std::string &text) {
  for (unsigned char ch : text)
    if (!std::isspace(ch)) return false;
  return true;
}

int get_id(const char *slot, char *buffer) {
  const char *id = get(slot);
  cst_id_copy(buffer, id);
  return filled(id) ? 1 : 0;
}

int get_handle(const char *slot, int *handle) {
  int h = sys_obj_slotvalue_get_int(cst_root_obj(), slot);
  if (handle) *handle = h;
  return h != 0 ? 1 : 0;
}

void set(const char *slot, const char *value) {
  sys_obj_slot_set(cst_root_obj(), slot, value);
}

void set_int(const char *slot, int value) {
  sys_obj_slot_set_int(cst_root_obj(), slot, value);
}

int list_len(const char *text) {
  return text ? sys_strlist_len(text) : 0;
}

// A whole finite number: a word, "nan" or "inf" in a slot would be moved
// into every placement the transformation is applied to.
bool number_of(const char *text, double *value) {
  char *end = nullptr;
  *value = std::strtod(text, &end);
  return end != text && *end == '\0' && std::isfinite(*value);
}

void trafo_f(const char *slot, double *trafo, int *status) {
  const std::string text = get(slot) ? get(slot) : "";
  double read[12];
  bool ok = list_len(text.c_str()) == 12;
  if (ok) {
    int argc = 0;
    char **argv = nullptr;
    ok = sys_strlist_split(text.c_str(), &argc, &argv) && argc == 12;
    for (int i = 0; ok && i < 12; ++i) ok = number_of(argv[i], &read[i]);
    sys_strlist_split_free(argc, argv);
  }
  if (!ok) {
    const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::copy(identity, identity + 12, read);
  }
  if (trafo) std::copy(read, read + 12, trafo);
  if (status) *status = ok ? 0 : 1;
}

// The elements of a list as strings; false on a syntax error.
bool split(const char *list, std::vector<std::string> &out) {
  int argc = 0;
  char **argv = nullptr;
  out.clear();
  if (!sys_strlist_split(list, &argc, &argv)) return false;
  for (int i = 0; i < argc; ++i) out.emplace_back(argv[i]);
  sys_strlist_split_free(argc, argv);
  return true;
}

// Packs the words of one line into items: a word joins the current item
// while count + its length + 1 stays below the limit; the count of an item
// that a closed item's overflow starts carries one more for the blank.
void pack_line(const std::string &line, std::vector<std::string> &items) {
  std::vector<std::string> words;
  if (!split(line.c_str(), words) || words.empty()) return;
  std::string item;
  int count = 0;
  bool holds = false;
  for (const std::string &w : words) {
    int len = static_cast<int>(w.size());
    if (count + len + 1 < kItemLimit) {
      if (holds) {
        item += ' ';
        ++count;
      }
      item += w;
      count += len;
    } else {
      items.push_back(item);
      item = w;
      count = len + 1;
    }
    holds = true;
  }
  items.push_back(item);
}

}  // namespace

sys_obj *cst_root_obj() {
  sys_objset *store = cst_storage();
  sys_obj *root = sys_objset_obj_get(store, kRootKey);
  if (!root) sys_objset_obj_create(store, kRootKey, &root);
  sys_obj_slot_set(root, "type", "ROOT");
  return root;
}

int cst_storage_rootdocdesc(char *buffer) {
  return get_id("root_desc_id", buffer);
}
void cst_storage_rootdocdesc_set(const char *id) {
  set("root_desc_id", id);
}
int cst_storage_workplane(char *buffer) {
  if (get_id("workplane_desc_id", buffer)) return 1;
  return cst_storage_rootdocdesc(buffer);
}
void cst_storage_workplane_set(const char *id) {
  set("workplane_desc_id", id);
}
int cst_storage_fst_comid(char *buffer) {
  return get_id("first_comid_in_list", buffer);
}
void cst_storage_fst_comid_set(const char *id) {
  set("first_comid_in_list", id);
}
int cst_storage_wp_modus() {
  return sys_obj_slotvalue_get_int(cst_root_obj(), "wp_modus");
}
void cst_storage_wp_modus_set(int mode) {
  set_int("wp_modus", mode);
}
// The general option of the same meaning sets the state too. It lives here,
// so that the configuration never writes the session store.
void cst_conf_wp_modus_opt_set(int value) {
  cst_conf_edb_opt_set("wpmodus", std::to_string(value).c_str());
  cst_storage_wp_modus_set(value);
}
int cst_storage_selected_model(int *handle) {
  return get_handle("selected_model_id", handle);
}
int cst_storage_swap_model(int *handle) {
  return get_handle("swap_model_id", handle);
}
int cst_storage_active_model(int *handle) {
  return get_handle("active_model_id", handle);
}
void cst_storage_selected_model_set(int handle) {
  set_int("selected_model_id", handle);
}
void cst_storage_swap_model_set(int handle) {
  set_int("swap_model_id", handle);
}
void cst_storage_active_model_set(int handle) {
  set_int("active_model_id", handle);
}
int cst_storage_read_modus() {
  return sys_obj_slotvalue_get_int(cst_root_obj(), "read_modus");
}
void cst_storage_read_modus_set(int mode) {
  set_int("read_modus", mode);
}
int cst_storage_model_to_drop() {
  return sys_obj_slotvalue_get_int(cst_root_obj(), "model_to_drop");
}
void cst_storage_model_to_drop_set(int handle) {
  set_int("model_to_drop", handle);
}

void cst_storage_cmd_status_set(const char *list) {
  set("cmd_status", list);
}
void cst_storage_cmd_status_append(const char *text) {
  sys_obj_slot_append(cst_root_obj(), "cmd_status", text);
}

void cst_storage_cmd_status_add(const char *status) {
  if (!status) return;
  std::string text;
  const std::string marker = "@EOL@";
  std::string_view rest(status);
  for (size_t at; (at = rest.find(marker)) != std::string_view::npos;) {
    text.append(rest.substr(0, at));
    rest.remove_prefix(at + marker.size());
    text.append(rest.empty() ? "}" : "} { ");
  }
  text.append(rest);

  std::vector<std::string> lines, items;
  if (!split(text.c_str(), lines)) return;
  for (const std::string &line : lines) pack_line(line, items);

  // One list built, then stored once: linear in the number of items however
  // long the status is.
  sys_obj *root = cst_root_obj();
  sys_strlist_builder *list = sys_strlist_builder_create(sys_obj_slotvalue_get(root, "cmd_status"));
  bool added = false;
  for (const std::string &item : items) {
    if (all_white(item)) continue;
    sys_strlist_builder_item_append(list, item.c_str());
    added = true;
  }
  if (added)
    sys_obj_slot_set(root, "cmd_status", sys_strlist_builder_finish(&list));
  else
    sys_strlist_builder_free(&list);
}

const char *cst_storage_cmd_status() {
  return get("cmd_status");
}
void cst_storage_cmd_status_rm() {
  sys_obj_slot_rm(cst_root_obj(), "cmd_status");
}

const char *cst_storage_last_trafo() {
  return get("last_trafo");
}
void cst_storage_last_trafo_set(const char *trafo) {
  set("last_trafo", trafo);
}
const char *cst_storage_store_trafo() {
  return get("store_trafo");
}
void cst_storage_store_trafo_set(const char *trafo) {
  set("store_trafo", trafo);
}

int cst_storage_store_trafo_copy() {
  if (!filled(get("last_trafo"))) return 0;
  // Copied out first: each text belongs to the slot that is about to change.
  std::string last = get("last_trafo");
  if (filled(get("store_trafo"))) {
    std::string stored = get("store_trafo");
    set("old_store_trafo", stored.c_str());
  }
  set("store_trafo", last.c_str());
  return 1;
}

void cst_storage_store_trafo_restore() {
  if (list_len(get("old_store_trafo")) != 12) return;
  std::string old = get("old_store_trafo");
  set("store_trafo", old.c_str());
}

void cst_storage_last_trafo_f(double *trafo, int *status) {
  trafo_f("last_trafo", trafo, status);
}
void cst_storage_store_trafo_f(double *trafo, int *status) {
  trafo_f("store_trafo", trafo, status);
}
void cst_storage_last_trafo_set_f(const double *trafo) {
  if (!trafo) return;
  char text[512];
  const char *row = "               ";
  std::snprintf(text, sizeof text,
                "%23.16e %23.16e %23.16e%s%23.16e %23.16e %23.16e%s%23.16e %23.16e %23.16e%s"
                "%23.16e %23.16e %23.16e",
                trafo[0], trafo[1], trafo[2], row, trafo[3], trafo[4], trafo[5], row, trafo[6],
                trafo[7], trafo[8], row, trafo[9], trafo[10], trafo[11]);
  cst_storage_last_trafo_set(text);
}
