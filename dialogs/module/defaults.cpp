// The DEFAULT command's panel and its pick.
#include "dialogs/module/defaults.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/help.h"
#include "store/conf.h"

namespace {

constexpr int kTextLength = 80;

struct Choice {
  const char *name;  // 8 characters
  int message;
  const char *label;
  int mode;
};

// In the order the switch offers them.
const Choice kGeometry = {"TYPEGEO ", 47, "Geometry", 2};
const Choice kChoices[] = {
    kGeometry,
    {"TYPEDEF ", 46, "Default Workplane", 1},
    {"TYPEASS ", 45, "Assembly", 0},
    {"TYPEMUL ", 48, "Multiselection", 3},
};

// Stops the routine when a CATIA dialog routine answered 1.
bool failed(int result, const char *routine, int ier) {
  if (result != 1) return false;
  dialog_internal::trace(45, "DEFINI", std::string(routine) + " IER = " + std::to_string(ier));
  return true;
}

// The message text (the message file's, else the built-in one) as the title
// of the named object, up to its last non-blank character. Objects are
// named before they are created, so the text is set first.
bool label(const char *name, int number, const char *builtin) {
  char text[kTextLength];
  std::memset(text, ' ', sizeof text);
  std::memcpy(text, builtin, std::strlen(builtin));
  edbglo.nextMsgNo = number;
  const int length = kTextLength;
  cst_conf_message_f(&edbglo.nextMsgNo, &length, text);
  int used = kTextLength;
  while (used > 0 && text[used - 1] == ' ') --used;
  int id = 0, ier = 0;
  if (failed(gmiqid(name, &id, &ier), "GMIQID", ier)) return false;
  return !failed(gmopro(&id, text, &used, &ier), "GMOPRO", ier);
}

bool create(const char *parent, const char *type, const char *name) {
  int ier = 0;
  return !failed(hmkcre(parent, type, name, &ier), "HMKCRE", ier);
}

bool attribute(const char *name, int value) {
  int ier = 0;
  return !failed(hmkati(name, &value, &ier), "HMKATI", ier);
}

}  // namespace

int defini() {
  const int key_length = 10;
  hlpper("DEFAUL_HLP", &key_length);
  dialog_internal::trace(45, "DEFINI", "");
  int geopos = 0;
  cst_conf_geopos_allowed_opt_f(&geopos);

  if (!create("        ", "SESSION ", "SESSION ")) return 0;
  if (!label("PANEL   ", 43, "Preferences")) return 0;
  if (!create("SESSION ", "PANEL   ", "PANEL   ") || !attribute("DSPDIR  ", 0)) return 0;
  int ier = 0;
  const int visible = 1;
  if (failed(hmkobv("PANEL   ", &visible, &ier), "HMKOBV", ier)) return 0;

  if (!label("WPTYPE  ", 44, "Workplane Type")) return 0;
  if (!create("PANEL   ", "SWITCH  ", "WPTYPE  ") || !attribute("STYLE   ", 0) ||
      !attribute("DSPDIR  ", 0))
    return 0;
  for (const Choice &c : kChoices) {
    if (c.mode == kGeometry.mode && geopos <= 0) continue;
    if (!label(c.name, c.message, c.label) || !create("WPTYPE  ", "CHOICE  ", c.name)) return 0;
  }

  int mode = 0;
  cst_conf_wp_modus_opt_f(&mode);
  const char *preselected = nullptr;
  for (const Choice &c : kChoices)
    if (c.mode == mode && c.mode != kGeometry.mode) preselected = c.name;
  if (!preselected && geopos > 0) {
    preselected = kGeometry.name;
  } else if (!preselected) {
    preselected = "TYPEASS ";
    const int assembly = 0;
    cst_conf_wp_modus_opt_set_f(&assembly);
  }

  int id = 0;
  if (failed(gmiqid("WPTYPE  ", &id, &ier), "GMIQID", ier)) return 0;
  const int one = 1, name_length = 8;
  if (failed(gmokch(&id, &one, &name_length, preselected, &ier), "GMOKCH", ier)) return 0;
  failed(gmomdr(&id, &ier), "GMOMDR", ier);
  return 0;
}

int defsel() {
  // The mode lives in the store's ROOT as well: another module's image is
  // taken over first, and the pick written back, or the next claim by
  // another module would undo it.
  int error = 0;
  stlock(&error);
  if (error != 0) {
    // stlock has shown why; the pick is not taken.
    dialog_internal::trace(45, "DEFSEL", "STLOCK IER = " + std::to_string(error));
    return 0;
  }
  char value[kTextLength];
  std::memset(value, ' ', sizeof value);
  int length = 0, result = 1, ier = 0;
  {
    CatiaErrorsQuiet quiet;
    int id = 0;
    if (gmiqid("WPTYPE  ", &id, &ier) == 0) {
      const int one = 1, kind = 1;
      int number = 0, work = 0;
      result = gmikey(&id, &one, &kind, &number, &length, &work, value, &ier, &one);
    }
  }
  if (result == 1 || ier != 0) {
    dialog_internal::trace(45, "DEFSEL", "GMIKEY IER = " + std::to_string(ier));
    return 0;
  }
  // The value over its length, blank-padded to 8, names the choice exactly.
  std::string chosen(value, static_cast<size_t>(std::clamp(length, 0, kTextLength)));
  chosen.resize(std::max<size_t>(chosen.size(), 8), ' ');
  for (const Choice &c : kChoices) {
    if (chosen == std::string(c.name) + std::string(chosen.size() - 8, ' ')) {
      cst_conf_wp_modus_opt_set_f(&c.mode);
      storwr(&error);
      return 0;
    }
  }
  dialog_internal::trace(45, "DEFSEL", "no choice: " + chosen);
  return 0;
}
