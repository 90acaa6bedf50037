// Module start and exit.
#include "dialogs/module/module_start.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "base/field.h"
#include "base/message.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/declarations.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/help.h"
#include "dialogs/module/model_register.h"
#include "dialogs/module/module_messages.h"
#include "store/catu.h"
#include "store/conf.h"
#include "store/dyn.h"
#include "store/fieldutil.h"
#include "store/storage.h"
#include "workbench/conf_configuration.h"
#include "workbench/version.h"

namespace {

using dialog_internal::show;
using dialog_internal::trace;

using dialog_fields::kDdWidth;
using dialog_fields::kDeclWidth;
using dialog_fields::kDirWidth;
using dialog_fields::kDlWidth;
using dialog_fields::kModuleNameWidth;
using dialog_fields::kOwnerWidth;
using dialog_fields::kTitleWidth;
using dialog_fields::kValueWidth;
constexpr int kPlotTypeWidth = 6;

// The option's text whole, or "" when it has none.
std::string option_text(const char *value) {
  return value ? value : "";
}

// One map: where model files go between CATIA and the module. The options
// are read whole; CATIA's routines get the fields' widths.
struct Map {
  const char *name;         // for the trace: "EXMAP", "TRANSMAP"
  const char *declaration;  // "CATIA.MODEL"
  const char *type;         // "MODEL   "
  std::string directory;    // the option's whole text
  char ddname[kDdWidth];
  char dlname[kDlWidth];
  char dir[kDirWidth];  // the directory as CATIA sees it
};

void trace_error(int code, const char *where) {
  trace(45, "INIMOD", "ERROR " + std::to_string(code) + " IN " + where);
}

// The directory or DL name a data set from CATIA stands for: a "/" path is
// the directory, anything else a DL name (its first 24 characters); the
// declaration gives the other when the directory is blank.
void take_dataset(Map &map, const char *dataset, int *error) {
  std::memset(map.dir, ' ', kDirWidth);
  std::memset(map.dlname, ' ', kDlWidth);
  if (dataset[0] == '/')
    std::memcpy(map.dir, dataset, kDirWidth);
  else
    std::memcpy(map.dlname, dataset, kDlWidth);
  if (sys_field_is_blank(kDirWidth, map.dir)) {
    const std::string decl = sys_field_padded(kDeclWidth, map.declaration);
    dlncds(map.dir, map.dlname, decl.data(), error);
  }
}

// Declares the map's directory to CATIA for a new DD name. 0 when the map
// has a DD name afterwards, else CATIA's code. A failure that still gave a
// DD name counts as success.
int declare(const char *declaration, Map &map, int *error) {
  const std::string decl = sys_field_padded(kDeclWidth, declaration);
  const int one = 1;
  catia_quietly([&] { g7adec(&one, decl.data(), map.dir, map.dlname, &one, map.ddname, error); });
  if (*error == 0) return 0;
  trace_error(*error, "G7ADEC");
  if (sys_field_is_blank(kDdWidth, map.ddname)) return *error;
  *error = 0;
  return 0;
}

// The map procedure of the exchange and transfer maps. 0, or the code
// that stops the start; *error may keep the DL name lookup's code.
int map_setup(Map &map, int *error) {
  // CATIA would be told the directory cut to its field while the module
  // works in the whole one: the two would never meet.
  if (map.directory.size() > static_cast<size_t>(kDirWidth)) {
    sys_err_message(SYS_ERR_ERROR, "%s: directory longer than %d characters: %s", map.name,
                    kDirWidth, map.directory.c_str());
    trace_error(MODMSG_MAP_WITHOUT_LOCATION, map.name);
    return MODMSG_MAP_WITHOUT_LOCATION;
  }
  // The directory is CATIA's field only at CATIA's calls: the option keeps
  // its whole text unless CATIA's answer changes it.
  const std::string given = sys_field_padded(kDirWidth, map.directory);
  std::memcpy(map.dir, given.data(), kDirWidth);

  if (!sys_field_is_blank(kDdWidth, map.ddname)) {
    char dataset[kDirWidth], field[6];
    std::memset(dataset, ' ', sizeof dataset);
    int err = 0;
    catia_quietly([&] { gifdsn(map.type, map.ddname, dataset, field, &err); });
    if (err != 0) {
      std::memset(map.ddname, ' ', kDdWidth);
      trace_error(err, "GIFDSN");
    } else {
      take_dataset(map, dataset, error);
    }
  }
  if (sys_field_is_blank(kDirWidth, map.dir) && sys_field_is_blank(kDlWidth, map.dlname))
    return MODMSG_MAP_WITHOUT_LOCATION;

  if (sys_field_is_blank(kDdWidth, map.ddname)) {
    char dataset[kDirWidth], result[kDirWidth];
    if (!sys_field_is_blank(kDlWidth, map.dlname)) {
      std::memset(dataset, ' ', sizeof dataset);
      std::memcpy(dataset, map.dlname, kDlWidth);
    } else {
      std::memcpy(dataset, map.dir, kDirWidth);
    }
    vrumap(dataset, result, map.ddname, map.type, error);
    if (*error != 0) {
      trace_error(*error, "VRUMAP");
    } else if (!sys_field_is_blank(kDirWidth, result)) {
      take_dataset(map, result, error);
    }
    trace(45, "INIMOD",
          "RESULT OF VRUMAP :" + sys_field_trimmed(kDdWidth, map.ddname) + " " +
              sys_field_trimmed(kDlWidth, map.dlname) + " " +
              sys_field_trimmed(kDirWidth, map.dir));
    if (sys_field_is_blank(kDdWidth, map.ddname)) {
      trace(45, "INIMOD", std::string("erzeuge ") + map.name);
      if (int stop = declare(map.declaration, map, error)) return stop;
    }
  }

  if (std::memcmp(map.dir, given.data(), kDirWidth) != 0)
    map.directory = sys_field_trimmed(kDirWidth, map.dir);
  return 0;
}

Map exchange_map() {
  Map map{"EXMAP", "CATIA.MODEL", "MODEL   ", option_text(cst_conf_edbexmap_opt()), {}, {}, {}};
  cst_conf_exmap_ddname_f(&kDdWidth, map.ddname);
  cst_conf_edbexmap_dln_opt_f(&kDlWidth, map.dlname);
  return map;
}

void exchange_map_store(const Map &map) {
  cst_conf_exmap_ddname_set_f(&kDdWidth, map.ddname);
  cst_conf_edbexmap_opt_set(map.directory.c_str());
  cst_conf_edbexmap_dln_opt_set_f(&kDlWidth, map.dlname);
}

Map transfer_map() {
  Map map{"TRANSMAP", "CATIA.MODEL", "MODEL   ", option_text(cst_conf_edbtransmap_opt()), {}, {},
          {}};
  cst_conf_transmap_ddname_f(&kDdWidth, map.ddname);
  cst_conf_edbtransmap_dln_opt_f(&kDlWidth, map.dlname);
  return map;
}

void transfer_map_store(const Map &map) {
  cst_conf_transmap_ddname_set_f(&kDdWidth, map.ddname);
  cst_conf_edbtransmap_opt_set(map.directory.c_str());
  cst_conf_edbtranmap_dln_opt_set_f(&kDlWidth, map.dlname);
}

// The sheet map on the exchange map's directory and DL name. 0, or the
// code that stops the start.
int sheet_map_setup(Map exchange, int *error) {
  char ddname[kDdWidth];
  cst_conf_plotmap_ddname_f(&kDdWidth, ddname);
  const char *type = "SHEET   ";
  if (!sys_field_is_blank(kDdWidth, ddname)) {
    char dataset[kDirWidth], field[6];
    int err = 0;
    catia_quietly([&] { gifdsn(type, ddname, dataset, field, &err); });
    if (err != 0) {
      std::memset(ddname, ' ', kDdWidth);
      trace_error(err, "GIFDSN");
    }
  }
  if (sys_field_is_blank(kDdWidth, ddname)) {
    *error = 0;
    if (sys_field_is_blank(kDlWidth, exchange.dlname)) {
      const std::string decl = sys_field_padded(kDeclWidth, "CATIA.SHEET");
      dlncds(exchange.dir, exchange.dlname, decl.data(), error);
    }
    char dataset[kDirWidth], result[kDirWidth];
    if (!sys_field_is_blank(kDlWidth, exchange.dlname)) {
      std::memset(dataset, ' ', sizeof dataset);
      std::memcpy(dataset, exchange.dlname, kDlWidth);
    } else {
      std::memcpy(dataset, exchange.dir, kDirWidth);
    }
    vrumap(dataset, result, ddname, type, error);
    if (*error != 0) trace_error(*error, "VRUMAP");
    if (sys_field_is_blank(kDdWidth, ddname)) {
      std::memcpy(exchange.ddname, ddname, kDdWidth);
      if (int stop = declare("CATIA.SHEET", exchange, error)) return stop;
      std::memcpy(ddname, exchange.ddname, kDdWidth);
    }
  }
  cst_conf_plotmap_ddname_set_f(&kDdWidth, ddname);
  return 0;
}

// The first start's set-up of the maps and CATIA's environment. 0, or the
// code that stops the start; *error may keep the DL name lookup's code.
int first_start(int *error) {
  *error = MODMSG_FIRST_START;
  show(*error);
  *error = 0;
  cst_conf_module_name_opt_f(&kModuleNameWidth, edbglo.module_name);

  Map exchange = exchange_map();
  if (int stop = map_setup(exchange, error)) return stop;
  exchange_map_store(exchange);

  if (dialog_internal::sqel1_mode()) {
    Map transfer = transfer_map();
    if (int stop = map_setup(transfer, error)) return stop;
    transfer_map_store(transfer);
  }

  // The plot modules and S_QEL1 make no sheets.
  bool sheets = !dialog_internal::sqel1_mode();
  for (const char *name : {"PLOXAN01", "PLOXBN0R", "PLOXBN01", "PLOXBN0W"})
    if (dialog_internal::module_name_is(name)) sheets = false;
  if (sheets) {
    if (int stop = sheet_map_setup(exchange, error)) return stop;
  }

  char plot_type[kPlotTypeWidth];
  cst_conf_plottyp_opt_f(&kPlotTypeWidth, plot_type);
  if (std::memcmp(plot_type, "TIFF  ", kPlotTypeWidth) == 0) cst_conf_tiff_ddname_set("TIFF");

  if (ctest.trace_level >= 45) {
    // Only to be traced: whatever it answers, an error the maps left stands.
    int creation = 0, axis = 0, environment = 0, err = 0;
    catia_quietly([&] { girenv(&creation, &axis, &environment, &err); });
    trace(45, "INIMOD",
          "Temporary Creation Mode (no=0, next is act=1, yes=2) =" + std::to_string(creation));
    trace(45, "INIMOD", "Axis Mode (current=1, absolute=0) =" + std::to_string(axis));
    trace(45, "INIMOD",
          "environment (non interactive=0, GII=1, IUA=2) =" + std::to_string(environment));
  }
  catenv();
  return 0;
}

// The module error number of a failed configuration set-up.
int setup_error(int status) {
  switch (status) {
    case CONF_SETUP_GENERAL_FILE:
      return MODMSG_GENERAL_OPTIONS_UNREADABLE;
    case CONF_SETUP_PERSONAL_FILE:
      return MODMSG_PERSONAL_OPTIONS_UNREADABLE;
    case CONF_SETUP_LOGFILE:
      return MODMSG_LOG_NOT_OPENED;
    default:
      return status;
  }
}

void set_init_done(int value) {
  cst_conf_init_done_set_f(&value);
}

// An integer value of CATIA's, 0 when CATIA has none.
int catia_integer(const char *name) {
  const std::string owner = sys_field_padded(kOwnerWidth, "CATIA"),
                    decl = sys_field_padded(kDeclWidth, name),
                    type = sys_field_padded(kDeclWidth, "INTEGER");
  const int length = kValueWidth, zero = 0;
  int value = 0, err = 0;
  catia_quietly([&] {
    g7aquv(owner.data(), decl.data(), type.data(), &length, reinterpret_cast<char *>(&value), &zero,
           &err);
  });
  return err == 0 ? value : 0;
}

}  // namespace

int dbinit() {
  ctest.trace_unit = 6;
  ctest.trace_level = 0;
  // A later start reads no option file: the name a start settled stands.
  if (!sys_field_is_blank(kModuleNameWidth, edbglo.module_name) && edbglo.module_name[0] != '\0')
    cst_conf_module_name_opt_set_f(&kModuleNameWidth, edbglo.module_name);
  else
    cst_conf_module_name_opt_set("GIIMOD01");
  int error = 0;
  inimod(&error);
  if (error != 0) show(error);
  trace(45, "DBINIT", "END");
  return 0;
}

int inimod(int *error) {
  return inimod_with_banner(error, modulver);
}

int inimod_with_banner(int *error, void (*banner)()) {
  *error = 0;
  ctest.trace_unit = 6;
  ctest.trace_level = 0;
  const int zero = 0, one = 1;
  for (int n = 1; n <= 5; ++n) {
    const int size = 4 * n;
    gueini(&n, &one, &zero, &zero, &size, &zero);
  }
  (banner ? banner : modulver)();

  int status = 0;
  conf_configuration_setup_f(&status);
  if (status != 0) {
    trace(45, "INIMOD", "KALVEX INIT FAILED, Error=" + std::to_string(status));
    *error = setup_error(status);
    const int sixteen = 16;
    gueini(&zero, &one, &zero, &zero, &sixteen, &zero);
    set_init_done(0);
    return 0;
  }
  // The name in force now is the one later starts keep (dbinit).
  cst_conf_module_name_opt_f(&kModuleNameWidth, edbglo.module_name);

  cst_conf_debug_opt_f(&ctest.trace_level);
  const std::string tmpaxis = sys_field_padded(kTitleWidth, "TMPAXIS");
  std::memcpy(edbglo.tmp_axis_name, tmpaxis.data(), kTitleWidth);

  int ignored = 0;
  stlock(&ignored);

  int err = 0;
  catia_quietly([&] { gircsa(&one, &tracom.sessionAxis, &err); });
  if (err != 0) trace(45, "GIRCSA", "IER=" + std::to_string(err));

  int stop = 0;
  *error = 0;
  if (gicaxm(&zero, error) != 0 && *error == 0) *error = 1;
  if (*error == 0) {
    edbglo.sameRelCount = 0;
    int handle = 0, second = 0;
    if (g7mcjn(&one, &one, &handle, &second, error) != 0 && *error == 0) *error = 1;
    if (*error == 0) cst_storage_active_model_set_f(&handle);
  }
  if (*error == 0) {
    int done = 0;
    cst_conf_init_done_f(&done);
    if (done != 1) stop = first_start(error);
    if (stop != 0) {
      *error = stop;
    } else {
      // Its own error is shown by itself and does not fail the start.
      int registration = 0;
      nmofnd(&registration);
    }
  }

  if (*error == 0) {
    set_init_done(1);
    *error = MODMSG_MODULE_STARTED;
  } else {
    set_init_done(0);
  }
  return 0;
}

int funexi() {
  const int key_length = 10;
  hlpper("MAIN__HELP", &key_length);
  const int one = 1;
  int err = 0;
  catia_quietly([&] { giccax(&one, &tracom.sessionAxis, &err); });
  trace(45, "GICCAX", "IER=" + std::to_string(err));
  dyn_vlist_all_rm();
  selection_lists_reset();
  return 0;
}

int comexi() {
  dyn_vlist_all_rm();
  selection_lists_reset();
  edbovm.lstHandle = -1;
  edbovm.lstFlagsHandle = -1;
  edbsta.status_line_count = 0;
  edbsta.status_lines_handle = -1;
  cst_storage_cmd_status_rm();
  if (std::memcmp(edbglo.funcCode, "ASRPIN", 6) == 0 ||
      std::memcmp(edbglo.funcCode, "OVDINI", 6) == 0) {
    cst_conf_wp_modus_opt_set_f(&edbovm.savedWpMode);
    // DROP and REPLACE go back to their pick after a selection they went
    // on from, which keeps its axis systems hidden.
    dialog_internal::held_axes_show();
  }
  trace(45, "COMEXI", "END, IER = 0");
  return 0;
}

int catenv() {
  struct Figure {
    const char *value;
    void (*store)(int);
  };
  static const Figure figures[] = {
      {"CATIA.SESSION_MANAGER_KBYTES", cst_conf_session_mgr_set},
      {"CATIA.MODEL_KBYTES.MAX_ACTIVE_INDEX", cst_conf_max_act_idx_set},
      {"CATIA.MODEL_KBYTES.MAX_ACTIVE_DATA", cst_conf_max_act_data_set},
      {"CATIA.MODEL_KBYTES.GLOBAL_EXTENDED_DATA", cst_conf_glob_ext_data_set},
      {"CATIA.MODEL_KBYTES.TOTAL_OVERLAY_INDEX", cst_conf_total_ovl_idx_set},
  };
  for (const Figure &f : figures) f.store(catia_integer(f.value));

  char ddname[kValueWidth], dsname[kValueWidth], dlname[kValueWidth], name[kValueWidth];
  cst_conf_tmpax_ddn_f(&kValueWidth, ddname);
  cst_conf_edbtmpax_dsn_opt_f(&kValueWidth, dsname);
  cst_conf_edbtmpax_dln_opt_f(&kValueWidth, dlname);
  cst_conf_edbtmpax_name_opt_f(&kValueWidth, name);
  const bool unplaced = sys_field_is_blank(kValueWidth, ddname) &&
                        sys_field_is_blank(kValueWidth, dsname) &&
                        sys_field_is_blank(kValueWidth, dlname);
  if (unplaced || sys_field_is_blank(kValueWidth, name)) {
    const std::string owner = sys_field_padded(kOwnerWidth, "CATIA");
    const std::string logical = sys_field_padded(kDeclWidth, "LOGICAL"),
                      text = sys_field_padded(kDeclWidth, "STRING");
    const std::string read = sys_field_padded(kDeclWidth, "CATIA.INITIAL_MODEL.READ");
    const int length = kValueWidth, zero = 0;
    unsigned char initial = 0;
    int err = 0;
    catia_quietly([&] {
      g7aquv(owner.data(), read.data(), logical.data(), &length, reinterpret_cast<char *>(&initial),
             &zero, &err);
    });
    if (err == 0 && initial != 0) {
      const std::string dl_decl = sys_field_padded(kDeclWidth, "CATIA.INITIAL_MODEL.READ.DLNAME");
      const std::string name_decl =
          sys_field_padded(kDeclWidth, "CATIA.INITIAL_MODEL.READ.NAME.SPACE");
      std::string dl = sys_field_padded(kValueWidth, ""), title = sys_field_padded(kValueWidth, "");
      g7aquv(owner.data(), dl_decl.data(), text.data(), &length, dl.data(), &zero, &err);
      g7aquv(owner.data(), name_decl.data(), text.data(), &length, title.data(), &zero, &err);
      catu_title_to_filename_f(&length, title.data());
      if (!sys_field_is_blank(dl) && !sys_field_is_blank(title)) {
        cst_conf_edbtmpax_dln_opt_set_f(&length, dl.data());
        cst_conf_edbtmpax_name_opt_set_f(&length, title.data());
      }
    }
  }
  trace(45, "CATENV", "END IER = 0");
  return 0;
}
