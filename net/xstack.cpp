#include "net/xstack.h"

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "net/xquery_internal.h"

namespace {

// Mapped means not unmapped: an unviewable window (mapped under an unmapped
// parent) still counts.
bool mapped(Display *display, Window window) {
  XWindowAttributes attrs;
  xut_xerror_off(display);
  Status ok = XGetWindowAttributes(display, window, &attrs);
  int failed = xut_xerror_raised(display);
  return ok && !failed && attrs.map_state != IsUnmapped;
}

// True when the first mapped window met walking from the end of the stack
// that `raise` names toward the window's own place is the window itself.
bool already_there(Display *display, const std::vector<Window> &children, Window window,
                   int raise) {
  if (children.empty()) return false;
  int own = 0;  // a window not among the children counts as the bottom one
  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i] == window) own = static_cast<int>(i);
  }
  int step = raise ? -1 : 1;
  for (int i = raise ? static_cast<int>(children.size()) - 1 : 0;; i += step) {
    if (mapped(display, children[i])) return children[i] == window;
    if (i == own) return false;
  }
}

}  // namespace

int xut_window_raise_or_lower(Display *display, Window window, int raise) {
  if (!display || !window) return 0;
  XFlush(display);
  std::vector<Window> children;
  if (xut_query_children(display, DefaultRootWindow(display), &children) &&
      already_there(display, children, window, raise)) {
    return 1;
  }
  XWindowChanges changes{};
  changes.stack_mode = raise ? Above : Below;
  xut_xerror_off(display);
  XConfigureWindow(display, window, CWStackMode, &changes);
  if (xut_xerror_raised(display)) return 0;
  // Select structure events once and drop them again, as window raising has
  // always done; an error here changes nothing.
  xut_xerror_off(display);
  XSelectInput(display, window, StructureNotifyMask);
  XFlush(display);
  XSelectInput(display, window, NoEventMask);
  XFlush(display);
  xut_xerror_raised(display);
  if (raise) xut_appwindow_deiconify(display, window);
  return 1;
}

int xut_window_raise(Display *display, Window window) {
  return xut_window_raise_or_lower(display, window, 1);
}

int xut_window_lower(Display *display, Window window) {
  return xut_window_raise_or_lower(display, window, 0);
}

int xut_window_raise_or_lower_by_classname(Display *display, const char *classname, int raise) {
  if (!display) return 0;
  std::string wanted = classname ? classname : "";
  std::vector<Window> children;
  if (!xut_query_children(display, DefaultRootWindow(display), &children)) return 0;
  int moved = 0;
  for (Window child : children) {
    Window app = xut_wmwindow_appwindow_get(display, child);
    std::string res_class;
    if (!app || !xut_class_hint_get(display, app, &res_class, nullptr)) continue;
    if (res_class == wanted && xut_window_raise_or_lower(display, child, raise)) moved = 1;
  }
  return moved;
}

int xut_window_raise_by_classname(Display *display, const char *classname) {
  return xut_window_raise_or_lower_by_classname(display, classname, 1);
}

int xut_window_lower_by_classname(Display *display, const char *classname) {
  return xut_window_raise_or_lower_by_classname(display, classname, 0);
}
