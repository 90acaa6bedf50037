// TCP server sockets: a listening socket on a given, named or free port,
// one client accepted with an optional time-out, and closing.
//
// Sockets are plain descriptors; 0 stands for no socket in the outputs and
// in the close operations. A port reaches the socket calls in network byte
// order; one the two bytes of a port cannot hold (below 0, above 65535) is
// never bound, since it would reach another port. A connection accepted
// here speaks the binary framing of the client side.
#pragma once

#include "net/export.h"

// Results besides those of net/connect.h.
enum {
  SERV_ERR_ACCEPT = -1,    // accept failed
  SERV_ERR_SOCKET = -10,   // socket could not be created
  SERV_ERR_BIND = -12,     // bind failed
  SERV_ERR_LISTEN = -14,   // listen failed
  SERV_ERR_SERVICE = -50,  // service name unknown
  SERV_ERR_TIMEOUT = -60,  // no client within the time
};

// Where the free-port search begins at the latest, and where it wraps.
constexpr int SERV_FREE_PORT_FIRST = 2000;
constexpr int SERV_FREE_PORT_LAST = 31000;

// The operations are exported by name (C linkage) for callers outside the
// system; the link module's library makes them visible.
extern "C" {

// A TCP stream socket (IPv4) bound to all local addresses on the port,
// listening with a backlog of 5: 1, -10, -12 or -14. The descriptor is in
// *sock as soon as it exists, also when binding or listening failed (the
// caller closes it); 0 when no socket was made.
NET_EXPORT int serv_init(int port, int *sock);
// A listening socket on the first free port from start (raised to 2000 when
// lower): ports above 31000 wrap to 2000, ports the services database names
// (any protocol) are passed over, and the socket of each failed try is
// closed. 1 with the port and socket; when one round of 2000 to 31000 found
// nothing, the last try's result, with *port and *sock 0.
NET_EXPORT int serv_init_on_free_port_startat(int start, int *port, int *sock);
// The same from the process-wide next start port (2000 at load), which on
// success becomes the port found + 1.
NET_EXPORT int serv_init_on_free_port(int *port, int *sock);
// serv_init on the named service's port (net_port_findout_by_name): -50
// when the database does not know it (*sock 0).
NET_EXPORT int serv_init_by_service(const char *service, const char *protocol, int *sock);

// Waits for one client on the listening socket: 1 with its descriptor in
// *client; -1 (client 0) when accept fails or sock is 0 or below. With
// seconds > 0 the wait is bounded by an alarm: serv_alarm_handler is
// installed for it and the handler before is put back after (an alarm
// armed before gets back what is left of it), and a wait that runs out
// gives -60 with client 0. One timed accept at a time.
NET_EXPORT int serv_accept_with_timeout(int sock, int seconds, int *client);
// serv_accept_with_timeout without a time-out; the client (0 on failure).
NET_EXPORT int serv_accept(int sock);

// Closes the descriptor unless it is 0, and sets it to 0; null does nothing.
NET_EXPORT void serv_client_close(int *sock);
NET_EXPORT void serv_close(int *sock);

}  // extern "C"

// Sets the timed-out flag of the accept.
void serv_alarm_handler(int signal);
