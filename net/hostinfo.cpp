/*
 * Host-name and address look-ups whose results come back as temporary strings, plus a reading of a
 * socket's receive buffer size. Each name look-up goes through twice, which retries a failed try
 * once after sleeping lookup_pause seconds. That pause is module state: net_host_lookup_pause_set
 * changes it, and the state reset puts it back to 3.
 */
#include "net/hostinfo.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/message.h"
#include "base/systime.h"
#include "base/tmpstr.h"
#include "net/state_internal.h"

namespace {

constexpr int kLookupPause = 3;
int lookup_pause = kLookupPause;

// Runs the look-up once more after the pause when it failed.
template <typename Lookup>
bool twice(Lookup lookup) {
  if (lookup()) return true;
  // The pause runs only after a failed first try. With a pause of 0 the second try follows at
  // once.
  sys_sleep_seconds(static_cast<unsigned>(lookup_pause));
  return lookup();
}

}  // namespace

char *net_host_name_local() {
  char name[501] = {};
  // Passing one byte less than the zeroed buffer keeps a terminator even when gethostname
  // truncates a long name without one.
  if (gethostname(name, sizeof name - 1) != 0 || !name[0]) return sys_tmpstr_create("localhost");
  return sys_tmpstr_create(name);
}

int net_host_name_remote(const sockaddr_in *peer, int, char **name, char **address) {
  if (!peer) return 0;
  char dotted[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &peer->sin_addr, dotted, sizeof dotted);
  if (address) *address = sys_tmpstr_create(dotted);
  if (!name) return 1;
  if (peer->sin_addr.s_addr == htonl(INADDR_ANY)) {
    *name = sys_tmpstr_create("localhost");
    return 1;
  }
  char host[NI_MAXHOST] = {};
  sockaddr_in a = *peer;
  // NI_NAMEREQD makes getnameinfo fail rather than hand back the numeric form, so a host without a
  // reverse entry falls back to dotted by choice here.
  bool found = twice([&] {
    return getnameinfo(reinterpret_cast<const sockaddr *>(&a), sizeof a, host, sizeof host, nullptr,
                       0, NI_NAMEREQD) == 0;
  });
  *name = sys_tmpstr_create(found ? host : dotted);
  return 1;
}

int net_socket_rec_buffer_size(int sock) {
  int size = 0;
  socklen_t len = sizeof size;
  if (getsockopt(sock, SOL_SOCKET, SO_RCVBUF, &size, &len) != 0) return -1;
  return size;
}

char *net_host_ipaddress_get(const char *host) {
  std::string name = host && *host ? host : net_host_name_local();
  addrinfo *found = nullptr;
  bool ok = twice([&] {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    return getaddrinfo(name.c_str(), nullptr, &hints, &found) == 0 && found;
  });
  if (!ok) return nullptr;
  const auto *in = reinterpret_cast<const sockaddr_in *>(found->ai_addr);
  if (found->ai_addrlen < sizeof(sockaddr_in) || sizeof in->sin_addr != 4) {
    freeaddrinfo(found);
    sys_err_internal("net_host_ipaddress_get", "ipaddress-resolution");
  }
  unsigned char b[4];
  std::memcpy(b, &in->sin_addr, 4);
  freeaddrinfo(found);
  char text[16];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
  return sys_tmpstr_create(text);
}

void net_host_lookup_pause_set(int seconds) {
  // A negative pause is clamped to 0, so -5 means the second try follows at once.
  lookup_pause = seconds < 0 ? 0 : seconds;
}

void net_hostinfo_state_reset() {
  lookup_pause = kLookupPause;
}

bool net_hostinfo_state_is_initial() {
  return lookup_pause == kLookupPause;
}
