// Temporary strings: a ring of 16 slots handed out in turn. A text taken from
// the ring stays intact until 16 further temporary strings have been taken
// (the 16th reuses its slot). Slots start at 16384 bytes and grow as needed,
// so no text is ever cut; a slot that grew is moved when it grows, which is
// why the append functions return the destination: use what they return.
//
// Every function that returns a temporary string reads its arguments before
// it takes its slot, so an argument may be any text still valid, also one
// taken 15 takes before (whose slot the result then reuses).
//
// Built with KX_TMPSTR_FRESH_BLOCKS (the sanitizer build), every take hands
// out a new block and frees the one of the slot it replaces, so a text used
// after 16 further takes is a use-after-free that AddressSanitizer reports.
// There a text result has room for its own text only (a write past it is
// reported: grow a text with sys_tmpstr_append); a buffer asked for to fill
// (sys_tmpstr, sys_get_tmp_char_buf) has its SYSTEM_CHAR_BUFLEN bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Room of the buffer sys_tmpstr and sys_get_tmp_char_buf hand out, and of
// every slot but in the sanitizer build (see above).
constexpr int SYSTEM_CHAR_BUFLEN = 16384;

char *sys_get_tmp_char_buf();    // next slot, as an empty text
int sys_get_tmp_char_buf_len();  // 16384
char *sys_tmpstr();              // the same as sys_get_tmp_char_buf
int sys_tmpstr_len_max();        // 16384

// A new temporary copy of `text`; null gives "". Never cut.
char *sys_tmpstr_create(const char *text);
// The first `count` characters of `text` (whole text when shorter); count < 0 gives "".
char *sys_tmpstr_ncreate(const char *text, int count);
// Appends `text` to `dst` in place and returns the destination. A null `dst`
// starts a new temporary string; a null `text` changes nothing.
//  - `dst` in a temporary string: the slot grows as needed and may move, so
//    carry on with the result.
//  - `dst` a caller's buffer of SYSTEM_CHAR_BUFLEN bytes: the text is
//    appended where it stands when the result fits the buffer (at most
//    16383 characters); otherwise the buffer is left as it was, an Error
//    message "ATTENTION string length exceeds SYSTEM_CHAR_BUFLEN and is not
//    appended!!!" is raised and `dst` comes back unchanged.
char *sys_tmpstr_append(char *dst, const char *text);
// Appends the texts up to a closing null as one text (as sys_tmpstr_append:
// on a caller's buffer all of them or, with the message, none); `dst` must
// be given.
char *sys_tmpstr_appendn(char *dst, ...);
// A new temporary string: `a` followed by `b`.
char *sys_tmpstr_concat(const char *a, const char *b);
// A new temporary string: `first` followed by the texts up to a closing null.
char *sys_tmpstr_concatn(const char *first, ...);

// Fatal error "/system/006005" when len exceeds 16384. Kept for callers that
// own fixed 16384-byte buffers; the library's own texts never call it.
void sys_tmp_char_buf_overflow_len(uint32_t len);
void sys_tmp_char_buf_overflow(const char *text);
// One line per slot: "%x,(%2.2d),<%s>\n" (address, length, text).
void sys_tmpstr_buffer_debug(FILE *out);

// Number rings: 5 buffers each of 8192 elements, first element cleared.
int32_t *sys_get_tmp_long_buf();
int sys_get_tmp_long_buf_len();
double *sys_get_tmp_double_buf();
int sys_get_tmp_double_buf_len();

// The next slot as an empty text with room for `len` characters and a
// terminator, for a caller that fills it at once (bytes received, a line read).
char *sys_tmpstr_sized(size_t len);
