// What the request functions share: the request set with its COMMAND
// object, the memory block, the status lines of a reply and the usual
// reading of a reply code.
#pragma once

struct sys_obj;
struct sys_objset;

namespace comm_request {

// A new request set holding COMMAND with COMMAND "REQUEST_<verb>" and
// QELVERSION; *command (when asked for) is that object.
sys_objset *create(const char *verb, sys_obj **command);
// The same COMMAND object, created in a set the caller made.
sys_obj *command_create(sys_objset *set, const char *verb);
// "V4_" and the module version: the QELVER of a ROOT built by hand (a
// temporary string).
const char *qelver();

// EXMAP (the exchange directory) and CATIA's memory figures, in decimal.
void memory_block_add(sys_obj *command);

// The STATS of the reply's ROOT added to the session's status lines.
void stats_add(const sys_objset *reply);

// A reply code as a request result where the verb has no rule of its own:
// 102 and 120 failure (11), 101 and 110 cancelled (1), 103 and 130 warning
// (12), any other done (0). A failed receive is the caller's 11.
int result_of(int code);

// Sends the set and frees it. 1 when it all went out; the caller goes on to
// the receive either way, which then fails on a broken connection.
int send(sys_objset **set);

}  // namespace comm_request
