// Typed accessors of "general-options" and their dialog twins.
#include <string>

#include "base/obj.h"
#include "base/strlist.h"
#include "base/strutil.h"
#include "store/conf.h"
#include "store/conf_internal.h"

namespace {

// Looks up "general-options" through option_object with cst_conf_general_options_get on each call.
// The result is null when the store has none, and integer() passes that null on as is.
sys_obj *general() {
  return cst_conf_internal::option_object(cst_conf_general_options_get);
}

// Text getters read by key through cst_conf_edb_opt_get, not through the object general() returns.
// Only integer() goes through that object.
const char *text(const char *key) {
  return cst_conf_edb_opt_get(key);
}
// Reads the key's slot of the general object as an integer through sys_obj_slotvalue_get_int.
// Writes of these keys go through cst_conf_edb_opt_set instead.
int integer(const char *key) {
  return sys_obj_slotvalue_get_int(general(), key);
}

// Stores the caller's text unchanged, with no expansion and no change of case.
void set_text(const char *key, const char *value) {
  cst_conf_edb_opt_set(key, value);
}
// Formats the number in decimal before storing, so 42 is written as "42" and -3 as "-3". The
// temporary string lasts until the full expression ends, which covers its use as the argument.
void set_int(const char *key, int value) {
  cst_conf_edb_opt_set(key, std::to_string(value).c_str());
}
// Stores what cst_conf_wordexp returns for the value, not the value itself.
void set_expand(const char *key, const char *value) {
  cst_conf_edb_opt_set(key, cst_conf_wordexp(value));
}
// Runs the value through cst_conf_wordexp first and uppercases that result, so the case change
// applies to the expanded text.
void set_expand_upper(const char *key, const char *value) {
  cst_conf_edb_opt_set(key, sys_string_to_upper(cst_conf_wordexp(value)));
}
// An empty value leaves the option alone; otherwise one trailing "/" goes.
void set_path(const char *key, const char *value, bool expand) {
  // A null value counts as empty here. Neither null nor "" reaches the store, so the earlier value
  // stays.
  if (!value || !*value) return;
  std::string path = value;
  // Only one slash is removed: "a/b//" is stored as "a/b/", and "/" alone becomes "" and is stored
  // as such. Because the empty check ran first, path is non-empty and back() is valid.
  if (path.back() == '/') path.pop_back();
  // With expand false the trimmed text is stored verbatim. With expand true it passes through
  // cst_conf_wordexp after trimming, so a trailing slash that the expansion itself produces is
  // kept.
  cst_conf_edb_opt_set(key, expand ? cst_conf_wordexp(path.c_str()) : path.c_str());
}

using cst_conf_internal::int_out;

}  // namespace

// Directories, files, scripts.
const char *cst_conf_bindir_opt() {
  return text("bindir");
}
void cst_conf_bindir_opt_set(const char *value) {
  // The directory and file setters in this group expand the value before storing. They do not skip
  // empty values or trim slashes the way set_path does.
  set_expand("bindir", value);
}
const char *cst_conf_datadir_opt() {
  return text("datadir");
}
void cst_conf_datadir_opt_set(const char *value) {
  set_expand("datadir", value);
}
const char *cst_conf_edbappdef_opt() {
  return text("appdefault");
}
void cst_conf_edbappdef_opt_set(const char *value) {
  set_expand("appdefault", value);
}
const char *cst_conf_edbrcfdef_opt() {
  return text("rhvcatiarc");
}
void cst_conf_edbrcfdef_opt_set(const char *value) {
  set_expand("rhvcatiarc", value);
}
const char *cst_conf_edbconxfile_opt() {
  return text("connectx-script");
}
void cst_conf_edbconxfile_opt_set(const char *value) {
  set_expand("connectx-script", value);
}
const char *cst_conf_edbconnfile_opt() {
  return text("connect-file");
}
void cst_conf_edbconnfile_opt_set(const char *value) {
  set_expand("connect-file", value);
}
const char *cst_conf_logfile_opt() {
  return text("logfile");
}
void cst_conf_logfile_opt_set(const char *value) {
  set_expand("logfile", value);
}
const char *cst_conf_stdmpf_opt() {
  return text("stdumpfile");
}
void cst_conf_stdmpf_opt_set(const char *value) {
  set_expand("stdumpfile", value);
}
const char *cst_conf_edbapphost_opt() {
  return text("edbapphost");
}
void cst_conf_edbapphost_opt_set(const char *value) {
  set_expand("edbapphost", value);
}
const char *cst_conf_edbexmap_opt() {
  return text("exchangemap");
}
void cst_conf_edbexmap_opt_set(const char *value) {
  // Skips an empty value, drops one trailing slash, then expands.
  set_path("exchangemap", value, true);
}
const char *cst_conf_edbtransmap_opt() {
  return text("transfermap");
}
void cst_conf_edbtransmap_opt_set(const char *value) {
  set_path("transfermap", value, true);
}
const char *cst_conf_edbtmpax_dsn_opt() {
  return text("tmpaxis-dsname");
}
void cst_conf_edbtmpax_dsn_opt_set(const char *value) {
  // Trims like the map paths above, but stores the text without expansion.
  set_path("tmpaxis-dsname", value, false);
}

// CATIA library names.
const char *cst_conf_edbexmap_dln_opt() {
  return text("exchange_dlname");
}
void cst_conf_edbexmap_dln_opt_set(const char *value) {
  // The library-name setters expand and then uppercase, so a lower-case value is stored in upper
  // case.
  set_expand_upper("exchange_dlname", value);
}
const char *cst_conf_edbteammap_dln_opt() {
  return text("team_dlname");
}
void cst_conf_edbteammap_dln_opt_set(const char *value) {
  set_expand_upper("team_dlname", value);
}
const char *cst_conf_edbtransmap_dln_opt() {
  return text("transfer_dlname");
}
void cst_conf_edbtransmap_dln_opt_set(const char *value) {
  set_expand_upper("transfer_dlname", value);
}
const char *cst_conf_edbtmpax_dln_opt() {
  return text("tmpaxis-dlname");
}
void cst_conf_edbtmpax_dln_opt_set(const char *value) {
  set_expand_upper("tmpaxis-dlname", value);
}

// Texts.
const char *cst_conf_edbconnect_opt() {
  return text("connectmethod");
}
void cst_conf_edbconnect_opt_set(const char *value) {
  // The plain text setters below store their argument verbatim under the key.
  set_text("connectmethod", value);
}
const char *cst_conf_edbappport_opt() {
  return text("edbappport");
}
void cst_conf_edbappport_opt_set(const char *value) {
  set_text("edbappport", value);
}
const char *cst_conf_edbtmpax_name_opt() {
  return text("tmpaxis-name");
}
void cst_conf_edbtmpax_name_opt_set(const char *value) {
  set_text("tmpaxis-name", value);
}
const char *cst_conf_bbox_layer_opt() {
  return text("bbox-layer-list");
}
void cst_conf_bbox_layer_opt_set(const char *value) {
  set_text("bbox-layer-list", value);
}
const char *cst_conf_project_opt() {
  return text("project");
}
void cst_conf_project_opt_set(const char *value) {
  set_text("project", value);
}
const char *cst_conf_module_name_opt() {
  return text("module-name");
}
void cst_conf_module_name_opt_set(const char *value) {
  set_text("module-name", value);
}
const char *cst_conf_function_name_opt() {
  return text("function-name");
}
void cst_conf_function_name_opt_set(const char *value) {
  set_text("function-name", value);
}
const char *cst_conf_exmap_ddname() {
  return text("exmap_ddname");
}
void cst_conf_exmap_ddname_set(const char *value) {
  set_text("exmap_ddname", value);
}
const char *cst_conf_transmap_ddname() {
  return text("transmap_ddname");
}
void cst_conf_transmap_ddname_set(const char *value) {
  set_text("transmap_ddname", value);
}
const char *cst_conf_plotmap_ddname() {
  return text("plotmap_ddname");
}
void cst_conf_plotmap_ddname_set(const char *value) {
  set_text("plotmap_ddname", value);
}
const char *cst_conf_tiff_ddname() {
  return text("tiffmap_ddname");
}
void cst_conf_tiff_ddname_set(const char *value) {
  set_text("tiffmap_ddname", value);
}
const char *cst_conf_tmpax_ddn() {
  return text("tmpaxis-ddname");
}
void cst_conf_tmpax_ddn_set(const char *value) {
  set_text("tmpaxis-ddname", value);
}
const char *cst_conf_cusinfo_comid() {
  return text("CUSTOM_COMID");
}
void cst_conf_cusinfo_comid_set(const char *value) {
  set_text("CUSTOM_COMID", value);
}

// Integers set as text.
int cst_conf_tmp_axis_opt() {
  // Getter and setter in this group differ in type. The setter stores the caller's text as is, and
  // that text is read as a number only when this getter goes through sys_obj_slotvalue_get_int.
  return integer("tmpaxis");
}
void cst_conf_tmp_axis_opt_set(const char *value) {
  // Nothing here checks that the text is numeric.
  set_text("tmpaxis", value);
}
int cst_conf_model_links_opt() {
  return integer("modellinks");
}
void cst_conf_model_links_opt_set(const char *value) {
  set_text("modellinks", value);
}
int cst_conf_load_panel_opt() {
  return integer("load-warning");
}
void cst_conf_load_panel_opt_set(const char *value) {
  set_text("load-warning", value);
}
int cst_conf_geopos_allowed_opt() {
  return integer("geoposallowed");
}
void cst_conf_geopos_allowed_opt_set(const char *value) {
  set_text("geoposallowed", value);
}
int cst_conf_normpart_support_opt() {
  return integer("normpart-support");
}
void cst_conf_normpart_support_opt_set(const char *value) {
  set_text("normpart-support", value);
}
int cst_conf_merge_support_opt() {
  return integer("merge-support");
}
void cst_conf_merge_support_opt_set(const char *value) {
  set_text("merge-support", value);
}
int cst_conf_bbox_support_opt() {
  return integer("bbox-support");
}
void cst_conf_bbox_support_opt_set(const char *value) {
  set_text("bbox-support", value);
}
int cst_conf_asssym_allowed_opt() {
  return integer("assembly-symmetry");
}
void cst_conf_asssym_allowed_opt_set(const char *value) {
  set_text("assembly-symmetry", value);
}
int cst_conf_mnametype_opt() {
  return integer("modelnametype");
}
void cst_conf_mnametype_opt_set(const char *value) {
  set_text("modelnametype", value);
}
int cst_conf_refresh_opt() {
  return integer("autorefresh");
}
void cst_conf_refresh_opt_set(const char *value) {
  set_text("autorefresh", value);
}
int cst_conf_models_rm_opt() {
  return integer("remove-models");
}
void cst_conf_models_rm_opt_set(const char *value) {
  set_text("remove-models", value);
}

// Integers.
int cst_conf_setupstatus_opt() {
  return integer("setupstatus");
}
void cst_conf_setupstatus_opt_set(int value) {
  // The integer setters of this group format the value through set_int.
  set_int("setupstatus", value);
}
int cst_conf_debug_opt() {
  return integer("debug");
}
void cst_conf_debug_opt_set(int value) {
  set_int("debug", value);
}
int cst_conf_catiaver_opt() {
  return integer("catiaversion");
}
void cst_conf_catiaver_opt_set(int value) {
  set_int("catiaversion", value);
}
int cst_conf_wp_modus_opt() {
  return integer("wpmodus");
}
int cst_conf_session_mgr() {
  return integer("SESSION_MANAGER_KBYTES");
}
void cst_conf_session_mgr_set(int value) {
  set_int("SESSION_MANAGER_KBYTES", value);
}
int cst_conf_max_act_idx() {
  return integer("MAX_ACTIVE_INDEX");
}
void cst_conf_max_act_idx_set(int value) {
  set_int("MAX_ACTIVE_INDEX", value);
}
int cst_conf_max_act_data() {
  return integer("MAX_ACTIVE_DATA");
}
void cst_conf_max_act_data_set(int value) {
  set_int("MAX_ACTIVE_DATA", value);
}
int cst_conf_glob_ext_data() {
  return integer("GLOBAL_EXTENDED_DATA");
}
void cst_conf_glob_ext_data_set(int value) {
  set_int("GLOBAL_EXTENDED_DATA", value);
}
int cst_conf_total_ovl_idx() {
  return integer("TOTAL_OVERLAY_INDEX");
}
void cst_conf_total_ovl_idx_set(int value) {
  set_int("TOTAL_OVERLAY_INDEX", value);
}
int cst_conf_init_done() {
  return integer("init_done");
}
void cst_conf_init_done_set(int value) {
  set_int("init_done", value);
}
int cst_conf_wb_idle_timeout_opt() {
  // Any value of zero or below falls back to 120, so a stored 0 or -5 gives 120 while 300 comes
  // back as 300.
  int secs = integer("workbench-idle-timeout");
  return secs > 0 ? secs : 120;
}
void cst_conf_wb_idle_timeout_opt_set(int value) {
  // The setter stores even zero or negative values; only the getter replaces them with 120.
  set_int("workbench-idle-timeout", value);
}

// Read only.
int cst_conf_smdweight_support_opt() {
  return integer("smd-weight-support");
}
int cst_conf_cusupd_support_opt() {
  return integer("qel-custom-update");
}
int cst_conf_comment_support_opt() {
  return integer("comment-support");
}
int cst_conf_update_opt() {
  return integer("newupd");
}
int cst_conf_replace_model() {
  return integer("replace-model");
}
int cst_conf_reply_object_limit_opt() {
  // A limit of zero or below yields kReplyObjectLimit, ten million, while a stored 500 stays 500.
  int limit = integer("reply-object-limit");
  return limit > 0 ? limit : cst_conf_internal::kReplyObjectLimit;
}
int cst_conf_syncol_opt() {
  int colour = integer("color-of-sym-models");
  // Only colours 0 through 125 pass. A stored 125 is returned, while 126 or -2 give -1.
  return colour >= 0 && colour <= 125 ? colour : -1;
}
const char *cst_conf_info_applist() {
  return text("desc-info-application");
}
const char *cst_conf_info_desclist() {
  return text("desc-info-descriptions");
}
char *cst_conf_info_elemlist() {
  // Unlike the text getters, this returns the result of sys_string_dup on the option text rather
  // than the stored pointer.
  return sys_string_dup(text("desc-info-elements"));
}

// --- Dialog twins with steps of their own (the others are rows of twins.def) ----
int cst_conf_info_elemlist_f(int *count) {
  // Counts the elements of the same "desc-info-elements" text with sys_strlist_len. int_out writes
  // the count only when count is non-null and returns 0, so the twin's result carries no status.
  return int_out(count, sys_strlist_len(text("desc-info-elements")));
}
