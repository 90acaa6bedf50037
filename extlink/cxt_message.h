// The external-task message layer: a program outside CATIA (the
// application side) and a module inside it (the CATIA side) exchange
// messages through CATIA's XT0 routines. One message address per process,
// set by each exchange first: the application name and the module name,
// each 8 characters and a terminating zero. Results: 0 success, negative
// failure (-1 unless said otherwise). Texts handed back are temporary
// strings.
//
// Linked into the link module and into the connector program; each process
// uses only its own side.
#pragma once

// Message kinds handed to CATIA, and the types CATIA reports for a read.
enum {
  CXT_KIND_REPLY = 1,
  CXT_KIND_REQUEST = 2,
  CXT_TYPE_REQUEST = 2,
  CXT_TYPE_ANSWER = 3,
  CXT_ARG_TEXT = 1,
  CXT_ARG_INT = 2,
};

// The most bytes a text argument may have with its terminator; a longer one
// is an internal error.
constexpr int CXT_TEXT_LIMIT = 16384;
// What a text argument read brings back at most.
constexpr int CXT_TEXT_READ_MAX = 4095;
// The path argument's field.
constexpr int CXT_PATH_FIELD = 200;
// The exit status of a process whose integer argument CATIA cannot deliver.
constexpr int CXT_EXIT_NO_INT = 5;

// Application side: "CATIA   " and the module name (zero-filled after its
// characters). A name over 8 characters: "cxt_app_setup: CATIA Module-Name
// <%s> to long\n\n" on standard output, -1, nothing set.
int cxt_app_setup(const char *module);
// CATIA side: both names 8 blanks. 0.
int cxt_catia_setup();
// The current message sent as a request (xt0msg kind 2): 0; -2 for CATIA's
// -10 (no session), -3 for its -6 (no such module), -1 for any other.
int cxt_app_send_msg_to_catia();
// The current message sent as the reply (kind 1): 0 or -1.
int cxt_reply_msg();
// Reads the pending request (kind 1) / the answer to a request (kind 2):
// 0 and CATIA's type; -1 and type 0 when CATIA reports an error.
int cxt_receive_msg(int *type);
int cxt_receive_answer(int *type);

// Arguments of the message to send (numbered from 1) and of the message
// read.
// CATIA's error code (0 success).
int cxt_msg_intarg_set(int n, int value);
// The text with its terminator; null or empty goes as "NULL" (5). Over
// 16384 with the terminator: "string to long, len=%d\n\n" on standard
// output and the internal error.
int cxt_msg_strarg_set(int n, const char *text);
// 0 and the value; when CATIA cannot deliver it the process ends with
// status 5.
int cxt_msg_intarg_get(int n, int *value);
// 0 and the text (at most 4095 characters, without its terminator); -1 and
// *text null when CATIA reports an error.
int cxt_msg_strarg_get(int n, char **text);
// The path argument, at most 199 characters: 0 or -1.
int cxt_msg_mpath_set(const char *path);
int cxt_msg_mpath_get(char **path);

// The address set last, for tests: the two fields of 8 (no terminator
// counted).
const char *cxt_application_name();
const char *cxt_module_name();
