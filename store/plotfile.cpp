/*
 * Keeps PlotFile records in the store, read and written by id. Each record holds sheet slots
 * (draft, view, detail and two axis values), the plot file path, a format, an input file name and
 * two integer flags. cst_plotfile_update checks the record once and then writes every sheet slot
 * and the path. cst_plotfile_concat overwrites the five sheet slots with ALL markers, and
 * cst_plotfile_clear removes those same five slots, leaving PLOTFILE in place.
 */
#include "store/plotfile.h"

#include <cstdio>
#include <string>

#include "base/obj.h"
#include "base/path.h"
#include "base/strutil.h"
#include "store/dialog_field.h"
#include "store/store_record_internal.h"

namespace rec = cst_record;

namespace {

// These are the slots that concat and clear act on; PLOTFILE is not one of them.
const char *const kSheetSlots[] = {"DRAFT", "VIEW", "DETAIL", "XVAL", "YVAL"};

std::string number(double value) {
  char buf[64];
  // Formats axis values like the model info coordinates: "%23.16e", 23 wide with 16 digits after
  // the point.
  std::snprintf(buf, sizeof buf, "%23.16e", value);
  return buf;
}

void set_axis(const char *id, double x, double y) {
  rec::set(id, "XVAL", number(x).c_str());
  rec::set(id, "YVAL", number(y).c_str());
}

}  // namespace

sys_obj *cst_plotfile_create(char *idbuf) {
  sys_obj *obj = nullptr;
  const char *key = rec::create(nullptr, &obj);
  // The type is set on the object directly, not through the key.
  sys_obj_slot_set(obj, "type", "PlotFile");
  cst_id_copy(idbuf, key);
  return obj;
}

void cst_plotfile_update(const char *id, const char *draft, const char *view, const char *detail,
                         const char *plotfile, double x, double y) {
  if (!rec::find(id)) return;
  // The id is held as a copy before any slot is written, as set_all does for its texts.
  std::string key = id;
  const char *k = key.c_str();
  rec::set(k, "DRAFT", draft);
  rec::set(k, "VIEW", view);
  rec::set(k, "DETAIL", detail);
  rec::set(k, "PLOTFILE", plotfile);
  // The axis values are stored as formatted text, not as numbers.
  set_axis(k, x, y);
}

void cst_plotfile_concat(const char *id) {
  if (!rec::find(id)) return;
  std::string key = id;
  const char *k = key.c_str();
  // Concat leaves PLOTFILE, FORMAT and the flags as they were.
  rec::set(k, "DRAFT", "ALLDRAFTS");
  rec::set(k, "VIEW", "ALLVIEWS");
  rec::set(k, "DETAIL", "ALLDETAILS");
  rec::set(k, "XVAL", "ALLXVALS");
  rec::set(k, "YVAL", "ALLYVALS");
}

void cst_plotfile_clear(const char *id) {
  for (const char *slot : kSheetSlots) rec::rm_slot(id, slot);
}

int cst_plotfile_master(const char *id) {
  return rec::get_int(id, "MASTERFILE");
}
void cst_plotfile_master_set(const char *id) {
  // The flag is only ever set to 1; nothing here resets it.
  rec::set_int(id, "MASTERFILE", 1);
}
void cst_plotfile_axis_set(const char *id, double x, double y) {
  // Like update, this writes nothing when the id names no record.
  if (rec::find(id)) set_axis(std::string(id).c_str(), x, y);
}
int cst_plotfile_created(const char *id) {
  return rec::get_int(id, "created");
}
void cst_plotfile_created_set(int value, const char *id) {
  rec::set_int(id, "created", value);
}
const char *cst_plotfile_exlocation_without_path(const char *id) {
  // Returns the file-name part of the stored PLOTFILE path.
  return sys_pathfile_file_name(rec::get(id, "PLOTFILE"));
}

const char *cst_plotfile_format(const char *id) {
  return rec::get(id, "FORMAT");
}
void cst_plotfile_format_set(const char *id, const char *text) {
  rec::set(id, "FORMAT", text);
}
const char *cst_plotfile_infilename(const char *id) {
  return rec::get(id, "INFILENAM");
}
void cst_plotfile_infilename_set(const char *id, const char *text) {
  rec::set(id, "INFILENAM", text);
}
const char *cst_plotfile_draft(const char *id) {
  return rec::get(id, "DRAFT");
}
void cst_plotfile_draft_set(const char *id, const char *text) {
  rec::set(id, "DRAFT", text);
}
const char *cst_plotfile_view(const char *id) {
  return rec::get(id, "VIEW");
}
void cst_plotfile_view_set(const char *id, const char *text) {
  rec::set(id, "VIEW", text);
}
const char *cst_plotfile_detail(const char *id) {
  return rec::get(id, "DETAIL");
}
void cst_plotfile_detail_set(const char *id, const char *text) {
  rec::set(id, "DETAIL", text);
}
const char *cst_plotfile_filename(const char *id) {
  return rec::get(id, "PLOTFILE");
}
void cst_plotfile_filename_set(const char *id, const char *text) {
  rec::set(id, "PLOTFILE", text);
}

const char *cst_plotfile_get(const char *id, const char *slot) {
  return rec::get(id, slot);
}
void cst_plotfile_set(const char *id, const char *slot, const char *text) {
  rec::set(id, slot, text);
}
