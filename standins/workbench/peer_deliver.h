// Model files the stand-in workbench delivers while it answers: as the
// workbench writes the models of a READ into the exchange directory before
// it replies, a reply file's line
//   deliver FILE
// copies DIR/FILE into the directory the request's COMMAND names in "EXMAP"
// under the same name. A name holding "/" or "..", a request without
// "EXMAP" or a file that cannot be copied delivers nothing; the reply goes
// out all the same.
#pragma once

#include <string>
#include <vector>

struct sys_objset;

namespace wbpeer {

// The exchange directory the request names; "" when none.
std::string request_exchange_dir(const sys_objset *request);
// Copies each file from dir into the exchange directory.
void deliver_files(const std::string &dir, const std::string &exchange,
                   const std::vector<std::string> &files);

}  // namespace wbpeer
