// Character-field helpers for the dialog routines: text length without
// trailing blanks, case change in place, appending one field to another.
//
// These three take their fields the way the dialog routines declare them,
// not in the order of the lower layers' `_f` twins: each field alone, every
// other argument by reference, and the field lengths last, by value, in the
// order of the fields. Only the byte 0x20 counts as a blank; a length of 0
// or less is an empty field.
#pragma once

// The 1-based position of the last byte that is not a blank; 0 for a field of
// blanks only or of length 0.
int lastcr(const char *field, int len);

// Changes the case in place: *mode above 0 turns "a".."z" into "A".."Z",
// below 0 "A".."Z" into "a".."z", 0 changes nothing; every other byte stays.
// Returns 0.
int setchr(char *field, const int *mode, int len);

// Appends the text of field 2 (leading blanks kept, no separator) to the
// text of field 1 and blank-fills field 1 to its length. When the two texts
// do not fit, field 2's text is cut to the room left and *overflow is 1,
// else 0. The fields may be the same area. Returns 0.
int strapp(char *field1, const char *field2, int *overflow, int len1, int len2);
