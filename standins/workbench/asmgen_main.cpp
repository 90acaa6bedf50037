// asmgen: writes a generated reply tree (asmgen.h) as an object-set text
// file, a fixture for the stand-in workbench, and with an exchange
// directory also the model file of every component into it.
//
//   asmgen N FILE [EXCHANGE_DIR]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/objset.h"
#include "base/objset_file.h"
#include "standins/workbench/asmgen.h"

int main(int argc, char **argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: asmgen N FILE [EXCHANGE_DIR]\n");
    return 2;
  }
  char *end = nullptr;
  long n = std::strtol(argv[1], &end, 10);
  if (*argv[1] == '\0' || *end != '\0' || n < 1 || n > 10000000) {
    std::fprintf(stderr, "asmgen: N must be a number of Documents from 1 to 10000000\n");
    return 2;
  }
  sys_objset *set = asmgen_tree(static_cast<int>(n));
  int ok = sys_objset_file_write1(set, argv[2]);
  int models = argc == 4 ? asmgen_write_models(set, argv[3]) : 0;
  sys_objset_rm(&set);
  if (!ok) {
    std::fprintf(stderr, "asmgen: cannot write %s\n", argv[2]);
    return 1;
  }
  if (models < 0) {
    std::fprintf(stderr, "asmgen: cannot write the model files into %s\n", argv[3]);
    return 1;
  }
  return 0;
}
