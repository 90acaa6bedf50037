/*
 * Resets and checks the layer's module-wide state through a table that holds each owning file's
 * reset and check functions. The file names in it are the keys that extlink_state_is_initial
 * matches.
 */
#include "extlink/state.h"

#include <cstring>

#include "extlink/state_internal.h"

namespace {

struct Part {
  const char *file;
  void (*reset)();
  bool (*is_initial)();
};

constexpr Part kParts[] = {
    {"cxt_message.cpp", extlink_message_state_reset, extlink_message_state_is_initial},
    {"cxt_connect.cpp", extlink_connect_state_reset, extlink_connect_state_is_initial},
    {"module_image.cpp", extlink_image_state_reset, extlink_image_state_is_initial},
};

}  // namespace

void extlink_state_reset() {
  for (const Part &p : kParts) p.reset();
}

int extlink_state_is_initial(const char *file) {
  for (const Part &p : kParts)
    if ((!file || std::strcmp(file, p.file) == 0) && !p.is_initial()) return 0;
  return 1;
}
