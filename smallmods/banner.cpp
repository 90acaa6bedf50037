#include "smallmods/banner.h"

#include <cstdio>
#include <string>

#include "base/message.h"
#include "workbench/version.h"

namespace {

const char rhv_line[] = "RHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHV";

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
  FILE *before = sys_err_logfile();
  sys_err_logfile_set(stdout);
  sys_err_message(SYS_ERR_INFO, rhv_line);
  sys_err_message(SYS_ERR_INFO, "RHV %s", module ? module : "");
  sys_err_message(SYS_ERR_INFO, "RHV %s", version ? version : "");
  sys_err_message(SYS_ERR_INFO, "RHV %s", block_value(version_block_architecture()).c_str());
  sys_err_message(SYS_ERR_INFO, "RHV %s", block_value(version_block_date()).c_str());
  sys_err_message(SYS_ERR_INFO, rhv_line);
  std::fflush(stdout);
  sys_err_logfile_set(before);
}
