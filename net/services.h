// The services database: which ports are named services. The free-port
// search passes over them, and callers outside the system ask for a
// service's port or for the whole table as an attribute object.
//
// The database is the system's (getservent) unless a services file is
// named instead, in the form of /etc/services ("name port/protocol
// [aliases...]", "#" starts a comment): tests name one of their own so the
// search sees a known table.
#pragma once

#include "net/export.h"

struct sys_obj;

// Names the services file read from now on; null or "" goes back to the
// system's database.
void net_services_source_set(const char *path);

// The two look-ups are exported by name (C linkage) for callers outside
// the system, with the server sockets (net/serv.h).
extern "C" {

// Port of the service (for that protocol; null or "" matches any), -1 when
// the database does not know it.
NET_EXPORT int net_port_findout_by_name(const char *service, const char *protocol);

// One slot per entry: the port in decimal ("%d") as the name, "%s %s" with
// protocol and service name as the text; a later entry of the same port
// replaces the earlier. Null when the database has no entry. The caller
// frees it with sys_obj_rm.
NET_EXPORT sys_obj *serv_serviceobj_create();

}  // extern "C"

// 1 when the database names the port for any protocol; for the free-port
// search, which reads the database once for a whole search.
struct net_services_ports;
net_services_ports *net_services_ports_open();
int net_services_ports_has(const net_services_ports *ports, int port);
void net_services_ports_close(net_services_ports **ports);
