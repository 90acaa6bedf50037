/*
 * Finds the workbench's host and port by the method word in option "connectmethod", stores them in
 * options edbapphost and edbappport, and raises or lowers windows on an X display.
 * connect_params_setup splits the option and hands off to one connect_app_* routine in
 * connect_internal. Each routine reads configuration, the environment, a file, window titles or a
 * command's captured output. Most store host and port only on success, but the agent method may
 * store the host alone and the vyx method stores both before its window search. Commands are built
 * from shell-quoted words, and their output lines are held in Output, which frees them on every
 * return. The file-level workbench_window is shared: connect_app_x and the vyx method set it,
 * connect_workbench_raise uses it up and clears it, and reset and the setter overwrite it.
 */
#include "workbench/connect.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/env.h"
#include "base/message.h"
#include "base/lineread.h"
#include "base/objset.h"
#include "base/shell.h"
#include "base/strlist.h"
#include "base/strutil.h"
#include "net/appconn.h"
#include "net/xstack.h"
#include "net/xutil.h"
#include "net/xwindows.h"
#include "store/catu_system.h"
#include "store/conf.h"
#include "workbench/connect_internal.h"

namespace {

// Workbench window id, 0 meaning none; shared by the title search, the vyx method, the raise
// routine and the getter and setter.
unsigned long workbench_window = 0;

bool debug_on() {
  return cst_conf_debug_opt() > 45;
}

// Values -1 and 88 of option "debug" turn window management off; the raise routines then return 1
// without opening a display.
bool window_management_off() {
  int debug = cst_conf_debug_opt();
  return debug == -1 || debug == 88;
}

// The port goes into the option as decimal text, so 4711 becomes "4711"; 32 bytes hold any int.
void store_host_port(const char *host, int port) {
  cst_conf_edbapphost_opt_set(host);
  char text[32];
  std::snprintf(text, sizeof text, "%d", port);
  cst_conf_edbappport_opt_set(text);
}

// The captured output of a command, freed on every path.
struct Output {
  int count = 0;
  char **lines = nullptr;
  ~Output() { sys_system_eval_free(count, lines); }
};

// Dumps the captured lines to standard output when a command's output has an unexpected line
// count.
void print_lines(const char *what, const Output &out) {
  std::printf("%s got %d lines\n", what, out.count);
  for (int i = 0; i < out.count; ++i) std::printf("%s\n", out.lines[i]);
  std::fflush(stdout);
}

// Null option values become empty strings, so concatenation and comparisons need no null checks.
std::string str(const char *text) {
  return text ? text : "";
}

}  // namespace

namespace connect_internal {

void reset() {
  workbench_window = 0;
}

// Tries the title search first and runs the connect script only when connect_app_x reports 3 (no
// matching title). An empty match (1) or an unopened display (2) fails at once. argv[1], when
// given, is the match.
int connect_app_xtitle(int argc, char **argv) {
  std::string match = argc > 1 ? argv[1] : "QEL";
  if (debug_on()) sys_err_log(SYS_ERR_DEBUG, "connect_x start, Match %s", match.c_str());
  char *host = nullptr;
  int port = 0;
  int found = connect_app_x(match.c_str(), nullptr, &host, &port);
  // Found in a title: host is a heap string from connect_app_x, freed once it is stored.
  if (found == 0) {
    store_host_port(host, port);
    sys_string_free(&host);
    if (debug_on()) sys_err_log(SYS_ERR_DEBUG, "connect_x end\n");
    return 1;
  }
  if (found != 3) {
    if (debug_on()) sys_err_log(SYS_ERR_DEBUG, "connect_x end error=%d\n", found);
    return 0;
  }
  if (debug_on()) sys_err_log(SYS_ERR_DEBUG, "try to start the edb application");
  std::string datadir = str(cst_conf_datadir_opt());
  std::string script = datadir + "/" + str(cst_conf_edbconxfile_opt());
  // The script path, the match and the directory are each one quoted word.
  std::string command = sys_shell_quote(script.c_str());
  command += " ";
  command += sys_shell_quote(match.c_str());
  command += " ";
  command += sys_shell_quote(datadir.c_str());
  catu_no_abnormal_end();
  // Declared just before the eval, so every return after it, early ones included, releases the
  // captured lines.
  Output out;
  int status = sys_system_eval(command.c_str(), &out.count, &out.lines);
  // A negative status means the command could not be run; nothing is stored.
  if (status < 0) return 0;
  if (debug_on()) sys_err_log(SYS_ERR_DEBUG, "test argc=%d", out.count);
  // Host and port need at least two output lines; fewer are printed for diagnosis and the method
  // fails.
  if (out.count < 2) {
    print_lines("connect_app_x", out);
    if (debug_on()) sys_err_log(SYS_ERR_DEBUG, "connect_app_x failed\n");
    return 0;
  }
  char *found_host = nullptr;
  // appconn_eval takes host and port from between APPCONN_MARKER lines; port is reused as its
  // output.
  if (!appconn_eval(out.count, out.lines, APPCONN_MARKER, &found_host, &port)) {
    if (debug_on()) sys_err_log(SYS_ERR_DEBUG, "appconn_eval failed\n");
    return 0;
  }
  store_host_port(found_host, port);
  return 1;
}

int connect_app_agent() {
  std::string host = str(cst_conf_useragnthost_opt());
  std::string user = str(cst_conf_useragntuser_opt());
  std::string app = str(cst_conf_useragntapp_opt());
  if (debug_on()) sys_err_log(SYS_ERR_DEBUG, "connect_agent start, Match %s\n", app.c_str());
  std::string command = "appconnectag ";
  command += sys_shell_quote(host.c_str());
  command += " ";
  command += sys_shell_quote(user.c_str());
  command += " ";
  command += sys_shell_quote(app.c_str());
  catu_no_abnormal_end();
  Output out;
  int status = sys_system_eval(command.c_str(), &out.count, &out.lines);
  if (status == 0) {
    // Any count other than two is echoed, though three or more lines still succeed.
    if (out.count != 2) print_lines("appconnectag", out);
    if (out.count > 0) cst_conf_edbapphost_opt_set(out.lines[0]);
    if (out.count > 1) cst_conf_edbappport_opt_set(out.lines[1]);
  }
  if (debug_on()) sys_err_log(SYS_ERR_DEBUG, "connect_agent end, Status = %d\n", status);
  // Fewer than two lines leave host or port from an earlier request, which
  // may name another workbench: that is no success.
  return status == 0 && out.count >= 2 ? 1 : 0;
}

int connect_app_catiacomm(int argc, char **argv) {
  const char *name = argc > 1 ? argv[1] : "CATIACOMM";
  const char *value = std::getenv(name);
  if (!value) {
    std::printf("ERROR: CATIACOMM environment not set.\n");
    std::fflush(stdout);
    return 0;
  }
  int count = 0;
  char **words = nullptr;
  int ok = sys_strlist_split(value, &count, &words);
  int result = 0;
  if (ok && count == 2) {
    cst_conf_edbapphost_opt_set(words[0]);
    cst_conf_edbappport_opt_set(words[1]);
    result = 1;
  } else {
    std::printf("ERROR: CATIACOMM has wrong structure.\n");
    std::fflush(stdout);
  }
  // Freed on both paths, including a failed split.
  sys_strlist_split_free(count, words);
  return result;
}

// Reads logical lines until both a HOST and a PORT line have been seen. Keywords compare
// case-sensitively, the first of each wins, and other lines are skipped. A HOST line without a
// second word gives an empty host.
int connect_app_file() {
  std::string path = str(cst_conf_edbconnfile_opt());
  if (path.empty()) {
    sys_err_message(SYS_ERR_ERROR, "no connection file defined in environment");
    return 0;
  }
  FILE *f = std::fopen(path.c_str(), "r");
  if (!f) {
    sys_err_message(SYS_ERR_ERROR, "unable to open connection file <%s>", path.c_str());
    return 0;
  }
  std::string host, port;
  bool have_host = false, have_port = false;
  // The loop ends once both keys are found, so later duplicates are never parsed.
  while (!(have_host && have_port)) {
    char *line = sys_stream_logicalline_read(f);
    if (!line) break;
    int count = 0;
    char **words = nullptr;
    if (sys_strlist_split(line, &count, &words) && count > 0) {
      std::string first = words[0];
      std::string second = count > 1 ? words[1] : "";
      if (first == "HOST" && !have_host) {
        host = second;
        have_host = true;
      } else if (first == "PORT" && !have_port) {
        port = second;
        have_port = true;
      }
    }
    sys_strlist_split_free(count, words);
  }
  std::fclose(f);
  // Nothing is stored unless both keys were found, so a partial file leaves the earlier options
  // intact.
  if (!(have_host && have_port)) {
    sys_err_message(SYS_ERR_ERROR,
                    "Unable to detect HOST name and/or PORT number in connection file");
    return 0;
  }
  cst_conf_edbapphost_opt_set(host.c_str());
  cst_conf_edbappport_opt_set(port.c_str());
  return 1;
}

// The host is this machine's name and the port is option vyxconnectport. Both are stored before
// the window search, so they stay set even when no window is found. Success needs a top-level
// window whose title contains option vyxtitle and whose id is not 0.
int connect_app_vyx() {
  std::vector<char> name(256, '\0');
  // Passing one byte less than the zero-filled buffer keeps the name NUL-terminated even when it
  // is cut short.
  if (gethostname(name.data(), name.size() - 1) != 0) {
    std::printf("Failed to get Hostname of Localhost");
    std::fflush(stdout);
    return 0;
  }
  cst_conf_edbapphost_opt_set(name.data());
  cst_conf_edbappport_opt_set(cst_conf_edb_opt_get("vyxconnectport"));
  std::string title = str(cst_conf_edb_opt_get("vyxtitle"));
  Display *display = xut_display_from_env(nullptr);
  if (!display) return 0;
  sys_objset *windows = sys_objset_create();
  xut_windows_on_display_get(display, windows);
  // A window id kept from an earlier search must still name a window whose
  // title holds the match; otherwise the enumeration decides afresh.
  unsigned long kept = workbench_window;
  workbench_window = 0;
  sys_objset_cursor *cursor = nullptr;
  while (sys_objset_cursor_next(windows, &cursor)) {
    const sys_obj *w = sys_objset_obj_cget(cursor);
    const char *t = sys_obj_slotvalue_get(w, "TITLE");
    if (!t || std::string(t).find(title) == std::string::npos) continue;
    const char *id = sys_obj_slotvalue_get(w, "WM_WINDOW_ID");
    unsigned long window = id ? std::strtoul(id, nullptr, 10) : 0;
    if (window == 0) continue;
    // Example: with kept 7 and matching windows 5 then 7, 5 is taken first, then 7 replaces it and
    // the walk stops; if kept is 9 and absent, 5 stays.
    if (workbench_window == 0) workbench_window = window;  // the first in walk order
    if (kept != 0 && window == kept) {
      workbench_window = kept;
      // Leaving the walk early releases the cursor here; a walk that runs to its end does not call
      // this.
      sys_objset_cursor_rm(&cursor);
      break;
    }
  }
  int result = workbench_window != 0 ? 1 : 0;
  // The window set and the display are released on every path once they were opened.
  sys_objset_rm(&windows);
  xut_display_close(&display);
  return result;
}

}  // namespace connect_internal

// The first word of option "connectmethod" picks the method, compared exactly; methods that take
// arguments get the whole split list. An empty option gives an empty word and the unknown-method
// error.
int connect_params_setup() {
  using namespace connect_internal;
  std::string option = str(cst_conf_edbconnect_opt());
  int argc = 0;
  char **argv = nullptr;
  sys_strlist_split(option.c_str(), &argc, &argv);
  std::string word = argc > 0 ? argv[0] : "";
  int result = 0;
  if (word == "xtitle") {
    result = connect_app_xtitle(argc, argv);
  } else if (word == "agent") {
    result = connect_app_agent();
  } else if (word == "catiacomm") {
    result = connect_app_catiacomm(argc, argv);
  } else if (word == "file") {
    result = connect_app_file();
  } else if (word == "vyx") {
    result = connect_app_vyx();
  } else {
    sys_err_message(SYS_ERR_ERROR, "unknown connect method \"%s\"", option.c_str());
  }
  sys_strlist_split_free(argc, argv);
  return result;
}

void connect_params_setup_f(int *status) {
  int found = connect_params_setup();
  // Inverted for dialog callers, so 0 means found; a null status pointer just discards the result.
  if (status) *status = found == 1 ? 0 : 1;
}

int connect_app_x(const char *match, const char *display_name, char **host, int *port) {
  // The window id and *host are cleared first, so a failed search never leaves an earlier window
  // or host behind.
  workbench_window = 0;
  if (host) *host = nullptr;
  if (!match || !*match) {
    if (debug_on()) {
      std::printf("no key was set for connect_app_x");
      std::fflush(stdout);
    }
    return 1;
  }
  Display *display = xut_display_from_env(display_name);
  if (!display) {
    if (debug_on()) {
      std::printf("display is NULL");
      std::fflush(stdout);
    }
    return 2;
  }
  char *found_host = nullptr;
  int found_port = 0;
  Window window = 0;
  int found = xut_search_host_and_port_in_titlebar(display, match, nullptr, &found_host,
                                                   &found_port, &window);
  int result = 3;
  if (found == 1) {
    workbench_window = window;
    if (host) *host = sys_string_dup(found_host);
    if (port) *port = found_port;
    result = 0;
  } else if (debug_on()) {
    std::printf("search key %s not found\n", match);
    std::fflush(stdout);
  }
  xut_display_close(&display);
  return result;
}

// Windows are found by class name alone, with a fixed default class when classname is null.
int connect_catiaapp_raise(int raise, const char *display_name, const char *classname) {
  if (window_management_off()) {
    sys_err_message(SYS_ERR_INFO, "Window management disabled");
    return 1;
  }
  Display *display = xut_display_from_env(display_name);
  if (!display) {
    sys_err_log(SYS_ERR_ERROR, "Can not open display");
    return 0;
  }
  int moved = xut_window_raise_or_lower_by_classname(display, classname ? classname : "Catia",
                                                     raise ? 1 : 0);
  if (!moved) sys_err_log(SYS_ERR_ERROR, "Can not find window");
  xut_display_close(&display);
  return moved ? 1 : 0;
}

// Opens the display before checking the id, so every path after the management check ends in one
// close. The id is cleared after any attempt, successful or not, so a second call fails until a
// search or the setter sets it again.
int connect_workbench_raise(int raise, const char *display_name) {
  if (window_management_off()) {
    sys_err_message(SYS_ERR_INFO, "Window management disabled");
    return 1;
  }
  Display *display = xut_display_from_env(display_name);
  int result = 0;
  if (workbench_window == 0) {
    sys_err_log(SYS_ERR_ERROR, "Can not pop/hide workbench, no window id was set.");
  } else if (!display) {
    sys_err_log(SYS_ERR_ERROR, "Can not pop/hide workbench, display is NULL");
  } else {
    result = raise ? xut_window_raise(display, workbench_window)
                   : xut_window_lower(display, workbench_window);
    if (!result) sys_err_log(SYS_ERR_ERROR, "failed to pop/hide workbench");
  }
  workbench_window = 0;
  xut_display_close(&display);
  return result;
}

unsigned long connect_workbench_window_get() {
  return workbench_window;
}
void connect_workbench_window_set(unsigned long window) {
  workbench_window = window;
}
