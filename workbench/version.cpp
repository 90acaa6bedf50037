/*
 * Identifies this build: fixed version texts, each carrying the what-search mark, built from the
 * platform and CPU macros chosen at compile time. The texts are returned by accessors, printed as
 * a banner on standard output, handed out as new temporary strings, or put into a dialog field.
 * Three ifdef functions return fixed flags of 1 or 0.
 */
#include "workbench/version.h"

#include <cstdio>

#include "base/message.h"
#include "base/tmpstr.h"
#include "store/dialog_field.h"

// The platform of this build, in the layout of the block: the value begins
// in the same column in every text, the architecture value ends in a blank.
#if defined(__linux__)
#define KX_OS "Linux"
#define KX_ARCH_WORD "LINUX"
#elif defined(__APPLE__)
#define KX_OS "Darwin"
#define KX_ARCH_WORD "DARWIN"
#else
#define KX_OS "Unix"
#define KX_ARCH_WORD "UNIX"
#endif
#if defined(__x86_64__)
#define KX_CPU "x86_64"
#elif defined(__aarch64__)
#define KX_CPU "aarch64"
#elif defined(__i386__)
#define KX_CPU "i386"
#else
#define KX_CPU "unknown"
#endif

namespace {

// "@(#) " is the marker the what command searches for in a binary, so each block below can be
// found whole by that search.
#define KX_MARK "@(#) "
#define KX_VERSION "4.6.0"
#define KX_DATE "31.03.08 07:51"
// The architecture text ends in a blank; for example, Linux on x86_64 gives "Linux x86_64 ".
#define KX_ARCH KX_OS " " KX_CPU " "

// Kept as data of their own so a what-search finds them whole.
const char block_module[] = KX_MARK "RHVModule:       REVUDAVOV QEL";
const char block_version[] = KX_MARK "RHVVersion:      " KX_VERSION;
const char block_architecture[] = KX_MARK "RHVArchitecture: " KX_ARCH;
const char block_date[] = KX_MARK "RHVDate:         " KX_DATE;
const char block_depends[] = KX_MARK "RHVDepends:      kalvex base net store workbench " KX_VERSION;

const char rhv_line[] = "RHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHV";

}  // namespace

const char *version_block_module() {
  return block_module;
}
const char *version_block_version() {
  return block_version;
}
const char *version_block_architecture() {
  return block_architecture;
}
const char *version_block_date() {
  return block_date;
}
const char *version_block_depends() {
  return block_depends;
}

// Points the message log at stdout only for the banner. Standard output is flushed before the
// previous log file is restored, so the banner lines appear in order and later messages go where
// they went before. A null text prints as "RHV " with nothing after it.
void version_banner(const char *module, const char *version, const char *architecture,
                    const char *date) {
  FILE *before = sys_err_logfile();
  sys_err_logfile_set(stdout);
  sys_err_message(SYS_ERR_INFO, rhv_line);
  for (const char *text : {module, version, architecture, date})
    sys_err_message(SYS_ERR_INFO, "RHV %s", text ? text : "");
  sys_err_message(SYS_ERR_INFO, rhv_line);
  std::fflush(stdout);
  sys_err_logfile_set(before);
}

// Prints this build's module, version, architecture and date blocks; the depends block is not part
// of the banner.
void modulver() {
  version_banner(block_module, block_version, block_architecture, block_date);
}

// Each call returns a new temporary string holding the bare version, without the what-search mark
// or a label.
char *version_modulver_get() {
  return sys_tmpstr_create(KX_VERSION);
}
char *version_linkdate_get() {
  return sys_tmpstr_create(KX_DATE);
}
char *version_arch_get() {
  return sys_tmpstr_create(KX_ARCH);
}
char *version_module_get() {
  return sys_tmpstr_create("REVUDAVOV");
}
char *version_qelver_get() {
  return sys_tmpstr_create("93");
}

int ifdef_revudavov_f() {
  return 1;
}
int ifdef_tessaly_f() {
  return 0;
}
int ifdef_morvane_f() {
  return 0;
}

// Puts the upper-case platform word, such as "LINUX" on Linux, into the dialog field of length
// *len.
void getarch_f(const int *len, char *field) {
  cst_field_put(len, field, KX_ARCH_WORD);
}
