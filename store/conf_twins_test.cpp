// Every typed option of the configuration store with its getter, setter and
// dialog twins, one row per option as the option tables list them. A row
// names the functions themselves, so an accessor or twin that is missing
// stops the build; each one present is run against the slot it serves.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/strutil.h"
#include "store/conf.h"

namespace {

// Names the option object a row's key lives in. slot_set and slot_get route the key to that
// object's generic setter or getter.
enum Where { kGeneral, kFrame, kPlot, kUserAgent, kHelper };

// Writes raw text through the generic setter rather than the typed one under test, so a reader can
// be checked against a known stored value.
void slot_set(Where where, const char *key, const std::string &text) {
  switch (where) {
    case kGeneral:
      // Returning the void call ends each case, so no break is needed.
      return cst_conf_edb_opt_set(key, text.c_str());
    case kFrame:
      return cst_conf_frame_opt_set(key, text.c_str());
    case kPlot:
      return cst_conf_plot_opt_set(key, text.c_str());
    case kUserAgent:
      return cst_conf_useragent_opt_set(key, text.c_str());
    case kHelper:
      return cst_conf_helper_opt_set(key, text.c_str());
  }
}

// Reads the raw slot text. Null becomes "<null>", so an absent value compares as a string.
std::string slot_get(Where where, const char *key) {
  const char *text = nullptr;
  switch (where) {
    case kGeneral:
      text = cst_conf_edb_opt_get(key);
      break;
    case kFrame:
      text = cst_conf_frame_opt_get(key);
      break;
    case kPlot:
      text = cst_conf_plot_opt_get(key);
      break;
    case kUserAgent:
      text = cst_conf_useragent_opt_get(key);
      break;
    case kHelper:
      text = cst_conf_helper_opt_get(key);
      break;
  }
  // "<null>" is the same marker the getter readers use, so absence matches on both sides.
  return text ? text : "<null>";
}

// Drops trailing blanks from a padded field. An all-blank field gives empty because
// find_last_not_of returns npos, and npos + 1 wraps to 0. A field the twin left unwritten keeps
// its '?' characters, which then fail the comparison.
std::string field_text(const std::vector<char> &field) {
  std::string text(field.begin(), field.end());
  return text.erase(text.find_last_not_of(' ') + 1);
}

// A reader: the slot is given `stored`, the reader must then give `expect`.
struct Read {
  // Runs the accessor under test and renders its result as text.
  std::function<std::string()> fn;
  // stored is written to the slot before fn runs; expect is what fn must return.
  std::string stored, expect;
};
// A writer: after it ran, the slot must hold `expect`.
struct Write {
  // Runs a setter or setter twin against the slot.
  std::function<void()> fn;
  // The slot's raw text after fn ran, compared through slot_get.
  std::string expect;
};

// Text getter: stores text and expects it back verbatim, with null rendered as "<null>". f is
// called once to test for null and again to copy.
Read get(const char *(*f)(), std::string text = "ABC") {
  return {[f] { return std::string(f() ? f() : "<null>"); }, text, text};
}
// Integer getter: the slot gets stored and the number is compared in decimal. Flag rows pass "yes"
// and "1", since the stored word and the number differ.
Read get(int (*f)(), std::string stored = "7", std::string expect = "7") {
  return {[f] { return std::to_string(f()); }, stored, expect};
}
// Text setter: the slot must hold text unchanged. The default "ABC" is already upper-case and has
// no "$" or trailing slash, so upper-casing and path-normalising setters keep it as is.
Write set(void (*f)(const char *), std::string text = "ABC") {
  return {[f, text] { f(text.c_str()); }, text};
}
// Integer setter: the slot must hold expect. Flag rows pass 1 and expect "yes".
Write set(void (*f)(int), int value = 7, std::string expect = "7") {
  return {[f, value] { f(value); }, expect};
}
// Reading integer twin. The overload is picked by parameter type: int* here and const int* for a
// writing twin. The -99 start makes an unwritten output visible.
Read twin(int (*f)(int *), std::string stored = "7", std::string expect = "7") {
  return {[f] {
            int value = -99;
            f(&value);
            return std::to_string(value);
          },
          stored, expect};
}
// Reading text twin: fills a 12-character field pre-set to '?', then drops trailing blanks. Values
// must fit in 12 characters; "ABC" does.
Read twin(int (*f)(const int *, char *), std::string text = "ABC") {
  return {[f] {
            std::vector<char> field(12, '?');
            int len = static_cast<int>(field.size());
            f(&len, field.data());
            return field_text(field);
          },
          text, text};
}
// Writing integer twin that takes its value through a pointer.
Write twin(int (*f)(const int *), int value = 7, std::string expect = "7") {
  return {[f, value] { f(&value); }, expect};
}
// Writing text twin: the value carries three trailing blanks and an explicit length, as a padded
// field would. The slot must hold it without them.
Write twin(int (*f)(const int *, const char *), std::string text = "ABC") {
  return {[f, text] {
            // The padding lets each twin be checked for dropping trailing blanks.
            std::string field = text + "   ";  // blank-padded
            int len = static_cast<int>(field.size());
            f(&len, field.data());
          },
          text};
}

// "frames" and the two indicators come out through the frame-count twin.
Read frame_count_twin(int which, std::string stored, std::string expect) {
  // which picks the output to check: 0 the name count, 1 the draft indicator, 2 the view
  // indicator. All three come from the one call, with both fields 12 characters long.
  return {[which] {
            int count = -1;
            std::vector<char> draft(12, '?'), view(12, '?');
            int dl = 12, vl = 12;
            cst_conf_framefrnum_opt_f(&count, &dl, draft.data(), &vl, view.data());
            // Count as decimal text, so it compares like the other readers.
            if (which == 0) return std::to_string(count);
            return field_text(which == 1 ? draft : view);
          },
          stored, expect};
}

// One option: its key, its object, and up to four accessors, each empty when the option has none.
struct Row {
  const char *key;
  Where where;
  std::optional<Read> getter;
  std::optional<Write> setter;
  std::optional<Read> getter_twin;
  std::optional<Write> setter_twin;
};

// Short name for the empty accessor entries in the rows.
const std::nullopt_t none = std::nullopt;

// Rows grouped by option object. A key may appear twice when it needs two reader checks, as
// reply-object-limit and frames do. Some integer options take text in their typed setter and are
// given "7" in place of "ABC".
std::vector<Row> option_rows() {
  return {
      // "general-options"
      {"bindir", kGeneral, get(cst_conf_bindir_opt), set(cst_conf_bindir_opt_set), none, none},
      {"datadir", kGeneral, get(cst_conf_datadir_opt), set(cst_conf_datadir_opt_set), none, none},
      {"setupstatus", kGeneral, get(cst_conf_setupstatus_opt), set(cst_conf_setupstatus_opt_set),
       twin(cst_conf_setupstatus_opt_f), none},
      {"tmpaxis", kGeneral, get(cst_conf_tmp_axis_opt), set(cst_conf_tmp_axis_opt_set, "7"),
       twin(cst_conf_tmp_axis_opt_f), none},
      {"modellinks", kGeneral, get(cst_conf_model_links_opt),
       set(cst_conf_model_links_opt_set, "7"), twin(cst_conf_model_links_opt_f), none},
      {"load-warning", kGeneral, get(cst_conf_load_panel_opt),
       set(cst_conf_load_panel_opt_set, "7"), twin(cst_conf_load_panel_opt_f), none},
      {"geoposallowed", kGeneral, get(cst_conf_geopos_allowed_opt),
       set(cst_conf_geopos_allowed_opt_set, "7"), twin(cst_conf_geopos_allowed_opt_f), none},
      {"normpart-support", kGeneral, get(cst_conf_normpart_support_opt),
       set(cst_conf_normpart_support_opt_set, "7"), twin(cst_conf_normpart_support_opt_f), none},
      {"merge-support", kGeneral, get(cst_conf_merge_support_opt),
       set(cst_conf_merge_support_opt_set, "7"), twin(cst_conf_merge_support_opt_f), none},
      {"color-of-sym-models", kGeneral, get(cst_conf_syncol_opt), none, twin(cst_conf_syncol_opt_f),
       none},
      {"bbox-support", kGeneral, get(cst_conf_bbox_support_opt),
       set(cst_conf_bbox_support_opt_set, "7"), twin(cst_conf_bbox_support_opt_f),
       twin(cst_conf_bbox_support_opt_set_f)},
      {"bbox-layer-list", kGeneral, get(cst_conf_bbox_layer_opt), set(cst_conf_bbox_layer_opt_set),
       none, none},
      {"assembly-symmetry", kGeneral, get(cst_conf_asssym_allowed_opt),
       set(cst_conf_asssym_allowed_opt_set, "7"), twin(cst_conf_asssym_allowed_opt_f), none},
      {"smd-weight-support", kGeneral, get(cst_conf_smdweight_support_opt), none,
       twin(cst_conf_smdweight_support_opt_f), none},
      {"qel-custom-update", kGeneral, get(cst_conf_cusupd_support_opt), none,
       twin(cst_conf_cusupd_support_opt_f), none},
      {"comment-support", kGeneral, get(cst_conf_comment_support_opt), none,
       twin(cst_conf_comment_support_opt_f), none},
      {"newupd", kGeneral, get(cst_conf_update_opt), none, twin(cst_conf_update_opt_f), none},
      {"catiaversion", kGeneral, get(cst_conf_catiaver_opt), set(cst_conf_catiaver_opt_set),
       twin(cst_conf_catiaver_opt_f), twin(cst_conf_catiaver_opt_set_f)},
      {"exmap_ddname", kGeneral, get(cst_conf_exmap_ddname), set(cst_conf_exmap_ddname_set),
       twin(cst_conf_exmap_ddname_f), twin(cst_conf_exmap_ddname_set_f)},
      {"transmap_ddname", kGeneral, get(cst_conf_transmap_ddname),
       set(cst_conf_transmap_ddname_set), twin(cst_conf_transmap_ddname_f),
       twin(cst_conf_transmap_ddname_set_f)},
      {"plotmap_ddname", kGeneral, get(cst_conf_plotmap_ddname), set(cst_conf_plotmap_ddname_set),
       twin(cst_conf_plotmap_ddname_f), twin(cst_conf_plotmap_ddname_set_f)},
      {"tiffmap_ddname", kGeneral, get(cst_conf_tiff_ddname), set(cst_conf_tiff_ddname_set),
       twin(cst_conf_tiff_ddname_f), twin(cst_conf_tiff_ddname_set_f)},
      {"tmpaxis-ddname", kGeneral, get(cst_conf_tmpax_ddn), set(cst_conf_tmpax_ddn_set),
       twin(cst_conf_tmpax_ddn_f), twin(cst_conf_tmpax_ddn_set_f)},
      {"debug", kGeneral, get(cst_conf_debug_opt), set(cst_conf_debug_opt_set),
       twin(cst_conf_debug_opt_f), none},
      {"workbench-idle-timeout", kGeneral, get(cst_conf_wb_idle_timeout_opt),
       set(cst_conf_wb_idle_timeout_opt_set), none, none},
      {"appdefault", kGeneral, get(cst_conf_edbappdef_opt), set(cst_conf_edbappdef_opt_set), none,
       none},
      {"rhvcatiarc", kGeneral, get(cst_conf_edbrcfdef_opt), set(cst_conf_edbrcfdef_opt_set), none,
       none},
      {"connectx-script", kGeneral, get(cst_conf_edbconxfile_opt),
       set(cst_conf_edbconxfile_opt_set), none, none},
      {"connect-file", kGeneral, get(cst_conf_edbconnfile_opt), set(cst_conf_edbconnfile_opt_set),
       none, none},
      {"connectmethod", kGeneral, get(cst_conf_edbconnect_opt), set(cst_conf_edbconnect_opt_set),
       none, none},
      {"edbapphost", kGeneral, get(cst_conf_edbapphost_opt), set(cst_conf_edbapphost_opt_set),
       twin(cst_conf_edbapphost_opt_f), twin(cst_conf_edbapphost_opt_set_f)},
      {"edbappport", kGeneral, get(cst_conf_edbappport_opt), set(cst_conf_edbappport_opt_set),
       twin(cst_conf_edbappport_opt_f), twin(cst_conf_edbappport_opt_set_f)},
      {"exchangemap", kGeneral, get(cst_conf_edbexmap_opt), set(cst_conf_edbexmap_opt_set),
       twin(cst_conf_edbexmap_opt_f), twin(cst_conf_edbexmap_opt_set_f)},
      {"transfermap", kGeneral, get(cst_conf_edbtransmap_opt), set(cst_conf_edbtransmap_opt_set),
       twin(cst_conf_edbtransmap_opt_f), twin(cst_conf_edbtransmap_opt_set_f)},
      {"tmpaxis-dsname", kGeneral, get(cst_conf_edbtmpax_dsn_opt),
       set(cst_conf_edbtmpax_dsn_opt_set), twin(cst_conf_edbtmpax_dsn_opt_f),
       twin(cst_conf_edbtmpax_dsn_opt_set_f)},
      {"tmpaxis-name", kGeneral, get(cst_conf_edbtmpax_name_opt),
       set(cst_conf_edbtmpax_name_opt_set), twin(cst_conf_edbtmpax_name_opt_f),
       twin(cst_conf_edbtmpax_name_opt_set_f)},
      {"exchange_dlname", kGeneral, get(cst_conf_edbexmap_dln_opt),
       set(cst_conf_edbexmap_dln_opt_set), twin(cst_conf_edbexmap_dln_opt_f),
       twin(cst_conf_edbexmap_dln_opt_set_f)},
      {"team_dlname", kGeneral, get(cst_conf_edbteammap_dln_opt),
       set(cst_conf_edbteammap_dln_opt_set), twin(cst_conf_edbteammap_dln_opt_f),
       twin(cst_conf_edbteammap_dln_opt_set_f)},
      {"transfer_dlname", kGeneral, get(cst_conf_edbtransmap_dln_opt),
       set(cst_conf_edbtransmap_dln_opt_set), twin(cst_conf_edbtransmap_dln_opt_f),
       twin(cst_conf_edbtranmap_dln_opt_set_f)},
      {"tmpaxis-dlname", kGeneral, get(cst_conf_edbtmpax_dln_opt),
       set(cst_conf_edbtmpax_dln_opt_set), twin(cst_conf_edbtmpax_dln_opt_f),
       twin(cst_conf_edbtmpax_dln_opt_set_f)},
      {"logfile", kGeneral, get(cst_conf_logfile_opt), set(cst_conf_logfile_opt_set), none, none},
      {"stdumpfile", kGeneral, get(cst_conf_stdmpf_opt), set(cst_conf_stdmpf_opt_set), none, none},
      {"modelnametype", kGeneral, get(cst_conf_mnametype_opt), set(cst_conf_mnametype_opt_set, "7"),
       twin(cst_conf_mnametype_opt_f), none},
      {"project", kGeneral, get(cst_conf_project_opt), set(cst_conf_project_opt_set),
       twin(cst_conf_project_opt_f), twin(cst_conf_project_opt_set_f)},
      {"module-name", kGeneral, get(cst_conf_module_name_opt), set(cst_conf_module_name_opt_set),
       twin(cst_conf_module_name_opt_f), twin(cst_conf_module_name_opt_set_f)},
      {"function-name", kGeneral, get(cst_conf_function_name_opt),
       set(cst_conf_function_name_opt_set), twin(cst_conf_function_name_opt_f),
       twin(cst_conf_function_name_opt_set_f)},
      {"wpmodus", kGeneral, get(cst_conf_wp_modus_opt), set(cst_conf_wp_modus_opt_set),
       twin(cst_conf_wp_modus_opt_f), twin(cst_conf_wp_modus_opt_set_f)},
      {"autorefresh", kGeneral, get(cst_conf_refresh_opt), set(cst_conf_refresh_opt_set, "7"),
       twin(cst_conf_refresh_opt_f), none},
      {"remove-models", kGeneral, get(cst_conf_models_rm_opt), set(cst_conf_models_rm_opt_set, "7"),
       twin(cst_conf_models_rm_opt_f), twin(cst_conf_models_rm_opt_set_f)},
      {"SESSION_MANAGER_KBYTES", kGeneral, get(cst_conf_session_mgr), set(cst_conf_session_mgr_set),
       twin(cst_conf_session_mgr_f), twin(cst_conf_session_mgr_set_f)},
      {"MAX_ACTIVE_INDEX", kGeneral, get(cst_conf_max_act_idx), set(cst_conf_max_act_idx_set),
       twin(cst_conf_max_act_idx_f), twin(cst_conf_max_act_idx_set_f)},
      {"MAX_ACTIVE_DATA", kGeneral, get(cst_conf_max_act_data), set(cst_conf_max_act_data_set),
       twin(cst_conf_max_act_data_f), twin(cst_conf_max_act_data_set_f)},
      {"GLOBAL_EXTENDED_DATA", kGeneral, get(cst_conf_glob_ext_data),
       set(cst_conf_glob_ext_data_set), twin(cst_conf_glob_ext_data_f),
       twin(cst_conf_glob_ext_data_set_f)},
      {"TOTAL_OVERLAY_INDEX", kGeneral, get(cst_conf_total_ovl_idx),
       set(cst_conf_total_ovl_idx_set), twin(cst_conf_total_ovl_idx_f),
       twin(cst_conf_total_ovl_idx_set_f)},
      {"init_done", kGeneral, get(cst_conf_init_done), set(cst_conf_init_done_set),
       twin(cst_conf_init_done_f), twin(cst_conf_init_done_set_f)},
      {"replace-model", kGeneral, get(cst_conf_replace_model), none, twin(cst_conf_replace_model_f),
       none},
      {"reply-object-limit", kGeneral, get(cst_conf_reply_object_limit_opt), none, none, none},
      // Not a positive number: the default, so the limit is never lifted.
      {"reply-object-limit", kGeneral, get(cst_conf_reply_object_limit_opt, "-3", "10000000"), none,
       none, none},
      {"desc-info-application", kGeneral, get(cst_conf_info_applist), none, none, none},
      {"desc-info-descriptions", kGeneral, get(cst_conf_info_desclist), none, none, none},
      {"desc-info-elements", kGeneral,
       Read{[] {
              // The list is a copy the reader owns, so it is turned into a string and freed before
              // returning.
              char *copy = cst_conf_info_elemlist();
              std::string text = copy ? copy : "<null>";
              sys_string_free(&copy);
              return text;
            },
            "a {b c} d", "a {b c} d"},
       none, twin(cst_conf_info_elemlist_f, "a {b c} d", "3"), none},
      {"CUSTOM_COMID", kGeneral, get(cst_conf_cusinfo_comid), set(cst_conf_cusinfo_comid_set), none,
       none},

      // "frame-option"
      {"indicatordraft", kFrame, none, set(cst_conf_framedraft_opt_set),
       frame_count_twin(1, "ABC", "ABC"), none},
      {"indicatorview", kFrame, none, set(cst_conf_frameview_opt_set),
       frame_count_twin(2, "ABC", "ABC"), none},
      {"standard-format", kFrame, get(cst_conf_framestdform_opt_get),
       set(cst_conf_framestdform_opt_set), twin(cst_conf_framestdform_opt_f), none},
      {"redraw-default", kFrame, get(cst_conf_framedefredraw_opt, "yes", "1"),
       set(cst_conf_framedefredraw_opt_set, 1, "yes"),
       twin(cst_conf_framedefredraw_opt_f, "yes", "1"),
       twin(cst_conf_frmdefredraw_opt_set_f, 1, "yes")},
      {"update-public-models", kFrame, get(cst_conf_frameupdpubmod_opt),
       set(cst_conf_frameupdpubmod_opt_set), twin(cst_conf_frameupdpubmod_opt_f),
       twin(cst_conf_frmupdpubmod_opt_set_f)},
      {"frames", kFrame,
       Read{[] {
              // The first name, at index 0, stands for the list, so storing "F1 F2" must give
              // "F1".
              const char *first = cst_conf_framefrname_opt(0);
              return std::string(first ? first : "<null>");
            },
            "F1 F2", "F1"},
       set(cst_conf_framefrnames_opt_set, "F1 F2"),
       Read{[] {
              // The twin counts from 1, so index 1 is again the first name.
              std::vector<char> field(12, '?');
              int index = 1, len = 12;
              cst_conf_framefrname_opt_f(&index, &len, field.data());
              return field_text(field);
            },
            "F1 F2", "F1"},
       none},
      {"frames", kFrame, none, none, frame_count_twin(0, "F1 F2", "2"), none},
      {"definition-script", kFrame, get(cst_conf_frame_script_opt),
       set(cst_conf_frame_script_opt_set), twin(cst_conf_frame_script_opt_f), none},

      // "plot-option"
      {"plotinfile", kPlot, get(cst_conf_plotin_opt), set(cst_conf_plotin_opt_set),
       twin(cst_conf_plotin_opt_f), twin(cst_conf_plotin_opt_set_f)},
      {"plotconffile", kPlot, get(cst_conf_plot_conf_opt), set(cst_conf_plot_conf_opt_set),
       twin(cst_conf_plot_conf_opt_f), twin(cst_conf_plot_conf_opt_set_f)},
      {"plottracefile", kPlot, get(cst_conf_plottrace_opt), set(cst_conf_plottrace_opt_set),
       twin(cst_conf_plottrace_opt_f), twin(cst_conf_plottrace_opt_set_f)},
      {"plotformat", kPlot, get(cst_conf_plottyp_opt), set(cst_conf_plottyp_opt_set),
       twin(cst_conf_plottyp_opt_f), twin(cst_conf_plottyp_opt_set_f)},
      {"orientation", kPlot, get(cst_conf_plot_ori_opt), set(cst_conf_plot_ori_opt_set),
       twin(cst_conf_plot_ori_opt_f), twin(cst_conf_plot_ori_opt_set_f)},
      {"sizeX", kPlot, get(cst_conf_plot_sizeX_opt), set(cst_conf_plot_sizeX_opt_set), none,
       twin(cst_conf_plot_sizeX_opt_set_f)},
      {"sizeY", kPlot, get(cst_conf_plot_sizeY_opt), set(cst_conf_plot_sizeY_opt_set), none,
       twin(cst_conf_plot_sizeY_opt_set_f)},
      {"plotfileclass", kPlot, get(cst_conf_plot_class_opt), set(cst_conf_plot_class_opt_set), none,
       twin(cst_conf_plot_class_opt_set_f)},
      {"tiffconcatcommand", kPlot, get(cst_conf_plot_tiffcp_opt), set(cst_conf_plot_tiffcp_opt_set),
       none, none},
      {"plotbatch", kPlot, get(cst_conf_plot_batch_opt), set(cst_conf_plot_batch_opt_set), none,
       none},
      {"width", kPlot, get(cst_conf_plot_width_opt), set(cst_conf_plot_width_opt_set),
       Read{[] { return std::to_string(cst_conf_plot_width_opt_f()); }, "7", "7"}, none},
      {"create-plotfile", kPlot, get(cst_conf_plot_create_opt, "yes", "1"),
       set(cst_conf_plot_create_opt_set, 1, "yes"), twin(cst_conf_plot_create_opt_f, "yes", "1"),
       twin(cst_conf_plot_create_opt_set_f, 1, "yes")},

      // "useragent-object" and "helper-object"
      {"host", kUserAgent, get(cst_conf_useragnthost_opt), set(cst_conf_useragnthost_opt_set), none,
       none},
      {"user", kUserAgent, get(cst_conf_useragntuser_opt), set(cst_conf_useragntuser_opt_set), none,
       none},
      {"application", kUserAgent, get(cst_conf_useragntapp_opt), set(cst_conf_useragntapp_opt_set),
       none, none},
      {"helper", kHelper, get(cst_conf_hlphelper_opt), set(cst_conf_hlphelper_opt_set), none, none},
      {"alias", kHelper, get(cst_conf_hlpalias_opt), set(cst_conf_hlpalias_opt_set), none, none},
  };
}

}  // namespace

// Every reader runs on a fresh table after its stored text goes into the slot. Every writer also
// runs on a fresh table before the slot is read back, so no check sees another's values.
TEST(ConfigTwins, EveryOptionHasItsAccessorsAndTwins) {
  for (const Row &row : option_rows()) {
    SCOPED_TRACE(row.key);
    // The plain getter and the reading twin share the same check; an absent one is skipped.
    for (const std::optional<Read> *read : {&row.getter, &row.getter_twin}) {
      if (!*read) continue;
      // Reinitialising per check keeps values from an earlier check or row out of this one.
      cst_conf_table_init();
      slot_set(row.where, row.key, (*read)->stored);
      EXPECT_EQ((*read)->fn(), (*read)->expect);
    }
    // The plain setter and the writing twin are each checked against the raw slot.
    for (const std::optional<Write> *write : {&row.setter, &row.setter_twin}) {
      if (!*write) continue;
      cst_conf_table_init();
      (*write)->fn();
      EXPECT_EQ(slot_get(row.where, row.key), (*write)->expect);
    }
  }
  // Leaves the table at its defaults for whatever test runs next in this process.
  cst_conf_table_init();
}
