// The session of a read assembly with every component's model loaded in the
// stand-in CATIA, as a READ leaves it: for the benchmarks of the commands
// that work on such a session (UPDATE ALL, MULT CRE).
#pragma once

#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_models.h"
#include "store/docfile.h"
#include "store/jobj.h"
#include "store/storage.h"

namespace kxbench {

// The store's components, in walk order.
inline std::vector<std::string> stored_components() {
  std::vector<std::string> comps;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c)) {
    const char *type = sys_obj_slotvalue_get(sys_objset_obj_cget(c), "type");
    if (type && std::string(type) == "DocComponent") comps.emplace_back(sys_objset_key_cget(c));
  }
  return comps;
}

// Component i (from 0) gets model handle i + 1, titled "part <handle>" in
// the DD, its model file in the exchange map; the first `shared` components
// form model group 1, each other one its own group (1 + its handle). Every
// component changeable and unchanged. Answers the number of models.
inline int load_every_component(const char *ddname, int shared) {
  const std::vector<std::string> comps = stored_components();
  for (size_t i = 0; i < comps.size(); ++i) {
    const int handle = static_cast<int>(i) + 1;
    const int group = static_cast<int>(i) < shared ? 1 : 1 + handle;
    const char *id = comps[i].c_str();
    const std::string title = "part " + std::to_string(handle);
    cst_docfile_jmdlo_set(id, handle);
    cst_docfile_jobj_set(id, group);
    cst_jobj_jmdlo_append(group, id);
    catstand_model_add(handle, group, handle);
    catstand_model_names_set(handle, ddname, title.c_str());
    cst_docfile_exlocation_set(id, ("/wb/M" + std::to_string(handle) + ".model").c_str());
    cst_docfile_desc_set(id, title.c_str());
    cst_docfile_ddname_set(id, ddname);
    cst_docfile_changeable_set(id, 1);
    cst_docfile_was_active_set(0, id);
    cst_docfile_pos_changed_set(id, 0);
  }
  return static_cast<int>(comps.size());
}

}  // namespace kxbench
