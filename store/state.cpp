/*
 * Resets the store layer's module state, and tells whether it is as at load, through each owning
 * file's pair of functions listed in one table. cst_state_reset calls every reset in table order;
 * cst_state_is_initial asks the matching entries in the same order.
 */
#include "store/state.h"

#include <cstring>

#include "store/state_internal.h"

namespace {

struct Part {
  const char *file;
  void (*reset)();
  bool (*is_initial)();
};

// The indexes and the handles before the session store they point into.
constexpr Part kParts[] = {
    {"docfile_index.cpp", cst_docfile_index_state_reset, cst_docfile_index_state_is_initial},
    {"storage_search.cpp", cst_storage_search_state_reset, cst_storage_search_state_is_initial},
    {"docfile.cpp", cst_docfile_state_reset, cst_docfile_state_is_initial},
    {"jobj.cpp", cst_jobj_state_reset, cst_jobj_state_is_initial},
    {"store_record.cpp", cst_record_state_reset, cst_record_state_is_initial},
    {"dyn.cpp", cst_dyn_state_reset, cst_dyn_state_is_initial},
    {"storage.cpp", cst_storage_state_reset, cst_storage_state_is_initial},
    {"conf_files.cpp", cst_conf_files_state_reset, cst_conf_files_state_is_initial},
    {"conf.cpp", cst_conf_state_reset, cst_conf_state_is_initial},
};

}  // namespace

void cst_state_reset() {
  for (const Part &p : kParts) p.reset();
}

int cst_state_is_initial(const char *file) {
  for (const Part &p : kParts)
    if ((!file || std::strcmp(file, p.file) == 0) && !p.is_initial()) return 0;
  return 1;
}
