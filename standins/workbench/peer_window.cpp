#include "standins/workbench/peer_window.h"

#include <fcntl.h>

#include <cstdio>

// Last: its macros (None, Bool) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace wbpeer {

bool workbench_window(const std::string &key, const std::string &host, int port) {
  Display *d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "wbpeer: cannot open the display for the window\n");
    return false;
  }
  // The connections' processes must not share the server connection.
  fcntl(ConnectionNumber(d), F_SETFD, FD_CLOEXEC);
  const std::string title = "Workbench (" + key + " " + host + " " + std::to_string(port) + ")";
  Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 320, 200, 0, 0, 0);
  XStoreName(d, w, title.c_str());
  // Window finders look at the windows of applications: those with a class.
  char name[] = "workbench", cls[] = "Workbench";
  XClassHint hint{name, cls};
  XSetClassHint(d, w, &hint);
  XMapWindow(d, w);
  XSync(d, False);
  return true;  // the display stays open: the window goes with the process
}

}  // namespace wbpeer
