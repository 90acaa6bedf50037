// Small host look-ups around the server sockets. A name look-up that fails
// is tried once more after a pause (3 seconds) before it counts as failed.
#pragma once

#include <netinet/in.h>

#include "net/export.h"

// Exported by name (C linkage) for callers outside the system, with the
// server sockets (net/serv.h).
extern "C" {

// The local host name (at most 500 characters) as a temporary string;
// "localhost" when it cannot be read.
NET_EXPORT char *net_host_name_local();
// For an IPv4 socket address: *address the dotted address, *name the
// host's official name from a reverse look-up, else the dotted address,
// and "localhost" for 0.0.0.0; both temporary strings. The second argument
// is not used. 1, or 0 for a null address (outputs left alone).
NET_EXPORT int net_host_name_remote(const sockaddr_in *peer, int unused, char **name,
                                    char **address);
// The socket's receive buffer size (SO_RCVBUF); -1 when it cannot be read.
NET_EXPORT int net_socket_rec_buffer_size(int sock);
// The host's first IPv4 address as "%d.%d.%d.%d" in a temporary string; an
// empty or null host means the local host name; null when unknown.
NET_EXPORT char *net_host_ipaddress_get(const char *host);

}  // extern "C"

// The pause in seconds between the two tries of a look-up (3 at load); for
// tests that look up names no resolver knows.
void net_host_lookup_pause_set(int seconds);
