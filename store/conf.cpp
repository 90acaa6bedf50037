// The configuration store, "general-options" with its defaults and
// environment, generic access, and the dollar expansion of option values.
#include "store/conf.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/env.h"
#include "base/form.h"
#include "base/lineread.h"
#include "base/message.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "base/strutil.h"
#include "base/tmpstr.h"
#include "store/conf_internal.h"
#include "store/state_internal.h"

namespace {

// The module's store: file-static, so every module owns its own.
sys_objset *g_store = nullptr;

constexpr const char *kGeneral = "general-options";

// --- Defaults and environment -------------------------------------------------

std::string login_name() {
  return sys_form("%s", sys_login_curusername());
}
std::string group_name() {
  return sys_form("%s", sys_login_curgroupname());
}
std::string home_dir() {
  return sys_form("%s", sys_envhome_get());
}
std::string upper(const std::string &text) {
  return sys_string_to_upper(text.c_str());
}

// Set in this order: it decides the insertion history of the object and so
// the order of its slots in files and dumps.
void set_defaults(sys_obj *obj) {
  const std::string user = login_name();
  const std::string group_uc = upper(group_name());
  const struct {
    const char *key;
    std::string value;
  } defaults[] = {
      {"debug", "0"},
      {"modellinks", "0"},
      {"geoposallowed", "0"},
      {"normpart-support", "0"},
      {"assembly-symmetry", "0"},
      {"autorefresh", "1"},
      {"remove-models", "1"},
      {"logfile", ""},
      {"stdumpfile", "/tmp/" + user + ".kalvex"},
      {"modelnametype", "1"},
      {"exchange_dlname", "CATIA." + upper(user) + ".MP01.MAP"},
      {"team_dlname", "CATIA." + group_uc + ".MA01.MAP"},
      {"transfer_dlname", "CATIA." + group_uc + "TRANS.MA01.MAP"},
      {"appdefault", "appdefault.obj"},
      {"rhvcatiarc", home_dir() + "/.rhvcatiarc.obj"},
      {"setupstatus", "0"},
      {"connectmethod", "xtitle QEL"},
      {"project", "UNKNOWN"},
      {"wpmodus", "0"},
      {"tmpaxis", "0"},
      {"connectx-script", "rhvgui_find.sh"},
      {"connect-file", "qellis.inf"},
      {"load-warning", "0"},
      {"newupd", "1"},
      {"smd-weight-support", "0"},
      {"qel-custom-update", "0"},
      {"comment-support", "0"},
      {"desc-info-descriptions", ""},
      {"desc-info-elements", ""},
      {"desc-info-application", ""},
      {"replace-model", "1"},
      {"bbox-layer-list", "-1"},
      {"color-of-sym-models", "-1"},
      {"vyxtitle", "VYX"},
      {"startvyx", "runvyx"},
      {"vyxconnectport", "12000"},
      {"vyx_maplist_file", "$HOME"},
      {"communication", "tcpip"},
      {"reply-object-limit", std::to_string(cst_conf_internal::kReplyObjectLimit)},
  };
  for (const auto &d : defaults) sys_obj_slot_set(obj, d.key, d.value.c_str());
}

// A variable that is set, even to "", replaces the default. Values are kept
// as given (no expansion yet: that happens when an option file is read).
void set_from_environment(sys_obj *obj) {
  const struct {
    const char *variable;
    const char *key;
    bool upper_case;
  } variables[] = {
      {"KALVEX_BINDIR", "bindir", false},
      {"KALVEX_SCRIPTDIR", "datadir", false},
      {"KALVEX_CONN", "connectmethod", false},
      {"KALVEX_EXCHANGEMAP", "exchangemap", false},
      {"KALVEX_TRANSFERMAP", "transfermap", false},
      {"KALVEX_EXMAPDLNAME", "exchange_dlname", true},
      {"KALVEX_TRANSMAPDLNAME", "transfer_dlname", true},
      {"KALVEX_LOGF", "logfile", false},
      {"KALVEX_DMPF", "stdumpfile", false},
      {"KALVEX_NAMETYP", "modelnametype", false},
      {"CATIADEBUG", "debug", false},
      {"KALVEX_DEBUG", "debug", false},  // after CATIADEBUG: it wins
      {"KALVEX_MLINKS", "modellinks", false},
      {"KALVEX_GEOPOS", "geoposallowed", false},
      {"KALVEX_NORMPART", "normpart-support", false},
      {"KALVEX_ASSEMBLY_SYMMETRY", "assembly-symmetry", false},
      {"KALVEX_REFRESH", "autorefresh", false},
      {"KALVEX_RM_MODELS", "remove-models", false},
      {"KALVEX_EDBHOST", "edbapphost", false},
      {"KALVEX_SETUPSTAT", "setupstatus", false},
      {"KALVEX_PROJECT", "project", false},
      {"KALVEX_WPMODUS", "wpmodus", false},
      {"KALVEX_TMPAXIS", "tmpaxis", false},
      {"KALVEX_TMPAXISDSNAME", "tmpaxis-dsname", false},
      {"KALVEX_TMPAXISDLNAME", "tmpaxis-dlname", true},
      {"KALVEX_TMPAXISNAME", "tmpaxis-name", false},
      {"KALVEX_CONNECTXFILE", "connectx-script", false},
      {"KALVEX_CONNFILE", "connect-file", false},
      {"KALVEX_APPDEF", "appdefault", false},
      {"KALVEX_RCFILE", "rhvcatiarc", false},
      {"KALVEX_LOADWARNING", "load-warning", false},
      {"KALVEX_MERGE", "merge-support", false},
      {"KALVEX_BBOX", "bbox-support", false},
      {"KALVEX_BBOXLAYER", "bbox-layer-list", false},
      {"KALVEX_SYNCOL", "color-of-sym-models", false},
      {"KALVEX_SMD_WEIGHT", "smd-weight-support", false},
      {"KALVEX_CUSUPD", "qel-custom-update", false},
      {"KALVEX_COMMENT", "comment-support", false},
      {"KALVEX_NEWUPD", "newupd", false},
      {"KALVEX_DESCINFODESC", "desc-info-descriptions", false},
      {"KALVEX_DESCINFOELE", "desc-info-elements", false},
      {"KALVEX_DESCINFOAPP", "desc-info-application", false},
      {"KALVEX_VYXTITLE", "vyxtitle", false},
      {"KALVEX_STARTVYX", "startvyx", false},
      {"KALVEX_VYXCONNECTPORT", "vyxconnectport", false},
      {"KALVEX_VYXMAPLIST", "vyx_maplist_file", false},
      {"KALVEX_REPLYLIMIT", "reply-object-limit", false},
      {"KALVEX_WBIDLE", "workbench-idle-timeout", false},
  };
  for (const auto &v : variables) {
    const char *value = std::getenv(v.variable);
    if (!value) continue;
    sys_obj_slot_set(obj, v.key, v.upper_case ? sys_string_to_upper(value) : value);
  }
}

// --- Expansion -----------------------------------------------------------------

bool is_name_start(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool is_name_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool append_variable(const std::string &name, std::string &out) {
  const char *value = std::getenv(name.c_str());
  if (!value) return false;  // unset: cannot be expanded
  out += value;
  return true;
}

// What the shell makes of the value inside double quotes, for the forms that
// need no command: $NAME, ${NAME}, a "$" that starts no expansion, and the
// backslash escapes of double quotes. False for anything else.
bool expand_variables(const char *value, std::string &out) {
  for (const char *p = value; *p;) {
    char c = *p;
    if (c == '\\') {
      char next = p[1];
      if (next == '$' || next == '`' || next == '"' || next == '\\') {
        out += next;
        p += 2;
      } else if (next == '\n') {
        p += 2;  // line continuation
      } else {
        out += c;
        ++p;
      }
      continue;
    }
    // A back-quote runs a command; an unescaped double quote would end the
    // quoted word and hand the rest to the shell.
    if (c == '`' || c == '"') return false;
    if (c != '$') {
      out += c;
      ++p;
      continue;
    }
    char next = p[1];
    if (next == '{') {
      const char *close = std::strchr(p + 2, '}');
      if (!close) return false;
      std::string name(p + 2, close);
      if (name.empty() || !is_name_start(name[0])) return false;
      for (char n : name) {
        if (!is_name_char(n)) return false;  // ${X:-y}, ${#X} and the like
      }
      if (!append_variable(name, out)) return false;
      p = close + 1;
    } else if (is_name_start(next)) {
      const char *end = p + 1;
      while (is_name_char(*end)) ++end;
      if (!append_variable(std::string(p + 1, end), out)) return false;
      p = end;
    } else if (next == '(' || std::isdigit(static_cast<unsigned char>(next)) ||
               (next && std::strchr("$?!#*@-", next))) {
      return false;  // commands, arithmetic, positional and special parameters
    } else {
      out += c;  // "$" before anything else stays as it is
      ++p;
    }
  }
  return true;
}

// expr ends with status 1 when its result is empty or zero ("0", "00", "-0").
bool expr_null(const std::string &text) {
  if (text.empty()) return true;
  size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i) {
    if (text[i] != '0') return false;
  }
  return true;
}

// The expanded text as it came back from the command's captured output: its
// last logical line (lines trimmed, a trailing backslash joining the next).
std::string last_logical_line(const std::string &text) {
  std::string printed = text + "\n";
  FILE *stream = fmemopen(printed.data(), printed.size(), "r");
  if (!stream) return text;
  std::string line, last;
  while (sys_stream_logicalline_get(stream, line)) last = line;
  std::fclose(stream);
  return last;
}

}  // namespace

// --- Store -------------------------------------------------------------------------

sys_objset *cst_conf_table_get() {
  if (!g_store) cst_conf_table_init();
  return g_store;
}

sys_objset *cst_conf_table_init() {
  sys_objset_rm(&g_store);
  g_store = sys_objset_create();
  return g_store;
}

void cst_conf_table_debug() {
  sys_objset_file_write1_stream(cst_conf_table_get(), stdout);
  std::fflush(stdout);
}

int cst_conf_general_options_get(sys_objset *store, sys_obj **obj) {
  if (obj) *obj = nullptr;
  if (!store) return 0;
  sys_obj *general = sys_objset_obj_get(store, kGeneral);
  if (!general) {
    general = sys_obj_create();
    set_defaults(general);
    set_from_environment(general);
    sys_objset_obj_ins(store, kGeneral, general);
  }
  if (obj) *obj = general;
  return 1;
}

// --- Generic access ------------------------------------------------------------------

const char *cst_conf_edb_opt_get(const char *key) {
  sys_obj *general = nullptr;
  cst_conf_general_options_get(cst_conf_table_get(), &general);
  return sys_obj_slotvalue_get(general, key);
}

void cst_conf_edb_opt_set(const char *key, const char *value) {
  if (!key) return;
  sys_obj *general = nullptr;
  cst_conf_general_options_get(cst_conf_table_get(), &general);
  // Copies first: key or value may be texts of this very slot.
  const std::string k = key;
  const std::string v = value ? value : "";
  sys_obj_slot_set(general, k.c_str(), v.c_str());
}

char *cst_conf_wordexp(const char *value) {
  const char *given = value ? value : "";
  if (!std::strchr(given, '$')) return sys_tmpstr_create(given);
  std::string expanded;
  if (!expand_variables(given, expanded) || expr_null(expanded)) {
    sys_err_log(SYS_ERR_ERROR, "expr call failed");
    return sys_tmpstr_create(given);
  }
  return sys_tmpstr_create(last_logical_line(expanded).c_str());
}

// --- Module state (state.h) ----------------------------------------------------

void cst_conf_state_reset() {
  sys_objset_rm(&g_store);
}

bool cst_conf_state_is_initial() {
  return !g_store;
}
