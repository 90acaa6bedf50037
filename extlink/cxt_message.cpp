/*
 * Keeps the two 8-character names that address every message and wraps the XT0 routines so that
 * callers pass only an argument number and a value. One of the two setups must run first: the
 * application one sets "CATIA   " and the module name, while the CATIA one blanks both. Texts
 * travel with their terminator, and routine errors become 0 or small negative results, except for
 * an unreadable integer, which ends the process.
 */
#include "extlink/cxt_message.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/message.h"
#include "base/tmpstr.h"
#include "catbind/catia_routines.h"
#include "extlink/state_internal.h"

namespace {

constexpr int kName = 8;

// The message address: each name 8 characters and a terminating zero.
char app_name[kName + 1];
char module_name[kName + 1];

// All nine bytes are zeroed before at most 8 are copied, so "EXT" becomes EXT plus six zeros and a
// null text leaves the field all zeros.
void name_set(char *field, const char *text) {
  std::memset(field, 0, kName + 1);
  if (text) std::strncpy(field, text, kName);
}

// The text of a buffer read: cut at the length CATIA gave, and at its
// terminator, which the length counts.
char *text_of(const char *buffer, int length) {
  // A negative length reads as empty.
  std::string text(buffer, static_cast<size_t>(length < 0 ? 0 : length));
  if (auto zero = text.find('\0'); zero != std::string::npos) text.erase(zero);
  return sys_tmpstr_create(text.c_str());
}

}  // namespace

int cxt_app_setup(const char *module) {
  // A name longer than 8 is refused with a printed message, leaving both names as they were. A
  // null module leaves the module name zeroed.
  if (module && std::strlen(module) > kName) {
    std::printf("cxt_app_setup: CATIA Module-Name <%s> to long\n\n", module);
    std::fflush(stdout);
    return -1;
  }
  name_set(app_name, "CATIA   ");
  name_set(module_name, module);
  return 0;
}

int cxt_catia_setup() {
  name_set(app_name, "        ");
  name_set(module_name, "        ");
  return 0;
}

int cxt_app_send_msg_to_catia() {
  const int kind = CXT_KIND_REQUEST;
  int error = 0;
  xt0msg(&kind, app_name, module_name, &error);
  if (error == 0) return 0;
  // -10 becomes -2 and -6 becomes -3, which the tests see as no session and no module.
  if (error == -10) return -2;
  if (error == -6) return -3;
  return -1;
}

int cxt_reply_msg() {
  const int kind = CXT_KIND_REPLY;
  int error = 0;
  xt0msg(&kind, app_name, module_name, &error);
  return error == 0 ? 0 : -1;
}

namespace {

int receive(int kind, int *type) {
  int t = 0, error = 0;
  xt0gmsg(&kind, app_name, module_name, &t, &error);
  // On error the type reads 0, so a caller never acts on a stale one.
  if (error != 0) t = 0;
  if (type) *type = t;
  return error == 0 ? 0 : -1;
}

// Every argument put passes this blank name.
const char kBlankName[kName + 1] = "        ";

}  // namespace

int cxt_receive_msg(int *type) {
  return receive(CXT_KIND_REPLY, type);
}

int cxt_receive_answer(int *type) {
  return receive(CXT_KIND_REQUEST, type);
}

int cxt_msg_intarg_set(int n, int value) {
  const int type = CXT_ARG_INT, count = 1, length = 0;
  int error = 0;
  xt0aput(app_name, module_name, &n, &type, &count, kBlankName, &value, &length, &error);
  // Unlike the text put, this returns the routine's raw error code.
  return error;
}

int cxt_msg_strarg_set(int n, const char *text) {
  // A null or empty text is sent as "NULL". size counts the terminator, so "ab" gives 3 and a text
  // of CXT_TEXT_LIMIT characters is one over.
  if (!text || !*text) text = "NULL";
  const size_t size = std::strlen(text) + 1;
  if (size > static_cast<size_t>(CXT_TEXT_LIMIT)) {
    std::printf("string to long, len=%d\n\n",
                size > 0x7fffffff ? 0x7fffffff : static_cast<int>(size));
    std::fflush(stdout);
    sys_err_internal("cxt_msg_strarg_set", "string to long");
  }
  const int type = CXT_ARG_TEXT, count = 1, length = static_cast<int>(size);
  int error = 0;
  xt0aput(app_name, module_name, &n, &type, &count, kBlankName, text, &length, &error);
  return error == 0 ? 0 : -1;
}

int cxt_msg_intarg_get(int n, int *value) {
  int type = CXT_ARG_INT, count = 0, length = 0, error = 0;
  // At most 4 bytes are read, the size of the int. Any read error ends the process instead of
  // returning.
  const int most = 4;
  char name[kName + 1] = {};
  int got = 0;
  xt0aget(app_name, module_name, &n, &type, &count, name, &most, &got, &length, &error);
  if (error != 0) {
    std::fflush(stdout);
    std::exit(CXT_EXIT_NO_INT);
  }
  if (value) *value = got;
  return 0;
}

int cxt_msg_strarg_get(int n, char **text) {
  if (text) *text = nullptr;
  int type = 0, count = 0, length = 0, error = 0;
  const int most = CXT_TEXT_READ_MAX;
  char name[kName + 1] = {};
  // The buffer is one byte longer than most and zero-filled, so the text stays terminated even
  // when all of most is filled. A longer length is clipped to most.
  char buffer[CXT_TEXT_READ_MAX + 1] = {};
  xt0aget(app_name, module_name, &n, &type, &count, name, &most, buffer, &length, &error);
  if (error != 0) return -1;
  if (length > most) length = most;
  if (text) *text = text_of(buffer, length);
  return 0;
}

int cxt_msg_mpath_set(const char *path) {
  char field[CXT_PATH_FIELD] = {};
  // At most CXT_PATH_FIELD - 1 characters are copied, which leaves room for the zero, and the
  // length sent excludes the terminator.
  if (path) std::strncpy(field, path, CXT_PATH_FIELD - 1);
  const int length = static_cast<int>(std::strlen(field));
  int error = 0;
  xt0fput(app_name, module_name, field, &length, &error);
  return error == 0 ? 0 : -1;
}

int cxt_msg_mpath_get(char **path) {
  if (path) *path = nullptr;
  const int most = CXT_PATH_FIELD;
  char buffer[CXT_PATH_FIELD + 1] = {};
  int length = 0, error = 0;
  xt0fget(app_name, module_name, &most, buffer, &length, &error);
  if (error != 0) return -1;
  if (length > most) length = most;
  if (path) *path = text_of(buffer, length);
  return 0;
}

const char *cxt_application_name() {
  return app_name;
}

const char *cxt_module_name() {
  return module_name;
}

// All-zero names are the load state, and that is what is_initial checks.
void extlink_message_state_reset() {
  std::memset(app_name, 0, sizeof app_name);
  std::memset(module_name, 0, sizeof module_name);
}

bool extlink_message_state_is_initial() {
  static const char zero[kName + 1] = {};
  return std::memcmp(app_name, zero, sizeof zero) == 0 &&
         std::memcmp(module_name, zero, sizeof zero) == 0;
}
