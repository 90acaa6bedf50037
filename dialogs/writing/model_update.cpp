// Model write for the update commands, with the customer update exit.
#include "dialogs/writing/model_update.h"

#include <cstring>
#include <string>

#include "base/field.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/info/bbox.h"
#include "dialogs/info/info_record.h"
#include "dialogs/info/model_weight.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/declarations.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/model_write.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/writing/current_model.h"
#include "store/catu.h"
#include "store/conf.h"
#include "store/custom.h"
#include "store/docfile.h"
#include "store/docfile_info.h"
#include "store/fieldutil.h"
#include "store/storage.h"
#include "userexit/userexit.h"
#include "workbench/ctest.h"

namespace {

using dialog_internal::show;

constexpr const char *kMe = "MODWRT";
using dialog_fields::kDdWidth;
using dialog_fields::kDirWidth;
using dialog_fields::kIdWidth;
using dialog_fields::kMessageWidth;
using dialog_fields::kModuleNameWidth;
using dialog_fields::kTitleWidth;
constexpr int kRefusalWidth = 120;
constexpr int kRefusedMessage = 101, kWeightMessage = 84;

void trace(const std::string &text) {
  dialog_internal::trace(45, kMe, text);
}

// The options that decide what is collected and whether the exit is asked.
struct Collect {
  int weight = 0;       // W
  int descriptors = 0;  // D
  int comments = 0;     // C
  int mass = 0;         // M
  int exit = 0;         // X
  int bbox = 0;         // B
  bool anything() const {
    return weight > 0 || descriptors > 0 || comments > 0 || mass > 0 || exit > 0 || bbox == 1 ||
           bbox == 3;
  }
};

Collect options_for(const char *comid) {
  Collect c;
  cst_conf_smdweight_support_opt_f(&c.weight);
  cst_conf_info_elemlist_f(&c.descriptors);
  cst_conf_comment_support_opt_f(&c.comments);
  cst_conf_bbox_support_opt_f(&c.bbox);
  int newupd = 0, v = 0;
  cst_conf_update_opt_f(&newupd);
  cst_conf_cusupd_support_opt_f(&v);
  if (newupd != 0) {
    // 3 leaves the decision to the model, as 0 does; negative never asks.
    if (v == 3) v = 0;
    if (v > 0) v = 1;
    if (v != 0) {
      c.exit = v;
    } else {
      int attribute = 0;
      cst_custom_update_opt_f(&kIdWidth, comid, &attribute);
      c.exit = attribute > 0 ? 1 : 0;
    }
  }
  cst_custatt_mass_support_opt_f(&kIdWidth, comid, &c.mass);
  trace("DESCSUPP = " + std::to_string(c.descriptors));
  trace("CUSUPD = " + std::to_string(c.exit));
  trace("MASS = " + std::to_string(c.mass));
  trace("ISBBOX = " + std::to_string(c.bbox));
  return c;
}

// DD name and file title of the model file, by the module the store runs in.
void names_for(const char *comid, char *ddname, char *title) {
  std::memset(ddname, ' ', kDdWidth);
  std::memset(title, ' ', kTitleWidth);
  if (dialog_internal::sqel1_mode()) {
    cst_docfile_id_f(&kIdWidth, comid, &kTitleWidth, title);
    if (std::memcmp(edbglo.funcCode, "EXPALL", sizeof edbglo.funcCode) == 0)
      cst_conf_transmap_ddname_f(&kDdWidth, ddname);
    else
      cst_conf_exmap_ddname_f(&kDdWidth, ddname);
  } else if (dialog_internal::module_name_is("VYX_GII")) {
    cst_docfile_ddname_f(&kIdWidth, comid, &kDdWidth, ddname);
    if (sys_field_is_blank(kDdWidth, ddname)) {
      // The look-up's failure is not ours to judge: the write names the
      // file with whatever it left.
      char dataset[kDirWidth], dataset_out[kDirWidth];
      cst_docfile_dlname_f(&kIdWidth, comid, &kDirWidth, dataset);
      std::memcpy(dataset_out, dataset, kDirWidth);
      const std::string type = sys_field_padded(kDdWidth, "MODEL");
      int err = 0;
      vrumap(dataset, dataset_out, ddname, type.data(), &err);
      cst_docfile_ddname_set_f(&kIdWidth, comid, &kDdWidth, ddname);
    }
    cst_docfile_exloc_no_path_ext_f(&kIdWidth, comid, &kTitleWidth, title);
    cst_docfile_exlocation_set_f(&kIdWidth, comid, &kTitleWidth, title);
  } else {
    cst_conf_exmap_ddname_f(&kDdWidth, ddname);
    cst_docfile_exloc_no_path_ext_f(&kIdWidth, comid, &kTitleWidth, title);
  }
  trace("DDNAME = " + sys_field_trimmed(kDdWidth, ddname));
  trace("TITLE = " + sys_field_trimmed(kTitleWidth, title));
}

// The model information is built anew: the old record goes, the project
// comes first. Only for a model cleared for the update.
void information_restart(const char *comid) {
  cst_docfile_model_info_rm_f(&kIdWidth, comid);
  char project[kTitleWidth];
  std::memset(project, ' ', sizeof project);
  cst_conf_project_opt_f(&kTitleWidth, project);
  if (!sys_field_is_blank(kTitleWidth, project) &&
      sys_field_trimmed(kTitleWidth, project) != "UNKNOWN") {
    cst_docfile_project_set_f(&kIdWidth, comid, &kTitleWidth, project);
    cst_docfile_info_project_set_f(&kIdWidth, comid, &kTitleWidth, project);
  }
}

// Asks the customer exit with the store handed over in application data;
// true when it lets the model go on.
bool exit_clears(const char *description, int *error) {
  int ignored = 0;
  storwr(&ignored);
  qel_custom_update(error);
  ignored = 0;
  // An exit that rewrote the store under "CUSTOLIB" has it reloaded here.
  stlock(&ignored);
  if (*error == 0) return true;
  trace("qel_custom_update refused: " + std::to_string(*error));
  edbglo.nextMsgNo = kRefusedMessage;
  char line[kRefusalWidth];
  const std::string text =
      sys_field_padded(kRefusalWidth, "ERROR in qel_custom_update. Not Updated ");
  std::memcpy(line, text.data(), kRefusalWidth);
  cst_conf_message_f(&edbglo.nextMsgNo, &kRefusalWidth, line);
  int overflow = 0;
  const std::string tail = " :" + sys_field_trimmed(kTitleWidth, description);
  strapp(line, tail.data(), &overflow, kRefusalWidth, static_cast<int>(tail.size()));
  cst_storage_cmd_status_append_f(&kRefusalWidth, line);
  *error = 0;
  return false;
}

// Shows the weight reader's message 84 + result on CATIA's message line.
void weight_message(int result, char *message) {
  edbglo.nextMsgNo = kWeightMessage + result;
  cst_conf_message_f(&edbglo.nextMsgNo, &kMessageWidth, message);
  const int zero = 0;
  int unset = 0, err = 0;
  CatiaErrorsQuiet quiet;
  giistp(message, &zero, &zero, &zero, &unset, &err);
}

void weight_into(const char *comid) {
  char weight[8], thick[8], cstoff[16], lstoff[72], x[23], y[23], z[23], message[kMessageWidth];
  for (auto [field, width] : {std::pair<char *, size_t>{weight, sizeof weight},
                              {thick, sizeof thick},
                              {cstoff, sizeof cstoff},
                              {lstoff, sizeof lstoff},
                              {x, sizeof x},
                              {y, sizeof y},
                              {z, sizeof z},
                              {message, sizeof message}})
    std::memset(field, ' ', width);
  const int selector = 1;
  int result = 0;
  {
    CatiaErrorsQuiet quiet;
    rgewa(&selector, weight, thick, cstoff, lstoff, x, y, z, message, &result);
  }
  trace("RETURN of RGEWA " + std::to_string(result));
  if (result >= 0) {
    const int l1 = sizeof weight, l2 = sizeof thick, l3 = sizeof cstoff, l4 = sizeof lstoff;
    // An empty weight text would read as no value: "-" says there is none.
    for (auto [field, width] :
         {std::pair<char *, int>{weight, l1}, {thick, l2}, {cstoff, l3}, {lstoff, l4}})
      if (sys_field_is_blank(width, field)) field[0] = '-';
    cst_docfile_info_smdweight_set_f(&kIdWidth, comid, &l1, weight, &l2, thick, &l3, cstoff, &l4,
                                     lstoff);
    const int l = sizeof x;
    cst_docfile_info_smdcog_set_f(&kIdWidth, comid, &l, x, y, z);
  }
  weight_message(result, message);
}

// Comments, descriptors, masses and the box of the current model, in that
// order.
void information_into(const char *comid, const Collect &c) {
  if (c.comments > 0) {
    trace(" before info_comment_create_f");
    info_comment_create_f(&kIdWidth, comid);
    trace(" after info_comment_create_f");
  }
  if (c.descriptors > 0) {
    trace(" before info_by_comid_descr_set_f");
    info_by_comid_descr_set_f(&kIdWidth, comid);
    trace(" after info_by_comid_descr_set_f");
  }
  if (c.mass > 0) {
    trace(" before info_modelweight_create_f");
    info_modelweight_create_f(&kIdWidth, comid);
    trace(" after info_modelweight_create_f");
  }
  if (c.bbox == 1 || c.bbox == 3) {
    trace(" before bbox_f");
    double lower[3] = {0, 0, 0}, upper[3] = {0, 0, 0};
    bbox_f(lower, upper);
    cst_docfile_info_bbox_set_f(&kIdWidth, comid, lower, upper);
    trace(" after bbox_f");
  }
}

// Renames, writes and renames back; the error result as the caller sees it.
int write_model(const char *comid, const char *ddname, char *title, const char *description,
                int object) {
  int prepared = 0;
  cst_docfile_model_write_prep_f(&kIdWidth, comid, &prepared);
  if (prepared != 0) {
    int error = MODMSG_EXCHANGE_FILE_LOCKED;
    show(error);
    return error;
  }
  catu_filename_to_title_f(&kTitleWidth, title);
  int error = 0;
  modren2(ddname, title, comid, &error);
  if (error != 0) {
    show(error);
    return error;
  }
  int index_size = 0, data_size = 0, written = 0;
  modwri(ddname, title, &object, &index_size, &data_size, &written);
  if (written == 0) cst_docfile_info_size_set_f(&kIdWidth, comid, &index_size, &data_size);
  // A CATPart keeps the error it is given, so its failed write shows again.
  error = written;
  modren2(ddname, description, comid, &error);
  if (error != 0) {
    show(error);
    return error;
  }
  return written;
}

}  // namespace

int modwrt(const char *component, unsigned char *updated, int *error) {
  trace("START");
  // The id may stand in the store itself, which the exit's image replaces.
  char comid[kIdWidth];
  std::memcpy(comid, component, kIdWidth);
  char description[kTitleWidth], ddname[kDdWidth], title[kTitleWidth];
  std::memset(description, ' ', sizeof description);
  *error = 0;
  // Not cleared until the model is looked at: a caller that reads the flag
  // after an early error never takes the model for written.
  *updated = 0;
  cst_conf_module_name_opt_f(&kModuleNameWidth, edbglo.module_name);
  names_for(comid, ddname, title);
  cst_docfile_desc_f(&kIdWidth, comid, &kTitleWidth, description);

  auto finish = [&](int result) {
    *error = result;
    trace("END IER= " + std::to_string(*error));
    return 0;
  };

  int handle = 0;
  cst_docfile_jmdlo_f(&kIdWidth, comid, &handle);
  if (handle <= 0) {
    show(MODMSG_NO_MODEL_ENTRY);
    return finish(MODMSG_NO_MODEL_ENTRY);
  }
  int object = 0, err = 0;
  if (g7mcjo(&handle, &object, &err) != 0) {
    show(err);
    return finish(err);
  }
  const Collect collect = options_for(comid);

  *updated = 1;
  if (collect.anything()) {
    const int one = 1;
    int active = 0, number = 0;
    err = 0;
    if (g7mcjn(&one, &one, &active, &number, &err) != 0) {
      show(err);
      return finish(err);
    }
    trace("JMDLOActive = " + std::to_string(active));
    axis_systems_keep();
    int swapped = 0;
    {
      CatiaErrorsQuiet quiet;
      const int zero = 0;
      err = 0;
      swapped = g7mswa(&one, &handle, &one, &zero, &err) == 0 && err == 0;
    }
    if (!swapped && collect.exit > 0) {
      // Without its model current the exit cannot judge it: not written.
      *updated = 0;
      const int code = err;
      show(code);
      current_model_back(active, 0);
      return finish(code);
    }
    if (swapped) {
      if (collect.exit > 0 && !exit_clears(description, error)) *updated = 0;
      if (*updated) {
        information_restart(comid);
        if (collect.weight > 0) weight_into(comid);
        information_into(comid, collect);
      }
      current_model_back(active, 0);
    } else {
      information_restart(comid);
    }
  } else {
    information_restart(comid);
  }
  if (!*updated) return finish(0);
  return finish(write_model(comid, ddname, title, description, object));
}
