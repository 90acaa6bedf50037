// webnav <options>: shows a URL in a running Mosaic browser or starts one.
// Options are read in order, each known by its second character, so
// "-host", "-port" and "-exec" take effect only for the commands after them.
#include <cstdio>
#include <string>

#include "base/path.h"
#include "base/strutil.h"
#include "programs/webnav/mosaic.h"

namespace {

void usage(const char *program) {
  std::printf("usage: %s <options>\n", program);
  std::printf("  -version            version of this software\n");
  std::printf("  -exec <mosaic>      name of the executable (default is mosaic)\n");
  std::printf("  -host <name>        is localhost by default\n");
  std::printf("  -port <port>        communication port\n");
  std::printf("  -command <command>  what should we do,  e.g.\n");
  std::printf("                      URLSHOW <url>\n");
  std::printf("                      QUIT\n");
}

}  // namespace

int main(int argc, char **argv) {
  const char *program = argv[0];
  std::string exec = "mosaic";
  std::string host = "localhost";
  int port = 13972;
  if (argc < 2) {
    usage(program);
    return 1;
  }
  for (int i = 1; i < argc && argv[i][0] == '-'; ++i) {
    const char *option = argv[i];
    const bool has_value = i + 1 < argc;
    switch (option[1]) {
      case 'c':
        if (has_value) mosaic_command_run(exec.c_str(), host.c_str(), port, argv[++i]);
        break;
      case 'e':
        if (has_value) exec = argv[++i];
        break;
      case 'h':
        if (has_value) host = argv[++i];
        break;
      case 'p':
        if (has_value) port = sys_atoi(argv[++i]);
        break;
      case 'v':
        std::printf("%s, version 1.0\n", program);
        std::printf("  built for kalvex on %s, %s\n", KX_BUILD_MACHINE, __DATE__);
        break;
      case '-':
        usage(program);
        break;
      default: {
        const char *name = sys_pathfile_file_name(program);
        std::fprintf(stderr, "%s: Unknown option -%s ignored.\n", name ? name : program, option);
        break;
      }
    }
  }
  return 0;
}
