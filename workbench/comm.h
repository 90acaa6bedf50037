// The workbench session: one request and its one reply on a connection of
// their own.
//
//   commInit -> build the request set -> commSend -> free the set ->
//   commReceive -> evaluate the reply -> free the reply set -> commEnd
//
// The request is the counted string "CAX_MSG" followed by the set's frame;
// the reply is a code string, and for codes 100 to 103 a set frame that
// must hold an object "ROOT". The wait for the reply's code has no time-out
// (the user may be choosing in the workbench's window); once the code's
// first byte is in, every pause of the reply, and every send that makes no
// progress, is bounded by option "workbench-idle-timeout" and ends the
// exchange as a broken connection would. The session socket has keep-alive
// on, so a workbench host that is gone ends even the wait for the code.
#pragma once

struct sys_objset;

// Reply codes of the workbench.
enum {
  COMM_DONE = 100,         // with a set
  COMM_CANCELLED = 101,    // with a set
  COMM_FAILED = 102,       // with a set
  COMM_WARNING = 103,      // with a set
  COMM_DONE_NODATA = 105,  // no set (a creation: the document exists)
  COMM_CANCELLED_NODATA = 110,
  COMM_FAILED_NODATA = 120,
  COMM_WARNING_NODATA = 130,
};

// Finds the workbench by the connect method and connects, with the idle
// limit and keep-alive on the socket. 1 when a session is open, 0 when not (after the Error "Failed
// to connect to Benchdesk",
// "%s: can't find host\n", "can't grab socket for port %d\n" or "can't
// connect to socket\n").
int commInit();
// Logs "CONNECTIONEND" and closes the session; safe without one.
void commEnd();
// Sends "CAX_MSG" and the set (which stays the caller's). 1 when all went
// out; when the set failed part way (a value over 65535 bytes, a broken
// connection) the connection is shut down, so the receive that follows
// fails at once rather than wait for a reply to half a request. At option "debug" above 45 the set
// is written first to "catobjset_send_debug.txt" in the exchange directory.
int commSend(const sys_objset *set);
// Reads one reply: *code and, for 100 to 103, *set (the caller's, null for
// other codes). Both are reset first. 1 for a well-formed reply; 0 when the
// receive failed, a data reply holds no "ROOT", or its tree would give more
// store objects than option "reply-object-limit" allows (*set null, *code as
// received). At option "debug" above 45 a received set is written to
// "catobjset_rev_debug.txt" in the exchange directory. A send or receive
// that ran out of the idle limit adds the Error "the workbench sent or took
// nothing for %d seconds" after its own.
int commReceive(int *code, sys_objset **set);
// Without a session, send and receive both fail as a transfer failure (code
// -10): the descriptor variable is 0 then, which is standard input.

// Does nothing.
void commSetSelectionCriterion(int a, int b, int c);

// The session's descriptor, 0 when none (for tests).
int comm_session_socket();

// The bounds of the session, for any connection to the workbench: the idle
// limit of option "workbench-idle-timeout" and keep-alive on the socket
// (one that refuses either still serves). The wait for the first byte of
// what the workbench answers is left to net_receive_wait, without a limit.
void comm_limit_stalls(int sock);
// The stalls counted so far, receives and sends together.
long long comm_stalls();
// After a failed send or receive: the Error "the workbench sent or took
// nothing for %d seconds" when a stall was counted since stalls_before.
void comm_tell_stall(long long stalls_before);

struct sys_obj;

// The requests. Each runs inside an open session (commInit ... commEnd),
// builds its request set from the session store, sends it and frees it, and,
// where it reads the reply, evaluates and frees that too. Results: 0 done,
// 1 cancelled, 10 the document exists, 11 failure, 12 done with a warning,
// 99 the workplane the workbench names is not in the session's tree. Ids are
// at most 9 characters; an id out-buffer holds 10 bytes.

// Requests on the assembly.

// Writes the whole tree back: type 0 ALL, 1 POSITION, 2 GEOMETRY. With
// option "module-name" "S_QEL1" it writes object-set files into the exchange
// directory instead and sends nothing.
int commRequestAssemblyUpdate(int type);
// READ (mode 4) and the rereads (0 ALL, 1 GEOMETRY, 2 POSITION, 3 RESYNC,
// 5 after a creation): the reply tree merged, then the "STATS" of its ROOT
// added to the status lines; *rootbuf the new root's id.
int commRequestAssemblySelection(char *rootbuf, int mode);
// A copy of the selected sub-assembly below every instance of the
// workplane's Document, its Documents temporary and never marked as
// workplane, the workplane left where it was; *ids the string list of the
// new top Documents' ids (a heap text the caller frees, "" when nothing was
// added).
int commRequestAssemblyAddTmp(char **ids);
// The workplane the workbench names.
int commRequestWorkplaneSet();
// The relation requests. Drop and replace only send (0 sent, 11 not); their
// replies are read by commReturnRelationship and commReturnDocumentData.
int commRequestRelationshipDrop(const char *relid);
int commRequestRelationshipReplace(const char *relid);
int commRequestRelationshipUpdate(const char *relid);
int commReturnRelationship(const char *relid);
int commReturnDocumentData(char *rootbuf);

// Requests on documents and models.

// CREATE, or SAVE AS for a non-zero flag, of the component's document.
int commRequestDocumentCreate(const char *comid, int saveas);
int commRequestDocumentUpdate(const char *comid);
// The title-block attributes: the request sends a copy of attrs (which stays
// the caller's) and only sends (0 sent, 11 not); the return reads the reply
// into *copy (the caller frees it) and *update (0 when the drawing need not
// be updated).
int commRequestDocumentAttrs(const char *comid, const sys_obj *attrs);
int commReturnDocumentAttrs(sys_obj **copy, int *update);
// MULT CRE of the store's tree (the working store; the session's store is
// swapped back in right after sending). A reply's document is taken only for
// a model object (JOBJ) the request sent, once, and only with the model file
// the request sent for it (EXTERNAL_LOCATION, in the exchange directory);
// any other is not taken (logged Error). One not taken, or whose file could
// not be moved (its components then keep the file where it was written),
// makes a result of 0 a failure (11).
int commRequestDocumentMultiCreate();
int commRequestModelInWBShow(const char *comid);
int commRequestModelInfo(const char *comid);
int commRequestEPlotSend();
void commCreateFailed();

// Not implemented: each logs the Error "FUNKTION %s NOT IMPLEMENTED" with its
// name; the returns give 11.
void commRequestFileCheckIn();
void commRequestFileCheckOut();
void commRequestFileCreate();
void commRequestDocumentData();
void commRequestSuccessorRelationships();
int commReturnFileCreate();
int commReturnFileCheckOut();
int commReturnFileCheckIn();
