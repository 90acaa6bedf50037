// The stand-in workbench's own answer to REQUEST_DOCUMENT_UPDATE, for tests
// that want a workbench taking the model over without writing a reply
// fixture.
#pragma once

#include <string>

struct sys_objset;

namespace wbpeer {

// When DIR's DOCUMENT_UPDATE.reply gives no code and no set (there is none,
// or it only makes the answer misbehave): the component the request names
// (ROOT's one DOCCOMS element) is taken over. Its workbench ID found: the set
// file at set_path is written, ROOT with STATS "{Document <ID> updated}"
// (one status line), and the answer is 100; no such component or no ID: 120.
// With a reply file that answers, or for another verb: 0, and the fixture
// answers as for every verb.
int document_update_answer(const std::string &dir, const std::string &verb,
                           const sys_objset *request, const std::string &set_path);

}  // namespace wbpeer
