#include "base/state.h"

#include <cstring>

#include "base/state_internal.h"

namespace {

struct Part {
  const char *file;
  void (*reset)();
  bool (*is_initial)();
};

// In the order of the reset: the users of the message layer and of the
// temporary strings first, so what they free on the way is reported to, and
// taken from, a layer not yet reset.
constexpr Part kParts[] = {
    {"objset_walk_index.cpp", sys_objset_walk_index_state_reset,
     sys_objset_walk_index_state_is_initial},
    {"obj.cpp", sys_obj_state_reset, sys_obj_state_is_initial},
    {"htab.cpp", sys_htab_state_reset, sys_htab_state_is_initial},
    {"lineread.cpp", sys_lineread_state_reset, sys_lineread_state_is_initial},
    {"shell.cpp", sys_shell_state_reset, sys_shell_state_is_initial},
    {"message.cpp", sys_message_state_reset, sys_message_state_is_initial},
    {"tmpstr.cpp", sys_tmpstr_state_reset, sys_tmpstr_state_is_initial},
};

}  // namespace

void sys_state_reset() {
  for (const Part &p : kParts) p.reset();
}

int sys_state_is_initial(const char *file) {
  for (const Part &p : kParts)
    if ((!file || std::strcmp(file, p.file) == 0) && !p.is_initial()) return 0;
  return 1;
}
