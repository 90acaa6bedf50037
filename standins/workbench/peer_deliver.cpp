/*
 * Finds the directory a request names for delivered files and copies reply-directory files into
 * it; request_exchange_dir supplies the exchange argument of deliver_files, and an empty result
 * turns delivery off.
 */
#include "standins/workbench/peer_deliver.h"

#include <filesystem>
#include <system_error>

#include "base/obj.h"
#include "base/objset.h"

namespace wbpeer {

std::string request_exchange_dir(const sys_objset *request) {
  const sys_obj *command = sys_objset_obj_get(request, "COMMAND");
  const char *exmap = command ? sys_obj_slotvalue_get(command, "EXMAP") : nullptr;
  return exmap ? exmap : "";
}

void deliver_files(const std::string &dir, const std::string &exchange,
                   const std::vector<std::string> &files) {
  if (exchange.empty()) return;
  for (const std::string &name : files) {
    // Only bare file names pass, so neither the source nor the target leaves its directory: "a/b"
    // and "x..y" are both skipped.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
      continue;
    // The error-code form keeps a failed copy from throwing, and the remaining names are still
    // tried.
    std::error_code ec;
    std::filesystem::copy_file(dir + "/" + name, exchange + "/" + name,
                               std::filesystem::copy_options::overwrite_existing, ec);
  }
}

}  // namespace wbpeer
