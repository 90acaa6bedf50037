// Placeholders until the request's execution is built.
#include "package/request.h"

#include <cstdio>

namespace {

int not_built(const char *name) {
  std::printf(" %s: not in this module yet\n", name);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int xcomrq() {
  return not_built("XCOMRQ");
}

int xrrass() {
  return not_built("XRRASS");
}
