// The examination of one document for the update commands, and the panel
// rows of dbupdt2.
#include "dialogs/writing/update_collect.h"

#include <cstring>
#include <string>

#include "base/field.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/writing/model_update.h"
#include "dialogs/writing/update_internal.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/document.h"
#include "store/fieldutil.h"
#include "store/jobj.h"
#include "store/member_list.h"
#include "store/storage.h"
#include "workbench/session_models.h"

namespace update_internal {

namespace {

using dialog_internal::module_name_is;
using dialog_internal::show;
using dialog_internal::sqel1_mode;
using dialog_internal::trace;

using dialog_fields::kDdWidth;
using dialog_fields::kDlWidth;
using dialog_fields::kTitleWidth;
// Width of the status line that report_not_allowed builds, and the length of each field it passes.
constexpr int kNotAllowedWidth = 95;
// Entry length passed to gusinf, gusrea and guspus for one int CATIA object on the work stack.
constexpr int kObjectLength = 4;
constexpr int kModelFile = 1;  // cst_docfile_getmodeltype of a ".model" location
constexpr int kNotAllowedMessage = 100;

// Compares exactly width bytes, trailing blanks included, and ignores any terminator, so "UPDALL"
// only matches a field holding those six letters in its first six bytes.
bool is(const char *field, size_t width, const char *text) {
  return std::memcmp(field, text, width) == 0;
}
// Compares the whole width of edbglo.funcCode with code, so code must be at least that long.
bool function_is(const char *code) {
  return is(edbglo.funcCode, sizeof edbglo.funcCode, code);
}
// The setters take every argument by pointer, so the group id and its 0/1 value are passed as
// addressable locals.
void flag_group(void (*set)(const int *, const int *), int jobj, bool on) {
  const int flag = on ? 1 : 0;
  set(&jobj, &flag);
}

// Any nonzero value the getter writes counts as marked.
bool group_marked(void (*get)(const int *, int *), int jobj) {
  int marked = 0;
  get(&jobj, &marked);
  return marked != 0;
}

// "NOT ALLOWED TO CHANGE :<description>" (message 100 replacing the first
// part when the message file has it), cut to 95, into the status lines.
void report_not_allowed(const std::string &description) {
  // The line is blank-filled and the built-in prefix is copied without a terminator, so whatever
  // follows the prefix stays blank.
  char line[kNotAllowedWidth];
  std::memset(line, ' ', sizeof line);
  const char *builtin = "NOT ALLOWED TO CHANGE ";
  std::memcpy(line, builtin, std::strlen(builtin));
  // Message 100 is asked for by number through edbglo.nextMsgNo, which cst_conf_message_f takes by
  // pointer.
  edbglo.nextMsgNo = kNotAllowedMessage;
  cst_conf_message_f(&edbglo.nextMsgNo, &kNotAllowedWidth, line);
  // Trimming drops the prefix's trailing blank before " :", so the description "bracket" gives
  // "NOT ALLOWED TO CHANGE :bracket"; padding to 95 then cuts a longer text.
  std::string text = sys_field_trimmed(kNotAllowedWidth, line) + " :" +
                     sys_field_trimmed(static_cast<int>(description.size()), description.data());
  const std::string field = sys_field_padded(kNotAllowedWidth, text);
  cst_storage_cmd_status_append_f(&kNotAllowedWidth, field.data());
}

// The DD name an unchanged model is compared with: the transfer map's for
// EXPALL (when `transfer` allows it), else the exchange map's.
std::string reference_ddname_of(bool transfer) {
  // Blank-filled so that a shorter name from either getter compares byte for byte with the
  // kDdWidth-wide DD name that gionam fills.
  char field[kDdWidth];
  std::memset(field, ' ', sizeof field);
  if (transfer && function_is("EXPALL"))
    cst_conf_transmap_ddname_f(&kDdWidth, field);
  else
    cst_conf_exmap_ddname_f(&kDdWidth, field);
  // Kept at full width, blanks included, because examine compares it whole against ddname.
  return std::string(field, sizeof field);
}

}  // namespace

// Rebuilds the set of objects already reported from the work stack, reading entries 1 to count. A
// read error shows its code and returns false, possibly with the set only partly filled.
bool NotAllowed::load(int stack, int *error) {
  // Cleared first so objects from an earlier load don't count as reported.
  objects.clear();
  int count = 0;
  *error = 0;
  if (gusinf(&stack, &count, error) != 0) {
    show(*error);
    return false;
  }
  for (int k = 1; k <= count; ++k) {
    int object = 0;
    if (gusrea(&stack, &k, &kObjectLength, &object, error) != 0) {
      show(*error);
      return false;
    }
    objects.insert(object);
  }
  return true;
}

// Maps the first six bytes of the code to type 0, 1 or 2. Any other code returns previous, so an
// unknown code keeps the last run's type.
int update_type(const char *function_code, int previous) {
  if (is(function_code, 6, "UPDALL")) return 0;
  if (is(function_code, 6, "UPDPOS")) return 1;
  if (is(function_code, 6, "UPDGEO")) return 2;
  return previous;
}

// Splits the document's "doccoms" member list and pads each id to kIdWidth, so that id.data() can
// be passed wherever a fixed-width id field is expected.
std::vector<std::string> components(const char *docid) {
  const std::string key = sys_field_id(&kIdWidth, docid);
  std::vector<std::string> out = cst_member_list_split(cst_document_get(key.c_str(), "doccoms"));
  for (std::string &id : out) id = sys_field_padded(kIdWidth, id);
  return out;
}

void examine(Examination kind, const char *docid, unsigned char *title_flag, int *result,
             int *error, NotAllowed &seen, const TakeStep &take) {
  // kCollect serves dbupdt2 and kWrite serves dbupdt3. The choice sets the trace name, which
  // reference DD name is used, the group mark that is checked, and how was_active is set.
  const bool collect = kind == Examination::kCollect;
  const char *me = collect ? "DBUPDT2" : "DBUPDT3";
  trace(45, me, "START");
  *error = 0;
  *result = 0;
  const std::string reference = reference_ddname_of(collect);
  // Module and command that judge a model by its change alone.
  const bool by_change_only = collect && (sqel1_mode() || module_name_is("VYX_GII")) &&
                              (function_is("UPDALL") || function_is("UPDGEO"));
  const std::vector<std::string> comps = components(docid);
  trace(45, me, "NBCOM = " + std::to_string(comps.size()));
  for (const std::string &id : comps) {
    const char *comid = id.data();
    trace(45, me, "COMID = " + sys_field_trimmed(kIdWidth, comid));
    int swap = 0, numovl = 0, jmdlo = 0, jobj = 0;
    // On any error the loop stops, and result keeps what the components before it gave.
    wasact(comid, &swap, &numovl, &jmdlo, &jobj, error);
    if (*error != 0) {
      show(*error);
      break;
    }
    int was_active = 0;
    cst_docfile_was_active_f(&kIdWidth, comid, &was_active);
    // A model counts as changed when CATIA swapped it, when the store already marks it was_active,
    // or, only while collecting in sqel1 mode, when it is active there.
    bool changed = swap == 1 || was_active == 1 ||
                   (collect && sqel1_mode() && cst_docfile_act_in_sqel_f(&kIdWidth, comid) == 1);
    // A model group already LISTED (collect) or SAVED (write) by an earlier component is skipped
    // whole, so members that share a model give one row or one write.
    if (group_marked(collect ? cst_jobj_listed_f : cst_jobj_saved_f, jobj)) continue;

    int changeable = 0;
    cst_docfile_changeable_f(&kIdWidth, comid, &changeable);
    if (changed) {
      // Collecting marks every changed model was_active 1. Writing copies CHANGEABLE instead, so a
      // model that may not be changed gets 0.
      const int mark = collect ? 1 : changeable;
      cst_docfile_was_active_set_f(&kIdWidth, comid, &mark);
    }
    flag_group(cst_jobj_swaped_set_f, jobj, changed);

    char description[kTitleWidth];
    cst_docfile_desc_f(&kIdWidth, comid, &kTitleWidth, description);
    std::string title(kTitleWidth, ' '), ddname(kDdWidth, ' ');
    // A component whose file is no ".model" has no CATIA names to ask for:
    // it takes its description as the title and has no DD name to compare.
    bool has_ddname = true;
    // The marks set just above are taken back, so a component that is not a .model is never
    // changed, never changeable and never swapped.
    if (collect && cst_docfile_getmodeltype_f(&kIdWidth, comid) != kModelFile) {
      changed = false;
      changeable = 0;
      const int zero = 0;
      cst_docfile_was_active_set_f(&kIdWidth, comid, &zero);
      flag_group(cst_jobj_swaped_set_f, jobj, false);
      title.assign(description, kTitleWidth);
      has_ddname = false;
    } else {
      const int one = 1;
      int value = 0;
      // Overlay numovl yields the CATIA DD name and title; the third output is not used here.
      if (gionam(&one, &numovl, ddname.data(), title.data(), &value, error) != 0) {
        show(*error);
        break;
      }
    }
    // A blank CATIA title becomes "CATIAMODELNAME", which then differs from any other description
    // and counts as a rename.
    if (sys_field_is_blank(title)) title = sys_field_padded(kTitleWidth, "CATIAMODELNAME");
    trace(45, me, "TITLE=" + sys_field_trimmed(kTitleWidth, title.data()));
    trace(45, me, "TITOLD=" + sys_field_trimmed(kTitleWidth, description));
    trace(45, me, "LCHG= " + std::to_string(changed ? 1 : 0) + " " + std::to_string(changeable));

    bool taken = false, refused = false;
    // Whole fixed-width fields are compared, so a title that differs from the description only by
    // trailing blanks is not a rename.
    if (std::memcmp(title.data(), description, kTitleWidth) != 0) {
      // Renamed in CATIA: taken whatever CHANGEABLE says.
      taken = true;
      *title_flag = 1;
    } else {
      bool judged = changed;
      if (!collect) {
        // When writing, a DD name that differs from the exchange map's also counts, even with no
        // change.
        judged = changed || ddname != reference;
      } else if (!by_change_only) {
        // When collecting, a DD name different from a non-blank reference counts only for CATIA
        // models; by_change_only keeps just the change.
        judged = changed || (has_ddname && !sys_field_is_blank(reference) && ddname != reference);
      }
      if (judged) (changeable == 1 ? taken : refused) = true;
    }
    // A 1 is never lowered: refused then taken gives 1, and taken then refused stays 1.
    if (taken) *result = 1;
    if (refused && *result != 1) *result = 2;

    // This runs even for a renamed model that was taken. An object whose lookup fails is not
    // reported.
    if (changed && changeable == 0) {
      int object = 0, failed = 0;
      catia_quietly([&] { g7mcjo(&jmdlo, &object, &failed); });
      // The set gives constant-time lookups per component, and the push lets a later load for
      // another document skip this object too.
      if (failed == 0 && seen.objects.count(object) == 0) {
        int count = 0;
        if (guspus(&edbupd.upd_work_stack, &kObjectLength, &object, &count, error) != 0) {
          show(*error);
          break;
        }
        seen.objects.insert(object);
        report_not_allowed(std::string(description, kTitleWidth));
      }
      // A renamed model that may not be changed is written by dbupdt3 under its old description.
      if (!collect) title.assign(description, kTitleWidth);
    }
    // When take returns false the loop ends, and error holds what take set.
    if (taken && !take(Taken{comid, title.data(), jobj}, error)) break;
  }
  trace(45, me, "END IER=" + std::to_string(*error));
}

void collect_rows(const char *docid, unsigned char *title_flag, int *result, int *error,
                  NotAllowed &seen) {
  examine(
      Examination::kCollect, docid, title_flag, result, error, seen, [](const Taken &t, int *err) {
        // A group that an earlier member listed is not listed again.
        if (group_marked(cst_jobj_listed_f, t.jobj)) return true;
        char line[kPanelLineWidth];
        cst_docfile_desc_f(&kIdWidth, t.comid, &kPanelLineWidth, line);
        int scratch = 0;
        // guspus writes the component stack's new count into upd_row_count. The line stack's count
        // goes to scratch, and LISTED is set only when both pushes succeed.
        if (guspus(&edbupd.upd_comp_stack, &kIdWidth, t.comid, &edbupd.upd_row_count, err) != 0 ||
            guspus(&edbupd.upd_line_stack, &kPanelLineWidth, line, &scratch, err) != 0) {
          show(*err);
          return false;
        }
        flag_group(cst_jobj_listed_set_f, t.jobj, true);
        return true;
      });
}

void write_models(const char *docid, unsigned char *title_flag, int *result, int *error,
                  NotAllowed &seen) {
  examine(Examination::kWrite, docid, title_flag, result, error, seen,
          [title_flag](const Taken &t, int *err) {
            const std::string key = sys_field_id(&kIdWidth, t.comid);
            const std::string exchange_dd = reference_ddname_of(false);
            char stored_dd[kDdWidth], description[kTitleWidth];
            cst_docfile_ddname_f(&kIdWidth, t.comid, &kDdWidth, stored_dd);
            cst_docfile_desc_f(&kIdWidth, t.comid, &kTitleWidth, description);
            // Any title or DD name that differs from the exchange map's moves the model there
            // before it is written. A null exchange location is stored as an empty string.
            if (std::memcmp(t.title, description, kTitleWidth) != 0 ||
                exchange_dd.compare(0, kDdWidth, stored_dd, kDdWidth) != 0) {
              // The written model is the exchange directory's from now on.
              const char *there = cst_docfile_exlocation_on_exmap(key.c_str());
              const std::string location = there ? there : "";
              cst_docfile_exlocation_set(key.c_str(), location.c_str());
              cst_docfile_desc_set_f(&kIdWidth, t.comid, &kTitleWidth, t.title);
              cst_docfile_ddname_set_f(&kIdWidth, t.comid, &kDdWidth, exchange_dd.data());
              char dlname[kDlWidth];
              cst_conf_edbexmap_dln_opt_f(&kDlWidth, dlname);
              cst_docfile_dlname_set_f(&kIdWidth, t.comid, &kDlWidth, dlname);
            }
            // A write error stops the examination. Only a successful write marks the group SAVED.
            modwrt(t.comid, title_flag, err);
            if (*err != 0) {
              if (*err == 1) *err = MODMSG_WORKBENCH_CANCELLED;
              show(*err);
              return false;
            }
            flag_group(cst_jobj_saved_set_f, t.jobj, true);
            return true;
          });
}

}  // namespace update_internal

// Each call rebuilds its set from the work stack, so reports made for earlier documents of the
// same run are not made twice. If the load fails, nothing is examined and 0 is still returned.
int dbupdt3(const char *docid, unsigned char *title_flag, int *result, int *error) {
  update_internal::NotAllowed seen;
  *result = 0;
  if (seen.load(edbupd.upd_work_stack, error))
    update_internal::write_models(docid, title_flag, result, error, seen);
  return 0;
}

// Like dbupdt3, but only collects the panel rows and writes no models.
int dbupdt2(const char *docid, unsigned char *title_flag, int *result, int *error) {
  update_internal::NotAllowed seen;
  *result = 0;
  if (seen.load(edbupd.upd_work_stack, error))
    update_internal::collect_rows(docid, title_flag, result, error, seen);
  return 0;
}
