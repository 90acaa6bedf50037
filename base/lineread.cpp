#include "base/lineread.h"

#include <sys/types.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "base/state_internal.h"
#include "base/text_internal.h"
#include "base/tmpstr.h"

namespace {

using sys_text::tmp_copy;
using sys_text::trimmed;

// getline's buffer, reused from line to line. It stays reachable from here,
// so it is not a leak.
char *line_buf = nullptr;
size_t line_cap = 0;

}  // namespace

char *sys_stream_line_read(FILE *stream) {
  if (stream == nullptr) return nullptr;
  char *out = sys_tmpstr_sized(SYS_LINE_PIECE_MAX);
  int n = 0;
  int c = EOF;
  while (n < SYS_LINE_PIECE_MAX && (c = getc(stream)) != EOF && c != '\n') {
    out[n++] = static_cast<char>(c);
  }
  if (n == 0 && c == EOF) return nullptr;
  if (n == SYS_LINE_PIECE_MAX) {
    // A line of exactly the piece length still ends here; a longer one goes
    // on in the next piece.
    c = getc(stream);
    if (c != '\n' && c != EOF) ungetc(c, stream);
  }
  out[n] = '\0';
  return out;
}

bool sys_stream_physline_get(FILE *stream, std::string &line) {
  line.clear();
  if (stream == nullptr) return false;
  ssize_t n = getline(&line_buf, &line_cap, stream);
  if (n < 0) return false;
  if (n > 0 && line_buf[n - 1] == '\n') --n;
  line.assign(line_buf, static_cast<size_t>(n));
  return true;
}

bool sys_stream_logicalline_get(FILE *stream, std::string &line) {
  line.clear();
  std::string physical;
  bool any = false;
  for (;;) {
    if (!sys_stream_physline_get(stream, physical)) return any;
    any = true;
    std::string_view piece = trimmed(physical);
    bool more = !piece.empty() && piece.back() == '\\';
    if (more) piece.remove_suffix(1);
    line += piece;
    if (!more) return true;
  }
}

char *sys_stream_logicalline_read(FILE *stream) {
  std::string line;
  if (!sys_stream_logicalline_get(stream, line)) return nullptr;
  return tmp_copy(line);
}

// --- Module state (state.h) ----------------------------------------------------

void sys_lineread_state_reset() {
  std::free(line_buf);
  line_buf = nullptr;
  line_cap = 0;
}

bool sys_lineread_state_is_initial() {
  return !line_buf && line_cap == 0;
}
