#include "net/xutil.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/tmpstr.h"
#include "net/state_internal.h"
#include "net/xquery_internal.h"

namespace {

// What a guard found in force when it began, put back when it ends.
struct GuardFrame {
  XErrorHandler handler;
  int flag;
};

int xerror_flag = 0;
std::vector<GuardFrame> &guard_stack() {
  static std::vector<GuardFrame> frames;
  return frames;
}

int xut_xerror_handler(Display *, XErrorEvent *) {
  xerror_flag = 1;
  return 0;
}

// A display for one call: the caller's, or one opened here and closed again
// when the call ends, so a call without a display leaks no connection.
class CallDisplay {
 public:
  explicit CallDisplay(Display *given) : display_(given) {
    if (!display_) display_ = owned_ = xut_display_from_env(nullptr);
  }
  ~CallDisplay() { xut_display_close(&owned_); }
  CallDisplay(const CallDisplay &) = delete;
  CallDisplay &operator=(const CallDisplay &) = delete;
  Display *get() const { return display_; }

 private:
  Display *display_ = nullptr;
  Display *owned_ = nullptr;
};

// WM_NAME of a window as text, under the guard; empty when it has none, the
// request failed or the name holds no item.
std::string wm_name(Display *display, Window window) {
  XTextProperty prop{};
  xut_xerror_off(display);
  Status ok = XGetWMName(display, window, &prop);
  int failed = xut_xerror_raised(display);
  std::string name;
  if (ok && !failed && prop.value && prop.nitems > 0) {
    name.assign(reinterpret_cast<const char *>(prop.value), prop.nitems);
    name.resize(std::strlen(name.c_str()));  // a title is a C text: it ends at a NUL
  }
  if (prop.value) XFree(prop.value);
  return name;
}

// Depth first from `window`, children from the last to the first: the first
// window with a name, or 0. `title` receives the name found. The walk keeps
// its own stack: any client may nest windows as deep as it likes, and a
// recursion per level would run out of the process's stack.
Window first_named(Display *display, Window window, std::string *title) {
  std::vector<Window> pending{window};
  std::vector<Window> children;
  while (!pending.empty()) {
    Window at = pending.back();
    pending.pop_back();
    std::string name = wm_name(display, at);
    if (!name.empty()) {
      if (title) *title = name;
      return at;
    }
    // A window whose children cannot be listed is passed over, as the
    // recursive walk did. Pushed first to last, the last is taken next.
    if (xut_query_children(display, at, &children)) {
      pending.insert(pending.end(), children.begin(), children.end());
    }
  }
  return 0;
}

// Whether the window can still be reached, under the guard.
bool window_alive(Display *display, Window window) {
  XWindowAttributes attrs;
  xut_xerror_off(display);
  Status ok = XGetWindowAttributes(display, window, &attrs);
  int failed = xut_xerror_raised(display);
  return ok && !failed;
}

}  // namespace

Display *xut_display_from_env_dbx(const char *name, FILE *debug) {
  std::string use = name ? name : "";
  if (use.empty()) {
    const char *env = std::getenv("DISPLAY");
    use = env ? env : "";
  }
  if (use.empty()) use = ":0";
  if (debug) {
    std::fprintf(debug, "info - trying to open display %s\n", use.c_str());
    std::fflush(debug);
  }
  return XOpenDisplay(use.c_str());
}

Display *xut_display_from_env(const char *name) {
  return xut_display_from_env_dbx(name, nullptr);
}

void xut_display_close(Display **display) {
  if (!display || !*display) return;
  XCloseDisplay(*display);
  *display = nullptr;
}

void xut_xerror_off(Display *display) {
  // Whatever was sent before the guard is answered under the handler of its
  // own time, not charged to the guarded requests.
  if (display) XSync(display, False);
  guard_stack().push_back({XSetErrorHandler(xut_xerror_handler), xerror_flag});
  xerror_flag = 0;
}

int xut_xerror_raised(Display *display) {
  if (display) XSync(display, False);
  int raised = xerror_flag;
  auto &frames = guard_stack();
  if (frames.empty()) {  // no guard open: nothing to put back
    xerror_flag = 0;
    return raised;
  }
  GuardFrame frame = frames.back();
  frames.pop_back();
  XSetErrorHandler(frame.handler);
  xerror_flag = frame.flag;
  return raised;
}

int xut_query_children(Display *display, Window window, std::vector<Window> *children) {
  children->clear();
  if (!display) return 0;
  Window root = 0, parent = 0, *list = nullptr;
  unsigned int n = 0;
  xut_xerror_off(display);
  Status ok = XQueryTree(display, window, &root, &parent, &list, &n);
  int failed = xut_xerror_raised(display);
  if (ok && !failed && list) children->assign(list, list + n);
  if (list) XFree(list);
  return ok && !failed;
}

Window xut_wmwindow_appwindow_get(Display *display, Window window) {
  if (!display || !window) return 0;
  return first_named(display, window, nullptr);
}

Window xut_appwindow_wmwindow_get(Display *display, Window appwindow) {
  if (!display || !appwindow) return 0;
  std::vector<Window> top;
  if (!xut_query_children(display, DefaultRootWindow(display), &top)) return 0;
  for (auto it = top.rbegin(); it != top.rend(); ++it) {
    if (xut_wmwindow_appwindow_get(display, *it) == appwindow) return *it;
  }
  return 0;
}

int xut_class_hint_get(Display *display, Window window, std::string *res_class,
                       std::string *res_name) {
  if (!display || !window) return 0;
  XClassHint hint{};
  xut_xerror_off(display);
  Status ok = XGetClassHint(display, window, &hint);
  int failed = xut_xerror_raised(display);
  if (ok && !failed) {
    if (res_class) *res_class = hint.res_class ? hint.res_class : "";
    if (res_name) *res_name = hint.res_name ? hint.res_name : "";
  }
  if (hint.res_class) XFree(hint.res_class);
  if (hint.res_name) XFree(hint.res_name);
  return ok && !failed;
}

char *xut_window_classname_get(Display *display, Window window) {
  std::string res_class;
  if (!xut_class_hint_get(display, window, &res_class, nullptr)) return nullptr;
  return sys_tmpstr_create(res_class.c_str());
}

char *xut_window_titlebarvalue_get(Display *display, Window window) {
  if (!display || !window) return nullptr;
  std::string title;
  if (!first_named(display, window, &title)) return nullptr;
  return sys_tmpstr_create(title.c_str());
}

int xut_window_titlebarvalue_set(Display *display, Window window, const char *title) {
  CallDisplay d(display);
  if (!d.get() || !window) return 0;
  std::string text = title && *title ? title : " ";
  xut_xerror_off(d.get());
  XChangeProperty(d.get(), window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(text.data()),
                  static_cast<int>(text.size()));
  XFlush(d.get());
  return xut_xerror_raised(d.get()) ? 0 : 1;
}

int xut_appwindow_iconify(Display *display, Window window) {
  CallDisplay d(display);
  if (!d.get() || !window) return 0;
  // The request goes to the window manager through the root window, which
  // never fails, so a vanished window is found out first.
  if (!window_alive(d.get(), window)) return 0;
  xut_xerror_off(d.get());
  Status ok = XIconifyWindow(d.get(), window, DefaultScreen(d.get()));
  XFlush(d.get());
  int failed = xut_xerror_raised(d.get());
  return ok && !failed ? 1 : 0;
}

int xut_appwindow_deiconify(Display *, Window) {
  return 1;
}

// --- Module state (state.h) ----------------------------------------------------

// Open guards give back the handler that was in force before the first.
void net_xutil_state_reset() {
  auto &frames = guard_stack();
  if (!frames.empty()) XSetErrorHandler(frames.front().handler);
  std::vector<GuardFrame>().swap(frames);
  xerror_flag = 0;
}

bool net_xutil_state_is_initial() {
  return xerror_flag == 0 && guard_stack().empty();
}
