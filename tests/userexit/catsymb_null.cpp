// A "CATSYMB" whose entry hands back no binder.
#include "catbind/cathead.h"

extern "C" __attribute__((visibility("default"))) cat_binder catsymb() {
  return nullptr;
}
