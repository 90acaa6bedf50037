// nsstand: the remote-control window of a Netscape browser on the X display
// of $DISPLAY.
//
//   nsstand --log FILE --ready FILE [--version V] [--name TITLE] [--framed]
//           [--response TEXT]
//
// Makes a top-level window named TITLE (default "Netscape stand-in"), or an
// unnamed one around a named child with --framed, and gives the named window
// "_MOZILLA_VERSION" V (default "4.76"; "" sets none). Once it is mapped it
// writes "WINDOW PID" (the named window's id) to the ready file. For each
// "_MOZILLA_COMMAND" it writes a line "COMMAND<tab>LOCK" to the log with the
// "_MOZILLA_LOCK" it sees, removes the command and sets "_MOZILLA_RESPONSE"
// to TEXT (default "200 ok"; "never" answers nothing). Runs until killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::string property(Display *d, Window w, Atom atom, Bool remove) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char *data = nullptr;
  std::string value;
  if (XGetWindowProperty(d, w, atom, 0, 65536, remove, XA_STRING, &type, &format, &items,
                         &after, &data) == Success && data) {
    value.assign(reinterpret_cast<char *>(data), items);
  }
  if (data) XFree(data);
  return value;
}

void set_property(Display *d, Window w, Atom atom, const std::string &value) {
  XChangeProperty(d, w, atom, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(value.data()),
                  static_cast<int>(value.size()));
}

}  // namespace

int main(int argc, char **argv) {
  std::string log, ready, version = "4.76", name = "Netscape stand-in", response = "200 ok";
  bool framed = false;
  for (int i = 1; i < argc; ++i) {
    std::string o = argv[i];
    if (o == "--framed") {
      framed = true;
      continue;
    }
    if (i + 1 >= argc) return 2;
    std::string v = argv[++i];
    if (o == "--log") log = v;
    else if (o == "--ready") ready = v;
    else if (o == "--version") version = v;
    else if (o == "--name") name = v;
    else if (o == "--response") response = v;
    else return 2;
  }
  Display *d = XOpenDisplay(nullptr);
  if (!d) return 1;
  Window root = DefaultRootWindow(d);
  Window top = XCreateSimpleWindow(d, root, 0, 0, 60, 40, 0, 0, 0);
  Window client = framed ? XCreateSimpleWindow(d, top, 0, 0, 50, 30, 0, 0, 0) : top;
  XStoreName(d, client, name.c_str());
  Atom version_atom = XInternAtom(d, "_MOZILLA_VERSION", False);
  Atom lock_atom = XInternAtom(d, "_MOZILLA_LOCK", False);
  Atom command_atom = XInternAtom(d, "_MOZILLA_COMMAND", False);
  Atom response_atom = XInternAtom(d, "_MOZILLA_RESPONSE", False);
  if (!version.empty()) set_property(d, client, version_atom, version);
  XSelectInput(d, client, PropertyChangeMask);
  if (framed) XMapWindow(d, client);
  XMapWindow(d, top);
  XSync(d, False);
  {
    std::ofstream(ready + ".tmp") << client << " " << getpid() << "\n";
    std::rename((ready + ".tmp").c_str(), ready.c_str());
  }
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type != PropertyNotify || e.xproperty.atom != command_atom ||
        e.xproperty.state != PropertyNewValue) {
      continue;
    }
    std::string command = property(d, client, command_atom, True);
    std::string lock = property(d, client, lock_atom, False);
    std::ofstream(log, std::ios::app) << command << "\t" << lock << "\n";
    if (response != "never") set_property(d, client, response_atom, response);
    XFlush(d);
  }
}
