/*
 * Looks up the first object by title or by model handle through the search index, and counts
 * Documents with one walk over the store.
 */
#include "store/storage.h"

#include <cstring>

#include "base/obj.h"
#include "base/objset.h"
#include "store/dialog_field.h"
#include "store/storage_search.h"

int cst_storage_docfile_search_by_description(const char *title, char *buffer) {
  const char *key = cst_storage_search_first(CST_SEARCH_DESCRIPTION, title);
  // A null key leaves the buffer empty and gives 0.
  cst_id_copy(buffer, key);
  return key ? 1 : 0;
}

int cst_storage_descid_search_by_jmdlo(int handle, char *buffer) {
  const char *key = cst_storage_search_first_jmdlo(handle);
  cst_id_copy(buffer, key);
  return key ? 1 : 0;
}

int cst_storage_count_descid() {
  int count = 0;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c)) {
    const char *type = sys_obj_slotvalue_get(sys_objset_obj_cget(c), "type");
    // Objects the index knows as INFO copies are skipped even when their "type" is "Document".
    if (type && std::strcmp(type, "Document") == 0 &&
        !cst_storage_search_info_copy(sys_objset_key_cget(c)))
      ++count;
  }
  return count;
}
