// What the stand-in workbench records of an assembly update: the marks the
// update carries, so a test reads them without walking the wire's keys.
//
// DIR/request-<n>.update, one line each, in the tree's depth-first order
// from ROOT (relations in SUBASSRELATIONS order, a Document's components
// before the relations below it):
//   TICKET <slots, "name=value" blank-separated>   or   TICKET none
//   relation <NHA_ID> UPDASS <v>
//   component <ID> UPDPOS <v> was_active <v>
// A slot the object lacks shows as "-".
#pragma once

#include <string>

struct sys_objset;

namespace wbpeer {

std::string update_marks(const sys_objset *request);

}  // namespace wbpeer
