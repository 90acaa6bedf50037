#include "extlink/version.h"

#include "workbench/version.h"

namespace {

// Kept as data of their own so a what-search finds them whole.
const char block_module[] = "@(#) RHVModule:       extlink";
const char block_version[] = "@(#) RHVVersion:      3.8.4";

}  // namespace

const char *extlink_block_module() {
  return block_module;
}

const char *extlink_block_version() {
  return block_version;
}

void version() {
  version_banner(block_module, block_version, version_block_architecture(), version_block_date());
}
