/*
 * Builds the window table of a display and searches it for a host and port advertised in a window
 * title. xut_windows_on_display_get walks the root window's children from the top of the stack
 * down, finds each one's application window, and stores one object per window that has a class
 * hint. The class filter and the title search each fill a temporary table of their own and walk it
 * in the set's order. xut_title_host_port_parse does the text work for the search.
 * xut_window_get_by_strproperty adds one string property to the objects of a table that already
 * exists.
 */
#include "net/xwindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/tmpstr.h"
#include "net/xquery_internal.h"

namespace {

std::string id_text(unsigned long id) {
  return std::to_string(id);
}

// The leading integer of a text as strtol reads it; false when there is none
// or it does not fit in a long.
bool leading_long(const char *text, long *value) {
  errno = 0;
  char *end = nullptr;
  *value = std::strtol(text, &end, 10);
  return end != text && errno == 0;
}

const char *or_null(const char *text) {
  return text ? text : "NULL";
}

}  // namespace

bool xut_title_host_port_parse(const std::string &title, const std::string &pattern,
                               std::string *host, int *port) {
  // Example: title "(srv host1 8080)" with pattern "(srv " gives at 0, host_begin 5, blank 10 and
  // close 15. That yields port_text "8080" and host "host1".
  size_t at = title.find(pattern);
  if (at == std::string::npos) return false;
  size_t host_begin = at + pattern.size();
  size_t blank = title.find(' ', host_begin);
  // A blank right at host_begin means the host is empty, which is rejected.
  if (blank == std::string::npos || blank == host_begin) return false;
  size_t close = title.find(')', blank + 1);
  if (close == std::string::npos) return false;
  std::string port_text = title.substr(blank + 1, close - blank - 1);
  long value = 0;
  // The range check also rejects negative numbers, and the outputs are only written after every
  // check passes.
  if (!leading_long(port_text.c_str(), &value) || value < 1 || value > 65535) return false;
  *host = title.substr(host_begin, blank - host_begin);
  *port = static_cast<int>(value);
  return true;
}

int xut_windows_on_display_get(Display *display, sys_objset *set) {
  if (!display) return 0;
  XFlush(display);
  std::vector<Window> children;
  if (!xut_query_children(display, DefaultRootWindow(display), &children)) return 0;
  int count = 0;
  // i runs from the last child, the top of the stack, down to 0. It is stored as STACKING_ORDER,
  // so 0 is the bottom window.
  for (int i = static_cast<int>(children.size()) - 1; i >= 0; --i) {
    Window app = xut_wmwindow_appwindow_get(display, children[i]);
    std::string res_class, res_name;
    if (!app || !xut_class_hint_get(display, app, &res_class, &res_name)) continue;
    ++count;
    // Windows are counted even without a set, so a null set still gives the count.
    if (!set) continue;
    std::string key = id_text(app);
    sys_obj *obj = sys_objset_obj_get(set, key.c_str());
    if (!obj) sys_objset_obj_create(set, key.c_str(), &obj);
    sys_obj_slot_set(obj, "WM_WINDOW_ID", id_text(children[i]).c_str());
    sys_obj_slot_set(obj, "APP_WINDOW_ID", key.c_str());
    sys_obj_slot_set_int(obj, "STACKING_ORDER", i);
    sys_obj_slot_set(obj, "CLASS_NAME", res_class.c_str());
    sys_obj_slot_set(obj, "RESOURCE_NAME", res_name.c_str());
    sys_obj_slot_set(obj, "TITLE", xut_window_titlebarvalue_get(display, app));
  }
  return count;
}

int xut_windows_on_display_get_by_classname(Display *display, const char *classname,
                                            sys_objset *set) {
  // A private table holds every window, so the caller's set receives only the matching copies. The
  // private table is removed once the walk ends.
  sys_objset *table = sys_objset_create();
  xut_windows_on_display_get(display, table);
  std::string wanted = classname ? classname : "";
  int count = 0;
  sys_objset_cursor *cursor = nullptr;
  while (sys_objset_cursor_next(table, &cursor)) {
    const sys_obj *obj = sys_objset_obj_cget(cursor);
    const char *res_class = sys_obj_slotvalue_get(obj, "CLASS_NAME");
    if (!res_class || wanted != res_class) continue;
    ++count;
    if (set) sys_objset_obj_ins(set, sys_objset_key_cget(cursor), sys_obj_copy(obj));
  }
  sys_objset_rm(&table);
  return count;
}

int xut_window_get_by_strproperty(Display *display, sys_objset *set, Atom property,
                                  const char *slotname) {
  if (!display || !set) return 0;
  int stored = 0;
  sys_objset_cursor *cursor = nullptr;
  while (sys_objset_cursor_next(set, &cursor)) {
    sys_obj *obj = sys_objset_obj_cget(cursor);
    const char *id = sys_obj_slotvalue_get(obj, "APP_WINDOW_ID");
    // An id that is missing or not numeric parses to 0 and is skipped.
    Window app = id ? std::strtoul(id, nullptr, 10) : 0;
    if (!app) continue;
    Atom type = 0;
    int format = 0;
    unsigned long nitems = 0, after = 0;
    unsigned char *data = nullptr;
    xut_xerror_off(display);
    // The read asks for at most 50 32-bit units from offset 0. A longer value comes back cut
    // short, and the rest counted in `after` is not read.
    int status = XGetWindowProperty(display, app, property, 0, 50, False, XA_STRING, &type, &format,
                                    &nitems, &after, &data);
    int failed = xut_xerror_raised(display);
    // The type and format are checked as well as the status, since a property of another type
    // returns no usable text.
    if (status == Success && !failed && data && type == XA_STRING && format == 8) {
      std::string text(reinterpret_cast<const char *>(data), nitems);
      sys_obj_slot_set(obj, slotname, text.c_str());
      ++stored;
    }
    if (data) XFree(data);
  }
  return stored;
}

int xut_search_host_and_port_in_titlebar(Display *display, const char *key, FILE *debug,
                                         char **host, int *port, Window *wmwindow) {
  // The local variables stand in for null outputs, so the code below can always write the failure
  // values.
  char *host_unused = nullptr;
  int port_unused = 0;
  Window wm_unused = 0;
  if (!host) host = &host_unused;
  if (!port) port = &port_unused;
  if (!wmwindow) wmwindow = &wm_unused;
  *host = sys_tmpstr_create("");
  *port = 0;
  *wmwindow = 0;
  if (debug) std::fprintf(debug, "info - check titles for pattern %s\n", key ? key : "");
  // An empty key would make "( " the pattern and match titles it was never
  // meant for.
  if (!key || !*key) return 0;
  if (!display) {
    if (debug) std::fprintf(debug, "error - display is NULL\n");
    return 0;
  }
  std::string pattern = std::string("(") + key + " ";
  sys_objset *table = sys_objset_create();
  xut_windows_on_display_get(display, table);
  std::string found_host;
  int found_port = 0;
  sys_objset_cursor *cursor = nullptr;
  while (sys_objset_cursor_next(table, &cursor)) {
    const sys_obj *obj = sys_objset_obj_cget(cursor);
    const char *title = sys_obj_slotvalue_get(obj, "TITLE");
    if (!title) continue;
    if (debug) {
      std::fprintf(debug, "info - check title \"%s\"\n", title);
      std::fprintf(debug,
                   "       wm-window-id %s, app-window-id %s, stack %s, class %s, resource %s\n",
                   or_null(sys_obj_slotvalue_get(obj, "WM_WINDOW_ID")),
                   or_null(sys_obj_slotvalue_get(obj, "APP_WINDOW_ID")),
                   or_null(sys_obj_slotvalue_get(obj, "STACKING_ORDER")),
                   or_null(sys_obj_slotvalue_get(obj, "CLASS_NAME")),
                   or_null(sys_obj_slotvalue_get(obj, "RESOURCE_NAME")));
    }
    if (!xut_title_host_port_parse(title, pattern, &found_host, &found_port)) continue;
    const char *wm = sys_obj_slotvalue_get(obj, "WM_WINDOW_ID");
    *wmwindow = wm ? std::strtoul(wm, nullptr, 10) : 0;
    // The walk stops early at the first match, so its cursor is removed before the table is
    // removed.
    sys_objset_cursor_rm(&cursor);
    break;
  }
  if (debug) std::fflush(debug);
  sys_objset_rm(&table);
  // The parser rejects an empty host, so an empty found_host means no title matched.
  if (found_host.empty()) return 0;
  *host = sys_tmpstr_create(found_host.c_str());
  *port = found_port;
  return 1;
}
