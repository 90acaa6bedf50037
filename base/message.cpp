#include "base/message.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/form.h"

namespace {

FILE *log_stream = nullptr;

const char *const kTypeNames[] = {"Undefined Type", "Error", "Fatal error", "Exception", "Warning",
                                  "Info",           "Help",  "Debug",       "Trace"};
const char *const kTypeKeywords[] = {"Undef", "Error", "FatalError", "Exception", "Warning",
                                     "Info",  "Help",  "Debug",      "Trace"};

void put_blanks(FILE *f, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    std::fputc(' ', f);
    std::fflush(f);
  }
}

// Writes a finished message: a header with the type's name, then the message
// line by line, further lines indented under the first.
void log_write(int type, const std::string &text) {
  const char *name = sys_err_type(type);
  bool fatal = type == SYS_ERR_FATAL;
  if (!fatal && !log_stream) return;
  FILE *dst = log_stream ? log_stream : stdout;
  std::fprintf(dst, "%s: ", name);
  std::fflush(dst);
  size_t indent = std::strlen(name) + 2;
  size_t start = 0;
  bool first = true;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!first) put_blanks(dst, indent);
    if (log_stream) {
      if (fatal) {
        std::fprintf(stdout, "%s\n", line.c_str());
        std::fflush(stdout);
      }
      std::fputs(line.c_str(), log_stream);
      std::fflush(log_stream);
      std::fputc('\n', log_stream);
      std::fflush(log_stream);
    } else {
      std::fprintf(stdout, "%s\n", line.c_str());
    }
    first = false;
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  if (log_stream) std::fflush(log_stream);
  std::fflush(stdout);
  if (fatal) std::exit(-1);
}

}  // namespace

void sys_err_internal(const char *place, const char *text) {
  std::fprintf(stdout, "\n\nInternal Error in %s\n", place ? place : "0");
  std::fprintf(stdout, "    %s\n\n", text ? text : "0");
  std::fflush(stdout);
  std::exit(-1);
}

const char *sys_err_type(int type) {
  if (type < 0 || type > SYS_ERR_TRACE) {
    std::fprintf(stdout, "\n xxx err_type = %d xxx \n", type);
    sys_err_internal("sys_err_type", "No such sys_err_type");
  }
  return kTypeNames[type];
}

int sys_err_type_string(const char *keyword) {
  for (int i = 0; i <= SYS_ERR_TRACE; ++i)
    if (keyword && std::strcmp(keyword, kTypeKeywords[i]) == 0) return i;
  sys_err_internal("An undefined error type (%s) was used.", keyword);
}

void sys_err_message(int type, const char *id, ...) {
  sys_err_type(type);  // an unknown type is an internal error before anything else
  std::string text;
  va_list ap;
  va_start(ap, id);
  sys_vform_append(text, id, ap);
  va_end(ap);
  log_write(type, text);
}

void sys_err_log(int type, const char *id, ...) {
  sys_err_type(type);
  if (type != SYS_ERR_FATAL && !log_stream) return;
  std::string text;
  va_list ap;
  va_start(ap, id);
  sys_vform_append(text, id, ap);
  va_end(ap);
  log_write(type, text);
}

void sys_err_logfile_set(FILE *stream) {
  log_stream = stream;
}
FILE *sys_err_logfile() {
  return log_stream;
}
