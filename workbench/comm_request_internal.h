// What the request functions share: the object COMMAND every request holds,
// the memory block of the assembly requests, one send, the status lines of a
// reply and the usual meaning of a reply code.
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

}  // namespace comm_request
