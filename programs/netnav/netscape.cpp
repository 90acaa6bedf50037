#include "programs/netnav/netscape.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/env.h"
#include "base/file.h"
#include "base/form.h"
#include "base/message.h"
#include "base/shell.h"
#include "base/strlist.h"
#include "base/strutil.h"
#include "base/systime.h"

namespace {

Atom version_atom = 0;
Atom lock_atom = 0;
Atom command_atom = 0;
Atom response_atom = 0;

int run_in_shell(const char *command) {
  return sys_system("%s", command);
}
netscape_shell_fn shell = run_in_shell;

// The browser's window while a command is under way, and whether a request
// on it failed.
Window watched_window = 0;
bool watched_window_failed = false;

// Windows belong to other clients and may vanish while we look at them: an
// X error fails the one request, never the program.
int ignore_x_error(Display *, XErrorEvent *error) {
  if (watched_window && error->resourceid == watched_window) watched_window_failed = true;
  return 0;
}

// The leading decimal number of a version part, held within 0..INT_MAX so
// that an absurdly long one reads as large, never as some wrapped value.
int version_number(const char *text) {
  char *end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (value < 0) return 0;
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// "pid<pid>@<host>", made once.
const std::string &lock_text() {
  static const std::string text = [] {
    char host[101] = {0};
    gethostname(host, 100);
    return "pid" + std::to_string(getpid()) + "@" + host;
  }();
  return text;
}

// A window property as text: its number of items, -1 when it could not be
// read or does not exist.
long property_read(Display *display, Window window, Atom atom, long units, Bool remove, Atom type,
                   std::string *value) {
  Atom actual = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char *data = nullptr;
  int status = XGetWindowProperty(display, window, atom, 0, units, remove, type, &actual, &format,
                                  &items, &after, &data);
  long result = status == Success && actual != None ? static_cast<long>(items) : -1;
  if (result > 0 && data) value->assign(reinterpret_cast<char *>(data), items * (format / 8));
  if (data) XFree(data);
  return result;
}

// WM_NAME as text, whatever its text type: a browser whose title is outside
// Latin-1 names its window with COMPOUND_TEXT or UTF8_STRING. Empty when it
// is not set; a name ends at its first NUL, as a C text does.
std::string window_name(Display *display, Window window) {
  XTextProperty prop{};
  std::string name;
  if (XGetWMName(display, window, &prop) && prop.value && prop.nitems > 0) {
    name.assign(reinterpret_cast<const char *>(prop.value), prop.nitems);
    name.resize(std::strlen(name.c_str()));
  }
  if (prop.value) XFree(prop.value);
  return name;
}

void property_write(Display *display, Window window, Atom atom, const std::string &value) {
  XChangeProperty(display, window, atom, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(value.c_str()),
                  static_cast<int>(value.size()));
}

}  // namespace

void netscape_exit(int status, const char *text) {
  if (text) {
    sys_err_message(SYS_ERR_DEBUG, "%s", text);
    std::fprintf(stderr, "%s\n\n", text);
  }
  std::fflush(nullptr);
  std::exit(status);
}

int netscape_version_accepted(const std::string &version) {
  // A version without "." reads as minor 0.
  const int major = version_number(version.c_str());
  const size_t dot = version.find('.');
  const int minor = dot == std::string::npos ? 0 : version_number(version.c_str() + dot + 1);
  return major > 1 || (major == 1 && minor >= 12) ? 1 : 0;
}

std::string netscape_response_complaint(const std::string &response) {
  if (response.rfind("500", 0) != 0 && response.rfind("501", 0) != 0) return {};
  // The text as C reads it from the fifth character: up to a NUL.
  const char *rest = response.size() > 4 ? response.c_str() + 4 : "";
  return std::string("unknown netscape command: ") + rest + "\n";
}

void netscape_atoms_create(Display *display) {
  sys_err_message(SYS_ERR_DEBUG, "create MOZILLA atoms");
  if (version_atom) return;
  XSetErrorHandler(ignore_x_error);
  version_atom = XInternAtom(display, "_MOZILLA_VERSION", False);
  lock_atom = XInternAtom(display, "_MOZILLA_LOCK", False);
  command_atom = XInternAtom(display, "_MOZILLA_COMMAND", False);
  response_atom = XInternAtom(display, "_MOZILLA_RESPONSE", False);
}

Window XmuClientWindow(Display *display, Window window) {
  // Its own stack, not a call per level: any client on the display can nest
  // windows deeper than the process's stack would hold.
  std::vector<Window> pending{window};
  while (!pending.empty()) {
    Window at = pending.back();
    pending.pop_back();
    sys_err_message(SYS_ERR_DEBUG, "XmuClientWindow %d", static_cast<int>(at));
    std::string value = window_name(display, at);
    if (!value.empty()) {
      sys_err_message(SYS_ERR_DEBUG, "val=%s", value.c_str());
      return at;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, at, &root, &parent, &children, &count)) continue;
    // The top of the stack (the last child) is searched first.
    if (children) {
      pending.insert(pending.end(), children, children + count);
      XFree(children);
    }
  }
  return 0;
}

Window netscape_find(Display *display) {
  sys_err_message(SYS_ERR_DEBUG, "find netscape");
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, RootWindow(display, DefaultScreen(display)), &root, &parent, &children,
                  &count)) {
    return 0;
  }
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    Window client = XmuClientWindow(display, children[i]);
    std::string version;
    if (!client) continue;
    if (property_read(display, client, version_atom, 50, False, XA_STRING, &version) < 1) continue;
    if (netscape_version_accepted(version)) {
      found = client;
    } else {
      if (children) XFree(children);
      netscape_exit(3, sys_form("Netscape Version doesn't match required %1d.%1d", 1, 12));
    }
  }
  if (children) XFree(children);
  return found;
}

Window netscape_is_alife(Display *display) {
  sys_err_message(SYS_ERR_DEBUG, "check if netscape is alife");
  netscape_atoms_create(display);
  Window window = netscape_find(display);
  sys_err_message(SYS_ERR_DEBUG, "netscape is%salife", window ? " " : " NOT ");
  return window;
}

void netscape_shell_set(netscape_shell_fn fn) {
  shell = fn ? fn : run_in_shell;
}

Window netscape_start(Display *display, const char *program, const char *url, int, int looks,
                      int seconds) {
  sys_err_message(SYS_ERR_DEBUG, "try to start netscape");
  if (!sys_file_exists(program) && !sys_which(program)) {
    sys_err_message(SYS_ERR_DEBUG, "can not find netscape (%s)", program);
    netscape_exit(4, "Could not find netscape executable");
  }
  std::string command = sys_shell_quote(program);
  if (url && *url) {
    sys_err_message(SYS_ERR_DEBUG, "start: %s %s &", program, url);
    command += " ";
    command += sys_shell_quote(url);
  } else {
    sys_err_message(SYS_ERR_DEBUG, "start: %s &", program);
  }
  command += " &";
  int status = shell(command.c_str());
  if (status != 0) {
    sys_err_message(SYS_ERR_DEBUG, "system call raised error %d", status);
    netscape_exit(5, "Failed to start netscape");
  }
  sys_err_message(SYS_ERR_DEBUG, "wait until netscape was started");
  for (int i = 0; i < looks; ++i) {
    sys_sleep_seconds(static_cast<unsigned>(seconds));
    if (Window window = netscape_is_alife(display)) return window;
  }
  return 0;
}

void lock_netscape(Display *display, Window window) {
  sys_err_message(SYS_ERR_DEBUG, "lock_netscape");
  XGrabServer(display);
  std::string holder;
  // Another client's lock is left as it is and we go ahead all the same.
  if (property_read(display, window, lock_atom, 65536 / sizeof(long), False, AnyPropertyType,
                    &holder) < 0) {
    property_write(display, window, lock_atom, lock_text());
  }
  XUngrabServer(display);
  XSync(display, False);
}

void unlock_netscape(Display *display, Window window) {
  sys_err_message(SYS_ERR_DEBUG, "unlock_netscape");
  // The server deletes a property on a read only when the read took all of
  // it: a longer lock is read again with its whole length, or it would stay
  // and keep every other client waiting for it. (A few tries: another client
  // may be appending to it meanwhile.)
  long units = 65536 / sizeof(long);
  for (int tries = 0; tries < 4; ++tries) {
    Atom actual = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    int status = XGetWindowProperty(display, window, lock_atom, 0, units, True, AnyPropertyType,
                                    &actual, &format, &items, &after, &data);
    if (data) XFree(data);
    if (status != Success || actual == None || after == 0) return;
    units = static_cast<long>((items * static_cast<unsigned long>(format / 8) + after + 3) / 4);
  }
}

int netscape_command(Display *display, Window window, const char *command) {
  sys_err_message(SYS_ERR_DEBUG, "netscape_command: %s", command);
  // The response is waited for without limit, but not from a window that
  // is gone: its end is watched too.
  XSetErrorHandler(ignore_x_error);
  watched_window = window;
  watched_window_failed = false;
  XSelectInput(display, window, PropertyChangeMask | StructureNotifyMask);
  lock_netscape(display, window);
  property_write(display, window, command_atom, command);
  XSync(display, False);
  bool gone = watched_window_failed;
  while (!gone) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == DestroyNotify && event.xdestroywindow.window == window) gone = true;
    if (event.type == PropertyNotify && event.xproperty.window == window &&
        event.xproperty.atom == response_atom && event.xproperty.state == PropertyNewValue) {
      break;
    }
  }
  watched_window = 0;
  if (gone) {
    sys_err_message(SYS_ERR_DEBUG, "netscape window %lu is gone", window);
    return 0;
  }
  std::string response;
  bool read = property_read(display, window, response_atom, 16384, True, XA_STRING, &response) >= 0;
  // The read leaves a response in place that is longer than it took or not
  // text; it goes all the same.
  XDeleteProperty(display, window, response_atom);
  if (read) std::fputs(netscape_response_complaint(response).c_str(), stderr);
  unlock_netscape(display, window);
  return read ? 1 : 0;
}

int netscape_url_show(Display *display, Window window, const char *url) {
  return netscape_command(display, window, sys_form("openURL(%s)", url));
}

void netscape_command_run(Display *display, const char *program, const char *command) {
  sys_err_message(SYS_ERR_DEBUG, "parse command: %s", command);
  int argc = 0;
  char **argv = nullptr;
  if (!sys_strlist_split(command, &argc, &argv) || argc == 0) {
    sys_strlist_split_free(argc, argv);
    return;
  }
  if (std::strcmp(argv[0], "URLSHOW") == 0 && argc == 2) {
    const std::string url = argv[1];
    sys_strlist_split_free(argc, argv);
    if (Window window = netscape_is_alife(display)) {
      if (!netscape_url_show(display, window, url.c_str()))
        netscape_exit(6, "Undefined error status");
    } else {
      netscape_start(display, program, url.c_str(), 0);
    }
    return;
  }
  if (std::strcmp(argv[0], "URLSHOW") == 0) {
    sys_err_message(SYS_ERR_ERROR, "error in command %s", command);
    std::fprintf(stderr, "error in command %s\n", command);
  } else {
    sys_err_message(SYS_ERR_ERROR, "Unknown command: %s", command);
    std::fprintf(stderr, "Unknown command: %s\n", command);
  }
  sys_strlist_split_free(argc, argv);
}
