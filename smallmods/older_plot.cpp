/*
 * Keeps the older plot options as the "plot-option" object of the configuration store. The options
 * getter returns that object, or makes it with four default slots when it is missing. The slot
 * getter and setter both reach the object through the options getter, so the first call of any of
 * them creates it.
 */
#include "smallmods/older_plot.h"

#include <string>

#include "base/env.h"
#include "base/obj.h"
#include "base/objset.h"

struct sys_objset;
// The module's configuration store (store/conf.h, which declares the newer
// plot routines under these names and so is not included here).
sys_objset *cst_conf_table_get();

sys_obj *cst_conf_plot_options_get() {
  sys_objset *store = cst_conf_table_get();
  if (!store) return nullptr;
  sys_obj *obj = sys_objset_obj_get(store, "plot-option");
  if (obj) return obj;
  sys_objset_obj_create(store, "plot-option", &obj);
  const char *login = sys_login_curusername();
  // A null login is taken as an empty user name rather than dereferenced.
  const std::string user = login ? login : "";
  sys_obj_slot_set(obj, "plotinfile", ("/tmp/" + user + ".plotin").c_str());
  sys_obj_slot_set(obj, "plottracefile", ("/tmp/" + user + ".plottrace").c_str());
  sys_obj_slot_set(obj, "create-plotfile", "yes");
  sys_obj_slot_set(obj, "plotformat", "IBM-GL");
  return obj;
}

const char *cst_conf_plot_opt_get(const char *key) {
  return key ? sys_obj_slotvalue_get(cst_conf_plot_options_get(), key) : nullptr;
}

void cst_conf_plot_opt_set(const char *key, const char *value) {
  sys_obj *obj = cst_conf_plot_options_get();
  if (!key || !obj) return;
  // Both strings are copied before the slot is set, so passing a slot's own current text back as
  // its value stays valid while that slot is replaced.
  const std::string name = key, text = value ? value : "";
  sys_obj_slot_set(obj, name.c_str(), text.c_str());
}
