// nsstand: the remote-control window of a Netscape browser on the X display
// of $DISPLAY.
//
//   nsstand --log FILE --ready FILE [--version V] [--name TITLE]
//           [--name-type STRING|UTF8_STRING|COMPOUND_TEXT] [--framed]
//           [--depth N] [--response TEXT]
//
// Makes a top-level window named TITLE (default "Netscape stand-in"), or an
// unnamed one around a named child with --framed, and gives the named window
// the class "Netscape" and "_MOZILLA_VERSION" V (default "4.76"; "" sets
// none). --depth N puts the named window under N unnamed ones (the top-level
// window first; --framed is --depth 1): deeper than a window manager's frame,
// as any client on the display can nest windows. The name is an 8-bit STRING
// unless --name-type asks for UTF8_STRING or COMPOUND_TEXT (TITLE is UTF-8
// then), as a browser names its window with a title outside Latin-1.
// Once it is mapped it writes "WINDOW PID" (the named window's id) to the
// ready file. For each "_MOZILLA_COMMAND" it writes a line "COMMAND<tab>LOCK"
// to the log with the "_MOZILLA_LOCK" it sees, removes the command and sets
// "_MOZILLA_RESPONSE" to TEXT (default "200 ok"; "never" answers nothing).
// Runs until killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string property(Display *d, Window w, Atom atom, Bool remove) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char *data = nullptr;
  std::string value;
  if (XGetWindowProperty(d, w, atom, 0, 65536, remove, XA_STRING, &type, &format, &items, &after,
                         &data) == Success &&
      data) {
    value.assign(reinterpret_cast<char *>(data), items);
  }
  if (data) XFree(data);
  return value;
}

void set_property(Display *d, Window w, Atom atom, Atom type, const std::string &value) {
  XChangeProperty(d, w, atom, type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(value.data()),
                  static_cast<int>(value.size()));
}

// WM_NAME of the given type. COMPOUND_TEXT is converted from UTF-8 by Xlib
// in a UTF-8 locale; false when that cannot be done without loss.
bool name_set(Display *d, Window w, const std::string &name, const std::string &type) {
  if (type == "STRING") {
    set_property(d, w, XA_WM_NAME, XA_STRING, name);
    return true;
  }
  if (type == "UTF8_STRING") {
    set_property(d, w, XA_WM_NAME, XInternAtom(d, "UTF8_STRING", False), name);
    return true;
  }
  if (type != "COMPOUND_TEXT") return false;
  if (!std::setlocale(LC_CTYPE, "C.UTF-8") || !XSupportsLocale()) return false;
  char *list[] = {const_cast<char *>(name.c_str())};
  XTextProperty text{};
  if (Xutf8TextListToTextProperty(d, list, 1, XCompoundTextStyle, &text) != Success) {
    if (text.value) XFree(text.value);
    return false;
  }
  XSetWMName(d, w, &text);
  XFree(text.value);
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  std::string log, ready, version = "4.76", name = "Netscape stand-in", response = "200 ok";
  std::string name_type = "STRING";
  long depth = 0;
  for (int i = 1; i < argc; ++i) {
    std::string o = argv[i];
    if (o == "--framed") {
      depth = 1;
      continue;
    }
    if (i + 1 >= argc) return 2;
    std::string v = argv[++i];
    if (o == "--log")
      log = v;
    else if (o == "--ready")
      ready = v;
    else if (o == "--version")
      version = v;
    else if (o == "--name")
      name = v;
    else if (o == "--name-type")
      name_type = v;
    else if (o == "--depth")
      depth = std::atol(v.c_str());
    else if (o == "--response")
      response = v;
    else
      return 2;
  }
  Display *d = XOpenDisplay(nullptr);
  if (!d) return 1;
  Window root = DefaultRootWindow(d);
  Window top = XCreateSimpleWindow(d, root, 0, 0, 60, 40, 0, 0, 0);
  Window client = top;
  for (long level = 0; level < depth; ++level) {
    client = XCreateSimpleWindow(d, client, 0, 0, 50, 30, 0, 0, 0);
    // A frame's client is mapped with it; a deep nest stays unmapped, so the
    // server never lays out 100,000 levels of viewable windows.
    if (depth == 1) XMapWindow(d, client);
  }
  if (!name_set(d, client, name, name_type)) return 3;
  XClassHint hint{const_cast<char *>("Navigator"), const_cast<char *>("Netscape")};
  XSetClassHint(d, client, &hint);
  Atom version_atom = XInternAtom(d, "_MOZILLA_VERSION", False);
  Atom lock_atom = XInternAtom(d, "_MOZILLA_LOCK", False);
  Atom command_atom = XInternAtom(d, "_MOZILLA_COMMAND", False);
  Atom response_atom = XInternAtom(d, "_MOZILLA_RESPONSE", False);
  if (!version.empty()) set_property(d, client, version_atom, XA_STRING, version);
  XSelectInput(d, client, PropertyChangeMask);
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
    if (response != "never") set_property(d, client, response_atom, XA_STRING, response);
    XFlush(d);
  }
}
