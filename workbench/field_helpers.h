// Small helpers of the dialog routines for their character fields: a number
// written into a blank-padded field, the cleaning of texts that go into
// descriptors, and the terminator and blank-padding helpers of fields handed
// to C code and back.
//
// Every argument goes by reference, as the dialog routines pass it; a field
// and its length come in the order each function lists. A null argument or
// a length of 0 or less changes nothing.
#pragma once

// The value formatted "%d" into the field (length, field), blank-padded. A
// text longer than the field is cut to it after the Error "String %s may be
// truncated!" with the whole text. 0; 1 when the text was cut or nothing
// could be written.
int itoa_f(const int *value, const int *len, char *field);
// The same with the format "%f".
int ftoa_f(const float *value, const int *len, char *field);

// Replaces, in the first *n bytes of the text, every byte outside 32..126
// and each of  " ' ` { }  by a blank: a descriptor text must not hold them.
// 1 when any was replaced, else 0 (also for *n of 0 or less).
int regular_char_test(char *text, const int *n);

// Writes a terminator after the last byte of the first *n that is not a
// blank; when the *n-th is not a blank, the terminator takes its place, so
// the text keeps at most *n - 1 bytes. Only the byte 0x20 is a blank.
void remove_blanks(char *field, const int *n);
// Fills the first *n - 1 bytes with blanks and makes the *n-th a terminator.
void mark_return_par(char *field, const int *n);
// The field holds a terminated text: the terminator and everything after
// the text up to the *n-th byte become blanks. The text's length is taken
// once, before the filling, and never past the *n-th byte.
void put_blanks(char *field, const int *n);
