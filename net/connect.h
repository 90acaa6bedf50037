// TCP client connections, and the result codes of the whole network layer.
//
// A connection is a blocking TCP stream socket, held by the caller as a
// descriptor in an int; 0 means "no connection". The caller closes every
// connection that connect gave it with clnt_server_disconnect, which also
// drops what the framing had read ahead on it.
#pragma once

// Results of every network operation.
enum {
  NET_OK = 1,
  NET_ERR_HOST = -1,       // host empty or not found
  NET_ERR_TRANSFER = -10,  // no socket, or a send or receive failed (peer gone, oversized text)
  NET_ERR_CONNECT = -12,   // connection refused or failed
  NET_ERR_TIMEOUT = -20,   // an alarm ended a wait
  NET_ERR_PROTOCOL = -30,  // unexpected tag or reply form
  NET_ERR_FILE = -50,      // a file to send or receive could not be opened
};

// Connects to host (name or dotted address) and port. 1 with the descriptor
// in *sock; otherwise -1 (empty host at once; a name that does not resolve
// after "error in gethostbyname(vHostOrIpAdr=%s)\n" on standard error and a
// pause of 1 second), -10 or -12, and *sock is 0. Nothing stays open on
// failure. The descriptor is not inherited by programs the process runs.
int clnt_server_connect(const char *host, int port, int *sock);
// The same: the time-out is accepted and not applied (a connect waits as
// long as the system's connect does; no alarm is ever armed here).
int clnt_server_connect_with_timeout(const char *host, int port, int secs, int *sock);
// -1 when *sock is 0. Otherwise closes a positive descriptor, forgets what
// was read ahead on it, sets *sock to 0 and returns 1.
int clnt_server_disconnect(int *sock);

// What the connects did, so tests check without a clock that an empty host
// fails at once: the pauses of 1 second after a name that did not resolve.
// Only rises.
struct net_connect_stats {
  long long resolve_pauses;
};
const net_connect_stats &net_connect_stats_get();

// The common body of the two connects.
int clnt_tcp_connect(const char *host, int port, int secs, int *sock);
// Sets the connect time-out flag; kept for callers that want it, never
// installed by a connect.
void clnt_alarm_handler(int signal);
