// Binary framing on a connected socket: counted strings and code strings.
// (Objects and object sets: objframe.h; files: filexfer.h.)
//
// Counted string: two length bytes, low byte first, then the text's bytes,
// no terminator; a null text goes as length 0. Two bytes say at most 65535:
// a longer text is refused before anything is sent (-10 and an Error
// message), so no wrapped length ever reaches the wire; a receiver takes up
// to 65535 bytes.
// Code string: two 7-bit bytes of code + 8192, low first, then a counted
// string. Codes run from -8192 to 8191; another code is refused like a long
// text.
//
// Results: 1, -10 transfer failure, -20 time-out, -30 protocol error.
// secs > 0 bounds a receive (timeout.h); 0 or less waits as long as it takes.
// After a failure the stream position is undefined: close the connection.
#pragma once

#include "net/sendbuf.h"

constexpr int NET_STRING_MAX = 65535;
constexpr int NET_CODE_MIN = -8192;
constexpr int NET_CODE_MAX = 8191;

// Formats the text (null format: empty text) and sends it as a counted string.
int net_psend_string(int sock, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Sends code and the formatted text as a code string.
int net_psend_code_string(int sock, int code, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

// A counted string into *text as a temporary string; null for length 0 and
// on failure.
int net_preceive_string(int sock, int secs, char **text);
// A code string: *code and the text as a temporary string, "" for length 0.
// On failure *code is 0 and *text null; a text with a zero byte inside its
// counted length is malformed (-30).
int net_preceive_code_string(int sock, int secs, int *code, char **text);

// --- For the framing's own senders and receivers ----------------------------
// Appends a counted string; 0 after an Error message for a text over 65535
// bytes (nothing of it appended).
int net_send_counted_string(net_send_buffer *buffer, const char *text);
// 1 when the text fits a counted string; else 0 after the Error message.
int net_counted_string_fits(const char *text);
// Reads a counted string: *text a temporary string ("" for length 0). 1 or 0.
int net_receive_counted_string(int sock, char **text);
