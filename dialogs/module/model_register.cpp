// Bringing the session store in line with the CATIA session's models.
#include "dialogs/module/model_register.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/field.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/declarations.h"
#include "dialogs/module/diagnostics.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/model_read.h"
#include "dialogs/module/model_write.h"
#include "dialogs/module/module_messages.h"
#include "store/catu.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/fieldutil.h"
#include "store/jobj.h"
#include "store/storage.h"
#include "store/storage_added_id.h"
#include "workbench/docdesc.h"
#include "workbench/docdesc_free_models_list.h"
#include "workbench/docdesc_jmdlo_list.h"
#include "workbench/docdesc_list.h"
#include "workbench/docdesc_matrix.h"
#include "workbench/session_models.h"
#include "workbench/storage_helpers.h"

namespace {

using dialog_internal::show;
using dialog_internal::trace;

using dialog_fields::kDdWidth;
using dialog_fields::kDeclWidth;
using dialog_fields::kDirWidth;
using dialog_fields::kDlWidth;
using dialog_fields::kIdWidth;
using dialog_fields::kLocationWidth;
using dialog_fields::kTitleWidth;
constexpr int kEntry = 4;
// Lines written whatever the trace level.
constexpr int kAlways = -2147483647 - 1;

// The stacks of the walk, freed on every way out of it.
class Stacks {
 public:
  // Frees every stack still recorded, ignoring CATIA's answer, so each early return in walk leaves
  // no stack open; a stack already ended through end is no longer listed and is not freed twice.
  ~Stacks() {
    for (int stack : open_) {
      int ignored = 0;
      gusend(&stack, &ignored);
    }
  }
  void opened(int stack) { open_.push_back(stack); }
  // Frees the stack; 1 when CATIA refused.
  int end(int stack, int *error) {
    for (size_t i = 0; i < open_.size(); ++i) {
      if (open_[i] != stack) continue;
      open_.erase(open_.begin() + static_cast<long>(i));
      break;
    }
    return gusend(&stack, error) != 0 || *error != 0;
  }

 private:
  std::vector<int> open_;
};

// The walk over the session's model objects and their models. 0, or the
// CATIA code that stopped it.
int walk(int normpart, int merge, int swap, bool *swap_met) {
  // Declared before the first stack is opened, so every return below frees what was opened up to
  // that point.
  Stacks stacks;
  int objects = 0, count = 0, err = 0;
  // A call that fails without setting err still yields 1, so the caller always sees a nonzero code
  // for a stopped walk.
  if (g7mlso(&objects, &count, &err) != 0) return err != 0 ? err : 1;
  stacks.opened(objects);
  trace(45, "NMOFND", "LGSTK=" + std::to_string(count));
  // Stack entries are read by 1-based index, from 1 to count inclusive.
  for (int i = 1; i <= count; ++i) {
    int object = 0;
    if (gusrea(&objects, &i, &kEntry, &object, &err) != 0) return err != 0 ? err : 1;
    int models = 0, mcount = 0;
    g7mlom(&object, &models, &mcount, &err);
    if (err != 0) return err;
    stacks.opened(models);
    trace(45, "NMOFND", "JOBJ=" + std::to_string(object));
    for (int j = 1; j <= mcount; ++j) {
      int handle = 0;
      if (gusrea(&models, &j, &kEntry, &handle, &err) != 0) return err != 0 ? err : 1;
      // Records that the store's swap model is still loaded; nmofnd resets the swap model to 0
      // only when no model of any object matched it.
      if (handle == swap) *swap_met = true;
      int active = 0;
      char comid[CST_ID_BUFLEN] = "";
      // found is nonzero when a component of the store holds this handle, per the list nmofnd
      // builds before the walk; active and comid then come from that entry.
      const int found = docdesc_search_jmdlo_in_list(handle, &active, comid);
      trace(45, "NMOFND",
            "JMDLO=" + std::to_string(handle) + " IEXIO =" + std::to_string(found) +
                " COMID =" + comid + " WASACT=" + std::to_string(active));
      int ignored = 0;
      // A model that is unknown, option normpart above 0 and not on the free-models list is
      // registered. regmdl shows its own errors, and its result is ignored here, so one failing
      // model does not stop the walk over the rest.
      if (!found && normpart > 0) {
        int listed = 0;
        docdesc_free_models_list_find_f(&handle, &listed);
        if (!listed) regmdl(&object, &handle, &ignored);
      } else if (found && active && merge > 0) {
        const std::string id = sys_field_padded(kIdWidth, comid),
                          dd = sys_field_padded(kDdWidth, "");
        char description[kTitleWidth];
        cst_docfile_desc_f(&kIdWidth, id.data(), &kTitleWidth, description);
        modren2(dd.data(), description, id.data(), &ignored);
      }
    }
    // Each object's model stack is freed before the next object's stack is opened.
    if (stacks.end(models, &err)) return err != 0 ? err : 1;
  }
  if (stacks.end(objects, &err)) return err != 0 ? err : 1;
  return 0;
}

// What regmdl knows of the model for the entries it makes.
struct Registered {
  // The char arrays are blank-padded fixed-width fields that CATIA fills; location is built from
  // them in register_model.
  int object = 0, handle = 0;
  char ddname[kDdWidth];
  char title[kTitleWidth];
  char dataset[kDirWidth];
  char dlname[kDlWidth];
  std::string location;
};

std::string id_of(const char *field) {
  return sys_field_trimmed(kIdWidth, field);
}

// The names every occurrence's component carries.
void name_component(const std::string &com, const Registered &m) {
  cst_docfile_changeable_set(com.c_str(), 1);
  cst_docfile_exlocation_set(com.c_str(), m.location.c_str());
  cst_docfile_desc_set(com.c_str(), sys_field_trimmed(kTitleWidth, m.title).c_str());
  cst_docfile_ddname_set(com.c_str(), sys_field_trimmed(kDdWidth, m.ddname).c_str());
  cst_docfile_dlname_set(com.c_str(), sys_field_trimmed(kDlWidth, m.dlname).c_str());
}

struct Entries {
  std::string relation, document, component;
};

// New entries below the document; false when they could not be made.
bool insert_below(const char *docid, Entries *made) {
  char rel[kIdWidth], doc[kIdWidth], com[kIdWidth];
  int err = 0;
  docdesc_model_ins_below_part_f(&kIdWidth, docid, rel, doc, com, &err);
  if (err != 0) return false;
  *made = {id_of(rel), id_of(doc), id_of(com)};
  return true;
}

// regmdl's road up to its error end: 0, or the error to show. *quiet is
// set for the ends that show nothing (the error is then regmdl's).
int register_model(Registered &m, bool *quiet, int *list) {
  const char *me = "REGMDL";
  const int one = 1, zero = 0;
  int error = 0, overlay = 0, handle = m.handle;
  // The overlay found here is what gionam reads the DD name and title from.
  if (g7mcjn(&one, &zero, &handle, &overlay, &error) != 0) return error != 0 ? error : 1;

  int unused = 0, err = 0;
  catia_quietly([&] { gionam(&one, &overlay, m.ddname, m.title, &unused, &err); });
  *quiet = true;
  if (err != 0) return 0;  // a model without a name is not registered
  trace(45, me,
        "TITLE      =" + sys_field_trimmed(kTitleWidth, m.title) +
            " LASTAXMOD  =" + sys_field_trimmed(kTitleWidth, edbglo.tmp_axis_name));
  // The whole padded field is compared, so "TMPAXIS" matches only when the rest of the field is
  // blanks, as it is in edbglo.
  if (std::memcmp(m.title, edbglo.tmp_axis_name, kTitleWidth) == 0) return 0;
  *quiet = false;

  char field[kDdWidth];
  if (gifdsn("MODEL   ", m.ddname, m.dataset, field, &error) != 0) return error != 0 ? error : 1;
  {
    // The DL name only: the data set stays as CATIA gave it.
    char directory[kDirWidth];
    // dlncds gets a copy, so m.dataset keeps the exact data set that gifdsn returned.
    std::memcpy(directory, m.dataset, kDirWidth);
    const std::string decl = sys_field_padded(kDeclWidth, "CATIA.MODEL");
    dlncds(directory, m.dlname, decl.data(), &err);
  }
  std::string file = sys_field_padded(kTitleWidth, sys_field_trimmed(kTitleWidth, m.title));
  catu_title_to_filename_f(&kTitleWidth, file.data());
  // For example, data set "/m" with a title converted to file name F gives "/m/F.model"; that
  // result then passes through a field of kLocationWidth.
  m.location = sys_field_trimmed(kDirWidth, m.dataset) + "/" +
               sys_field_trimmed(kTitleWidth, file.data()) + ".model";
  m.location =
      sys_field_trimmed(kLocationWidth, sys_field_padded(kLocationWidth, m.location).data());
  trace(45, me,
        "DDNAME=" + sys_field_trimmed(kDdWidth, m.ddname) +
            " DSNAME=" + sys_field_trimmed(kDirWidth, m.dataset) +
            " DLNAME=" + sys_field_trimmed(kDlWidth, m.dlname));

  double placement[12];
  // Per the tests, the last three of the twelve values hold the model's shift.
  if (g7mmat(&handle, placement, &error) != 0) return error != 0 ? error : 1;
  if (ctest.trace_level >= 45) {
    std::string line = "XMAT after G7MMAT=";
    char number[32];
    for (double v : placement) {
      std::snprintf(number, sizeof number, " %g", v);
      line += number;
    }
    trace(45, me, line);
  }
  trace(45, me, "EXLOC=" + m.location);

  char workplane[CST_ID_BUFLEN];
  // With no workplane, the result is 1 with quiet set, so no message is shown.
  if (!cst_storage_workplane(workplane)) {
    *quiet = true;
    return 1;
  }
  const std::string wp = sys_field_padded(kIdWidth, workplane);
  Entries first;
  if (!insert_below(wp.data(), &first)) return MODMSG_NO_MODEL_ENTRY;
  // The first entries are marked as added, and each one refers to itself.
  cst_storage_added_id_set(first.relation.c_str());
  cst_storage_added_id_set(first.document.c_str());
  cst_storage_added_id_set(first.component.c_str());
  cst_docrel_nha_id_set(first.relation.c_str(), first.relation.c_str());
  cst_document_set(first.document.c_str(), "edesc_id", first.document.c_str());
  cst_docfile_id_set(first.component.c_str(), first.component.c_str());
  // The absolute placement goes on the relation above the document.
  const std::string doc_field = sys_field_padded(kIdWidth, first.document);
  const std::string rel_field = sys_field_padded(kIdWidth, first.relation);
  // The session placement is set as the document's absolute matrix, and the relation's relative
  // matrix is derived from it.
  docdesc_abs_matrix_set_f(&kIdWidth, doc_field.data(), placement);
  docdesc_matrix_calc_by_abs_f(&kIdWidth, rel_field.data());
  cst_docfile_jmdlo_set(first.component.c_str(), m.handle);
  cst_docfile_jobj_set(first.component.c_str(), m.object);
  cst_jobj_jmdlo_append(m.object, first.component.c_str());
  name_component(first.component, m);

  // The workplane's part's documents go into *list, which regmdl frees. With none, or a single
  // occurrence, nothing is read again.
  const int documents = docdesc_partlist_cr_by_edsc_f(&kIdWidth, wp.data(), list);
  trace(45, me, "DOCCOU=" + std::to_string(documents));
  if (documents <= 0) return 0;

  const std::string com_field = sys_field_padded(kIdWidth, first.component);
  int swap = 0, numovl = 0, jmdlo = 0, jobj = 0;
  wasact(com_field.data(), &swap, &numovl, &jmdlo, &jobj, &err);
  // The read is told the model is swapped in unless wasact reports swap as -1.
  const unsigned char swap_mode = swap != -1 ? 1 : 0;
  double relative[12];
  // Each further relation gets this same relative matrix. For example, relative shift 1 below
  // occurrences at 100 and 200 gives absolute shifts 101 and 201.
  cst_docrel_D12matrix_get(first.relation.c_str(), relative);
  int read_mode = 2;
  const int image = 0;
  unsigned char size_flag = 0;

  for (int i = 0; i < documents; ++i) {
    char doc[kIdWidth];
    // An id that cannot be taken from the list stops registration whatever the trace level;
    // entries made before this point stay.
    if (docdesc_all_id_index_f(list, &i, &kIdWidth, doc) != 0 || lastcr(doc, kIdWidth) == 0) {
      trace(kAlways, me, "no DescId found");
      return MODMSG_UNREADABLE_ENTRY;
    }
    // The workplane document already holds the first entries.
    if (id_of(doc) == workplane) continue;
    Entries more;
    if (!insert_below(doc, &more)) return MODMSG_NO_MODEL_ENTRY;
    cst_docrel_nha_id_set(more.relation.c_str(), first.relation.c_str());
    cst_document_set(more.document.c_str(), "edesc_id", first.document.c_str());
    cst_docfile_id_set(more.component.c_str(), first.component.c_str());
    cst_docrel_D12matrix_set(more.relation.c_str(), relative);
    const std::string more_rel = sys_field_padded(kIdWidth, more.relation);
    docdesc_abs_matrix_calc_f(&kIdWidth, more_rel.data());
    name_component(more.component, m);
    double absolute[12];
    cst_docrel_D12abs_matrix_get(more.relation.c_str(), absolute);
    const std::string more_com = sys_field_padded(kIdWidth, more.component);
    // The model is read again below this occurrence at its absolute matrix. On a read error the
    // half-made entries stay, holding no model, and a later walk removes them.
    comrea(more_com.data(), &read_mode, &image, absolute, &swap_mode, &size_flag, &error);
    if (error != 0) return error;
  }
  return 0;
}

}  // namespace

int nmofnd(int *error) {
  *error = 0;
  trace(45, "NMOFND", "START");
  // The list of loaded models and the free-models list are made before the walk, because walk
  // looks up every handle in both.
  storage_virual_root_create();
  const int merge = cst_conf_merge_support_opt();
  const int normpart = cst_conf_normpart_support_opt();
  trace(45, "NMOFND", "INORMP=" + std::to_string(normpart));
  int swap = 0;
  cst_storage_swap_model(&swap);
  docdesc_jmdlo_list_create();
  docdesc_free_models_list_refresh();

  bool swap_met = false;
  *error = walk(normpart, merge, swap, &swap_met);
  // On a failed walk, the swap model and unused components are left alone, and only CATIA's code
  // is shown.
  if (*error != 0) {
    show(*error);
  } else {
    if (!swap_met) cst_storage_swap_model_set(0);
    docdesc_delete_unused_comps();
  }
  // The loaded-model list is removed on both outcomes; the result is always 0, and the outcome is
  // reported only through *error.
  docdesc_jmdlo_list_rm();
  trace(45, "NMOFND", "END IER=" + std::to_string(*error));
  return 0;
}

int regmdl(const int *object, const int *handle, int *error) {
  trace(45, "REGMDL", "JOBJ=" + std::to_string(*object) + " JMDLO=" + std::to_string(*handle));
  Registered m;
  m.object = *object;
  m.handle = *handle;
  // The fields start as blanks, so trimming and comparing them work even when CATIA fills nothing.
  std::memset(m.ddname, ' ', sizeof m.ddname);
  std::memset(m.title, ' ', sizeof m.title);
  std::memset(m.dataset, ' ', sizeof m.dataset);
  std::memset(m.dlname, ' ', sizeof m.dlname);
  bool quiet = false;
  // -1 means no document list was made, so the free below is skipped.
  int list = -1;
  *error = register_model(m, &quiet, &list);
  if (*error != 0 && !quiet) {
    // This error is shown with two texts: the title, and the trimmed data set padded to the
    // title's width.
    if (*error == MODMSG_MODEL_NOT_READABLE) {
      char texts[2][kTitleWidth];
      std::memcpy(texts[0], m.title, kTitleWidth);
      const std::string dataset =
          sys_field_padded(kTitleWidth, sys_field_trimmed(kDirWidth, m.dataset));
      std::memcpy(texts[1], dataset.data(), kTitleWidth);
      const int zero = 0, two = 2;
      vgiler(error, &zero, nullptr, &zero, nullptr, &two, &texts[0][0], &kTitleWidth);
    }
    show(*error);
  }
  if (list >= 0) dyn_ele_free_f(&list);
  trace(45, "REGMDL", "END IER=" + std::to_string(*error));
  return 0;
}
