#include "extlink/version.h"

#include <cstdio>

#include "base/message.h"
#include "workbench/version.h"

namespace {

// Kept as data of their own so a what-search finds them whole.
const char block_module[] = "@(#) RHVModule:       extlink";
const char block_version[] = "@(#) RHVVersion:      3.8.4";
const char rhv_line[] = "RHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHV";

}  // namespace

const char *extlink_block_module() {
  return block_module;
}

const char *extlink_block_version() {
  return block_version;
}

void version() {
  FILE *before = sys_err_logfile();
  sys_err_logfile_set(stdout);
  sys_err_message(SYS_ERR_INFO, rhv_line);
  sys_err_message(SYS_ERR_INFO, "RHV %s", block_module);
  sys_err_message(SYS_ERR_INFO, "RHV %s", block_version);
  sys_err_message(SYS_ERR_INFO, "RHV %s", version_block_architecture());
  sys_err_message(SYS_ERR_INFO, "RHV %s", version_block_date());
  sys_err_message(SYS_ERR_INFO, rhv_line);
  std::fflush(stdout);
  sys_err_logfile_set(before);
}
