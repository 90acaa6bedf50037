/*
 * Reads the services database, the system's through getservent or a file named with
 * net_services_source_set, into name, port and protocol entries, afresh on every call. The look-up
 * by name, the whole-table attribute object and the port set of the free-port search all build on
 * that list, so a new source counts from the next call on.
 */
#include "net/services.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/obj.h"
#include "net/state_internal.h"

namespace {

std::string source;  // "" : the system's database

struct Entry {
  std::string name;
  int port;
  std::string protocol;
};

// Every entry, in the database's order. The system's database is walked
// with getservent; a named file is read line by line in its format.
std::vector<Entry> entries() {
  std::vector<Entry> out;
  if (source.empty()) {
    // Rewinds the database so the walk starts at its first entry; endservent below closes it
    // again.
    setservent(1);
    while (servent *s = getservent())
      out.push_back({s->s_name ? s->s_name : "", ntohs(static_cast<uint16_t>(s->s_port)),
                     s->s_proto ? s->s_proto : ""});
    endservent();
    return out;
  }
  std::ifstream in(source);
  std::string line;
  while (std::getline(in, line)) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string name, where;
    // Lines with fewer than two words are skipped, and so are blank and comment-only lines.
    if (!(words >> name >> where)) continue;
    auto slash = where.find('/');
    if (slash == std::string::npos || slash == 0) continue;
    char *end = nullptr;
    long port = std::strtol(where.c_str(), &end, 10);
    // The number must reach exactly up to the slash and fit 0..65535: "80/tcp" gives 80 and "tcp",
    // while "8x/tcp" or "70000/udp" are dropped.
    if (end != where.c_str() + slash || port < 0 || port > 65535) continue;
    out.push_back({name, static_cast<int>(port), where.substr(slash + 1)});
  }
  return out;
}

}  // namespace

struct net_services_ports {
  std::unordered_set<int> ports;
};

void net_services_source_set(const char *path) {
  source = path ? path : "";
}

int net_port_findout_by_name(const char *service, const char *protocol) {
  if (!service || !*service) return -1;
  std::string proto = protocol ? protocol : "";
  // The first matching entry wins, and an empty protocol matches any, so a name listed for both
  // tcp and udp gives the earlier entry's port.
  for (const Entry &e : entries())
    if (e.name == service && (proto.empty() || e.protocol == proto)) return e.port;
  return -1;
}

sys_obj *serv_serviceobj_create() {
  std::vector<Entry> all = entries();
  if (all.empty()) return nullptr;
  sys_obj *obj = sys_obj_create();
  for (const Entry &e : all) {
    char port[16];
    std::snprintf(port, sizeof port, "%d", e.port);
    sys_obj_slot_set(obj, port, (e.protocol + " " + e.name).c_str());
  }
  return obj;
}

net_services_ports *net_services_ports_open() {
  auto *p = new net_services_ports;
  // A port listed under several protocols is kept once.
  for (const Entry &e : entries()) p->ports.insert(e.port);
  return p;
}

int net_services_ports_has(const net_services_ports *ports, int port) {
  return ports && ports->ports.count(port) ? 1 : 0;
}

void net_services_ports_close(net_services_ports **ports) {
  if (!ports) return;
  // Clearing the caller's pointer makes a second close delete null, which does nothing.
  delete *ports;
  *ports = nullptr;
}

void net_services_state_reset() {
  source.clear();
  source.shrink_to_fit();
}

bool net_services_state_is_initial() {
  return source.empty();
}
