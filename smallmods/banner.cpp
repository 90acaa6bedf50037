#include "smallmods/banner.h"

#include <string>

#include "workbench/version.h"

namespace {

// The value of a version block text: what follows its field name.
std::string block_value(const char *text) {
  std::string t = text ? text : "";
  const size_t colon = t.find(':');
  if (colon == std::string::npos) return t;
  const size_t start = t.find_first_not_of(' ', colon + 1);
  return start == std::string::npos ? "" : t.substr(start);
}

}  // namespace

void smallmods_banner(const char *module, const char *version) {
  version_banner(module, version, block_value(version_block_architecture()).c_str(),
                 block_value(version_block_date()).c_str());
}
