// A debug dump for a developer at the CATIA console.
#include <cstdio>

#include "dialogs/module/diagnostics.h"
#include "store/conf.h"

int helphelp(const int *value) {
  int v = value ? *value : 0;
  cst_conf_table_debug();
  std::fflush(stdout);
  std::printf("ttest %d\n", v);
  std::fflush(stdout);
  std::printf("ttest %i\n", v);
  std::fflush(stdout);
  std::printf("%d, %s\n", v, "Ha");
  std::fflush(stdout);
  return 0;
}
