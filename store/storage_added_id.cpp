/*
 * Reads, sets and removes two slots of stored objects, ADDED_ID and ADDED_ID_COPY, and looks
 * objects up by their ADDED_ID through the store's search index. The origin lookup ties these
 * together: for an object without ADDED_ID, it takes the id slot that its type names and finds the
 * object whose ADDED_ID equals that id.
 */
#include "store/storage_added_id.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/form.h"
#include "store/dialog_field.h"
#include "store/storage_search.h"
#include "store/store_record_internal.h"

namespace rec = cst_record;

const char *cst_storage_added_id(const char *id) {
  return rec::get(id, "ADDED_ID");
}
// Only an existing object gets the slot, and its value is the object's own key.
void cst_storage_added_id_set(const char *id) {
  if (!rec::find(id)) return;
  std::string key = id;
  rec::set(key.c_str(), "ADDED_ID", key.c_str());
}
void cst_storage_added_id_rm(const char *id) {
  rec::rm_slot(id, "ADDED_ID");
}
int cst_storage_added_id_exists(const char *id) {
  return rec::get(id, "ADDED_ID") ? 1 : 0;
}

// On a miss the buffer is left as it was, so callers must test the result.
int cst_storage_added_id_found(const char *text, char *buffer) {
  const char *key = cst_storage_search_first(CST_SEARCH_ADDED_ID, text);
  if (!key) return 0;
  cst_id_copy(buffer, key);
  return 1;
}

const char *cst_storage_added_id_cp(const char *id) {
  return rec::get(id, "ADDED_ID_COPY");
}
int cst_storage_added_id_cp_exists(const char *id) {
  return rec::get(id, "ADDED_ID_COPY") ? 1 : 0;
}
void cst_storage_added_id_cp_rm(const char *id) {
  rec::rm_slot(id, "ADDED_ID_COPY");
}
void cst_storage_added_id_cp_set(const char *id, const char *text) {
  rec::set(id, "ADDED_ID_COPY", text);
}

// The buffer is both input (an id, cut to 9 characters) and output (the found id); objects already
// carrying ADDED_ID report 0 unchanged.
int cst_storage_added_id_origin(char *buffer) {
  if (!buffer) return 0;
  std::string id = cst_id_cut(buffer);
  if (!rec::find(id.c_str()) || cst_storage_added_id_exists(id.c_str())) return 0;
  const char *type = rec::get(id.c_str(), "type");
  const char *slot = nullptr;
  if (type && std::strcmp(type, "Document") == 0)
    slot = "edesc_id";
  else if (type && std::strcmp(type, "RelDescriptor") == 0)
    slot = "nha_id";
  else if (type && std::strcmp(type, "DocComponent") == 0)
    slot = "ID";
  // Types other than the three above print their type and report not found.
  if (!slot) {
    std::fputs(sys_form("UNKNOWN TYPE %s\n", type), stdout);
    std::fflush(stdout);
    return 0;
  }
  std::string wbid = rec::get(id.c_str(), slot) ? rec::get(id.c_str(), slot) : "";
  return cst_storage_added_id_found(wbid.c_str(), buffer);
}

// --- Dialog twins with steps of their own (the others are rows of twins.def) -----

void cst_storage_added_id_origin_f(const int *len, char *field, int *status) {
  // The id is taken blank-trimmed from the field, which is rewritten only when found.
  char buffer[CST_ID_BUFLEN];
  cst_id_copy(buffer, cst_field_id(len, field).c_str());
  int found = cst_storage_added_id_origin(buffer);
  if (found) cst_field_put(len, field, buffer);
  if (status) *status = found ? 0 : 1;
}
