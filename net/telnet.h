// Line exchange with text servers: a command is one formatted line ending in
// a single line feed; a reply is whatever the server has sent, read as a
// numeric code, a blank and a text. Results are the network codes of
// net/connect.h: 1 success, -10 transfer failure, -20 time-out, -30 protocol
// error. The caller owns and closes the connection.
#pragma once

#include <cstdarg>

// Formats the text (null format: empty), appends "\n" and writes the line.
// 1, or -10 when the write fails (also when the peer has closed; the process
// gets no broken-pipe signal).
int net_telnet_send(int sock, const char *format, ...) __attribute__((format(printf, 2, 3)));
int net_telnet_vsend(int sock, const char *format, va_list ap);

// One read of whatever has arrived, at most 16383 bytes, into a fresh
// temporary string. A reply is never assembled from several reads: it may be
// part of a line or several lines. 1 (a peer that closed gives 1 with ""),
// or -10 on a read error; *text is then "".
int net_telnet_receive_raw(int sock, char **text);
// net_telnet_receive_raw, waiting at most secs seconds for something to
// arrive (secs <= 0: as long as it takes): -20 when nothing came in time.
int net_telnet_receive(int sock, int secs, char **text);
// net_telnet_receive, then the reply cut at its first blank: *code is the
// leading integer before it, *text points behind it; 1. A reply without a
// blank (a closed peer too) gives *code 0, *text the whole reply and -30.
// Other failures as net_telnet_receive, with *code 0.
int net_telnet_receive_code(int sock, int secs, int *code, char **text);
