/*
 * Reads options from an argument vector, writes and reads a one-line options file, and reads and
 * splits configuration lines. Every argument lookup goes through sys_conf_argument_index, which
 * finds the first matching text; the option readers then take what follows it. Temporary results
 * come from tmp_copy or the string helpers, while the file reader returns heap copies that
 * sys_conf_args_free releases. sys_conf_next_line joins backslash-continued lines of an in-memory
 * text and advances the caller's cursor.
 */
#include "base/options.h"

#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

#include "base/file.h"
#include "base/lineread.h"
#include "base/mem.h"
#include "base/strlist.h"
#include "base/strutil.h"
#include "base/text_internal.h"
#include "base/tmpstr.h"

namespace {

using sys_text::tmp_copy;
using sys_text::trimmed;

// A trimmed temporary copy; empty for null.
char *trimmed_copy(const char *text) {
  // Null becomes empty, so the split functions hand back an empty string rather than null for a
  // missing element.
  return tmp_copy(trimmed(text ? text : ""));
}

}  // namespace

int sys_conf_argument_index(int argc, char **argv, const char *word) {
  // A null vector or a non-positive count finds nothing without touching argv.
  if (argc <= 0 || argv == nullptr) return -1;
  for (int i = 0; i < argc; ++i) {
    if (sys_string_compare(argv[i], word)) return i;
  }
  return -1;
}

int sys_conf_argument_exists(int argc, char **argv, const char *word) {
  return sys_conf_argument_index(argc, argv, word) >= 0 ? 1 : 0;
}

char *sys_conf_argument_get_by_option(int argc, char **argv, const char *option) {
  int i = sys_conf_argument_index(argc, argv, option);
  // i + 1 >= argc means the option is the last text. Example: {"-f","x"} with "-f" gives i = 0 and
  // returns "x".
  if (i < 0 || i + 1 >= argc) return nullptr;
  return argv[i + 1];
}

char *sys_conf_argument_getall_by_option(int argc, char **argv, const char *option) {
  int i = sys_conf_argument_index(argc, argv, option);
  if (i < 0 || i + 1 >= argc) return nullptr;
  return sys_string_from_argv_from_index(argc, argv, i + 1);
}

char *sys_conf_argument_getlist_by_option(int argc, char **argv, const char *option) {
  int i = sys_conf_argument_index(argc, argv, option);
  if (i < 0 || i + 1 >= argc) return nullptr;
  std::string out;
  for (int j = i + 1; j < argc; ++j) {
    const char *text = argv[j] ? argv[j] : "";
    // A text starting with "-" ends the list, and a null entry counts as empty. Example:
    // {"-l","a","b","-x"} gives "a b ", keeping the blank after "b" because "b" is not the
    // vector's last text.
    if (text[0] == '-') break;
    out += text;
    if (j < argc - 1) out += ' ';
  }
  return tmp_copy(out);
}

const char *sys_conf_options_write_to_file(const char *path, const char *text) {
  const char *target = path;
  // Failing to get a temporary name fails the whole write.
  if (target == nullptr || *target == '\0') {
    target = sys_file_tmpnam();
    if (target == nullptr) return nullptr;
  }
  FILE *out = fopen(target, "w");
  if (out == nullptr) return nullptr;
  // Null or empty text writes nothing, which leaves an empty file and still counts as success.
  bool ok = !(text && *text) || fputs(text, out) >= 0;
  ok = (fclose(out) == 0) && ok;  // a full disk shows at the latest here
  return ok ? target : nullptr;
}

int sys_conf_options_read_from_file(const char *path, int *argc, char ***argv) {
  // Outputs are reset before any check so every early return leaves them empty.
  if (argc) *argc = 0;
  if (argv) *argv = nullptr;
  if (path == nullptr || *path == '\0' || argc == nullptr || argv == nullptr) return 0;
  FILE *in = fopen(path, "r");
  if (in == nullptr) return 0;
  // The whole first line, however long: a cut line would change the options.
  std::string line;
  bool got = sys_stream_physline_get(in, line);
  fclose(in);
  if (!got) return 0;
  int n = 0;
  char **elements = nullptr;
  // A line that does not split as a string list reads as no options.
  if (!sys_strlist_split(line.c_str(), &n, &elements)) return 0;
  if (n > 0) {
    // Each element is duplicated because the split's storage is freed below; when n is 0 no vector
    // is allocated and *argc stays 0.
    auto **out = static_cast<char **>(sys_malloc(sizeof(char *) * static_cast<size_t>(n)));
    for (int i = 0; i < n; ++i) out[i] = sys_string_dup(elements[i]);
    *argc = n;
    *argv = out;
  }
  sys_strlist_split_free(n, elements);
  return *argc;
}

void sys_conf_args_free(int argc, char **argv) {
  if (argv == nullptr) return;
  for (int i = 0; i < argc; ++i) sys_string_free(&argv[i]);
  // The vector is freed only for a positive count, matching the reader, which allocates none for
  // an empty line.
  if (argc > 0) sys_malloc_free(&argv);
}

char *sys_conf_line_read(FILE *stream) {
  return sys_stream_line_read(stream);
}

char *sys_conf_next_line(const char *text, const char **cursor) {
  if (text == nullptr || cursor == nullptr || *cursor == nullptr) return nullptr;
  // end points at the terminator, so a cursor at or past it means the text is used up.
  const char *end = text + strlen(text);
  const char *at = *cursor;
  if (at < text || at >= end) return nullptr;
  std::string line;
  for (;;) {
    const char *nl = static_cast<const char *>(memchr(at, '\n', static_cast<size_t>(end - at)));
    const char *stop = nl ? nl : end;
    std::string_view piece = trimmed(std::string_view(at, static_cast<size_t>(stop - at)));
    // Past the newline; at the text's end past the terminator, so the next
    // call finds nothing.
    at = stop + 1;
    // A trailing backslash after trimming marks a continuation: it is removed and the next trimmed
    // physical line is appended directly. Example: "x\\\ny" gives "xy".
    bool more = !piece.empty() && piece.back() == '\\';
    if (more) piece.remove_suffix(1);
    line += piece;
    // Ends at a line without continuation, or at the text's end even when the last line ends in a
    // backslash.
    if (!more || at >= end) break;
  }
  *cursor = at;
  return tmp_copy(line);
}

int sys_conf_line_is_comment(const char *line) {
  if (line == nullptr) return 0;
  while (*line == ' ') ++line;
  return *line == '#' ? 1 : 0;
}

int sys_conf_line_is_empty(const char *line) {
  if (line == nullptr) return 1;
  while (*line == ' ') ++line;
  return *line == '\0' ? 1 : 0;
}

int sys_conf_line_is_comment_or_empty(const char *line) {
  return sys_conf_line_is_empty(line) || sys_conf_line_is_comment(line) ? 1 : 0;
}

int sys_conf_line_split_2args(const char *line, char **name, char **value) {
  // The null checks keep a null line away from the string-list helpers; trimmed_copy then yields
  // empty strings.
  char *n = trimmed_copy(line ? sys_strlist_index(line, 0) : nullptr);
  char *v = trimmed_copy(line ? sys_strlist_range(line, 1, -1) : nullptr);
  if (name) *name = n;
  if (value) *value = v;
  return 1;
}

int sys_conf_line_split_3args(const char *line, char **first, char **second, char **rest) {
  // Same scheme as the two-argument split, with element 1 taken on its own and the raw range
  // starting at element 2.
  char *a = trimmed_copy(line ? sys_strlist_index(line, 0) : nullptr);
  char *b = trimmed_copy(line ? sys_strlist_index(line, 1) : nullptr);
  char *r = trimmed_copy(line ? sys_strlist_range(line, 2, -1) : nullptr);
  if (first) *first = a;
  if (second) *second = b;
  if (rest) *rest = r;
  return 1;
}
