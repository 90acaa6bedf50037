// The CATIA routines the system calls, each through a binding stub of the
// same name: on its first call the stub binds the routine (catsybnd.h), then
// hands its arguments on unchanged, on this and every later call.
//
// Every argument goes by reference. A text is a blank-padded field of the
// width given, without terminator and without a length argument unless one
// is listed. "error" is set by CATIA: 0 for success, a positive code
// otherwise. A routine that cannot be bound leaves its outputs alone and sets
// its error argument (where it has one) to CATBIND_NOT_BOUND; the failed
// binding is retried at the next call.
//
// Placements are 12 doubles: the X, Y and Z axes and the origin, three each.
#pragma once

// --- Errors -----------------------------------------------------------------------
// Sets CATIA's own error display mode (0: off) and writes the mode it had.
void gueact(const int *mode, int *previous);
// Shows a module error number, or a code CATIA gave, to the user.
void gueror(const int *number);

// --- Session models ---------------------------------------------------------------
// (1, 0, handle, element out, error): the element standing for a loaded
// model, its overlay number, 0 for the active model. (1, 1, handle out,
// element unused, error): the handle of the session's active model.
void g7mcjn(const int *kind, const int *direction, int *handle, int *element, int *error);
// The model's object number, the number of its model group; an error when
// the handle names no loaded model.
void g7mcjo(const int *handle, int *object, int *error);
// Data of the model with that object number: an integer (0: no data), its
// swap state, a field of 6 and a field of 8.
void g7mdat(const int *object, int *value, int *swap, char *field6, char *field8, int *error);
// (1, overlay number, error): drops that model from the session.
void giodrp(const int *kind, const int *overlay, int *error);
// The loaded models of a group as a stack and their count; guspop pops one
// handle (and an integer) at a time.
void g7mlom(const int *group, int *stack, int *count, int *error);
void guspop(const int *stack, int *handle, int *value, int *error);
// (1, element, DD name field of 8 out, title field of 80 out, integer out,
// error): the names of a model.
void gionam(const int *kind, const int *element, char *ddname, char *title, int *value, int *error);
// (group, "FILE" in a field of 4, length, new name, error): renames the
// group's model in the session.
void g7mren(const int *group, const char *what, const int *len, const char *name, int *error);

// --- Declarations and session values ----------------------------------------------
// ("CATIA" in a field of 27, declaration name field of 64, "STRING" in a
// field of 64, value length, value field out, 0, error): the text value of a
// declaration; an error when it is not declared.
void g7aquv(const char *owner, const char *name, const char *type, const int *len, char *value,
            const int *zero, int *error);
// (0, unit out, error): the session's length unit.
void giruni(const int *zero, double *unit, int *error);
// (1, element, four integers out, version field of 20 out, error): the CATIA
// version text of a model.
void giover(const int *kind, const int *element, int *values, char *version, int *error);

// --- Placements ---------------------------------------------------------------------
// C := the placement "apply A, then B". C may be the same array as A or B.
void gumat4(const double *a, const double *b, double *c);
// (A, 0, inverse out, error): the inverse placement; an error when A is
// singular (the output then untouched).
void gumin3(const double *a, const int *zero, double *inverse, int *error);
