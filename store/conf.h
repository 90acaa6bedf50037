// The configuration store: one object set per loaded module holding the
// module's settings as named option objects ("general-options" here; the
// frame, plot, user-agent and helper objects in conf_options.h; "MESSAGES"
// and "MENU" in conf_files.h). Each option is one slot: the slot name is
// the option key, the slot text its value.
//
// A value passes four stages, each overriding the one before: the built-in
// default, the environment (read once, when "general-options" is made; a
// variable set to "" replaces the default too), the option files read at
// start-up (conf_files.h), and the setters called at run time.
//
// Values are texts. Integer options read as the leading decimal integer of
// the text (absent or empty: 0); integer setters store "%d". Text getters
// return the stored text itself, valid until that option is set again, or
// null when the option has no value.
//
// Setter kinds:
//   text    stores the caller's text unchanged (null stores "");
//   int     stores "%d";
//   expand  stores cst_conf_wordexp of the value;
//   path    empty or null changes nothing; otherwise one trailing "/" is
//           dropped (only one) and, for "exchangemap" and "transfermap", the
//           rest expanded;
//   upper   the expanded value upper-cased (the CATIA library names).
//
// Dialog twins (_f) take every argument by reference; a text argument is two
// arguments, its length first, then the blank-padded field. A getter twin
// writes the integer, or the text into the field cut or blank-padded (all
// blanks when absent); a setter twin reads the field without trailing blanks
// and calls the plain setter, so the same expansion applies. Twins return 0.
//
// The store is file-static: every module linking this layer owns its own.
#pragma once

struct sys_obj;
struct sys_objset;

// --- Store ----------------------------------------------------------------
// The store, made empty on first use.
sys_objset *cst_conf_table_get();
// Drops the store with all its objects and makes an empty one; the next
// access of an option object makes it again from its defaults and a fresh
// reading of the environment. Returns the new store.
sys_objset *cst_conf_table_init();
// The whole store in the object-set text format on standard output.
void cst_conf_table_debug();
// "general-options" of the store, made with defaults and environment values
// when missing. 1 with *obj set; 0 and *obj null for a null store.
int cst_conf_general_options_get(sys_objset *store, sys_obj **obj);

// --- Generic access to "general-options" ---------------------------------
const char *cst_conf_edb_opt_get(const char *key);
// Stores a copy of value under key, replacing the old text. Both are copied
// before the old text goes, so value may be the option's own current text.
// Null stores "". Nothing for a null key.
void cst_conf_edb_opt_set(const char *key, const char *value);

// Dollar expansion of an option value, as a temporary string (null gives "").
// A value without "$" comes back unchanged. Otherwise $NAME and ${NAME} are
// replaced by the environment's values; "\$", "\`", "\"" and "\\" stand for
// the character after the backslash. No shell is started and no command ever
// runs: a value holding a command ($(...), back-quotes), another parameter
// form, an unset variable, an unescaped double quote, or whose result is
// empty or zero (as expr would judge it) cannot be expanded; it comes back
// unchanged and the Error "expr call failed" goes to the log stream. The
// result is the last line of the expansion, trimmed of white space.
char *cst_conf_wordexp(const char *value);

// --- Typed general options ---------------------------------------------------
// Directories, files and scripts (expand; exchangemap and transfermap path +
// expand; tmpaxis-dsname path without expansion).
const char *cst_conf_bindir_opt();
void cst_conf_bindir_opt_set(const char *value);
const char *cst_conf_datadir_opt();
void cst_conf_datadir_opt_set(const char *value);
const char *cst_conf_edbappdef_opt();  // "appdefault"
void cst_conf_edbappdef_opt_set(const char *value);
const char *cst_conf_edbrcfdef_opt();  // "rhvcatiarc"
void cst_conf_edbrcfdef_opt_set(const char *value);
const char *cst_conf_edbconxfile_opt();  // "connectx-script"
void cst_conf_edbconxfile_opt_set(const char *value);
const char *cst_conf_edbconnfile_opt();  // "connect-file"
void cst_conf_edbconnfile_opt_set(const char *value);
const char *cst_conf_logfile_opt();
void cst_conf_logfile_opt_set(const char *value);
const char *cst_conf_stdmpf_opt();  // "stdumpfile"
void cst_conf_stdmpf_opt_set(const char *value);
const char *cst_conf_edbapphost_opt();
void cst_conf_edbapphost_opt_set(const char *value);
const char *cst_conf_edbexmap_opt();  // "exchangemap"
void cst_conf_edbexmap_opt_set(const char *value);
const char *cst_conf_edbtransmap_opt();  // "transfermap"
void cst_conf_edbtransmap_opt_set(const char *value);
const char *cst_conf_edbtmpax_dsn_opt();  // "tmpaxis-dsname"
void cst_conf_edbtmpax_dsn_opt_set(const char *value);

// CATIA library names (expand, upper case).
const char *cst_conf_edbexmap_dln_opt();  // "exchange_dlname"
void cst_conf_edbexmap_dln_opt_set(const char *value);
const char *cst_conf_edbteammap_dln_opt();  // "team_dlname"
void cst_conf_edbteammap_dln_opt_set(const char *value);
const char *cst_conf_edbtransmap_dln_opt();  // "transfer_dlname"
void cst_conf_edbtransmap_dln_opt_set(const char *value);
const char *cst_conf_edbtmpax_dln_opt();  // "tmpaxis-dlname"
void cst_conf_edbtmpax_dln_opt_set(const char *value);

// Texts stored unchanged.
const char *cst_conf_edbconnect_opt();  // "connectmethod"
void cst_conf_edbconnect_opt_set(const char *value);
const char *cst_conf_edbappport_opt();
void cst_conf_edbappport_opt_set(const char *value);
const char *cst_conf_edbtmpax_name_opt();  // "tmpaxis-name"
void cst_conf_edbtmpax_name_opt_set(const char *value);
const char *cst_conf_bbox_layer_opt();  // "bbox-layer-list"
void cst_conf_bbox_layer_opt_set(const char *value);
const char *cst_conf_project_opt();
void cst_conf_project_opt_set(const char *value);
const char *cst_conf_module_name_opt();
void cst_conf_module_name_opt_set(const char *value);
const char *cst_conf_function_name_opt();
void cst_conf_function_name_opt_set(const char *value);
const char *cst_conf_exmap_ddname();
void cst_conf_exmap_ddname_set(const char *value);
const char *cst_conf_transmap_ddname();
void cst_conf_transmap_ddname_set(const char *value);
const char *cst_conf_plotmap_ddname();
void cst_conf_plotmap_ddname_set(const char *value);
const char *cst_conf_tiff_ddname();  // "tiffmap_ddname"
void cst_conf_tiff_ddname_set(const char *value);
const char *cst_conf_tmpax_ddn();  // "tmpaxis-ddname"
void cst_conf_tmpax_ddn_set(const char *value);
const char *cst_conf_cusinfo_comid();  // "CUSTOM_COMID"
void cst_conf_cusinfo_comid_set(const char *value);

// Integer options whose setters take text.
int cst_conf_tmp_axis_opt();  // "tmpaxis"
void cst_conf_tmp_axis_opt_set(const char *value);
int cst_conf_model_links_opt();  // "modellinks"
void cst_conf_model_links_opt_set(const char *value);
int cst_conf_load_panel_opt();  // "load-warning"
void cst_conf_load_panel_opt_set(const char *value);
int cst_conf_geopos_allowed_opt();  // "geoposallowed"
void cst_conf_geopos_allowed_opt_set(const char *value);
int cst_conf_normpart_support_opt();
void cst_conf_normpart_support_opt_set(const char *value);
int cst_conf_merge_support_opt();
void cst_conf_merge_support_opt_set(const char *value);
int cst_conf_bbox_support_opt();
void cst_conf_bbox_support_opt_set(const char *value);
int cst_conf_asssym_allowed_opt();  // "assembly-symmetry"
void cst_conf_asssym_allowed_opt_set(const char *value);
int cst_conf_mnametype_opt();  // "modelnametype"
void cst_conf_mnametype_opt_set(const char *value);
int cst_conf_refresh_opt();  // "autorefresh"
void cst_conf_refresh_opt_set(const char *value);
int cst_conf_models_rm_opt();  // "remove-models"
void cst_conf_models_rm_opt_set(const char *value);

// Integer options with integer setters.
int cst_conf_setupstatus_opt();
void cst_conf_setupstatus_opt_set(int value);
int cst_conf_debug_opt();
void cst_conf_debug_opt_set(int value);
int cst_conf_catiaver_opt();  // "catiaversion"
void cst_conf_catiaver_opt_set(int value);
int cst_conf_wp_modus_opt();  // "wpmodus"
// Also sets the workplane mode of the session state object to the same number.
void cst_conf_wp_modus_opt_set(int value);
// CATIA's session limits and the start-up flag, filled by module start-up.
int cst_conf_session_mgr();  // "SESSION_MANAGER_KBYTES"
void cst_conf_session_mgr_set(int value);
int cst_conf_max_act_idx();  // "MAX_ACTIVE_INDEX"
void cst_conf_max_act_idx_set(int value);
int cst_conf_max_act_data();  // "MAX_ACTIVE_DATA"
void cst_conf_max_act_data_set(int value);
int cst_conf_glob_ext_data();  // "GLOBAL_EXTENDED_DATA"
void cst_conf_glob_ext_data_set(int value);
int cst_conf_total_ovl_idx();  // "TOTAL_OVERLAY_INDEX"
void cst_conf_total_ovl_idx_set(int value);
int cst_conf_init_done();
void cst_conf_init_done_set(int value);

// Read-only options.
int cst_conf_smdweight_support_opt();  // "smd-weight-support"
int cst_conf_cusupd_support_opt();     // "qel-custom-update"
int cst_conf_comment_support_opt();    // "comment-support"
int cst_conf_update_opt();             // "newupd"
int cst_conf_replace_model();          // "replace-model"
// "color-of-sym-models" when it lies in 0..125, else -1.
int cst_conf_syncol_opt();
// The string lists of descriptor collection. elemlist is a heap copy the
// caller frees with sys_string_free (null when absent).
const char *cst_conf_info_applist();   // "desc-info-application"
const char *cst_conf_info_desclist();  // "desc-info-descriptions"
char *cst_conf_info_elemlist();        // "desc-info-elements"

// --- Dialog twins ---------------------------------------------------------------
int cst_conf_setupstatus_opt_f(int *value);
int cst_conf_tmp_axis_opt_f(int *value);
int cst_conf_model_links_opt_f(int *value);
int cst_conf_load_panel_opt_f(int *value);
int cst_conf_geopos_allowed_opt_f(int *value);
int cst_conf_normpart_support_opt_f(int *value);
int cst_conf_merge_support_opt_f(int *value);
int cst_conf_syncol_opt_f(int *value);
int cst_conf_bbox_support_opt_f(int *value);
int cst_conf_bbox_support_opt_set_f(const int *value);  // stores "%d"
int cst_conf_asssym_allowed_opt_f(int *value);
int cst_conf_smdweight_support_opt_f(int *value);
int cst_conf_cusupd_support_opt_f(int *value);
int cst_conf_comment_support_opt_f(int *value);
int cst_conf_update_opt_f(int *value);
int cst_conf_catiaver_opt_f(int *value);
int cst_conf_catiaver_opt_set_f(const int *value);
int cst_conf_debug_opt_f(int *value);
int cst_conf_mnametype_opt_f(int *value);
int cst_conf_wp_modus_opt_f(int *value);
int cst_conf_wp_modus_opt_set_f(const int *value);
int cst_conf_refresh_opt_f(int *value);
int cst_conf_models_rm_opt_f(int *value);
int cst_conf_models_rm_opt_set_f(const int *value);  // stores "%d"
int cst_conf_session_mgr_f(int *value);
int cst_conf_session_mgr_set_f(const int *value);
int cst_conf_max_act_idx_f(int *value);
int cst_conf_max_act_idx_set_f(const int *value);
int cst_conf_max_act_data_f(int *value);
int cst_conf_max_act_data_set_f(const int *value);
int cst_conf_glob_ext_data_f(int *value);
int cst_conf_glob_ext_data_set_f(const int *value);
int cst_conf_total_ovl_idx_f(int *value);
int cst_conf_total_ovl_idx_set_f(const int *value);
int cst_conf_init_done_f(int *value);
int cst_conf_init_done_set_f(const int *value);
// Number of elements of the list "desc-info-elements".
int cst_conf_info_elemlist_f(int *count);

int cst_conf_exmap_ddname_f(const int *len, char *field);
int cst_conf_exmap_ddname_set_f(const int *len, const char *field);
int cst_conf_transmap_ddname_f(const int *len, char *field);
int cst_conf_transmap_ddname_set_f(const int *len, const char *field);
int cst_conf_plotmap_ddname_f(const int *len, char *field);
int cst_conf_plotmap_ddname_set_f(const int *len, const char *field);
int cst_conf_tiff_ddname_f(const int *len, char *field);
int cst_conf_tiff_ddname_set_f(const int *len, const char *field);
int cst_conf_tmpax_ddn_f(const int *len, char *field);
int cst_conf_tmpax_ddn_set_f(const int *len, const char *field);
int cst_conf_edbapphost_opt_f(const int *len, char *field);
int cst_conf_edbapphost_opt_set_f(const int *len, const char *field);
int cst_conf_edbappport_opt_f(const int *len, char *field);
int cst_conf_edbappport_opt_set_f(const int *len, const char *field);
int cst_conf_edbexmap_opt_f(const int *len, char *field);
int cst_conf_edbexmap_opt_set_f(const int *len, const char *field);
int cst_conf_edbtransmap_opt_f(const int *len, char *field);
int cst_conf_edbtransmap_opt_set_f(const int *len, const char *field);
int cst_conf_edbtmpax_dsn_opt_f(const int *len, char *field);
int cst_conf_edbtmpax_dsn_opt_set_f(const int *len, const char *field);
int cst_conf_edbtmpax_name_opt_f(const int *len, char *field);
int cst_conf_edbtmpax_name_opt_set_f(const int *len, const char *field);
int cst_conf_edbexmap_dln_opt_f(const int *len, char *field);
int cst_conf_edbexmap_dln_opt_set_f(const int *len, const char *field);
int cst_conf_edbteammap_dln_opt_f(const int *len, char *field);
int cst_conf_edbteammap_dln_opt_set_f(const int *len, const char *field);
int cst_conf_edbtransmap_dln_opt_f(const int *len, char *field);
int cst_conf_edbtranmap_dln_opt_set_f(const int *len, const char *field);  // sic: "tranmap"
int cst_conf_edbtmpax_dln_opt_f(const int *len, char *field);
int cst_conf_edbtmpax_dln_opt_set_f(const int *len, const char *field);
int cst_conf_project_opt_f(const int *len, char *field);
int cst_conf_project_opt_set_f(const int *len, const char *field);
int cst_conf_module_name_opt_f(const int *len, char *field);
int cst_conf_module_name_opt_set_f(const int *len, const char *field);
int cst_conf_function_name_opt_f(const int *len, char *field);
int cst_conf_function_name_opt_set_f(const int *len, const char *field);
