// The frame, plot, user-agent and helper option objects.
#include "store/conf.h"

#include <cstdlib>
#include <string>

#include "base/env.h"
#include "base/form.h"
#include "base/obj.h"
#include "base/objset.h"
#include "base/strlist.h"
#include "base/strutil.h"
#include "base/systime.h"
#include "store/conf_internal.h"

namespace {

// These are the store keys of the four option objects. object() looks each one up and creates it
// under the same key.
constexpr const char *kFrame = "frame-option";
constexpr const char *kPlot = "plot-option";
constexpr const char *kUseragent = "useragent-object";
constexpr const char *kHelper = "helper-object";

// Holds one slot default. value is a std::string so that computed defaults such as "/tmp/" + user
// can be built inside the initializer list; it lasts until set_all returns.
struct Default {
  const char *key;
  std::string value;
};

// Makes the object under `key` when the store lacks it: empty, inserted, then
// the defaults in their order (which fixes the order of its slots in files).
template <class Fill>
sys_obj *object(sys_objset *store, const char *key, Fill fill) {
  // A null store yields null without creating anything, which is how the object getters report
  // failure.
  if (!store) return nullptr;
  sys_obj *obj = sys_objset_obj_get(store, key);
  // An existing object is returned untouched. Defaults apply only when this call creates the
  // object, so slots missing from an object loaded earlier are not filled in.
  if (!obj) {
    sys_objset_obj_create(store, key, &obj);
    fill(obj);
  }
  return obj;
}

// Sets the slots one by one in list order; a key repeated in the list would end with its later
// value.
void set_all(sys_obj *obj, const std::initializer_list<Default> &defaults) {
  for (const auto &d : defaults) sys_obj_slot_set(obj, d.key, d.value.c_str());
}

void fill_frame(sys_obj *obj) {
  // "frames" starts as an empty list, so frame names and frame positions for plot sizes exist only
  // after an option file or a setter fills it.
  set_all(obj, {{"indicatordraft", "BLATT"},
                {"indicatorview", "RAHMEN"},
                {"redraw-default", "yes"},
                {"frames", ""},
                {"standard-format", "DIN"},
                {"definition-script", "rhvdrawingframe.sh"},
                {"update-public-models", "0"}});
}

void fill_plot(sys_obj *obj) {
  // The login name and home directory are formatted into std::string once, before the defaults are
  // built. For a user u1 this gives "/tmp/u1.plotin", "/tmp/u1.plottrace" and a conf file under
  // the home directory.
  const std::string user = sys_form("%s", sys_login_curusername());
  const std::string home = sys_form("%s", sys_envhome_get());
  // "sizeX" and "sizeY" get no default slot here, so plot sizes come only from option files or
  // their setters.
  set_all(obj, {{"plotinfile", "/tmp/" + user + ".plotin"},
                {"plotconffile", home + "/.rhvplotconf"},
                {"plottracefile", "/tmp/" + user + ".plottrace"},
                {"create-plotfile", "yes"},
                {"plotformat", "IBM-GL"},
                {"orientation", "0"},
                {"plotbatch", "0"},
                {"width", "0"},
                {"plotfileclass", ""},
                {"tiffconcatcommand", "qel_tiffcp -a %s,0  %s"}});
}

void fill_useragent(sys_obj *obj) {
  // Host and user are captured when the object is created. Later changes to either are not picked
  // up unless the setters are called.
  set_all(obj, {{"host", sys_form("%s", sys_machine_name())},
                {"user", sys_form("%s", sys_login_curusername())},
                {"application", "edbapp"}});
}

void fill_helper(sys_obj *obj) {
  // The environment is read only here, when the object is created. A variable changed afterwards
  // has no effect on an existing helper object.
  sys_obj_slot_set(obj, "helper", "netnav -e netscape");
  // "alias" has no default. A variable set to "" replaces the default.
  if (const char *tool = std::getenv("KALVEX_HELPERTOOL")) sys_obj_slot_set(obj, "helper", tool);
  if (const char *file = std::getenv("KALVEX_HELPFILE")) sys_obj_slot_set(obj, "alias", file);
}

// Each call goes through the public getter, which creates the object with its defaults on first
// use.
sys_obj *frame() {
  return cst_conf_frame_options_get();
}
sys_obj *plot() {
  return cst_conf_plot_options_get();
}

// Copies first: the value may be the slot's own text.
void set_copy(sys_obj *obj, const char *key, const char *value) {
  // A null key stores nothing, and a null value is stored as "".
  if (!key) return;
  const std::string k = key;
  const std::string v = value ? value : "";
  sys_obj_slot_set(obj, k.c_str(), v.c_str());
}

const char *frame_text(const char *key) {
  return sys_obj_slotvalue_get(frame(), key);
}
// Reads the slot as an integer through sys_obj_slotvalue_get_int.
int frame_int(const char *key) {
  return sys_obj_slotvalue_get_int(frame(), key);
}
const char *plot_text(const char *key) {
  return sys_obj_slotvalue_get(plot(), key);
}
int plot_int(const char *key) {
  return sys_obj_slotvalue_get_int(plot(), key);
}
void frame_set(const char *key, const char *value) {
  set_copy(frame(), key, value);
}
void plot_set(const char *key, const char *value) {
  set_copy(plot(), key, value);
}
void plot_set_int(const char *key, int value) {
  // Formats the integer in decimal first, so 90 becomes "90", then stores it through set_copy like
  // any text.
  plot_set(key, std::to_string(value).c_str());
}

using cst_conf_internal::int_out;
using cst_conf_internal::text_out;

}  // namespace

// --- Objects ----------------------------------------------------------------------

sys_obj *cst_conf_frame_options_get() {
  // Both getters use the module's store from cst_conf_table_get. The plot defaults are computed
  // only when that object is first made.
  return object(cst_conf_table_get(), kFrame, fill_frame);
}
sys_obj *cst_conf_plot_options_get() {
  return object(cst_conf_table_get(), kPlot, fill_plot);
}

int cst_conf_useragent_object_get(sys_objset *store, sys_obj **obj) {
  // Returns 1 exactly when an object was found or made. *obj is written only when obj is non-null,
  // so passing null just tests whether the object exists.
  sys_obj *found = object(store, kUseragent, fill_useragent);
  if (obj) *obj = found;
  return found ? 1 : 0;
}

int cst_conf_helper_object_get(sys_objset *store, sys_obj **obj) {
  sys_obj *found = object(store, kHelper, fill_helper);
  if (obj) *obj = found;
  return found ? 1 : 0;
}

namespace {
sys_obj *useragent() {
  // Goes through option_object, so the store is cst_conf_table_get's, and a missing store gives
  // null.
  return cst_conf_internal::option_object(cst_conf_useragent_object_get);
}
sys_obj *helper() {
  return cst_conf_internal::option_object(cst_conf_helper_object_get);
}
}  // namespace

const char *cst_conf_frame_opt_get(const char *key) {
  return frame_text(key);
}
void cst_conf_frame_opt_set(const char *key, const char *value) {
  frame_set(key, value);
}
const char *cst_conf_plot_opt_get(const char *key) {
  return plot_text(key);
}
void cst_conf_plot_opt_set(const char *key, const char *value) {
  plot_set(key, value);
}
const char *cst_conf_useragent_opt_get(const char *key) {
  return sys_obj_slotvalue_get(useragent(), key);
}
void cst_conf_useragent_opt_set(const char *key, const char *value) {
  // set_copy copies key and value first, so a value read from this same object may be passed back
  // in.
  set_copy(useragent(), key, value);
}
const char *cst_conf_helper_opt_get(const char *key) {
  return sys_obj_slotvalue_get(helper(), key);
}
void cst_conf_helper_opt_set(const char *key, const char *value) {
  set_copy(helper(), key, value);
}

// --- Frame ------------------------------------------------------------------------

void cst_conf_framedraft_opt_set(const char *value) {
  frame_set("indicatordraft", value);
}
void cst_conf_frameview_opt_set(const char *value) {
  frame_set("indicatorview", value);
}
const char *cst_conf_framestdform_opt_get() {
  return frame_text("standard-format");
}
void cst_conf_framestdform_opt_set(const char *value) {
  frame_set("standard-format", value);
}

int cst_conf_framedefredraw_opt() {
  // Matching is exact and case-sensitive: "yes" is 1, and "ALL", "all" or "All" give 2. "YES",
  // "aLL" or "no" give 0.
  const char *value = frame_text("redraw-default");
  if (!value) return 0;
  const std::string v = value;
  if (v == "yes") return 1;
  if (v == "ALL" || v == "all" || v == "All") return 2;
  return 0;
}
void cst_conf_framedefredraw_opt_set(int flag) {
  // A flag of 2 is stored as "no", so reading back after setting 2 yields 0.
  frame_set("redraw-default", flag == 1 ? "yes" : "no");
}

int cst_conf_frameupdpubmod_opt() {
  return frame_int("update-public-models");
}
void cst_conf_frameupdpubmod_opt_set(int value) {
  // Stored as decimal text and read back through frame_int.
  frame_set("update-public-models", std::to_string(value).c_str());
}

const char *cst_conf_framefrname_opt(int index) {
  // Reads the current "frames" text on every call and passes the index to sys_strlist_index
  // unchanged.
  return sys_strlist_index(frame_text("frames"), index);
}
void cst_conf_framefrnames_opt_set(const char *list) {
  frame_set("frames", list);
}

const char *cst_conf_frame_script_opt() {
  return frame_text("definition-script");
}
void cst_conf_frame_script_opt_set(const char *value) {
  // The script name passes through cst_conf_wordexp before it is stored.
  frame_set("definition-script", cst_conf_wordexp(value));
}

// --- Plot -------------------------------------------------------------------------

const char *cst_conf_plotin_opt() {
  return plot_text("plotinfile");
}
void cst_conf_plotin_opt_set(const char *value) {
  // The three plot file setters expand their value. The format, class, size and command setters
  // store text verbatim.
  plot_set("plotinfile", cst_conf_wordexp(value));
}
const char *cst_conf_plot_conf_opt() {
  return plot_text("plotconffile");
}
void cst_conf_plot_conf_opt_set(const char *value) {
  plot_set("plotconffile", cst_conf_wordexp(value));
}
const char *cst_conf_plottrace_opt() {
  return plot_text("plottracefile");
}
void cst_conf_plottrace_opt_set(const char *value) {
  plot_set("plottracefile", cst_conf_wordexp(value));
}
const char *cst_conf_plottyp_opt() {
  return plot_text("plotformat");
}
void cst_conf_plottyp_opt_set(const char *value) {
  plot_set("plotformat", value);
}
int cst_conf_plot_ori_opt() {
  return plot_int("orientation");
}
void cst_conf_plot_ori_opt_set(int value) {
  plot_set_int("orientation", value);
}
const char *cst_conf_plot_sizeX_opt() {
  return plot_text("sizeX");
}
void cst_conf_plot_sizeX_opt_set(const char *value) {
  plot_set("sizeX", value);
}
const char *cst_conf_plot_sizeY_opt() {
  return plot_text("sizeY");
}
void cst_conf_plot_sizeY_opt_set(const char *value) {
  plot_set("sizeY", value);
}
const char *cst_conf_plot_class_opt() {
  return plot_text("plotfileclass");
}
void cst_conf_plot_class_opt_set(const char *value) {
  plot_set("plotfileclass", value);
}
const char *cst_conf_plot_tiffcp_opt() {
  return plot_text("tiffconcatcommand");
}
void cst_conf_plot_tiffcp_opt_set(const char *value) {
  plot_set("tiffconcatcommand", value);
}
int cst_conf_plot_batch_opt() {
  return plot_int("plotbatch");
}
void cst_conf_plot_batch_opt_set(int value) {
  plot_set_int("plotbatch", value);
}
int cst_conf_plot_width_opt() {
  return plot_int("width");
}
void cst_conf_plot_width_opt_set(int value) {
  plot_set_int("width", value);
}

int cst_conf_plot_create_opt() {
  const char *value = plot_text("create-plotfile");
  // A null slot gives 0, as does any text other than exactly "yes".
  return value && std::string(value) == "yes" ? 1 : 0;
}
void cst_conf_plot_create_opt_set(int flag) {
  plot_set("create-plotfile", flag == 1 ? "yes" : "no");
}

int cst_conf_plot_size_found(const char *frame_name, double *x, double *y) {
  // A null frame name is searched for as "" rather than passed on.
  int position = sys_strlist_item_search(frame_text("frames"), frame_name ? frame_name : "", 0);
  // A frame missing from the list returns here, before x or y is touched.
  if (position < 0) return 0;
  const char *size_x = sys_strlist_index(plot_text("sizeX"), position);
  if (!size_x || !*size_x) return 0;
  // x is written before y is looked up. If the frame at position 2 has an x element but an empty y
  // element, the call returns 0 with *x already changed.
  if (x) *x = sys_atof(size_x);
  const char *size_y = sys_strlist_index(plot_text("sizeY"), position);
  if (!size_y || !*size_y) return 0;
  if (y) *y = sys_atof(size_y);
  return 1;
}

// --- User agent and helper ---------------------------------------------------------

const char *cst_conf_useragnthost_opt() {
  // The user-agent and helper accessors go through the generic slot functions with fixed keys.
  return cst_conf_useragent_opt_get("host");
}
void cst_conf_useragnthost_opt_set(const char *value) {
  cst_conf_useragent_opt_set("host", value);
}
const char *cst_conf_useragntuser_opt() {
  return cst_conf_useragent_opt_get("user");
}
void cst_conf_useragntuser_opt_set(const char *value) {
  cst_conf_useragent_opt_set("user", value);
}
const char *cst_conf_useragntapp_opt() {
  return cst_conf_useragent_opt_get("application");
}
void cst_conf_useragntapp_opt_set(const char *value) {
  cst_conf_useragent_opt_set("application", value);
}
const char *cst_conf_hlphelper_opt() {
  return cst_conf_helper_opt_get("helper");
}
void cst_conf_hlphelper_opt_set(const char *value) {
  cst_conf_helper_opt_set("helper", value);
}
const char *cst_conf_hlpalias_opt() {
  return cst_conf_helper_opt_get("alias");
}
void cst_conf_hlpalias_opt_set(const char *value) {
  cst_conf_helper_opt_set("alias", value);
}

// --- Dialog twins with steps of their own (the others are rows of twins.def) ------

int cst_conf_framefrname_opt_f(const int *index, const int *len, char *field) {
  // Converts the caller's 1-based index: 3 becomes element 2, 1 becomes 0, and 0 becomes -1. A
  // null index gives a null name, which text_out writes as a blank field.
  const char *name = index ? cst_conf_framefrname_opt(*index - 1) : nullptr;
  return text_out(len, field, name);
}
int cst_conf_framefrnum_opt_f(int *count, const int *len1, char *field1, const int *len2,
                              char *field2) {
  // Fetches the frame object once and reuses it for all three reads.
  sys_obj *obj = frame();
  int_out(count, sys_strlist_len(sys_obj_slotvalue_get(obj, "frames")));
  text_out(len1, field1, sys_obj_slotvalue_get(obj, "indicatordraft"));
  // The count and the first field are written unconditionally. The result is text_out's 0.
  return text_out(len2, field2, sys_obj_slotvalue_get(obj, "indicatorview"));
}
