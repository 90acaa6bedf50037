// What the request functions share: the object COMMAND every request holds,
// the memory block of the assembly requests, one send, the status lines of a
// reply, the usual meaning of a reply code, and the object-set files written
// into shared directories. (The document and the assembly requests each
// brought their own forms of the first ones; both are kept here.)
#pragma once

struct sys_obj;
struct sys_objset;

namespace comm_request {

// Creates "COMMAND" in the set with COMMAND "REQUEST_<verb>" and QELVERSION;
// returns it for the verb's own slots.
sys_obj *command_create(sys_objset *set, const char *verb);
// "EXMAP" and CATIA's memory figures of the configuration, into COMMAND.
void memory_block_set(sys_obj *command);
// "V4_" and the module version, the QELVER of a request's ROOT (a
// temporary string).
const char *qelver();
// Sends the set and frees it; 1 when all went out.
int send_and_free(sys_objset **set);
// The "STATS" of the reply's ROOT added to the session's status lines.
void status_lines_add(const sys_objset *reply);
// A reply code as a request result: 102 and 120 give 11, 101 and 110 give 1,
// 103 and 130 give 12, every other code 0.
int result_of(int code);

// The assembly requests' forms.

// A new request set holding COMMAND with COMMAND "REQUEST_<verb>" and
// QELVERSION; *command (when asked for) is that object.
sys_objset *create(const char *verb, sys_obj **command);

// EXMAP (the exchange directory) and CATIA's memory figures, in decimal.
void memory_block_add(sys_obj *command);

// The STATS of the reply's ROOT added to the session's status lines.
void stats_add(const sys_objset *reply);

// Sends the set and frees it. 1 when it all went out; the caller goes on to
// the receive either way, which then fails on a broken connection.
int send(sys_objset **set);

// Writes the set as an object-set text file at the path. The directories it
// goes to may be shared: a link planted under the name is replaced, never
// followed. 1 when written.
int file_write(const sys_objset *set, const char *path);

}  // namespace comm_request
