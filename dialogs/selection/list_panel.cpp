// The pieces the model list and the part list share.
#include "dialogs/selection/list_panel_internal.h"

#include <cstring>
#include <utility>

#include "base/field.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/module_messages.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/document.h"
#include "store/member_list.h"
#include "store/dyn.h"
#include "workbench/docdesc_list.h"
#include "workbench/session_models.h"

namespace list_panel {

namespace {

using dialog_internal::trace;

constexpr int kId = dialog_fields::kIdWidth;
// Widget names go to the hmk and gmi routines padded to eight characters; name8 pads each name
// before the call.
constexpr int kName = 8;

std::string name8(const char *name) {
  return sys_field_padded(kName, name);
}

// The models of one document's components lit or unlit.
int light_document(const char *docid, int on) {
  for (const std::string &comid : components(docid)) {
    const int number = model_number(comid.data());
    // A component whose model number is below 1 has no model in the session and is skipped; the
    // first lighting error stops the walk and is returned.
    if (number < 1) continue;
    if (int error = light(number, on)) return error;
  }
  return 0;
}

}  // namespace

// Reads the document's "doccoms" member list and turns each member into a blank-padded field kId
// wide, in list order, so the ids can go straight to the width-taking routines.
std::vector<std::string> components(const char *docid) {
  const std::string id = cst_field_id(&kId, docid);
  std::vector<std::string> out;
  for (const std::string &member : cst_member_list_split(cst_document_get(id.c_str(), "doccoms"))) {
    char buffer[CST_ID_BUFLEN];
    cst_id_copy(buffer, member.c_str());
    std::string field(kId, ' ');
    cst_field_put(&kId, field.data(), buffer);
    out.push_back(std::move(field));
  }
  return out;
}

// Clamps a count to a list height: 2 gives 4, 15 gives 15, 20 gives 20, but 21 or more gives 10.
int list_size(int count) {
  if (count < 4) return 4;
  return count > 20 ? 10 : count;
}

void report(int number) {
  const int six = 6, none = 0, one = 1, width = 1;
  int ints[6] = {};
  double reals[1] = {};
  int lengths[1] = {1};
  char text[1] = {' '};
  // Fills in six zero integers, one zero real and a single blank character for the message before
  // gueror shows it.
  guepar(&number, &six, ints, &none, reals, &one, lengths, text, &width);
  gueror(&number);
}

bool code_is(const char *code) {
  // Compares the full width of funcCode, so the code passed must have at least that many bytes.
  return std::memcmp(edbglo.funcCode, code, sizeof edbglo.funcCode) == 0;
}

int wp_mode() {
  int mode = 0;
  cst_conf_wp_modus_opt_f(&mode);
  return mode;
}

bool multiselection() {
  // Multiselection only holds in wp mode 3, and never for the HWBINI command.
  return wp_mode() == 3 && !code_is("HWBINI");
}

int model_number(const char *comid) {
  int jmdlo = 0, number = 0, ier = 0;
  // The error from comovl is ignored; number starts at 0, so a caller testing for a number below 1
  // treats a failed lookup as no model.
  comovl(comid, &jmdlo, &number, &ier);
  return number;
}

int light(int number, int on) {
  const int one = 1;
  int error = 0;
  // A failure whose error stayed 0 answers 1, so a failed call is never taken for success.
  if (giohlt(&one, &number, &on, &error) != 0) return error != 0 ? error : 1;
  return 0;
}

int light_tree(const char *docid, int on) {
  int handle = -1;
  const int n = docdesc_all_descid_get_f(&kId, docid, &handle);
  int result = 0;
  for (int i = 0; i < n && result == 0; ++i) {
    char id[kId];
    // The walk stops at the first non-zero result, either an id that cannot be read or a lighting
    // error.
    if (docdesc_all_id_index_f(&handle, &i, &kId, id) != 0) {
      trace(kTrace, "WPSHOW", "no DescId found");
      result = MODMSG_UNREADABLE_ENTRY;
    } else {
      result = light_document(id, on);
    }
  }
  // The handle starts at -1 and is freed only if the lookup gave one.
  if (handle >= 0) dyn_ele_free_f(&handle);
  return result;
}

int picked_model(int *handle, int *number) {
  const int one = 1;
  int element = 0, kind = 0, type = 0, error = 0;
  *handle = 0;
  *number = 0;
  if (gmisel(&one, &element, &kind, &error) != 0 ||
      girele(&one, &element, &type, number, &error) != 0 ||
      g7mcjn(&one, &one, handle, number, &error) != 0)
    return error != 0 ? error : 1;
  return 0;
}

std::string pick_message(const char *comid) {
  constexpr int kText = dialog_fields::kTitleWidth, kMessage = dialog_fields::kMessageWidth;
  char rel[kText], desc[kText];
  std::memset(rel, ' ', kText);
  std::memset(desc, ' ', kText);
  cst_docfile_georel_desc_f(&kId, comid, &kText, rel);
  cst_docfile_desc_f(&kId, comid, &kText, desc);
  // With n trimmed relation characters, a blank and kMessage-1-n description characters follow, so
  // the message is exactly kMessage long; when n reaches kMessage, the relation alone is cut to
  // that width.
  const int n = lastcr(rel, kText);
  if (n >= kMessage) return std::string(rel, kMessage);
  return std::string(rel, n) + ' ' + std::string(desc, kMessage - 1 - n);
}

bool Calls::ok(int result) {
  if (result == 0) return true;
  // Every wrapper passes error to the routine, and a failure that left it 0 sets it to 1, so error
  // is non-zero after any failed call.
  if (error == 0) error = 1;
  return false;
}

bool Calls::create(const char *parent, const char *type, const char *name) {
  return ok(hmkcre(name8(parent).c_str(), name8(type).c_str(), name8(name).c_str(), &error));
}

bool Calls::attribute(const char *name, int value) {
  return ok(hmkati(name8(name).c_str(), &value, &error));
}

bool Calls::text_attribute(const char *name, const std::string &text) {
  const int length = static_cast<int>(text.size());
  return ok(hmkatt(name8(name).c_str(), text.data(), &length, &error));
}

bool Calls::visible(const char *name, int on) {
  return ok(hmkobv(name8(name).c_str(), &on, &error));
}

bool Calls::highlight(const char *name) {
  return ok(hmkhlt(name8(name).c_str(), &error));
}

bool Calls::id(const char *name, int *id) {
  return ok(gmiqid(name8(name).c_str(), id, &error));
}

bool Calls::clear(int id) {
  return ok(gmoral(&id, &error));
}

bool Calls::add(int id, const char *text, int length) {
  const int one = 1;
  return ok(gmokch(&id, &one, &length, text, &error));
}

bool Calls::title(const char *name, int message, const char *builtin) {
  constexpr int width = dialog_fields::kTitleWidth;
  std::string field = sys_field_padded(width, builtin);
  // The message number is kept in edbglo.nextMsgNo; the field holds the builtin text padded, and
  // the configured message may replace it, trimmed before display.
  edbglo.nextMsgNo = message;
  cst_conf_message_f(&edbglo.nextMsgNo, &width, field.data());
  int object = 0;
  const int length = lastcr(field.data(), width);
  return id(name, &object) && ok(gmopro(&object, field.data(), &length, &error));
}

bool Calls::release(const char *name) {
  int object = 0;
  if (!highlight(name) || !id(name, &object)) return false;
  const int one = 1;
  int index = 0, result = 0;
  char choice[dialog_fields::kChoiceWidth];
  std::memset(choice, ' ', sizeof choice);
  catia_quietly([&] { result = gmikch(&object, &one, &index, choice, &error); });
  if (!ok(result)) return false;
  // Any choice other than YES counts as success and leaves the object as it is; YES clears it and
  // then calls gmomdr.
  if (std::memcmp(choice, "YES", 3) != 0) return true;
  return ok(gmoraz(&object, &error)) && ok(gmomdr(&object, &error));
}

bool Calls::highlight_column(int column) {
  // gminam fills a name of kName characters, so it goes to hmkhlt without name8.
  char name[kName];
  return ok(gminam(&column, name, &error)) && ok(hmkhlt(name, &error));
}

bool Calls::reshow() {
  int search = 0;
  // The steps run in order and stop at the first failure: panel shown, search field found, cleared
  // and highlighted.
  return visible("PANEL", 1) && id("SEARCH", &search) && clear(search) && highlight("SEARCH");
}

void Calls::end(const char *routine, int ier) const {
  // A failed call is traced as an error in CATGEO and takes precedence over the ier the caller
  // passes.
  if (error != 0)
    trace(kTrace, routine, "END WITH ERROR IN CATGEO, IER=" + std::to_string(error));
  else
    trace(kTrace, routine, "END IER=" + std::to_string(ier));
}

}  // namespace list_panel
