#include "standins/workbench/asmgen_session.h"

#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "standins/catia/catstand.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/jobj.h"
#include "store/storage.h"

std::string asmgen_session_work(int group_base) {
  std::vector<std::string> comps, rels;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c)) {
    const char *type = sys_obj_slotvalue_get(sys_objset_obj_cget(c), "type");
    std::string t = type ? type : "";
    if (t == "DocComponent") comps.emplace_back(sys_objset_key_cget(c));
    if (t == "RelDescriptor") rels.emplace_back(sys_objset_key_cget(c));
  }
  int handle = 0;
  for (size_t i = 0; i < comps.size(); ++i) {
    const char *id = comps[i].c_str();
    // Indices 0, 3, 6 take handles 1, 2, 3, so component 0 gets handle 1 in group group_base + 1.
    if (i % 3 == 0) {
      ++handle;
      cst_docfile_jmdlo_set(id, handle);
      cst_docfile_jobj_set(id, group_base + handle);
      cst_jobj_jmdlo_append(group_base + handle, id);
      catstand_model_add(handle, group_base + handle, handle);
    }
    if (i % 7 == 0) {
      cst_docfile_matrix_set(id, "1.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 1.0 5.0 5.0 5.0");
      cst_docfile_pos_changed_set(id, 1);
    }
  }
  // Indices 0, 5, 10 get a new matrix and are flagged for the assembly update.
  for (size_t i = 0; i < rels.size(); i += 5) {
    cst_docrel_matrix_set(rels[i].c_str(), "1.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 1.0 0.0 9.0 0.0");
    cst_docrel_updass_set(1, rels[i].c_str());
  }
  return rels.empty() ? "" : rels[0];
}
