// The workbench's request, fetched at the start of every function: the
// host and port the link module left in CATIA's application data areas
// "EDMHOST " and "EDMPORT " are read and the areas deleted, the workbench
// is connected to, a handshake set sent and the request set received. It
// becomes the module's communication object set, which the request's
// execution carries out once and empties; a request the user declines at
// the load warning, or one a later receipt finds, is dropped unrun. When
// the module cannot start, the same host and port get the start-failure
// answer instead.
//
// Unlike a workbench request of the workbench layer, no "CAX_MSG" goes
// first and no reply code is read: the handshake set is the first thing on
// the connection and the workbench answers with a set alone, whose first
// byte the module awaits without a time-out (the workbench's user may be
// choosing). The connection has the session's bounds (comm_limit_stalls):
// once the set has begun, every pause of it, and every send that makes no
// progress, is bounded by option "workbench-idle-timeout" and fails as a
// broken connection, followed by the Error "the workbench sent or took
// nothing for %d seconds".
#pragma once

#include "base/objset.h"

// The init routines of the five functions (dialog routines, result 0): the
// function code written into edbglo ("XRASIN", "XRRSIN", "XWPSIN",
// "XHLMIN", "XHLSIN"); READ's and REREAD's also clear lstPanelBuilt and
// dropPanelBuilt and empty edbsta as a command of the workbench module does
// (status_record_reset: 0, -1, 0, 0). Then the request is fetched
// (gii_comm_objset_receive_f) and gueror gets 0, or 20764 when it failed.
int xrasin();
int xrrsin();
int xwpsin();
int xhlmin();
int xhlsin();

// 0 when a request was received and installed as the communication object
// set (the earlier set's objects freed) and CATIA's window raised; 1
// otherwise, the set left empty: whatever an earlier function left in it
// (a request the user declined, or one never dispatched) is no request of
// this function, so nothing of it is carried out by this one's dispatch.
// Above debug 45 the received set is dumped to "%s/xt0objset_rev_debug.txt"
// in the exchange directory.
int gii_comm_objset_receive_f();
// (host, port, out set): 1 with the request set, which holds "ROOT", in
// *set; 0 with *set null. A set whose tree would give more store objects
// than option "reply-object-limit" allows is refused as one without "ROOT"
// is (after the Error "reply tree too large: more than %lld objects"). Connects, sends the
// handshake (dumped first to
// "%s/xt0objset_send_debug.txt" above debug 45), receives one set and
// closes the connection.
int gii_comm_objset_receive(const char *host, int port, sys_objset **set);
// (port out, host field of 80 out, IER out), by reference: reads area
// "EDMPORT " (4 bytes, a native integer), then "EDMHOST " (80 characters);
// only when both were read deletes "EDMHOST " and then "EDMPORT " (error
// display off, IER 0 whatever they gave). A failed read: CATIA's code in
// IER, shown with gueror, the areas kept.
int commgt(int *port, char *host, int *error);

// Sends the workbench the start-failure answer: 0 sent, 1 not.
int gii_comm_answer_send_f();
// (host, port, message, code): a set of one object "ROOT" with "V_CODE" the
// code and "MESSAGE" the message, sent on a connection of its own; nothing
// is read back. 1 when the set was sent.
int gii_comm_answer_send(const char *host, int port, const char *message, int code);

// The communication object set: null until the first request came; the
// request's execution empties it after each dispatch, the load warning's
// NO when the user declines it, and every receipt before it fetches.
sys_objset *gii_comm_objset();
// Drops the request received last: the set's objects freed, the set kept
// (nothing when there is none).
void gii_comm_objset_clear();
