// Host and port from the output of a connect script: the script prints each
// between two markers, the host on the first marked line and the port on the
// second, e.g. "x@VUDODUDURUZ@host1@VUDODUDURUZ@" and
// "@VUDODUDURUZ@4711@VUDODUDURUZ@".
#pragma once

// The marker a connect script prints around each value.
#define APPCONN_MARKER "@VUDODUDURUZ@"

// Reads the lines in order. In a line holding the marker (null or empty:
// APPCONN_MARKER) the value is what follows its first occurrence up to a
// closing marker that ends the line (trailing line-end characters aside); a
// line without the closing marker holds no value. The first value is the
// host (*host, temporary), the second the port (*port, its leading integer).
// 1 when both were found, else 0; *host and *port start as null and 0.
int appconn_eval(int count, char **lines, const char *marker, char **host, int *port);
