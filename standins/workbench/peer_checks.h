// What the stand-in workbench checks in every request before it answers:
// the object COMMAND with COMMAND "REQUEST_<verb>" and QELVERSION "93", and
// for each verb with a row in the table of peer_checks.cpp, the further slots
// of COMMAND and the objects its request must carry.
//
// A request that fails a check is answered with code 120 ("bad request") and
// its problems are recorded, one a line, in DIR/request-<n>.bad, so a test
// sees both that the link was refused and why.
#pragma once

#include <string>
#include <vector>

struct sys_objset;

namespace wbpeer {

// The problems of one request, empty when it carries what its verb must.
// verb is the text after "REQUEST_" ("default" when there was none).
std::vector<std::string> check_request(const std::string &verb, const sys_objset *request);

}  // namespace wbpeer
