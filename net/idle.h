// Bounds on a stalled peer, for connections whose peer may stop half-way:
// an idle limit, and keep-alive for a peer whose host has gone away.
//
// An idle limit of secs on a socket makes every later read that receives no
// byte for secs seconds fail, and every send that can hand no byte to the
// system for secs seconds fail; each ends as a transfer failure, as a
// connection that broke does. The limit is the socket's own (its receive
// and send time-outs): it needs no signal, does not touch the alarm that
// timed receives own (timeout.h), and bounds each wait anew, so a peer
// that keeps sending or reading, however slowly, is never cut off.
#pragma once

// Sets the idle limit; secs <= 0 removes it. 1, or -10 when the socket
// refuses it.
int net_idle_limit_set(int sock, int secs);
// Turns keep-alive on: after secs seconds without traffic the system probes
// the peer's host, and a host that stays silent to four probes, secs / 4
// seconds apart (at least 1), ends the connection, so a read waiting on it
// fails. 1, or -10 when the socket refuses it (not a TCP socket).
int net_keepalive_set(int sock, int secs);
// Waits without a limit until a byte can be read from sock, bytes are read
// ahead already, or the connection has ended (the read that follows then
// tells which). For a reply whose beginning may take as long as a user
// takes, while the rest of it is bounded by the idle limit. 1, or -10 when
// the socket cannot be waited on.
int net_receive_wait(int sock);

// What the idle limits did, so tests check them by counting, not timing.
// The counts only rise.
struct net_idle_stats {
  long long receive_stalls;  // reads that received nothing within the limit
  long long send_stalls;     // sends that handed nothing on within the limit
};
const net_idle_stats &net_idle_stats_get();

// --- For the layer's own readers and senders ----------------------------------------
// Whether a failed read or send (errno as it left it) ran out of its idle
// limit; counts it when it did.
bool net_idle_receive_stalled(int error);
bool net_idle_send_stalled(int error);
