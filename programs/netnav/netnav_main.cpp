// netnav <options>: shows a URL in the running Netscape browser on the X
// display, or starts the browser with it. The default help viewer:
// "netnav -e netscape -command URLSHOW <url>".
#include <X11/Xlib.h>

#include <cstdio>
#include <string>

#include "base/message.h"
#include "base/options.h"
#include "programs/netnav/netscape.h"

namespace {

void usage(const char *program) {
  FILE *out = sys_err_logfile() ? sys_err_logfile() : stdout;
  std::fprintf(out, "\n%s\n", program);
  std::fprintf(out, "  Compiled on: %s\n", KX_BUILD_MACHINE);
  std::fprintf(out, "  Link date:   %s\n\n", __DATE__);
  std::fprintf(out, "usage: %s <options>\n", program);
  std::fprintf(out, "  -h                  version of this software\n");
  std::fprintf(out, "  -v                  get vebose info\n");
  std::fprintf(out, "  -l <logfile>        logfile for debug\n");
  std::fprintf(out, "  -exec <netscape>    default is netscape\n");
  std::fprintf(out, "  -command <command>  what should we do,  e.g.\n");
  std::fprintf(out, "                      URLSHOW <url>\n");
}

// "-l" wins over "-v"; "stdout", an empty value or a file that cannot be
// opened log to standard output.
FILE *log_stream_open(int argc, char **argv) {
  if (sys_conf_argument_exists(argc, argv, "-l")) {
    const char *path = sys_conf_argument_get_by_option(argc, argv, "-l");
    if (!path || !*path || std::string(path) == "stdout") return stdout;
    FILE *f = std::fopen(path, "w");
    return f ? f : stdout;
  }
  return sys_conf_argument_exists(argc, argv, "-v") ? stdout : nullptr;
}

}  // namespace

int main(int argc, char **argv) {
  const char *program = argv[0];
  if (argc < 2) {
    usage(program);
    return 1;
  }
  sys_err_logfile_set(log_stream_open(argc, argv));
  if (sys_conf_argument_exists(argc, argv, "-h")) {
    usage(program);
    netscape_exit(1, nullptr);
  }
  std::string browser = "netscape";
  if (const char *e = sys_conf_argument_get_by_option(argc, argv, "-exec")) {
    browser = e;
  } else if (const char *e = sys_conf_argument_get_by_option(argc, argv, "-e")) {
    browser = e;
  }
  std::string command;
  const char *c = sys_conf_argument_getall_by_option(argc, argv, "-c");
  if (!c || !*c) c = sys_conf_argument_getall_by_option(argc, argv, "-command");
  if (c) command = c;

  Display *display = XOpenDisplay(nullptr);
  if (!display) netscape_exit(2, "Problems to access X-Display");
  if (command.empty()) {
    usage(program);
    netscape_exit(1, nullptr);
  }
  netscape_command_run(display, browser.c_str(), command.c_str());
  XCloseDisplay(display);
  netscape_exit(0, nullptr);
}
