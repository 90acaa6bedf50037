// Readers of physical and logical lines from a stream.
//
// A physical line is the text up to a newline, without it. A logical line is
// one or more physical lines, each trimmed of white space at both ends, where
// a line ending in a backslash loses the backslash and is joined directly
// (no separator) to the next one; at the end of the stream the gathered line
// ends as it is. This is the reader of object-set text files, connection
// files and captured command output.
#pragma once

#include <cstdio>
#include <string>

// Longest piece sys_stream_line_read hands out; a longer physical line comes
// in pieces of this many characters.
constexpr int SYS_LINE_PIECE_MAX = 16383;

// The next physical line (at most SYS_LINE_PIECE_MAX characters) as a
// temporary string; null for a null stream or when nothing more can be read.
char *sys_stream_line_read(FILE *stream);
// The next logical line as a temporary string; null when no physical line is
// left. Physical lines are read whole, whatever their length, so a long value
// is never cut. An empty or all-white line gives an empty text.
char *sys_stream_logicalline_read(FILE *stream);

// --- For the library's own readers ----------------------------------------
// The next logical line into `line`; false when no physical line is left.
// Spares the copy into a temporary string.
bool sys_stream_logicalline_get(FILE *stream, std::string &line);
// The next physical line, whole, into `line`; false when nothing is left.
bool sys_stream_physline_get(FILE *stream, std::string &line);
