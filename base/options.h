// Options in an argument vector, the one-line options file, and the tests and
// splits of configuration lines (the lines of object-set text files).
//
// A configuration line is read as a string list (strlist.h): the first
// element is a name, the rest is the value as written.
#pragma once

#include <cstdio>

// Argument vectors: texts compared with sys_string_compare; a count of 0 or
// less finds nothing.
int sys_conf_argument_exists(int argc, char **argv, const char *word);  // 1/0
int sys_conf_argument_index(int argc, char **argv, const char *word);   // -1 when absent
// The text after the first occurrence of the option (the vector's own text);
// null when the option is absent or last.
char *sys_conf_argument_get_by_option(int argc, char **argv, const char *option);
// Temporary string: every text after the option joined by single blanks;
// null when the option is absent or last.
char *sys_conf_argument_getall_by_option(int argc, char **argv, const char *option);
// Temporary string: the texts after the option up to the next one beginning
// with "-" or the end, each followed by a blank unless it is the vector's
// last text; empty when a "-" text follows the option directly; null when
// the option is absent or last.
char *sys_conf_argument_getlist_by_option(int argc, char **argv, const char *option);

// Writes `text` to the file (emptied first); an empty or null path writes to
// a fresh temporary file (sys_file_tmpnam). Returns the path written: the
// caller's path, or the temporary name as a temporary string; null when the
// file could not be opened or written.
const char *sys_conf_options_write_to_file(const char *path, const char *text);
// Reads the file's first line as a string list into a heap vector of heap
// texts; *argc and *argv are set to 0 and null first and stay so for an
// empty path, a missing file or a line without elements. The line is read
// whole, whatever its length. Returns the count.
int sys_conf_options_read_from_file(const char *path, int *argc, char ***argv);
// Frees the texts and the vector; the caller's pointer is left as it was.
void sys_conf_args_free(int argc, char **argv);

// The next physical line (sys_stream_line_read).
char *sys_conf_line_read(FILE *stream);
// The next logical line of an in-memory text from *cursor, which moves past
// the lines taken (see lineread.h for logical lines). Null when the text or
// the cursor is null or the cursor lies outside the text (at or after its
// terminator). A temporary string.
char *sys_conf_next_line(const char *text, const char **cursor);
// Only the blank character counts as white space in these three tests.
int sys_conf_line_is_comment(const char *line);  // first non-blank is "#"
int sys_conf_line_is_empty(const char *line);    // null, empty or blanks only
int sys_conf_line_is_comment_or_empty(const char *line);
// Name: element 0 of the line as a string list, trimmed (braces removed).
// Value: the raw text of elements 1 to the last, as written (braces and
// quotes kept), trimmed. Both are temporary strings, never null (empty when
// missing; both empty for a line that is not a valid list). Returns 1.
int sys_conf_line_split_2args(const char *line, char **name, char **value);
// First and second: elements 0 and 1, trimmed; rest: the raw text of
// elements 2 to the last, trimmed. Never null. Returns 1.
int sys_conf_line_split_3args(const char *line, char **first, char **second, char **rest);
