/*
 * Keeps the single "PLOTINFO" store object. Every getter and setter goes through the local get and
 * set, which pass that one key to the record helpers. cst_plotinfo_create alone brings the record
 * into being: it builds a complete object first, then inserts it.
 */
#include "store/plotinfo.h"

#include <string>

#include "base/obj.h"
#include "base/strlist.h"
#include "base/strutil.h"
#include "store/dialog_field.h"
#include "store/store_record_internal.h"

namespace rec = cst_record;

namespace {

constexpr const char *kPlotInfo = "PLOTINFO";

const char *get(const char *slot) {
  return rec::get(kPlotInfo, slot);
}

void set(const char *slot, const char *text) {
  rec::set(kPlotInfo, slot, text);
}

// Only the flag 1 is stored as "TRUE". Both 5 and -1 become "FALSE", so a plain setter given 5
// reads back 0.
void set_bool(const char *slot, int flag) {
  set(slot, flag == 1 ? "TRUE" : "FALSE");
}

// Reads the word from the object found under the key and folds the result to 1 or 0.
int get_bool(const char *slot) {
  return sys_obj_slotvalue_get_bool(rec::find(kPlotInfo), slot) ? 1 : 0;
}

}  // namespace

void cst_plotinfo_create(const char *model_name, const char *map_path, const char *sheet_path,
                         const char *plot_path, const char *plot_file_name,
                         const char *plot_attr_file, const char *plot_conf_file,
                         const char *cgm_path, const char *tiff_path, const char *plot_type,
                         int update_flag) {
  // Filled before it is stored: the texts may be the old record's own.
  sys_obj *obj = sys_obj_create();
  sys_obj_slot_set(obj, "MODELNAME", model_name);
  sys_obj_slot_set(obj, "MAPPATH", map_path);
  sys_obj_slot_set(obj, "SHEETPATH", sheet_path);
  sys_obj_slot_set(obj, "PLOTPATH", plot_path);
  sys_obj_slot_set(obj, "PLOTFILENAME", plot_file_name);
  sys_obj_slot_set(obj, "PLOTATTRFILE", plot_attr_file);
  sys_obj_slot_set(obj, "CGMPATH", cgm_path);
  sys_obj_slot_set(obj, "TIFFPATH", tiff_path);
  sys_obj_slot_set(obj, "PLOTTYPE", plot_type);
  // Null and "" both leave the slot out, so its getter gives null rather than an empty text.
  if (plot_conf_file && *plot_conf_file) sys_obj_slot_set(obj, "PLOTCONFFILE", plot_conf_file);
  sys_obj_slot_set_bool(obj, "DFUPDATE", update_flag);
  // Replaces any existing record. Slots written by later setters, such as the DD names and IDLIST,
  // are not carried over into the new object.
  rec::insert(kPlotInfo, obj);
}

// Either pointer may be null to skip that value.
void cst_plotinfo_xyval(double *x, double *y) {
  if (x) *x = sys_atof(get("XVAL"));
  if (y) *y = sys_atof(get("YVAL"));
}

const char *cst_plotinfo_frame() {
  return get("FRAME");
}
const char *cst_plotinfo_view() {
  return get("VIEW");
}
const char *cst_plotinfo_draft() {
  return get("DRAFT");
}
const char *cst_plotinfo_plotpath() {
  return get("PLOTPATH");
}
const char *cst_plotinfo_plotfilename() {
  return get("PLOTFILENAME");
}
const char *cst_plotinfo_sheetpath() {
  return get("SHEETPATH");
}
const char *cst_plotinfo_cgmpath() {
  return get("CGMPATH");
}
const char *cst_plotinfo_tiffpath() {
  return get("TIFFPATH");
}
const char *cst_plotinfo_plottype() {
  return get("PLOTTYPE");
}
const char *cst_plotinfo_mappath() {
  return get("MAPPATH");
}
const char *cst_plotinfo_modnam() {
  return get("MODELNAME");
}
const char *cst_plotinfo_conffile() {
  return get("PLOTCONFFILE");
}
const char *cst_plotinfo_plotattrfile() {
  return get("PLOTATTRFILE");
}
const char *cst_plotinfo_model_ddname() {
  return get("MDDNAME");
}
const char *cst_plotinfo_sheet_ddname() {
  return get("SDDNAME");
}
const char *cst_plotinfo_cgm_ddname() {
  return get("CGMDDNAME");
}
const char *cst_plotinfo_tiff_ddname() {
  return get("TIFFDDNAME");
}
void cst_plotinfo_model_ddname_set(const char *text) {
  set("MDDNAME", text);
}
void cst_plotinfo_sheet_ddname_set(const char *text) {
  set("SDDNAME", text);
}
void cst_plotinfo_cgm_ddname_set(const char *text) {
  set("CGMDDNAME", text);
}
void cst_plotinfo_tiff_ddname_set(const char *text) {
  set("TIFFDDNAME", text);
}

void cst_plotinfo_plotinfile_ext_set(int flag) {
  set_bool("INFLISEXT", flag);
}
void cst_plotinfo_plotfilecre_set(int flag) {
  set_bool("MAKEPLFL", flag);
}
int cst_plotinfo_plotinfile_ext() {
  return get_bool("INFLISEXT");
}
int cst_plotinfo_plotfilecre() {
  return get_bool("MAKEPLFL");
}
int cst_plotinfo_updatedf() {
  return get_bool("DFUPDATE");
}

// Each call adds one element at the end, so ids keep the order in which they were added.
void cst_plotinfo_plotid_add(const char *id) {
  rec::append(kPlotInfo, "IDLIST", id);
}
int cst_plotinfo_plotid_count_get() {
  return sys_strlist_len(get("IDLIST"));
}
// Without IDLIST, null goes to the copy, giving the same "" as an index with no element.
void cst_plotinfo_plotid_by_index(int index, char *buffer) {
  const char *list = get("IDLIST");
  cst_id_copy(buffer, list ? sys_strlist_index(list, index) : nullptr);
}

// --- Dialog twins with steps of their own (the others are rows of twins.def) -----

void cst_plotinfo_plotid_by_index_f(const int *index, const int *len, char *field) {
  // A missing list or a null index pointer hands null to the field writer, so the field is written
  // without a value.
  const char *list = get("IDLIST");
  cst_field_put(len, field, list && index ? sys_strlist_index(list, *index) : nullptr);
}
