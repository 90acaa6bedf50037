// Option files, the message file and the menu file.
#include "store/conf.h"

#include <string>

#include "base/message.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "base/path.h"
#include "base/tmpstr.h"
#include "store/dialog_field.h"
#include "store/state_internal.h"

namespace {

// Set when the module is loaded; cleared once the menu size was reported.
int g_menu_count_pending = 1;

// Runs a setter again on the option's current value (null when absent). The
// value is copied first: the setter replaces the very text it reads.
void rerun(void (*setter)(const char *), const char *current) {
  // An absent option is not skipped: its setter still runs, given null.
  if (!current) {
    setter(nullptr);
    return;
  }
  const std::string value = current;
  setter(value.c_str());
}

// The setters that normalise directories, scripts, files and library names,
// in the order the option files have always been followed by.
void normalise_options() {
  rerun(cst_conf_edbexmap_opt_set, cst_conf_edbexmap_opt());
  rerun(cst_conf_edbexmap_dln_opt_set, cst_conf_edbexmap_dln_opt());
  rerun(cst_conf_logfile_opt_set, cst_conf_logfile_opt());
  rerun(cst_conf_edbapphost_opt_set, cst_conf_edbapphost_opt());
  rerun(cst_conf_edbconxfile_opt_set, cst_conf_edbconxfile_opt());
  rerun(cst_conf_edbconnfile_opt_set, cst_conf_edbconnfile_opt());
  rerun(cst_conf_frame_script_opt_set, cst_conf_frame_script_opt());
  rerun(cst_conf_edbappdef_opt_set, cst_conf_edbappdef_opt());
  rerun(cst_conf_edbrcfdef_opt_set, cst_conf_edbrcfdef_opt());
  rerun(cst_conf_bindir_opt_set, cst_conf_bindir_opt());
  // The datadir value settled here is the directory that load_once joins with the message and menu
  // file names.
  rerun(cst_conf_datadir_opt_set, cst_conf_datadir_opt());
  rerun(cst_conf_edbteammap_dln_opt_set, cst_conf_edbteammap_dln_opt());
  rerun(cst_conf_edbtransmap_dln_opt_set, cst_conf_edbtransmap_dln_opt());
  rerun(cst_conf_edbtmpax_dln_opt_set, cst_conf_edbtmpax_dln_opt());
  rerun(cst_conf_stdmpf_opt_set, cst_conf_stdmpf_opt());
  rerun(cst_conf_plottrace_opt_set, cst_conf_plottrace_opt());
  rerun(cst_conf_plotin_opt_set, cst_conf_plotin_opt());
  rerun(cst_conf_plot_conf_opt_set, cst_conf_plot_conf_opt());
}

// Loads object `name` of the data file into the store on first use.
int load_once(sys_objset *store, const char *name, const char *file_name, int failure_type,
              const char *failure_message, sys_obj **obj) {
  // Cleared first so that every return of 0 leaves *obj null.
  if (obj) *obj = nullptr;
  // A null store gives 0 with no message.
  if (!store) return 0;
  // An object already in the store is used as it is and the data file is not read, whether it came
  // from an earlier load or from an option file that held an object of this name.
  sys_obj *found = sys_objset_obj_get(store, name);
  if (!found) {
    const std::string path = sys_pathfile_create(cst_conf_datadir_opt(), file_name, "");
    sys_objset *file = sys_objset_create();
    // On failure nothing is inserted, so the next call reads the file again and reports again.
    if (!sys_objset_file_read1(file, path.c_str())) {
      sys_err_message(failure_type, failure_message, path.c_str());
      sys_objset_rm(&file);
      return 0;
    }
    // Only the named object is taken out of the temporary set; the file's other objects are
    // dropped with that set.
    found = sys_objset_obj_rm(file, name, 0);
    // A file without the object still yields a stored empty object, so later calls neither read
    // the file nor report on it.
    if (!found) found = sys_obj_create();
    sys_objset_rm(&file);
    sys_objset_obj_ins(store, name, found);
  }
  if (obj) *obj = found;
  return 1;
}

}  // namespace

int cst_conf_table_from_envfile_set(const char *path) {
  sys_objset *store = cst_conf_table_get();
  // These objects are made before the file is opened, so file lines merge over their defaults, and
  // they remain even when the read fails.
  cst_conf_general_options_get(store, nullptr);
  cst_conf_frame_options_get();
  cst_conf_plot_options_get();
  cst_conf_helper_object_get(store, nullptr);
  if (!sys_objset_file_read1(store, path)) {
    sys_err_message(SYS_ERR_ERROR, "objset file %s could not be accessed", path);
    return 0;
  }
  // Runs only after a successful read.
  normalise_options();
  return 1;
}

int cst_conf_messages_load(sys_objset *store, sys_obj **obj) {
  return load_once(store, "MESSAGES", "lumbrook.msg", SYS_ERR_ERROR,
                   "message file %s could not be accessed", obj);
}

int cst_conf_menus_load(sys_objset *store, sys_obj **obj) {
  return load_once(store, "MENU", "lumbrook.menu", SYS_ERR_INFO,
                   "menu file %s could not be accessed", obj);
}

const char *cst_conf_message(int number) {
  if (number < 1) {
    sys_err_message(SYS_ERR_INFO, "message number must be >=1");
    return nullptr;
  }
  sys_obj *messages = nullptr;
  if (!cst_conf_messages_load(cst_conf_table_get(), &messages)) return nullptr;
  // Slots are keyed by the number in decimal, e.g. 12 looks up slot "12".
  const char *text = sys_obj_slotvalue_get(messages, std::to_string(number).c_str());
  // An empty slot gives "" without a report; only an absent one is reported.
  if (!text) sys_err_message(SYS_ERR_INFO, "message %d does not exits in message file", number);
  return text;
}

int cst_conf_message_f(const int *number, const int *len, char *field) {
  if (!number) return 0;
  const char *text = cst_conf_message(*number);
  // A null or empty text leaves the field as the caller filled it.
  if (text && *text) cst_field_put(len, field, text);
  return 0;
}

const char *cst_conf_menu(int number) {
  if (number < 1) {
    sys_err_message(SYS_ERR_INFO, "menu number must be >=1");
    // Every failure gives a one-blank temporary text rather than null.
    return sys_tmpstr_create(" ");
  }
  sys_obj *menu = nullptr;
  if (!cst_conf_menus_load(cst_conf_table_get(), &menu)) return sys_tmpstr_create(" ");
  const char *text = sys_obj_slotvalue_get(menu, std::to_string(number).c_str());
  if (!text) {
    sys_err_message(SYS_ERR_INFO, "menu %d does not exits in menu file", number);
    return sys_tmpstr_create(" ");
  }
  return text;
}

int cst_conf_menu_f(int *count) {
  int result = 0;
  // The count is handed out at most once until the state is reset; later calls fall through and
  // write 0.
  if (g_menu_count_pending) {
    sys_obj *menu = nullptr;
    if (cst_conf_menus_load(cst_conf_table_get(), &menu)) {
      result = sys_obj_slot_count(menu);
      sys_err_message(SYS_ERR_INFO, "menu count is : %d", result);
      g_menu_count_pending = 0;
    } else {
      sys_err_message(SYS_ERR_INFO, "menu obj not found");
    }
  }
  // Written on every path, 0 when no count was given.
  if (count) *count = result;
  return 0;
}

// --- Module state (state.h) ----------------------------------------------------

void cst_conf_files_state_reset() {
  g_menu_count_pending = 1;
}

bool cst_conf_files_state_is_initial() {
  return g_menu_count_pending == 1;
}
