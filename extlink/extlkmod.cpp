/*
 * Answers one connect request inside CATIA and passes its data to the session. xt0_req_accept
 * reads the command word, host and port through the connect exchange, checks them, and hands them
 * to commst, which writes the port and host application data areas through store_area. Only when
 * both areas are stored does it build the blank-padded function name from the package and the
 * word's format and queue it with gggg90. Once both areas are stored it raises the window, whether
 * or not a function was queued.
 */
#include "extlink/extlkmod.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/env.h"
#include "base/message.h"
#include "catbind/catia_dialog.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "extlink/cxt_connect.h"
#include "extlink/version.h"
#include "store/conf.h"
#include "workbench/connect.h"
#include "workbench/ctest.h"

namespace {

struct Start {
  const char *word;
  const char *format;
};

// Searched in order by extlink_function_format, and two words share the CASREA format. Each format
// after %s adds 7 characters with the dot, which kPackageMax and the length handed to gggg90 rely
// on; for example, WBDRIVE gives WBDRIVE.CASREA, 14 characters.
const Start kStarts[] = {
    {"DOCUMENT_READ", "%s.CASREA"},
    {"ASSEMBLY_READ", "%s.CASREA"},
    {"ASSEMBLY_WP_SET", "%s.CWPSET"},
    {"ASSEMBLY_REREAD", "%s.CASRRD"},
    {"ASSEMBLY_DROP", "%s.CASDRP"},
    {"ASSEMBLY_ADD_TMP", "%s.CADTMP"},
    {"ASSEMBLY_HIGHLIGHT_MODEL", "%s.CHLTMD"},
    {"ASSEMBLY_HIGHLIGHT_SET_OF_MODELS", "%s.CHLTSM"},
};

constexpr int kTraceLevel = 45;
// The longest package name whose function name fits the field.
constexpr size_t kPackageMax = EXTLINK_FUNCTION_FIELD - 7;

void trace(const char *text) {
  ctest_trace(kTraceLevel, "COMMST", text);
}

// One area: checked, an old one found by the guarded read deleted, then
// written. false when CATIA took an error exit (IER shown).
bool store_area(const char *name, int length, const void *data, const char *trace_text, int *ier) {
  // A failed check shows IER and stops before anything is read, deleted or written.
  if (giaper(name, ier) != 0) {
    gueror(ier);
    return false;
  }
  char scratch[8];
  const int most = sizeof scratch, from = 0;
  // This read only detects an old area. As the tests show, 8 bytes finds the 80-byte host area but
  // not the 4-byte port area, so only the host's old area gets deleted.
  catia_quietly([&] { giarea(name, &most, &from, scratch, ier); });
  if (*ier == 0) catia_quietly([&] { giadel(name, ier); });
  *ier = 0;
  trace(trace_text);
  if (giawri(name, &length, data, ier) != 0) {
    gueror(ier);
    return false;
  }
  return true;
}

}  // namespace

const char *extlink_function_format(const char *command) {
  if (!command) return nullptr;
  for (const Start &s : kStarts)
    if (std::strcmp(s.word, command) == 0) return s.format;
  return nullptr;
}

void commst(const int *port, const char *host, int *ier) {
  int scratch_ier = 0;
  // A null IER is allowed and goes to a local.
  if (!ier) ier = &scratch_ier;
  *ier = 0;
  int level = 0;
  cst_conf_debug_opt_f(&level);
  ctest.trace_unit = 6;
  ctest.trace_level = level;
  trace("START");
  const int own_port = port ? *port : 0;
  char own_host[EXTLINK_HOST_FIELD];
  // Exactly EXTLINK_HOST_FIELD bytes are copied, so a caller must pass a full 80-byte field; a
  // null host is stored as 80 blanks.
  std::memset(own_host, ' ', sizeof own_host);
  if (host) std::memcpy(own_host, host, sizeof own_host);
  // The host is written only after the port was stored; on failure IER keeps the code of the call
  // that failed.
  if (store_area(EXTLINK_PORT_AREA, sizeof own_port, &own_port, "before GIAWRI port", ier))
    store_area(EXTLINK_HOST_AREA, EXTLINK_HOST_FIELD, own_host, "before GIAWRI host", ier);
  trace("END");
}

void xt0_req_accept() {
  const char *env = sys_envvar_get("KALVEX_XT0PACK");
  // An empty variable counts as unset.
  const std::string package = env && *env ? env : EXTLINK_DEFAULT_PACKAGE;
  char *command = nullptr, *host = nullptr;
  int port = 0;
  if (cxt_catia_app_connect_wait_on_connection(&command, &host, &port) != 0) {
    sys_err_message(SYS_ERR_ERROR, "Communication via XT0 failed");
    return;
  }
  // A port the two bytes of a port cannot hold would reach another port; a
  // host of blanks fills the field as no host at all.
  const bool no_host = !host || host[std::strspn(host, " ")] == '\0';
  if (no_host || !command || !*command || port < 1 || port > 65535) {
    sys_err_message(SYS_ERR_ERROR, "no correct host or port found");
    return;
  }
  const std::string word = command;
  char field[EXTLINK_HOST_FIELD];
  std::memset(field, ' ', sizeof field);
  // The host is cut at 80 characters and padded with blanks.
  std::memcpy(field, host, std::min(std::strlen(host), sizeof field));
  int ier = 0;
  commst(&port, field, &ier);
  if (ier >= 1) {
    sys_err_message(SYS_ERR_ERROR, "failed to store Host and Port in CATIA");
    return;
  }
  if (const char *format = extlink_function_format(word.c_str())) {
    // For example, a 10-character package plus 7 makes 17, which is over the 16-byte field: it is
    // reported and nothing is queued, but the window is still raised.
    if (package.size() > kPackageMax) {
      sys_err_message(SYS_ERR_ERROR, "package name <%s> to long", package.c_str());
    } else {
      char name[EXTLINK_FUNCTION_FIELD + 1];
      // The 17-byte buffer holds the terminator; only the characters go into the blank-padded
      // field.
      std::snprintf(name, sizeof name, format, package.c_str());
      char function[EXTLINK_FUNCTION_FIELD];
      std::memset(function, ' ', sizeof function);
      std::memcpy(function, name, std::strlen(name));
      // Equals strlen(name), because the package is at most kPackageMax.
      const int length = static_cast<int>(package.size()) + 7;
      gggg90(&length, function);
    }
  }
  // Reached for unknown words too.
  connect_catiaapp_raise(1, nullptr, nullptr);
}

void extlkmod() {
  version();
  xt0_req_accept();
}
