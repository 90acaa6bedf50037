/*
 * Implements ModelInfo records over cst_record access by id. It covers creation with a generated
 * key, the father link, sizes stored in 128-byte units, the project, and the weight,
 * centre-of-gravity and bounding-box slots, plus two dialog twins that format their inputs.
 * Setters of several slots go through set_all, which checks the record once and copies every text
 * before the first write. Size reads clamp to the int range. Weight and centre-of-gravity reads
 * hand out heap copies only when their first slot holds text.
 */
#include "store/model_info.h"

#include <climits>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/strutil.h"
#include "store/dialog_field.h"
#include "store/store_record_internal.h"

namespace {

namespace rec = cst_record;

using rec::find;
using rec::get;
using rec::set;

// Sets the slots in order. The texts are copied first: one may be the
// record's own text of a slot set before it.
void set_all(const char *id, std::initializer_list<const char *> slots,
             std::initializer_list<const char *> texts) {
  // An unknown id sets nothing.
  if (!find(id)) return;
  std::string key = id;
  std::vector<std::string> values;
  // A null text is stored as "".
  for (const char *text : texts) values.emplace_back(text ? text : "");
  size_t i = 0;
  // values is indexed in step with slots, so texts must have at least as many entries as slots.
  for (const char *slot : slots) set(key.c_str(), slot, values[i++].c_str());
}

int units_to_bytes(int units) {
  // Widened to long long before multiplying: 7 units give 896 bytes, and 99999999 units clamp to
  // INT_MAX rather than overflowing.
  long long bytes = static_cast<long long>(units) * 128;
  if (bytes > INT_MAX) return INT_MAX;
  if (bytes < INT_MIN) return INT_MIN;
  return static_cast<int>(bytes);
}

char *dup_slot(const sys_obj *obj, const char *slot) {
  return sys_string_dup(sys_obj_slotvalue_get(obj, slot));
}

// A record of type "ModelInfo" under a generated key; the key.
std::string new_record(sys_obj **obj) {
  // A null key asks for a generated one; obj may be null when the caller does not want the object.
  const char *stored = rec::create(nullptr, obj);
  std::string key = stored ? stored : "";
  set(key.c_str(), "type", "ModelInfo");
  return key;
}

std::string fmt_e23(double v) {
  char text[64];
  // Width 23 with 16 digits after the point: 1.0 becomes " 1.0000000000000000e+00", padded with
  // one leading blank.
  std::snprintf(text, sizeof text, "%23.16e", v);
  return text;
}

std::string id9(const int *len, const char *field) {
  return cst_field_id(len, field);
}

}  // namespace

// --- The record ----------------------------------------------------------------------

sys_obj *cst_model_info_create(const char *component_id, char *idbuf) {
  // A null component id becomes an empty father.
  std::string father = component_id ? component_id : "";
  sys_obj *obj = nullptr;
  std::string key = new_record(&obj);
  set(key.c_str(), "father", father.c_str());
  // Writes the generated key into the caller's buffer.
  cst_id_copy(idbuf, key.c_str());
  return obj;
}

void cst_model_info_delete(const char *id) {
  rec::remove(id);
}

void cst_model_info_docfile_get(const char *id, char *buffer) {
  cst_id_copy(buffer, get(id, "father"));
}

const char *cst_model_info_get(const char *id, const char *slot) {
  return get(id, slot);
}

void cst_model_info_set(const char *id, const char *slot, const char *text) {
  set(id, slot, text);
}

int cst_model_info_size(const char *id, int *index_bytes, int *data_bytes) {
  const sys_obj *record = find(id);
  int index_units = sys_obj_slotvalue_get_int(record, "MODEL_SIZE_INDEX");
  int data_units = sys_obj_slotvalue_get_int(record, "MODEL_SIZE_DATA");
  // If either size is 0, the function returns 0 and writes no output, even when the other size is
  // set.
  if (index_units == 0 || data_units == 0) return 0;
  if (index_bytes) *index_bytes = units_to_bytes(index_units);
  if (data_bytes) *data_bytes = units_to_bytes(data_units);
  return 1;
}

void cst_model_info_size_set(const char *id, int index_bytes, int data_bytes) {
  // Integer division truncates: 1000 / 128 = 7 and 300 / 128 = 2, which read back as 896 and 256.
  // Any size below 128 stores 0.
  rec::set_int(id, "MODEL_SIZE_INDEX", index_bytes / 128);
  rec::set_int(id, "MODEL_SIZE_DATA", data_bytes / 128);
}

const char *cst_model_info_project(const char *id) {
  return get(id, "PROJECT");
}
void cst_model_info_project_set(const char *id, const char *text) {
  set(id, "PROJECT", text);
}

int cst_model_info_smd_weight(const char *id, char **cweight, char **cthick, char **cstoff,
                              char **lstoff) {
  const sys_obj *record = find(id);
  char *values[4] = {dup_slot(record, "SMD_CWEIGHT_DATA"), dup_slot(record, "SMD_CTHICK_DATA"),
                     dup_slot(record, "SMD_CSTOFF_DATA"), dup_slot(record, "SMD_LSTOFF_DATA")};
  // Only the first slot, CWEIGHT, decides whether the data counts as found.
  int found = values[0] && *values[0];
  char **outs[4] = {cweight, cthick, cstoff, lstoff};
  for (int i = 0; i < 4; ++i) {
    // When nothing is found, or the caller passed no output, the copy is freed; each given output
    // then receives whatever values[i] holds.
    if (!found || !outs[i]) sys_string_free(&values[i]);
    if (outs[i]) *outs[i] = values[i];
  }
  return found ? 1 : 0;
}

void cst_model_info_smd_weight_set(const char *id, const char *cweight, const char *cthick,
                                   const char *cstoff, const char *lstoff) {
  set_all(id, {"SMD_CWEIGHT_DATA", "SMD_CTHICK_DATA", "SMD_CSTOFF_DATA", "SMD_LSTOFF_DATA"},
          {cweight, cthick, cstoff, lstoff});
}

int cst_model_info_smd_cog(const char *id, char **x, char **y, char **z) {
  const sys_obj *record = find(id);
  char *values[3] = {dup_slot(record, "SMD_COG_POINT_X"), dup_slot(record, "SMD_COG_POINT_Y"),
                     dup_slot(record, "SMD_COG_POINT_Z")};
  // As for the weights, only X decides whether the data counts as found.
  int found = values[0] && *values[0];
  char **outs[3] = {x, y, z};
  for (int i = 0; i < 3; ++i) {
    if (!found || !outs[i]) sys_string_free(&values[i]);
    if (outs[i]) *outs[i] = values[i];
  }
  return found ? 1 : 0;
}

void cst_model_info_smd_cog_set(const char *id, const char *x, const char *y, const char *z) {
  set_all(id, {"SMD_COG_POINT_X", "SMD_COG_POINT_Y", "SMD_COG_POINT_Z"}, {x, y, z});
}

void cst_model_info_bbox_set(const char *id, const char *x1, const char *y1, const char *z1,
                             const char *x2, const char *y2, const char *z2) {
  // Slot order follows the arguments: first corner x, y, z, then second corner x, y, z.
  set_all(id, {"D3D_BEX1", "D3D_BEY1", "D3D_BEZ1", "D3D_BEX2", "D3D_BEY2", "D3D_BEZ2"},
          {x1, y1, z1, x2, y2, z2});
}

// --- Dialog twins with steps of their own (the others are rows of twins.def) -------

void cst_model_info_create_f(const int *len, char *field) {
  // The record gets no father, and its object is not returned. The key is passed through
  // cst_id_cut before being written into the field.
  std::string key = new_record(nullptr);
  cst_field_put(len, field, cst_id_cut(key.c_str()).c_str());
}
void cst_model_info_bbox_set_f(const int *idlen, const char *id, const double *corner1,
                               const double *corner2) {
  // A null corner array sets nothing.
  if (!corner1 || !corner2) return;
  // Every coordinate is formatted with "%23.16e" before the text setter is called.
  cst_model_info_bbox_set(id9(idlen, id).c_str(), fmt_e23(corner1[0]).c_str(),
                          fmt_e23(corner1[1]).c_str(), fmt_e23(corner1[2]).c_str(),
                          fmt_e23(corner2[0]).c_str(), fmt_e23(corner2[1]).c_str(),
                          fmt_e23(corner2[2]).c_str());
}
