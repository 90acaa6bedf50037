// DOCUMENT > MULT CRE: the panel's routines and the creation.
#include "dialogs/writing/multi_create.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/field.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/info/info_record.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/help.h"
#include "dialogs/module/model_register.h"
#include "dialogs/module/model_write.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/module/status_panel.h"
#include "dialogs/writing/current_model.h"
#include "dialogs/writing/update_panel.h"
#include "store/catu.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/fieldutil.h"
#include "store/member_list.h"
#include "store/model_info.h"
#include "store/storage.h"
#include "userexit/userexit.h"
#include "workbench/ctest.h"
#include "workbench/edb.h"
#include "workbench/storage_helpers.h"

namespace {

using dialog_internal::message_field;
using dialog_internal::message_line;
using dialog_internal::show;
using dialog_internal::trace;

using dialog_fields::kChoiceWidth;
using dialog_fields::kDdWidth;
using dialog_fields::kIdWidth;
using dialog_fields::kLocationWidth;
using dialog_fields::kMessageWidth;
using dialog_fields::kTitleWidth;
constexpr int kExchangeWidth = 88;
constexpr int kLineWidth = 120;
constexpr int kEntryLength = 4;  // a model object on the selection stack
constexpr int kOne = 1, kTwo = 2;

constexpr int kNoModelsMessage = 94, kRefusedMessage = 102, kNotUpdatedMessage = 101;

// The numbers of the selected rows, the list column and the index column.
struct Lists {
  int selected = 0, partlist = 0, stoidlst = 0;
};

// The ids of the three lists; false when CATIA does not know one (*error
// then holds its code).
bool ids_of(Lists *l, int *error) {
  return gmiqid("SELECTED", &l->selected, error) == 0 &&
         gmiqid("PARTLIST", &l->partlist, error) == 0 &&
         gmiqid("STOIDLST", &l->stoidlst, error) == 0;
}

// An integer into a list's value (kind 2).
bool put_key(int id, int value, int *error) {
  int work1 = 0, work2 = 0;
  const std::string text = sys_field_padded(kTitleWidth, "");
  return gmokey(&id, &kOne, &kTwo, &value, &work1, &work2, text.data(), error, &kOne) == 0;
}

// The integer at a list's pointer.
bool key_at(int id, int *value, int *error) {
  int length = 0, work = 0;
  char text[kTitleWidth];
  std::memset(text, ' ', sizeof text);
  return gmikey(&id, &kOne, &kTwo, value, &length, &work, text, error, &kOne) == 0;
}

// A command's choice beginning "YES" reset and the command taken down.
bool choice_reset(const char *name, int *error) {
  int id = 0, index = 0;
  char choice[kChoiceWidth];
  std::memset(choice, ' ', sizeof choice);
  if (gmiqid(name, &id, error) != 0 || gmikch(&id, &kOne, &index, choice, error) != 0) return false;
  if (std::memcmp(choice, "YES", 3) != 0) return true;
  return gmoraz(&id, error) == 0 && gmomdr(&id, error) == 0;
}

// The pressed command released and its choice reset.
bool release(const char *name, int *error) {
  return hmkhlt(name, error) == 0 && choice_reset(name, error);
}

// The panel shown and its list highlighted.
bool panel_shown(const Lists &l, int *error) {
  updpan();
  char name[kDdWidth];
  return gminam(&l.partlist, name, error) == 0 && hmkhlt(name, error) == 0;
}

// Every entry of the selection stack popped; false when CATIA fails (*error
// then holds its code).
bool selection_emptied(int *error) {
  for (;;) {
    int entry = 0, end = 0;
    *error = 0;
    if (guspop(&edbupd.upd_select_stack, &entry, &end, error) != 0 || *error != 0) return false;
    if (end != 0) return true;
  }
}

// Pieces appended after the last non-blank, cut where the line ends.
void status_line(std::string line, const std::string &piece1, const std::string &piece2) {
  int overflow = 0;
  for (const std::string &piece : {piece1, piece2})
    strapp(line.data(), piece.data(), &overflow, kLineWidth, static_cast<int>(piece.size()));
  cst_storage_cmd_status_append_f(&kLineWidth, line.data());
}

// The module error number for the request's result.
int shown_for(int result) {
  switch (result) {
    case 0:
      return MODMSG_MULTI_CREATE_DONE;
    case 1:
      return MODMSG_WORKBENCH_CANCELLED;
    case 3:
      return MODMSG_NO_CONNECTION;
    default:  // 11, a warning (12), and "exists" (10): nothing was added
      return MODMSG_WORKBENCH_FAILED;
  }
}

// The options that decide how a model is described.
struct Options {
  int exit = 0;  // the customer create exit is asked
  int weight = 0, descriptors = 0, comments = 0, bbox = 0;

  static Options read() {
    Options o;
    int newupd = 0, custom = 0;
    cst_conf_update_opt_f(&newupd);
    cst_conf_cusupd_support_opt_f(&custom);
    o.exit = newupd != 0 && custom > 0 && custom != 2 ? 1 : 0;
    cst_conf_smdweight_support_opt_f(&o.weight);
    cst_conf_info_elemlist_f(&o.descriptors);
    cst_conf_comment_support_opt_f(&o.comments);
    cst_conf_bbox_support_opt_f(&o.bbox);
    return o;
  }
  bool make_current() const {
    return exit > 0 || weight > 0 || comments > 0 || descriptors > 0 || bbox == 1 || bbox == 3;
  }
};

// One SAVE. Each step answers false when a CATIA routine's error ends the
// run; error_ then holds its code.
class Creation {
 public:
  void run() {
    if (!prepare()) return end_with(error_);
    set_aside();
    for (int k = 1; k <= selected_; ++k)
      if (!row(k)) return end_with(error_);
    statli();
    request();
    finish();
  }

 private:
  Lists lists_;
  int error_ = 0;
  int rows_ = 0, selected_ = 0;
  char ddname_[kDdWidth];
  char exchange_[kExchangeWidth];
  std::unordered_map<int, int> row_of_;  // model object -> first offered row
  std::set<std::string> files_;          // the file names written so far
  std::vector<std::string> paths_;       // the model files written, whole paths
  bool aside_ = false;                   // the working store is current
  bool asked_ = false;                   // the customer exit was called
  int taken_ = 0;
  int result_ = 0;

  void trace_line(const std::string &text) { trace(45, "MUCROK", text); }

  bool prepare() {
    int pointer = 0;
    if (!ids_of(&lists_, &error_) || gmiptr(&lists_.partlist, &pointer, &rows_, &error_) != 0 ||
        hmkhlt("SAVE    ", &error_) != 0)
      return false;
    int bbox = 0;
    cst_conf_bbox_support_opt_f(&bbox);
    if (bbox >= 2) {
      int check = 0, value = 0;
      if (gmiqid("BBOXCHK ", &check, &error_) != 0 || gmiqva(&check, &value, &error_) != 0)
        return false;
      bbox = value == 1 ? 3 : 2;
      cst_conf_bbox_support_opt_set_f(&bbox);
    }
    const int hidden = 0;
    if (!choice_reset("SAVE    ", &error_) || hmkobv("PANEL   ", &hidden, &error_) != 0)
      return false;
    std::memset(ddname_, ' ', sizeof ddname_);
    std::memset(exchange_, ' ', sizeof exchange_);
    cst_conf_exmap_ddname_f(&kDdWidth, ddname_);
    cst_conf_edbexmap_opt_f(&kExchangeWidth, exchange_);
    if (gmiptr(&lists_.selected, &pointer, &selected_, &error_) != 0) return false;
    trace_line("SELECTED = " + std::to_string(selected_));
    return map_rows();
  }

  // The first offered row of each model object, read once: a selected
  // row's title is then found without walking the list again.
  bool map_rows() {
    for (int j = 1; j <= rows_; ++j) {
      if (gmoptr(&lists_.stoidlst, &j, &error_) != 0) return false;
      int object = 0, unread = 0;
      bool read = false;
      {
        CatiaErrorsQuiet quiet;
        read = key_at(lists_.stoidlst, &object, &unread) && unread == 0;
      }
      // A row whose object CATIA cannot give is no row to create.
      if (read) row_of_.emplace(object, j);
    }
    return true;
  }

  void set_aside() {
    cst_storage_cmd_status_rm();
    cst_storage_backup();
    cst_storage_clear();
    aside_ = true;
    taken_ = 0;
  }

  // The session store current again, when the working one still is.
  void session_back() {
    if (!aside_) return;
    cst_storage_reset();
    aside_ = false;
  }

  bool row(int k) {
    int value = 0;
    if (gmoptr(&lists_.selected, &k, &error_) != 0 ||
        gmiqva(&lists_.selected, &value, &error_) != 0)
      return false;
    if (value <= 0) return true;
    int object = 0, unread = 0;
    bool read = false;
    {
      CatiaErrorsQuiet quiet;
      read = key_at(lists_.selected, &object, &unread) && unread == 0;
    }
    if (!read) {
      trace_line("ROW " + std::to_string(k) + " NOT READ, IER = " + std::to_string(unread));
      return true;
    }
    auto found = row_of_.find(object);
    if (found == row_of_.end()) return true;
    int j = found->second, index = 0;
    char title[kTitleWidth];
    std::memset(title, ' ', sizeof title);
    if (gmoptr(&lists_.partlist, &j, &error_) != 0 ||
        gmikch(&lists_.partlist, &kOne, &index, title, &error_) != 0)
      return false;
    trace_line("TITLE = " + sys_field_trimmed(kTitleWidth, title));
    trace_line("JOBJ = " + std::to_string(object));

    char file[kTitleWidth];
    std::memcpy(file, title, sizeof file);
    catu_title_to_filename_f(&kTitleWidth, file);
    const std::string name = sys_field_trimmed(kTitleWidth, file);
    if (files_.count(name) != 0) {
      // Its write would replace the file of the model before, which the
      // other component names as well.
      status_line(sys_field_padded(kLineWidth, "Same file name as a model before."), " Not Created",
                  " :" + sys_field_trimmed(kTitleWidth, title));
      return true;
    }
    if (file_taken(name)) {
      // The write would replace a file that is there already: another
      // component's model ("W-COVER.model"), which the move after the
      // request would then overwrite again. A link is no file: the write
      // removes it first.
      status_line(sys_field_padded(kLineWidth, "Model file exists already."), " Not Created",
                  " :" + sys_field_trimmed(kTitleWidth, title));
      return true;
    }

    char info[kIdWidth];
    std::memset(info, ' ', sizeof info);
    cst_model_info_create_f(&kIdWidth, info);
    cst_storage_cusinfo_infoid_set_f(info, &kIdWidth);
    const Options options = Options::read();
    if (options.make_current()) {
      bool go_on = true;
      if (!described(object, title, info, options, &go_on)) return false;
      if (!go_on) return true;
    }
    return written(object, title, file, info);
  }

  // Whether the exchange directory holds an entry of the model file's name
  // other than a symbolic link.
  bool file_taken(const std::string &name) const {
    const std::string path = sys_field_trimmed(kExchangeWidth, exchange_) + "/" + name + ".model";
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode);
  }

  // The model current, described and asked about; *go_on false when it is
  // not to be written.
  bool described(int object, const char *title, const char *info, const Options &options,
                 bool *go_on) {
    int previous = 0, number = 0;
    if (g7mcjn(&kOne, &kOne, &previous, &number, &error_) != 0) return false;
    axis_systems_keep();
    int err = 0;
    if (!current(object, &err)) {
      trace_line("MODEL NOT CURRENT, IER = " + std::to_string(err));
      if (options.exit == 0) {
        // Written as it is, undescribed; nothing changed on the screen, but
        // the axis stack would stay behind in sel_stack_id.
        axis_systems_drop();
        return true;
      }
      // The exit cannot judge a model it does not see: not created.
      show(err);
      current_model_back(previous, kOne);
      *go_on = false;
      return true;
    }
    if (options.exit > 0 && !cleared(title)) {
      current_model_back(previous, kOne);
      *go_on = false;
      return true;
    }
    info_describe(info);
    current_model_back(previous, kOne);
    return true;
  }

  // The first model of the object made current; false with CATIA's code.
  static bool current(int object, int *err) {
    CatiaErrorsQuiet quiet;
    int stack = 0, count = 0;
    g7mlom(&object, &stack, &count, err);
    if (*err != 0 || count < 1) return false;
    int first = 0, end = 0;
    if (guspop(&stack, &first, &end, err) != 0 || *err != 0 || end != 0) return false;
    for (int rest = 1; rest < count; ++rest) {
      int other = 0, ignored = 0;
      if (guspop(&stack, &other, &end, &ignored) != 0 || end != 0) break;
    }
    return g7mswa(&kOne, &first, &kOne, &kOne, err) == 0 && *err == 0;
  }

  // The customer exit asked with the working store handed over; false when
  // it refuses the model.
  bool cleared(const char *title) {
    int ignored = 0, refused = 0;
    storwr(&ignored);
    asked_ = true;
    qel_custom_create(&refused);
    ignored = 0;
    // An exit that rewrote the store under "CUSTOLIB" has it reloaded here.
    stlock(&ignored);
    if (refused == 0) return true;
    trace_line("qel_custom_create refused: " + std::to_string(refused));
    const std::string shown =
        message_field(kRefusedMessage, "ERROR in qel_custom_update.", kLineWidth);
    message_line(shown);
    const std::string piece = message_field(kNotUpdatedMessage, "Not Updated", kLineWidth);
    status_line(shown, sys_field_trimmed(kLineWidth, piece.data()),
                " :" + sys_field_trimmed(kTitleWidth, title));
    return false;
  }

  bool written(int object, const char *title, const char *file, const char *info) {
    const int before = taken_;
    taken_ = 1;
    int index_size = 0, data_size = 0, err = 0;
    modwri(ddname_, title, &object, &index_size, &data_size, &err);
    if (err != 0) {
      taken_ = before;
      return true;
    }
    files_.insert(sys_field_trimmed(kTitleWidth, file));
    std::string path = sys_field_padded(kLocationWidth, "");
    int overflow = 0;
    for (const std::string &piece : {sys_field_trimmed(kExchangeWidth, exchange_), std::string("/"),
                                     sys_field_trimmed(kTitleWidth, file), std::string(".model")})
      strapp(path.data(), piece.data(), &overflow, kLocationWidth, static_cast<int>(piece.size()));
    paths_.push_back(sys_field_trimmed(kLocationWidth, path.data()));
    cst_storage_mulcre_f(&kTitleWidth, title, &kLocationWidth, path.data(), &object, &kIdWidth,
                         info);
    cst_model_info_size_set_f(&kIdWidth, info, &index_size, &data_size);
    return true;
  }

  void request() {
    if (taken_ != 1) {
      session_back();
      return;
    }
    result_ = edb_multicre_doc_f();
    // Sent or not, the entry point put the session store back; only
    // without a connection was nothing swapped.
    aside_ = false;
    if (result_ == 3) cst_storage_reset();
    drop_leftovers();
    if (result_ != 0) trace(0, "MUCROK", "FEHLER IN edb_upd_ass_f " + std::to_string(result_));
    if (ctest.trace_level >= 45) {
      const std::string none = sys_field_padded(kIdWidth, ""), name = "storage8.dump";
      const int length = static_cast<int>(name.size());
      cst_storage_debug_f(&kIdWidth, none.data(), &length, name.data());
    }
    cst_storage_backup();
  }

  // A model file written for a document that no component took (the request
  // failed, or the workbench did not take it) would keep the next MULT CRE
  // of that model from writing its file: it goes.
  void drop_leftovers() {
    std::unordered_set<std::string> named;
    char field[kIdWidth];
    std::memset(field, ' ', sizeof field);
    const std::string root =
        cst_storage_rootdocdesc_f(&kIdWidth, field) == 0 ? sys_field_trimmed(kIdWidth, field) : "";
    if (!root.empty())
      for (const std::string &id :
           cst_member_list_split(cst_document_get(root.c_str(), "doccoms"))) {
        const char *location = cst_docfile_exlocation(id.c_str());
        if (location) named.insert(location);
      }
    for (const std::string &path : paths_) {
      struct stat st {};
      if (!named.count(path) && lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        unlink(path.c_str());
    }
  }

  void finish() {
    int err = 0;
    if (gmoral(&lists_.partlist, &err) != 0 || gmoral(&lists_.stoidlst, &err) != 0 ||
        gmoral(&lists_.selected, &err) != 0)
      return end_with(err);
    if (!selection_emptied(&err)) return written_back();
    nmofnd(&err);
    written_back();
    const int number = taken_ == 1 ? shown_for(result_) : MODMSG_MULTI_CREATE_DONE;
    trace_line("END IER = " + std::to_string(number));
    show(number);
  }

  // An exit saw the working store's image: the session's replaces it, so
  // the next module to claim the store finds the session tree.
  void written_back() {
    if (!asked_) return;
    int ignored = 0;
    storwr(&ignored);
  }

  void end_with(int error) {
    session_back();
    written_back();
    trace_line("END IER = " + std::to_string(error));
    show(error);
  }
};

}  // namespace

int mucini() {
  trace(45, "MUCINI", "START");
  int ier = 0;
  if (gusini(&kEntryLength, &edbupd.upd_select_stack, &ier) != 0) {
    show(ier);
  } else {
    std::memcpy(edbglo.funcCode, "MULCRE", sizeof edbglo.funcCode);
    edbupd.upd_last_rel_flag = 0;
    edbupd.upd_panel_built = 0;
    status_record_reset();
    const int length = 10;
    hlpper("MULT_CREAT", &length);
    edbupd.upd_changed = 0;
  }
  trace(45, "MUCINI", "END IER = " + std::to_string(ier));
  return 0;
}

int mulcre() {
  trace(45, "MULCRE", "START");
  dialog_internal::Timing timing("MULCRE");
  timing.mark();
  int ier = 0;
  auto steps = [&]() -> bool {
    Lists l;
    if (!ids_of(&l, &ier) || gmoral(&l.partlist, &ier) != 0 || gmoral(&l.stoidlst, &ier) != 0 ||
        gmoral(&l.selected, &ier) != 0)
      return false;
    edbupd.upd_selected_count = 0;
    if (cst_storage_rootdocdesc_f(&kIdWidth, edbglo.rootDocId) != 0) {
      ier = MODMSG_NO_ROOT_DOCUMENT;
      return false;
    }
    int models = 0;
    if (gionum(&kOne, &models, &ier) != 0) return false;
    // Beside the stack, so that each model is tested once, not against
    // every row offered before it.
    std::unordered_set<int> offered;
    const std::string axis_model = sys_field_padded(kTitleWidth, "TMPAXIS");
    for (int i = 0; i <= models; ++i) {
      char ddname[kDdWidth], title[kTitleWidth];
      std::memset(ddname, ' ', sizeof ddname);
      std::memset(title, ' ', sizeof title);
      int work = 0, err = 0;
      bool named = false;
      {
        CatiaErrorsQuiet quiet;
        named = gionam(&kOne, &i, ddname, title, &work, &err) == 0 && err == 0;
      }
      if (!named) continue;
      int handle = 0;
      if (g7mcjn(&kOne, &kOne, &handle, &i, &ier) != 0) return false;
      char known[kIdWidth];
      if (cst_storage_descid_by_jmdlo_f(&handle, &kIdWidth, known) == 0) continue;
      if (std::memcmp(title, axis_model.data(), kTitleWidth) == 0) continue;
      int object = 0;
      if (g7mcjo(&handle, &object, &ier) != 0) return false;
      if (!offered.insert(object).second) continue;
      trace(45, "MULCRE", "TITLE = " + sys_field_trimmed(kTitleWidth, title));
      trace(45, "MULCRE", "JOBJ = " + std::to_string(object));
      if (guspus(&edbupd.upd_select_stack, &kEntryLength, &object, &edbupd.upd_selected_count,
                 &ier) != 0 ||
          gmokch(&l.partlist, &kOne, &kTitleWidth, title, &ier) != 0 ||
          !put_key(l.stoidlst, object, &ier) || (i == 0 && !put_key(l.selected, object, &ier)))
        return false;
    }
    edbupd.upd_row_count = edbupd.upd_selected_count;
    if (edbupd.upd_row_count == 0) {
      message_line(message_field(kNoModelsMessage, "No Models to Create", kMessageWidth));
      return true;
    }
    return panel_shown(l, &ier);
  };
  steps();
  show(ier);
  trace(45, "MULCRE", "END IER = " + std::to_string(ier));
  return 0;
}

int musela() {
  trace(45, "MUSELA", "START");
  int ier = 0;
  auto steps = [&]() -> bool {
    Lists l;
    if (!ids_of(&l, &ier) || gmoral(&l.stoidlst, &ier) != 0 || gmoral(&l.selected, &ier) != 0 ||
        !release("SELALL  ", &ier))
      return false;
    for (int j = 1; j <= edbupd.upd_row_count; ++j) {
      int object = 0;
      if (gusrea(&edbupd.upd_select_stack, &j, &kEntryLength, &object, &ier) != 0 ||
          !put_key(l.selected, object, &ier) || !put_key(l.stoidlst, object, &ier))
        return false;
    }
    return panel_shown(l, &ier);
  };
  steps();
  show(ier);
  trace(45, "MUSELA", "END IER = " + std::to_string(ier));
  return 0;
}

int muccan() {
  trace(45, "MUCCAN", "START");
  int ier = 0;
  auto steps = [&]() -> bool {
    Lists l;
    const int hidden = 0;
    return ids_of(&l, &ier) && gmoral(&l.partlist, &ier) == 0 && gmoral(&l.stoidlst, &ier) == 0 &&
           gmoral(&l.selected, &ier) == 0 && release("CANCEL  ", &ier) &&
           hmkobv("PANEL   ", &hidden, &ier) == 0 && selection_emptied(&ier);
  };
  if (!steps()) {
    gilerr(&ier);
    show(ier);
  }
  trace(45, "MUCCAN", "END IER = " + std::to_string(ier));
  return 0;
}

int mucexi() {
  trace(45, "MUCEXI", "START");
  edbglo.sameRelCount = 0;
  edbglo.sameRelList = -1;
  int ier = 0;
  selection_emptied(&ier);
  show(ier);
  dyn_vlist_all_rm();
  trace(45, "MUCEXI", "END, IER = " + std::to_string(ier));
  return 0;
}

int mucrok() {
  trace(45, "MUCROK", "START");
  Creation creation;
  creation.run();
  return 0;
}
