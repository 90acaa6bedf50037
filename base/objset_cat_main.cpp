// objset_cat FILE...: reads the object-set text files in order into one set
// and writes the set to standard output, so the merge rules (a later file
// replaces single slots) and the walk order can be seen at a glance.
#include <cstdio>

#include "base/objset.h"
#include "base/objset_file.h"

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: objset_cat FILE...\n");
    return 2;
  }
  int status = 0;
  sys_objset *set = sys_objset_create();
  for (int i = 1; i < argc; ++i) {
    if (!sys_objset_file_read1(set, argv[i])) {
      std::fprintf(stderr, "objset_cat: cannot read %s\n", argv[i]);
      status = 1;
    }
  }
  if (!sys_objset_file_write1_stream(set, stdout)) status = 1;
  sys_objset_rm(&set);
  return status;
}
