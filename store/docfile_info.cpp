// Model information through the component (docfile_info.h), and the two
// functions that write both a component and its record: the update from a
// workbench reply and the removal of a record named by its id.
#include "store/docfile_info.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/obj.h"
#include "base/strlist.h"
#include "base/strutil.h"
#include "store/catu.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/jobj.h"
#include "store/member_list.h"
#include "store/model_info.h"
#include "store/storage_search.h"
#include "store/store_record_internal.h"

namespace {

namespace rec = cst_record;

using rec::find;
using rec::get;
using rec::set;

// The component's record id; with `create`, a new record linked to the
// component's group (or the component alone) when it names none. "" for a
// component that does not exist.
std::string record_of(const char *component_id, bool create) {
  if (!find(component_id)) return {};
  char buffer[CST_ID_BUFLEN];
  if (!create) return cst_docfile_model_info(component_id, buffer) ? buffer : "";
  // A link to a record deleted under the component counts as none: what is
  // set into it would be lost.
  if (cst_docfile_model_info(component_id, buffer) && rec::is_type(buffer, "ModelInfo"))
    return buffer;
  cst_model_info_create(component_id, buffer);
  cst_docfile_all_set(component_id, "MODEL_INFO", buffer);
  // A component whose group does not list it still gets its record linked,
  // or every later call would make another record that nothing names.
  char linked[CST_ID_BUFLEN];
  if (!cst_docfile_model_info(component_id, linked))
    cst_docfile_set(component_id, "MODEL_INFO", buffer);
  return buffer;
}

std::string fmt_e23(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%23.16e", v);
  return text;
}

}  // namespace

// --- Component and record together --------------------------------------------------

void cst_docfile_update(const char *id, const char *cid, const char *filename, const char *desc,
                        const char *sformat, const char *exlocation, const char *screate) {
  if (!find(id)) return;
  // Copied first: a text may be one of the slots set here.
  const char *slots[] = {"ID",
                         "FILENAME",
                         "DESCRIPTION",
                         "syntactical_format",
                         "EXTERNAL_LOCATION",
                         "creating_system"};
  const char *texts[] = {cid, filename, desc, sformat, exlocation, screate};
  std::string values[6];
  for (int i = 0; i < 6; ++i) values[i] = texts[i] ? texts[i] : "";
  std::string key = id;
  for (int i = 0; i < 6; ++i) set(key.c_str(), slots[i], values[i].c_str());
  const char *project = cst_conf_project_opt();
  if (project && *project && std::strcmp(project, "UNKNOWN") != 0) {
    std::string value = project;
    set(key.c_str(), "PROJECT", value.c_str());
    cst_docfile_info_project_set(key.c_str(), value.c_str());
  } else {
    set(key.c_str(), "PROJECT", "");
  }
}

void cst_model_info_remove(const char *id) {
  const sys_obj *record = find(id);
  if (!record) return;
  std::string key = id;  // id may be a text the removals below free
  const char *father = sys_obj_slotvalue_get(record, "father");
  if (father && *father) {
    std::string component = father;
    cst_docfile_model_info_rm(component.c_str());
  }
  cst_model_info_delete(key.c_str());
}

// --- Through the component -----------------------------------------------------------

void cst_docfile_info_get(const char *id, char *buffer) {
  const char *info = get(id, "MODEL_INFO");
  cst_id_copy(buffer, info ? sys_strlist_index(info, 0) : nullptr);
}

void cst_docfile_model_info_rm(const char *component_id) {
  std::string record = record_of(component_id, false);
  if (record.empty()) return;
  cst_model_info_delete(record.c_str());
  int n = 0;
  if (cst_docfile_jobj(component_id, &n)) {
    for (const std::string &member : cst_member_list_split(cst_jobj_doccoms(n)))
      rec::rm_slot(member.c_str(), "MODEL_INFO");
  } else {
    rec::rm_slot(component_id, "MODEL_INFO");
  }
  // Others may name it too: a component its group does not list links its
  // record to itself, and a member that left the group keeps the link. Left
  // in place, the id of a deleted record would swallow every later setter.
  for (const std::string &other : cst_storage_search_all(CST_SEARCH_MODEL_INFO, record.c_str()))
    if (rec::is_type(other.c_str(), "DocComponent")) rec::rm_slot(other.c_str(), "MODEL_INFO");
}

int cst_docfile_info_record(const char *component_id, char *buffer) {
  std::string record = record_of(component_id, true);
  cst_id_copy(buffer, record.c_str());
  return record.empty() ? 0 : 1;
}

int cst_docfile_info_size(const char *component_id, int *index_bytes, int *data_bytes) {
  std::string record = record_of(component_id, false);
  return record.empty() ? 0 : cst_model_info_size(record.c_str(), index_bytes, data_bytes);
}

void cst_docfile_info_size_set(const char *component_id, int index_bytes, int data_bytes) {
  std::string record = record_of(component_id, true);
  if (!record.empty()) cst_model_info_size_set(record.c_str(), index_bytes, data_bytes);
}

const char *cst_docfile_info_project(const char *component_id) {
  std::string record = record_of(component_id, false);
  return record.empty() ? nullptr : cst_model_info_project(record.c_str());
}

void cst_docfile_info_project_set(const char *component_id, const char *text) {
  std::string value = text ? text : "";
  std::string record = record_of(component_id, true);
  if (!record.empty()) cst_model_info_project_set(record.c_str(), value.c_str());
}

void cst_docfile_info_smdweight_set(const char *component_id, const char *cweight,
                                    const char *cthick, const char *cstoff, const char *lstoff) {
  std::string record = record_of(component_id, true);
  if (!record.empty())
    cst_model_info_smd_weight_set(record.c_str(), cweight, cthick, cstoff, lstoff);
}

void cst_docfile_info_smdcog_set(const char *component_id, const char *x, const char *y,
                                 const char *z) {
  std::string record = record_of(component_id, true);
  if (!record.empty()) cst_model_info_smd_cog_set(record.c_str(), x, y, z);
}

void cst_docfile_info_bbox_set(const char *component_id, const double *corner1,
                               const double *corner2) {
  if (!corner1 || !corner2) return;
  std::string record = record_of(component_id, true);
  if (record.empty()) return;
  cst_model_info_bbox_set(record.c_str(), fmt_e23(corner1[0]).c_str(), fmt_e23(corner1[1]).c_str(),
                          fmt_e23(corner1[2]).c_str(), fmt_e23(corner2[0]).c_str(),
                          fmt_e23(corner2[1]).c_str(), fmt_e23(corner2[2]).c_str());
}

void cst_docfile_info_comment_slot(const char *component_id) {
  std::string record = record_of(component_id, true);
  if (record.empty()) return;
  const char *exmap = cst_conf_edbexmap_opt();
  char *name = catu_title_to_filename_create(cst_docfile_id(component_id));
  std::string path = std::string(exmap ? exmap : "") + "/" + (name ? name : "") + ".comment";
  sys_string_free(&name);
  set(record.c_str(), "COMMENT", path.c_str());
}
