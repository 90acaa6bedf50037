// The stand-in workbench's own answer to REQUEST_DOCUMENT_MULTICREATE, for
// tests that want a workbench taking the new models over without writing a
// reply fixture.
#pragma once

#include <string>

struct sys_objset;

namespace wbpeer {

// When DIR's DOCUMENT_MULTICREATE.reply gives no code and no set (there is
// none, or it only makes the answer misbehave): every component that ROOT's
// DOCCOMS lists becomes a document with the workbench ID "MC<key>" (the
// request's key). The set file at set_path is written: ROOT with DOCCOMS
// naming each component, and each component as the request sent it with
// that ID; the answer is 100. A request listing no component is answered
// 120. With a reply file that answers (so 105, 110, 120, 130 are
// fixtures), or for another verb: 0, and the fixture answers as for every
// verb.
int multicreate_answer(const std::string &dir, const std::string &verb, const sys_objset *request,
                       const std::string &set_path);

}  // namespace wbpeer
