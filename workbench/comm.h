// The workbench session: one request and its one reply on a connection of
// their own.
//
//   commInit -> build the request set -> commSend -> free the set ->
//   commReceive -> evaluate the reply -> free the reply set -> commEnd
//
// The request is the counted string "CAX_MSG" followed by the set's frame;
// the reply is a code string, and for codes 100 to 103 a set frame that
// must hold an object "ROOT". There is no time-out: the receive waits until
// the workbench answers or closes the connection.
#pragma once

struct sys_objset;

// Reply codes of the workbench.
enum {
  COMM_DONE = 100,          // with a set
  COMM_CANCELLED = 101,     // with a set
  COMM_FAILED = 102,        // with a set
  COMM_WARNING = 103,       // with a set
  COMM_DONE_NODATA = 105,   // no set (a creation: the document exists)
  COMM_CANCELLED_NODATA = 110,
  COMM_FAILED_NODATA = 120,
  COMM_WARNING_NODATA = 130,
};

// Finds the workbench by the connect method and connects. 1 when a session
// is open, 0 when not (after the Error "Failed to connect to Benchdesk",
// "%s: can't find host\n", "can't grab socket for port %d\n" or "can't
// connect to socket\n").
int commInit();
// Logs "CONNECTIONEND" and closes the session; safe without one.
void commEnd();
// Sends "CAX_MSG" and the set (which stays the caller's). 1 when all went
// out. At option "debug" above 45 the set is written first to
// "catobjset_send_debug.txt" in the exchange directory.
int commSend(const sys_objset *set);
// Reads one reply: *code and, for 100 to 103, *set (the caller's, null for
// other codes). Both are reset first. 1 for a well-formed reply; 0 when the
// receive failed or a data reply holds no "ROOT" (*set null, *code as
// received). At option "debug" above 45 a received set is written to
// "catobjset_rev_debug.txt" in the exchange directory.
int commReceive(int *code, sys_objset **set);
// Without a session, send and receive both fail as a transfer failure (code
// -10): the descriptor variable is 0 then, which is standard input.

// Does nothing.
void commSetSelectionCriterion(int a, int b, int c);

// The session's descriptor, 0 when none (for tests).
int comm_session_socket();
