// The connect exchange over the message layer (cxt_message.h): the
// connector hands a command word and the workbench's host and port to a
// CATIA module, which answers code 77, "Object Read Call accepted" and
// accepted 1.
//
// Request (application side to the module): argument 1 the command word,
// argument 2 "%s %d" of host and port. Answer (the module's reply):
// argument 1 the code, 2 the text, 3 the accepted flag. The CATIA side
// answers only a request whose argument 2 is exactly two list words.
#pragma once

struct sys_objset;

// The answer of an accepted connect request.
constexpr int CXT_ACCEPT_CODE = 77;
constexpr char CXT_ACCEPT_TEXT[] = "Object Read Call accepted";
// Where the server-port variant looks for a free port, and how long it
// waits for its client and for the object set.
constexpr int CXT_OBJSET_PORT_START = 17321;
constexpr int CXT_OBJSET_WAIT = 20;

// Application side of one exchange with the module: the request sent, the
// answer read. *accepted 1 only when the answer's argument 3 is 1; *code
// its argument 1; *answer its argument 2 (a temporary string, "" when none
// was read). 0 when the exchange ran through, else the first failing
// step's result (-1 for an answer not of type 3). An answer whose integer
// argument cannot be read ends the process with status 5.
int cxt_app_catia_connect(const char *module, const char *command, const char *text, int *accepted,
                          int *code, char **answer);
// "%s %d" of host and port, and the exchange: 1 when it ran through and
// was accepted, else 0. A text longer than the module reads whole
// (CXT_TEXT_READ_MAX) is not sent: 0. The connector's one call.
int cxt_app_catia_connect_send_connection(const char *module, const char *command, const char *host,
                                          int port);

// CATIA side: reads the pending request and hands back its arguments 1 and
// 2 (temporary strings; null when not read). The reading always ends with
// xt0end. 0, or -1 when nothing could be read or it was no request.
int cxt_catia_app_connect_wait(char **command, char **text);
// CATIA side of the connect exchange: reads the request and, when its
// argument 2 is two list words, answers it as accepted before anything is
// checked; then *host the first word, *port the second read as a decimal
// number (0 when it is none), *command argument 1. The reply's result; -1
// without a reply for any other argument 2.
int cxt_catia_app_connect_wait_on_connection(char **command, char **host, int *port);
// Puts the answer (code, text, 1 when accepted is 1 else 0) and sends it as
// the reply: the reply's result.
int cxt_catia_app_connect_answer(int accepted, int code, const char *text);
// The two CATIA-side forms that nothing of the system calls: exported by
// name (C linkage) from the link module for callers outside it.
extern "C" {
// Dialog-callable test form: reads the pending request and answers it as
// accepted with code 77 and "Hallo Du da"; *status the read's result, then
// the reply's.
__attribute__((visibility("default"))) void cxt_catia_app_connect_f(int *status);
// CATIA side answering with a server port of its own: the request read, a
// listening socket on the first free port from 17321, the answer accepted
// with the port as the code and the local host name as the text; then one
// client accepted and one object set received from it, each waited for 20
// seconds. 1 when a set holding "ROOT" arrived (in *set, the caller's to
// free), else 0 and *set null. *command the request's argument 1. Both
// sockets stay open in *listen_sock and *client_sock for the caller to
// close (0 where none was made).
__attribute__((visibility("default"))) int cxt_catia_app_wait_objset(char **command,
                                                                     sys_objset **set,
                                                                     int *listen_sock,
                                                                     int *client_sock);
}  // extern "C"

// The waits of cxt_catia_app_wait_objset in seconds (20 at load), for tests.
void cxt_objset_wait_set(int seconds);
