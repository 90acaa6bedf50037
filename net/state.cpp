/*
 * Runs the reset and the is-initial check of each file that owns module-wide state, from one table
 * keyed by file name.
 */
#include "net/state.h"

#include <cstring>

#include "net/state_internal.h"

namespace {

struct Part {
  const char *file;
  void (*reset)();
  bool (*is_initial)();
};

constexpr Part kParts[] = {
    {"connect.cpp", net_connect_state_reset, net_connect_state_is_initial},
    {"hostinfo.cpp", net_hostinfo_state_reset, net_hostinfo_state_is_initial},
    {"idle.cpp", net_idle_state_reset, net_idle_state_is_initial},
    {"readahead.cpp", net_readahead_state_reset, net_readahead_state_is_initial},
    {"sendbuf.cpp", net_sendbuf_state_reset, net_sendbuf_state_is_initial},
    {"serv.cpp", net_serv_state_reset, net_serv_state_is_initial},
    {"services.cpp", net_services_state_reset, net_services_state_is_initial},
    {"telnet.cpp", net_telnet_state_reset, net_telnet_state_is_initial},
    {"timeout.cpp", net_timeout_state_reset, net_timeout_state_is_initial},
    {"xutil.cpp", net_xutil_state_reset, net_xutil_state_is_initial},
};

}  // namespace

void net_state_reset() {
  for (const Part &p : kParts) p.reset();
}

int net_state_is_initial(const char *file) {
  for (const Part &p : kParts)
    if ((!file || std::strcmp(file, p.file) == 0) && !p.is_initial()) return 0;
  return 1;
}
