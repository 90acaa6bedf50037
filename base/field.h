// The blank-padded character fields of the dialog calling convention, the
// one implementation every layer uses.
//
// A dialog routine passes everything by reference, and a text as two
// arguments: its length (an int) and a character field of that length,
// blank-padded, with no terminator. Store ids travel in fields of 10
// characters holding at most 9. A dialog twin (a function named `_f`) turns
// such fields into texts for the plain operation and writes results back;
// base/twin.h builds twins from table rows on top of these helpers.
//
// The text of a field is its bytes up to the length (a zero byte ends it
// early) without trailing white space; leading blanks stay. A null length or
// field, or a length of 0 or less, is an empty text. A write-back fills the
// whole field: the text cut to the length, blanks after it, never a
// terminator, never a byte past the field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A store id holds at most 9 characters; a plain operation writes one into a
// buffer of 10 (the 9 and a terminator).
constexpr int SYS_ID_MAXLEN = 9;
constexpr int SYS_ID_BUFLEN = 10;

// The number of bytes of the field's text.
int sys_field_textlen(const int *len, const char *field);
// The field's text.
std::string sys_field_text(const int *len, const char *field);
// A store id from a dialog routine: the field's text cut to 9 characters.
std::string sys_field_id(const int *len, const char *field);

// Writes the text into the field, cut to the length and blank-padded; no
// terminator. A null text leaves a field of blanks; a null field or length,
// or a length of 0 or less, writes nothing.
void sys_field_put(const int *len, char *field, const char *text);
// The same with the length by value, for twins that pad further fields to
// the length of their first text argument.
void sys_field_put_n(int len, char *field, const char *text);

// --- Fields kept and filled by the code itself ---
//
// For a routine that works on its own fields (and CATIA's) rather than
// through a twin: the length by value, before the field. Only the blank
// (0x20) is a blank here, never a tab; a zero byte is a byte like any other
// unless the caller says otherwise, as the fields CATIA and the dialog
// records hand over are not C strings. A null field or a length of 0 or less
// is an empty field: blank, its text "", nothing written.

// What a zero byte in a field is to sys_field_is_blank and
// sys_field_trimmed.
enum sys_field_zero {
  SYS_FIELD_ZERO_BYTE,   // a byte like any other
  SYS_FIELD_ZERO_BLANK,  // a blank: a field that C code may have left zero-filled
  SYS_FIELD_ZERO_END,    // the end of the text: a field that may hold a terminated text
};

// Fills the field with blanks.
void sys_field_clear(int len, char *field);
// True when the field holds blanks only (or nothing).
bool sys_field_is_blank(int len, const char *field, sys_field_zero zero = SYS_FIELD_ZERO_BYTE);
bool sys_field_is_blank(std::string_view field, sys_field_zero zero = SYS_FIELD_ZERO_BYTE);
// The field's text: its bytes without the trailing blanks; leading blanks
// stay.
std::string sys_field_trimmed(int len, const char *field,
                              sys_field_zero zero = SYS_FIELD_ZERO_BYTE);
std::string sys_field_trimmed(std::string_view field, sys_field_zero zero = SYS_FIELD_ZERO_BYTE);
// A field of the length holding the text: cut to the length, blank-padded
// (every byte of the text is copied, a zero byte too).
std::string sys_field_padded(int len, std::string_view text);

// A key cut to 9 characters, for operations that hand an id to a dialog
// routine. Null gives "".
std::string sys_id_cut(const char *key);
// Writes the key, cut to 9 characters and terminated, into a buffer of at
// least SYS_ID_BUFLEN bytes; a null key gives "". A null buffer: nothing.
void sys_id_copy(char *buffer, const char *key);

// The twin's result from a plain result that is non-zero for success:
// 0 for success, 1 for failure.
inline int sys_twin_status(int plain_result) {
  return plain_result ? 0 : 1;
}

// Byte offset of a heap block from the anchor (an array of the dialog
// routine), so the routine can address the block as its own array at that
// offset. Pointer-sized: on 64-bit the distance does not fit 32 bits.
inline intptr_t sys_block_offset(const void *anchor, const void *block) {
  return reinterpret_cast<intptr_t>(block) - reinterpret_cast<intptr_t>(anchor);
}

// The system's own names for the two directions, with the field first:
// c2fset(field, text, &len) writes the text back as sys_field_put does;
// f2cset(field, &len) gives the field's text as a temporary string (tmpstr.h).
void c2fset(char *field, const char *text, const int *len);
char *f2cset(const char *field, const int *len);
