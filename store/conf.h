// The configuration store: one object set per loaded module holding the
// module's settings as named option objects ("general-options" first; the
// frame, plot, user-agent and helper objects and "MESSAGES" and "MENU" in
// the sections below). Each option is one slot: the slot name is the option
// key, the slot text its value.
//
// A value passes four stages, each overriding the one before: the built-in
// default, the environment (read once, when "general-options" is made; a
// variable set to "" replaces the default too), the option files read at
// start-up (below), and the setters called at run time.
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
//
// Files: conf.cpp (the store and the option texts), conf_general.cpp (the
// accessors of "general-options"), conf_options.cpp (the four other option
// objects), conf_files.cpp (the files that feed the store).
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
// Also sets the workplane mode of the session state object to the same
// number. In root_state.cpp with its twin: the configuration files never
// write the session store.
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
// "workbench-idle-timeout" (environment KALVEX_WBIDLE): the seconds the
// rest of a workbench reply may pause once its code has come, and a
// request's send may make no progress, before the exchange counts as
// broken. 120 when unset or not a number above 0: a stalled workbench
// never holds the session for ever.
int cst_conf_wb_idle_timeout_opt();
void cst_conf_wb_idle_timeout_opt_set(int value);

// Read-only options.
int cst_conf_smdweight_support_opt();  // "smd-weight-support"
int cst_conf_cusupd_support_opt();     // "qel-custom-update"
int cst_conf_comment_support_opt();    // "comment-support"
int cst_conf_update_opt();             // "newupd"
int cst_conf_replace_model();          // "replace-model"
// "reply-object-limit": the most store objects (Documents, relations,
// components) one reply tree may give; the default, 10,000,000, where the
// value is not a positive number.
int cst_conf_reply_object_limit_opt();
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
int cst_conf_replace_model_f(int *value);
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

// === The frame, plot, user-agent and helper options (conf_options.cpp) =======
// The four option objects beside "general-options": "frame-option" (drawing
// sheets and frames), "plot-option" (plot batch, plot files, sizes),
// "useragent-object" (how this client names itself to the workbench's agent
// program) and "helper-object" (the help viewer).
//
// Each is made with its defaults on first access and then changed by option
// files and setters. Only the helper object reads the environment, once, when
// it is made: KALVEX_HELPERTOOL and KALVEX_HELPFILE, a set variable replacing
// the default even when empty. Integer options read as the leading number of
// their text (absent or empty: 0); string-list options (frame names, plot
// sizes) use the list syntax of strlist.h.
//
// Setter kinds, getters and twins as for "general-options". A useragent object
// made by an option file has only the slots the file gives: no defaults follow.

// --- Objects ------------------------------------------------------------------
// Each makes its object with the defaults when the store lacks it.
sys_obj *cst_conf_frame_options_get();
sys_obj *cst_conf_plot_options_get();
// 1 with *obj set; 0 and *obj null for a null store.
int cst_conf_useragent_object_get(sys_objset *store, sys_obj **obj);
int cst_conf_helper_object_get(sys_objset *store, sys_obj **obj);

// Generic slot access: the value text or null; setters copy key and value
// first, so the value may be the slot's own text. Null stores "".
const char *cst_conf_frame_opt_get(const char *key);
void cst_conf_frame_opt_set(const char *key, const char *value);
const char *cst_conf_plot_opt_get(const char *key);
void cst_conf_plot_opt_set(const char *key, const char *value);
const char *cst_conf_useragent_opt_get(const char *key);
void cst_conf_useragent_opt_set(const char *key, const char *value);
const char *cst_conf_helper_opt_get(const char *key);
void cst_conf_helper_opt_set(const char *key, const char *value);

// --- "frame-option" --------------------------------------------------------------
void cst_conf_framedraft_opt_set(const char *value);  // "indicatordraft"
void cst_conf_frameview_opt_set(const char *value);   // "indicatorview"
const char *cst_conf_framestdform_opt_get();          // "standard-format"
void cst_conf_framestdform_opt_set(const char *value);
// "redraw-default": 1 for "yes", 2 for "ALL", "all" or "All", else 0 (absent
// too). The setter stores "yes" for 1 and "no" for anything else, so only an
// option file can ask for redraw-all.
int cst_conf_framedefredraw_opt();
void cst_conf_framedefredraw_opt_set(int flag);
int cst_conf_frameupdpubmod_opt();  // "update-public-models"
void cst_conf_frameupdpubmod_opt_set(int value);
// Element `index` of the list "frames", from 0; -1 is the last. Null past the
// end or for an empty element (temporary).
const char *cst_conf_framefrname_opt(int index);
void cst_conf_framefrnames_opt_set(const char *list);   // the whole list
const char *cst_conf_frame_script_opt();                // "definition-script"
void cst_conf_frame_script_opt_set(const char *value);  // expand

// --- "plot-option" ---------------------------------------------------------------
const char *cst_conf_plotin_opt();                   // "plotinfile"
void cst_conf_plotin_opt_set(const char *value);     // expand
const char *cst_conf_plot_conf_opt();                // "plotconffile"
void cst_conf_plot_conf_opt_set(const char *value);  // expand
const char *cst_conf_plottrace_opt();                // "plottracefile"
void cst_conf_plottrace_opt_set(const char *value);  // expand
const char *cst_conf_plottyp_opt();                  // "plotformat"
void cst_conf_plottyp_opt_set(const char *value);
int cst_conf_plot_ori_opt();  // "orientation"
void cst_conf_plot_ori_opt_set(int value);
const char *cst_conf_plot_sizeX_opt();  // string list, one size per frame
void cst_conf_plot_sizeX_opt_set(const char *value);
const char *cst_conf_plot_sizeY_opt();
void cst_conf_plot_sizeY_opt_set(const char *value);
const char *cst_conf_plot_class_opt();  // "plotfileclass"
void cst_conf_plot_class_opt_set(const char *value);
const char *cst_conf_plot_tiffcp_opt();  // "tiffconcatcommand", a command with two "%s"
void cst_conf_plot_tiffcp_opt_set(const char *value);
int cst_conf_plot_batch_opt();  // "plotbatch"
void cst_conf_plot_batch_opt_set(int value);
int cst_conf_plot_width_opt();  // "width"
void cst_conf_plot_width_opt_set(int value);
// "create-plotfile": 1 when exactly "yes" ("YES" is 0). The setter stores
// "yes" for 1 and "no" for anything else.
int cst_conf_plot_create_opt();
void cst_conf_plot_create_opt_set(int flag);
// The plot sizes of a frame: the frame's position in "frames" (first equal
// element) picks the elements of "sizeX" and "sizeY". 1 when both were found.
// The x size is written as soon as it is found, so a frame with an x size
// and no y size gives 0 with *x written; a frame not in "frames" writes
// nothing.
int cst_conf_plot_size_found(const char *frame, double *x, double *y);

// --- "useragent-object" and "helper-object" ------------------------------------
const char *cst_conf_useragnthost_opt();  // "host", default the host name
void cst_conf_useragnthost_opt_set(const char *value);
const char *cst_conf_useragntuser_opt();  // "user", default the login name
void cst_conf_useragntuser_opt_set(const char *value);
const char *cst_conf_useragntapp_opt();  // "application", default "edbapp"
void cst_conf_useragntapp_opt_set(const char *value);
const char *cst_conf_hlphelper_opt();  // "helper": the help viewer command
void cst_conf_hlphelper_opt_set(const char *value);
const char *cst_conf_hlpalias_opt();  // "alias": the help file or page
void cst_conf_hlpalias_opt_set(const char *value);

// --- Dialog twins (order and results as for "general-options") --------------
int cst_conf_framestdform_opt_f(const int *len, char *field);
int cst_conf_framedefredraw_opt_f(int *value);
int cst_conf_frmdefredraw_opt_set_f(const int *flag);  // 1 stays 1, anything else 0
int cst_conf_frameupdpubmod_opt_f(int *value);
int cst_conf_frmupdpubmod_opt_set_f(const int *value);
// The caller's index counts from 1: index 1 is the first name, index 0 the
// last (element -1). All blanks when there is none.
int cst_conf_framefrname_opt_f(const int *index, const int *len, char *field);
// The number of frame names, "indicatordraft" into field 1, "indicatorview"
// into field 2.
int cst_conf_framefrnum_opt_f(int *count, const int *len1, char *field1, const int *len2,
                              char *field2);
int cst_conf_frame_script_opt_f(const int *len, char *field);

int cst_conf_plotin_opt_f(const int *len, char *field);
int cst_conf_plotin_opt_set_f(const int *len, const char *field);
int cst_conf_plot_conf_opt_f(const int *len, char *field);
int cst_conf_plot_conf_opt_set_f(const int *len, const char *field);
int cst_conf_plottrace_opt_f(const int *len, char *field);
int cst_conf_plottrace_opt_set_f(const int *len, const char *field);
int cst_conf_plottyp_opt_f(const int *len, char *field);
int cst_conf_plottyp_opt_set_f(const int *len, const char *field);
int cst_conf_plot_ori_opt_f(int *value);
int cst_conf_plot_ori_opt_set_f(const int *value);
int cst_conf_plot_sizeX_opt_set_f(const int *len, const char *field);
int cst_conf_plot_sizeY_opt_set_f(const int *len, const char *field);
int cst_conf_plot_class_opt_set_f(const int *len, const char *field);
// The only twin without arguments: the width is its result.
int cst_conf_plot_width_opt_f();
int cst_conf_plot_create_opt_f(int *value);
int cst_conf_plot_create_opt_set_f(const int *flag);  // 1 stays 1, anything else 0
// The sizes as doubles; status 0 when both were found, else 1.
int cst_conf_plot_size_found_f(const int *len, const char *frame, double *x, double *y,
                               int *status);

// === The files that feed the store (conf_files.cpp) ==========================
// The files that feed the configuration store, all object-set text files
// (base/objset_file.h):
//   - option files: the general one ("appdefault", in the data directory) and
//     the personal one ("rhvcatiarc"), read by module start-up in that order,
//     so a personal value wins over a general one;
//   - the message file "lumbrook.msg" in the data directory: object
//     "MESSAGES", one slot per numbered message ("1", "2", ... in plain
//     decimal) with the installation's text for CATIA's message line;
//   - the menu file "lumbrook.menu": object "MENU", one slot per menu keyword
//     number.
// A message text from the file replaces the caller's built-in text of that
// number; a number the file lacks keeps the built-in text (messages) or gets
// one blank (menu keywords).

// Reads an option file into the store. The general, frame, plot and helper
// objects are made first (defaults and environment); the file then merges in:
// an object line selects (or makes, empty) the store's object of that key and
// each slot line replaces one slot; other objects of the file are taken in as
// they stand. Afterwards the normalising setters run again on the current
// values, in a fixed order: "exchangemap" (path, expand), "exchange_dlname"
// (upper), "logfile", "edbapphost", "connectx-script", "connect-file", frame
// "definition-script", "appdefault", "rhvcatiarc", "bindir", "datadir"
// (expand), "team_dlname", "transfer_dlname", "tmpaxis-dlname" (upper),
// "stdumpfile" (expand), plot "plottracefile", "plotinfile", "plotconffile"
// (expand). So each of these but "exchangemap" has a value afterwards
// (possibly ""), and "transfermap" and "tmpaxis-dsname" keep theirs as read.
// 1 when read; 0 with the Error "objset file %s could not be accessed" when
// the file cannot be opened, the store unchanged.
int cst_conf_table_from_envfile_set(const char *path);

// The store's "MESSAGES" or "MENU" object, loaded on first use from the file
// in "datadir" (the file name alone when "datadir" is empty) and kept for the
// module's lifetime; a file without the object gives an empty one. 1 with
// *obj set; 0 and *obj null when the file cannot be read (the Error "message
// file %s could not be accessed", or the Info "menu file %s could not be
// accessed"); the next call tries again.
int cst_conf_messages_load(sys_objset *store, sys_obj **obj);
int cst_conf_menus_load(sys_objset *store, sys_obj **obj);

// The text of a message number (owned by the store), or null. Below 1: Info
// "message number must be >=1"; not in the file: Info "message %d does not
// exits in message file".
const char *cst_conf_message(int number);
// Writes a non-empty message text into the field; otherwise leaves the field
// as it was, so the caller's built-in text stands. Returns 0.
int cst_conf_message_f(const int *number, const int *len, char *field);

// The text of a menu keyword number, or a temporary one-blank text when there
// is none (Info "menu number must be >=1", "menu %d does not exits in menu
// file").
const char *cst_conf_menu(int number);
// Writes cst_conf_menu of the number into the field. Returns 0.
int cst_conf_menu_index_f(const int *number, const int *len, char *field);
// The number of menu slots, once per module: the first call that finds the
// menu writes the count (Info "menu count is : %d"); every later call writes
// 0. While the menu file cannot be read it writes 0 (Info "menu obj not
// found") and the count stays to be given. Returns 0.
int cst_conf_menu_f(int *count);
