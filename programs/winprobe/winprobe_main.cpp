// winprobe [-v] [-l file] [-d display] [-s [sep]] KEY
//
// Finds the top-level window whose title holds "(KEY host port)" and prints
// host and port for a script: two bare lines, each between two separators,
// or each between two connect-script markers (net/appconn.h), which the
// workbench link's connect script reads.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/message.h"
#include "base/options.h"
#include "net/appconn.h"
#include "net/xutil.h"
#include "net/xwindows.h"

namespace {

FILE *log_stream = stdout;
bool verbose = false;

void header(const char *program) {
  std::fprintf(log_stream, "%s\n", program);
  std::fprintf(log_stream, "  Compiled on: %s\n", KX_BUILD_MACHINE);
  std::fprintf(log_stream, "  Link date:   %s\n\n", __DATE__);
}

}  // namespace

// Every exit of the program: the status text in verbose mode, the log file
// closed.
[[noreturn]] void finder_exit(int status) {
  if (verbose) {
    const char *text = "Unkown error code";
    switch (status) {
      case 0:
        text = nullptr;
        break;
      case 1:
        text = "Error: Wrong usage";
        break;
      case 2:
        text = "Error: Can not open display";
        break;
      case 3:
        text = "Error: Can not find window";
        break;
    }
    if (text) std::fprintf(log_stream, "%s\n", text);
  }
  if (log_stream != stdout) {
    sys_err_logfile_set(nullptr);
    std::fclose(log_stream);
  }
  std::fflush(stdout);
  std::exit(status);
}

int main(int argc, char **argv) {
  const char *program = argv[0];
  if (argc < 2) {
    header(program);
    std::fprintf(log_stream, "usage: %s [-v] [-d DisplayName] Match\n\n", program);
    finder_exit(1);
  }
  verbose = sys_conf_argument_exists(argc, argv, "-v") == 1;
  // A log file that cannot be opened leaves the texts on standard output.
  if (const char *path = sys_conf_argument_get_by_option(argc, argv, "-l")) {
    if (FILE *f = std::fopen(path, "w")) log_stream = f;
  }
  sys_err_logfile_set(log_stream);
  const char *display_name = sys_conf_argument_get_by_option(argc, argv, "-d");
  const std::string key = argv[argc - 1];

  // "-s" right before the key, or as the key itself, asks for the markers.
  const char *separator = nullptr;
  int s = sys_conf_argument_index(argc, argv, "-s");
  if (s >= 0) separator = s >= argc - 2 ? APPCONN_MARKER : argv[s + 1];

  if (verbose) header(program);
  FILE *trace = verbose ? log_stream : nullptr;
  Display *display = xut_display_from_env_dbx(display_name, trace);
  if (!display) finder_exit(2);
  char *host = nullptr;
  int port = 0;
  Window window = 0;
  if (!xut_search_host_and_port_in_titlebar(display, key.c_str(), trace, &host, &port, &window)) {
    xut_display_close(&display);
    finder_exit(3);
  }
  if (separator) {
    std::printf("%s%s%s\n", separator, host, separator);
    std::printf("%s%d%s\n", separator, port, separator);
  } else {
    std::printf("%s\n", host);
    std::printf("%d\n", port);
  }
  xut_display_close(&display);
  finder_exit(0);
}
