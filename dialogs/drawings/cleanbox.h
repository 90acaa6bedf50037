// Clean boxes: areas of a drawing frame in which no old text may stay when
// its title block is filled again. "cleanbox.conf" in the data directory
// lists them in its object "CLEANBOX" per frame detail: slots
// "<detail>/X1", "/Y1", "/X2" and "/Y2", each a string list of reals, box i
// made of element i of each (the count is X1's; a missing or non-numeric
// element is 0.0; the corners in any order).
#pragma once

// (name length, detail name): erases every drafting text of the active
// model whose anchor lies in one of the detail's boxes. Without the file,
// the object or the slots nothing is erased. Always 0.
int cleanbox_f(const int *len, const char *name);

// (model number, box count, boxes (x1, y1, x2, y2 each), IER out, pattern
// flag (0: "*TXTD")): erases every selected text whose anchor lies inside a
// box, edges included; a coordinate that is not a number is outside. 0 when
// done, 1 after a CATIA error (IER holds its number; texts erased before
// stay erased).
int txdel0(const int *model, const int *count, const double *boxes, int *ier, const int *flag);

// (text, first out, last out, length): the first and last position (from 1)
// of a character other than a blank within the length; both 0 when there is
// none. Only ' ' counts as a blank.
void strlim(const char *text, int *first, int *last, const int *length);
