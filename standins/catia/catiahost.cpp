// catiahost: the stand-in CATIA host as a program. Loads a module, starts
// it and runs commands from a script through the stand-in's dialog engine
// and scripted user (catstand_host.h; the usage text gives the script).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "standins/catia/catstand.h"
#include "standins/catia/catstand_host.h"

int main(int argc, char **argv) {
  if (argc < 2 || argc > 3 || std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help") {
    std::fputs(catstand_host_usage(), argc < 2 || argc > 3 ? stderr : stdout);
    return argc < 2 || argc > 3 ? 2 : 0;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::stringstream script;
  if (argc == 3) {
    // A directory opens as a stream but reads as nothing: the script
    // would seem to have run.
    std::error_code ec;
    std::ifstream in(argv[2]);
    if (!in || std::filesystem::is_directory(argv[2], ec)) {
      std::fprintf(stderr, "catiahost: cannot read %s\n", argv[2]);
      return 2;
    }
    script << in.rdbuf();
  } else {
    script << std::cin.rdbuf();
  }
  catstand_reset();
  catstand_install();
  catstand_host *host = catstand_host_create(argv[1], stdout);
  const int failed = catstand_host_script(host, script.str());
  catstand_host_free(host);
  catstand_reset();
  return failed ? 1 : 0;
}
