// Loading the store's document tree into the CATIA session.
#include "dialogs/reading/assembly_load.h"

#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/field.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/drawings/drawing_frames.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/diagnostics.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/model_read.h"
#include "dialogs/module/model_write.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/reading/axis_model.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/member_list.h"
#include "store/storage.h"
#include "workbench/docdesc_catiaver.h"
#include "workbench/docdesc_list.h"
#include "workbench/docdesc_matrix.h"
#include "workbench/session_models.h"

namespace {

using dialog_internal::Timing;
using dialog_internal::trace;

constexpr const char *kMe = "DBRASS";
using dialog_fields::kDdWidth;
using dialog_fields::kIdWidth;
using dialog_fields::kModuleNameWidth;
using dialog_fields::kStatusWidth;
using dialog_fields::kTitleWidth;
constexpr int kObjectEntry = 4;
constexpr int kMaxReported = 5;
constexpr int kModel = 1;
constexpr int kRedrawActive = 1, kRedrawAll = 2;
// Lines written whatever the trace level.
constexpr int kAlways = -2147483647 - 1;
constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// A store id as the dialog fields carry it.
std::string field(const std::string &id) {
  return sys_field_padded(kIdWidth, id);
}

// The components of a document in list order, read in one pass.
std::vector<std::string> components_of(const std::string &doc) {
  return cst_member_list_split(cst_document_get(doc.c_str(), "doccoms"));
}

// The run of one load; every field starts afresh with the run.
class Load {
 public:
  void run();

 private:
  bool prepare();
  bool walk();
  bool document(const std::string &doc);
  bool component(const std::string &comid, const double *relation);
  void loaded(const std::string &comid, int swap, int type);
  bool move(const std::string &comid, int handle, int swap, const double *relation);
  void fail(const std::string &comid, int error);
  void remove_failed();
  bool frames();
  bool every_model();
  void active_model_only();
  void redraw(const char *where);
  void titles();
  void end();

  int error_ = 0;
  int failed_stack_ = 0;
  bool stack_made_ = false;
  int failed_count_ = 0;  // entries of the failed stack, counted by guspus
  int errors_[kMaxReported] = {};
  char descriptions_[kMaxReported][kTitleWidth];
  int reported_ = 0;
  int pending_ = 0;
  int read_mode_ = 0;
  int load_mode_ = 2;
  int image_ = 0;
  unsigned char swap_mode_ = 1, size_flag_ = 0;
  std::string root_;
  double relation_[12];  // absolute placement of the relation above the document
  std::vector<std::string> documents_;
  int swap_model_ = 0;
  int model_to_drop_ = 0;
  bool started_without_swap_ = false;
  bool active_found_ = false;
  bool pending_swap_ = false;
  int active_mark_ = 0;
  int fallback_ = 0;
  bool units_pending_ = true;
  bool customer_drawing_ = false;
};

void Load::run() {
  std::memset(descriptions_, ' ', sizeof descriptions_);
  const int entry = kIdWidth;
  if (gusini(&entry, &failed_stack_, &error_) == 0) {
    stack_made_ = true;
    if (prepare() && walk()) {
      remove_failed();
      if (frames()) titles();
    }
  }
  end();
}

// Root, document list, swap model and the first load mode; false ends the
// run.
bool Load::prepare() {
  if (cst_storage_rootdocdesc_f(&kIdWidth, edbglo.rootDocId) != 0) {
    error_ = MODMSG_NO_ROOT_DOCUMENT;
    return false;
  }
  root_ = sys_field_trimmed(kIdWidth, edbglo.rootDocId);
  cst_storage_read_modus_f(&read_mode_);
  int tmpaxis = 0;
  cst_conf_tmp_axis_opt_f(&tmpaxis);
  trace(45, kMe, " READMOD = " + std::to_string(read_mode_));
  docdesc_abs_matrix_set_all_f(&kIdWidth, edbglo.rootDocId);
  int handle = -1;
  const int count = docdesc_all_descid_get_f(&kIdWidth, edbglo.rootDocId, &handle);
  // One pass over the list; the ids stay here for the later walks.
  documents_.clear();
  for (int k = 0; k < count; ++k) {
    char doc[kIdWidth];
    if (docdesc_all_id_index_f(&handle, &k, &kIdWidth, doc) != 0 || lastcr(doc, kIdWidth) == 0)
      break;
    documents_.push_back(sys_field_trimmed(kIdWidth, doc));
  }
  if (handle >= 0) dyn_ele_free_f(&handle);
  if (static_cast<int>(documents_.size()) < count) documents_.push_back("");

  if (read_mode_ == 1) {
    cst_storage_model_to_drop_f(&model_to_drop_);
    if (cst_storage_swap_model_f(&swap_model_) != 0) {
      swap_model_ = 0;
      load_mode_ = 1;
      started_without_swap_ = true;
      trace(kAlways, kMe, "WARNING: No swap model found");
    } else {
      load_mode_ = 2;
    }
  } else {
    if (tmpaxis != 0) {
      creaxi();
      load_mode_ = 2;
    } else {
      load_mode_ = -1;
    }
    if (cst_storage_swap_model_f(&swap_model_) != 0) swap_model_ = 0;
  }
  trace(45, kMe, " IMODE = " + std::to_string(load_mode_));
  trace(45, kMe, " SWAP Model = " + std::to_string(swap_model_));
  trace(45, kMe, " DROP Model = " + std::to_string(model_to_drop_));

  error_ = 0;
  docdesc_catiaver_set_f(&swap_model_);
  cst_storage_mulpos_delete_f();
  swap_mode_ = 1;
  size_flag_ = 0;
  active_found_ = false;
  return true;
}

bool Load::walk() {
  std::memcpy(relation_, kIdentity, sizeof relation_);
  for (const std::string &doc : documents_)
    if (!document(doc)) return false;
  return true;
}

bool Load::document(const std::string &doc) {
  if (doc.empty()) {
    trace(kAlways, kMe, "no DescId found");
    error_ = MODMSG_UNREADABLE_ENTRY;
    return false;
  }
  if (doc != root_) {
    char higher[kIdWidth];
    const std::string id = field(doc);
    cst_document_docrel_higher_get_f(&kIdWidth, id.data(), &kIdWidth, higher);
    trace(45, kMe, " RELID = " + sys_field_trimmed(kIdWidth, higher));
    // A relation without a readable matrix has no absolute one either: its
    // document is not placed where the one walked before it was.
    std::memcpy(relation_, kIdentity, sizeof relation_);
    const std::string rel = sys_field_trimmed(kIdWidth, higher);
    const char *given = cst_docrel_matrix(rel.c_str());
    if (cst_docrel_abs_matrix_get_f(&kIdWidth, higher, relation_) != 0 && given && *given) {
      // A matrix the workbench sent that cannot be used: its models then
      // sit at the origin, and the user is told why. A relation sent
      // without one is placed at the origin by design.
      std::memcpy(relation_, kIdentity, sizeof relation_);
      const std::string line =
          sys_field_padded(kStatusWidth, sys_field_trimmed(kIdWidth, id.data()) +
                                             ": no placement, loaded at the origin");
      cst_storage_cmd_status_append_f(&kStatusWidth, line.data());
    }
    cst_storage_mulpos_opt_set_f(&kIdWidth, higher);
  }
  const std::vector<std::string> components = components_of(doc);
  trace(45, kMe, " count is: " + std::to_string(components.size()));
  for (const std::string &comid : components)
    if (!component(field(comid), doc == root_ ? kIdentity : relation_)) return false;
  return true;
}

bool Load::component(const std::string &comid, const double *relation) {
  if (!customer_drawing_ && cst_storage_cusdraw_get_f(&kIdWidth, comid.data()) == 1) {
    customer_drawing_ = true;
    trace(45, kMe, " CUSTOMDRAWS = 1");
  }
  int swap = 1, handle = 0;
  cst_docfile_swap_f(&kIdWidth, comid.data(), &swap);
  cst_docfile_jmdlo_f(&kIdWidth, comid.data(), &handle);
  if (handle > 0) {
    if (!move(comid, handle, swap, relation)) return false;
  } else {
    int ignored = 0;
    ddnset(comid.data(), &ignored);
    error_ = 0;
    const int type = cst_docfile_getmodeltype_f(&kIdWidth, comid.data());
    if (!active_found_ && swap == 1 && type == kModel) {
      cst_docfile_set_active_f(&kIdWidth, comid.data(), &active_mark_);
      pending_swap_ = true;
      started_without_swap_ = false;
      if (active_mark_ != 0) {
        if (load_mode_ != -1) load_mode_ = 1;
        image_ = 0;
      }
    }
    if (model_to_drop_ != 0 && load_mode_ == 1 && swap == 1) {
      const int one = 1;
      int current = 0, element = 0;
      if (g7mcjn(&one, &one, &current, &element, &error_) == 1) return false;
      error_ = 0;
      if (current == model_to_drop_) {
        started_without_swap_ = false;
        model_to_drop_ = 0;
        cst_storage_model_to_drop_set_f(&model_to_drop_);
        load_mode_ = 3;
      }
    }
    trace(45, kMe, " IMODE = " + std::to_string(load_mode_));
    int error = 0;
    comrea(comid.data(), &load_mode_, &image_, relation, &swap_mode_, &size_flag_, &error);
    trace(45, kMe, " COMREA IER = " + std::to_string(error));
    if (error != 0) {
      fail(comid, error);
    } else {
      loaded(comid, swap, type);
    }
  }
  if (active_found_)
    load_mode_ = 2;
  else
    load_mode_ = started_without_swap_ ? 1 : 2;
  return true;
}

// A model that was read: units, swap, active and fallback model.
void Load::loaded(const std::string &comid, int swap, int type) {
  if (units_pending_) {
    docdesc_all_unit_set_f();
    units_pending_ = false;
  }
  image_ = 0;
  int handle = 0;
  cst_docfile_jmdlo_f(&kIdWidth, comid.data(), &handle);
  if (swap_model_ == 0 && pending_swap_) {
    cst_storage_swap_model_set_f(&handle);
    swap_model_ = handle;
    pending_swap_ = false;
  }
  if (active_mark_ != 0 && !active_found_) {
    active_found_ = true;
    active_mark_ = 0;
    cst_storage_active_model_set_f(&handle);
  }
  if (fallback_ == 0 && swap == 1 && type == kModel) fallback_ = handle;
}

// A model still loaded from before: swap and active model, then moved to
// its place in the new tree. False when CATIA fails.
bool Load::move(const std::string &comid, int handle, int swap, const double *relation) {
  if (!active_found_ && swap == 1) {
    if (swap_model_ == 0) cst_storage_swap_model_set_f(&handle);
    cst_docfile_set_active_f(&kIdWidth, comid.data(), &active_mark_);
    if (active_mark_ != 0) {
      cst_storage_active_model_set_f(&handle);
      active_found_ = true;
    }
  }
  double own[12], placement[12];
  std::memcpy(own, kIdentity, sizeof own);
  if (cst_docfile_matrix_get_f(&kIdWidth, comid.data(), own) != 0)
    std::memcpy(own, kIdentity, sizeof own);
  gumat4(own, relation, placement);

  const int one = 1, mode = 2;
  int current = 0, element = 0, object = 0;
  if (g7mcjn(&one, &one, &current, &element, &error_) == 1) return false;
  if (g7mmov(&handle, &current, placement, &mode, &error_) == 1) return false;
  if (g7mcjo(&handle, &object, &error_) == 1) return false;
  cst_docfile_jobj_set_f(&kIdWidth, comid.data(), &object);
  error_ = 0;
  return true;
}

// A model that could not be read: its table entry, its stack entry and its
// status line.
void Load::fail(const std::string &comid, int error) {
  char description[kTitleWidth];
  cst_docfile_desc_f(&kIdWidth, comid.data(), &kTitleWidth, description);
  if (reported_ < kMaxReported) {
    pending_ = MODMSG_MODELS_NOT_LOADED;
    errors_[reported_] = error;
    std::memcpy(descriptions_[reported_], description, kTitleWidth);
    ++reported_;
    trace(45, kMe, " COMREA IERARR(K) = " + std::to_string(error));
  }
  int ignored = 0;
  guspus(&failed_stack_, &kIdWidth, comid.data(), &failed_count_, &ignored);
  const std::string line = dialog_internal::failed_model_line(error, description);
  cst_storage_cmd_status_append_f(&kStatusWidth, line.data());
}

void Load::remove_failed() {
  // Taken out together: one component at a time would rewrite a large
  // document's component list once per failed component.
  std::vector<std::string> failed;
  for (;;) {
    char comid[kIdWidth];
    int end = 0, error = 0;
    if (guspop(&failed_stack_, comid, &end, &error) == 1 || end != 0) break;
    failed.push_back(cst_field_id(&kIdWidth, comid));
  }
  cst_docfile_remove_many(failed);
  int active = 0;
  if (cst_storage_active_model_f(&active) == 1 && fallback_ != 0)
    cst_storage_active_model_set_f(&fallback_);
}

// False when the frame pass could not make its stack: the run ends there.
bool Load::frames() {
  cst_conf_module_name_opt_f(&kModuleNameWidth, edbglo.module_name);
  if (dialog_internal::module_name_is("VYX_GII")) return true;
  int redraw = 0;
  cst_conf_framedefredraw_opt_f(&redraw);
  if (redraw == kRedrawAll || customer_drawing_) return every_model();
  if (redraw == kRedrawActive) active_model_only();
  return true;
}

// The frames of the current model; an error is shown at once and the load
// goes on.
void Load::redraw(const char *where) {
  int error = 0;
  unsigned char detected = 0;
  strfrm(&error, &detected);
  trace(45, kMe, std::string(" STRFRM ") + where + " IER = " + std::to_string(error));
  if (error != 0) dialog_internal::show(error);
}

// Every changeable, swappable model of the tree once (by its model object),
// those whose component asks for it by "QEL_DRAWING" or all of them.
bool Load::every_model() {
  int objects = 0;
  const int entry = kObjectEntry;
  if (gusini(&entry, &objects, &error_) == 1) return false;
  int redraw_option = 0;
  cst_conf_framedefredraw_opt_f(&redraw_option);
  // strfrm records each model it works on as the store's active model: the
  // one the load chose is put back at the end.
  int active = 0;
  cst_storage_active_model_f(&active);
  // Kept beside the CATIA stack: searching the stack for every component
  // would cost the tree's size each time.
  std::unordered_set<int> visited;
  int pushed = 0;
  for (const std::string &doc : documents_) {
    for (const std::string &id : components_of(doc)) {
      const std::string comid = field(id);
      int object = 0;
      cst_docfile_jobj_f(&kIdWidth, comid.data(), &object);
      if (!visited.insert(object).second) continue;
      int ignored = 0;
      guspus(&objects, &kObjectEntry, &object, &pushed, &ignored);
      const int answer = cst_storage_cusdraw_get_f(&kIdWidth, comid.data());
      int changeable = 0, swap = 1;
      cst_docfile_changeable_f(&kIdWidth, comid.data(), &changeable);
      cst_docfile_swap_f(&kIdWidth, comid.data(), &swap);
      if (answer == 0 || changeable == 0 || swap == 0) continue;
      if (answer != 1 && redraw_option != kRedrawAll) continue;
      int handle = 0;
      cst_docfile_jmdlo_f(&kIdWidth, comid.data(), &handle);
      if (handle == 0) continue;
      const int one = 1, zero = 0;
      int swapped = 1;
      catia_quietly([&] { g7mswa(&one, &handle, &zero, &zero, &swapped); });
      if (swapped == 0) redraw(sys_field_trimmed(kIdWidth, comid.data()).c_str());
    }
  }
  int ignored = 0;
  catia_quietly([&] { gusend(&objects, &ignored); });
  cst_storage_active_model_set_f(&active);
  const int one = 1, zero = 0;
  catia_quietly([&] { g7mswa(&one, &active, &zero, &zero, &ignored); });
  error_ = 0;
  return true;
}

void Load::active_model_only() {
  int active = 0, swapped = 1;
  cst_storage_active_model_f(&active);
  const int one = 1, zero = 0;
  catia_quietly([&] { g7mswa(&one, &active, &zero, &zero, &swapped); });
  if (swapped == 0) {
    char descid[kIdWidth], comid[kIdWidth];
    std::memset(descid, ' ', sizeof descid);
    std::memset(comid, ' ', sizeof comid);
    int handle = 0, ier = 0;
    aktmod(descid, comid, &handle, &ier);
    if (cst_storage_cusdraw_get_f(&kIdWidth, comid) != 0) redraw("ACTIVE");
  }
  error_ = 0;
}

void Load::titles() {
  for (const std::string &doc : documents_) {
    for (const std::string &id : components_of(doc)) {
      const std::string comid = field(id);
      char ddname[kDdWidth], title[kTitleWidth];
      cst_docfile_ddname_f(&kIdWidth, comid.data(), &kDdWidth, ddname);
      cst_docfile_desc_f(&kIdWidth, comid.data(), &kTitleWidth, title);
      trace(45, kMe, " DDNAME= " + sys_field_trimmed(kDdWidth, ddname));
      trace(45, kMe, " TITLE = " + sys_field_trimmed(kTitleWidth, title));
      int error = 0;
      modren2(ddname, title, comid.data(), &error);
    }
  }
  storwr(&error_);
  if (pending_ != 0) return;
  int refresh = 0;
  cst_conf_refresh_opt_f(&refresh);
  if (refresh > 0) {
    // The refresh's own word: a write-back that failed stays the result.
    const int one = 1, zero = 0;
    int ignored = 0;
    catia_quietly([&] { gicwwf(&one, &zero, &ignored); });
  }
  if (error_ == 0) error_ = MODMSG_ASSEMBLY_LOADED;
}

void Load::end() {
  if (pending_ != 0) {
    error_ = MODMSG_MODELS_NOT_LOADED;
    const int none = 0, count = kMaxReported, width = kTitleWidth;
    vgiler(&error_, &count, errors_, &none, nullptr, &count, &descriptions_[0][0], &width);
  }
  dialog_internal::show(error_);
  if (stack_made_) {
    int ignored = 0;
    catia_quietly([&] { gusend(&failed_stack_, &ignored); });
  }
  trace(45, kMe, "END IER= " + std::to_string(error_));
}

}  // namespace

int dbrass() {
  if (edbglo.read_failed != 0) {
    // The request of this READ failed and said so: the store still holds
    // the previous tree, which is not to be loaded again.
    edbglo.read_failed = 0;
    trace(45, kMe, "START: request failed, nothing to load");
    return 0;
  }
  Timing whole("DBRASS ");
  whole.mark();
  trace(45, kMe, "START");
  Load load;
  load.run();
  whole.mark();
  return 0;
}
