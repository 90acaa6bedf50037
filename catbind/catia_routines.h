// The CATIA routines the system calls, each through a binding stub of the
// same name: on its first call the stub binds the routine (catsybnd.h), then
// hands its arguments on unchanged, on this and every later call.
//
// Every argument goes by reference. A text is a blank-padded field of the
// width given, without terminator and without a length argument unless one
// is listed. "error" is set by CATIA: 0 for success, a positive code
// otherwise; a routine with an integer result also returns 1 on failure
// (CATIA's error return), else 0. A routine that cannot be bound leaves its
// outputs alone and sets its error argument (where it has one) to
// CATBIND_NOT_BOUND, its result 1; the failed binding is retried at the next
// call.
//
// Placements are 12 doubles: the X, Y and Z axes and the origin, three each.
//
// The routines returning int answer 1 on failure (CATIA's error return) and
// 0 otherwise; an unbound one answers 1 as well.
#pragma once

// --- Errors -----------------------------------------------------------------------
// Sets CATIA's own error display mode (0: off) and writes the mode it had.
void gueact(const int *mode, int *previous);
// Shows a module error number, or a code CATIA gave, to the user, with the
// parameters guepar set since the last one; 0 shows nothing.
void gueror(const int *number);
// Sets up CATIA's error message handling; six integers whose meaning is
// CATIA's.
int gueini(const int *a, const int *b, const int *c, const int *d, const int *e, const int *f);
// (error number, integer count, integers, real count, reals, text count,
// text lengths, texts, text width): parameters for the next error shown.
// The texts are text count fields of the width, one after the other.
int guepar(const int *number, const int *int_count, const int *ints, const int *real_count,
           const double *reals, const int *text_count, const int *text_lengths, const char *texts,
           const int *text_width);
// Lets CATIA report its last interface error under the number.
int gilerr(const int *number);
// (text of 35, three integers, a work integer out, error): shows the text in
// CATIA's message line.
int giistp(const char *text, const int *a, const int *b, const int *c, int *work, int *error);

// --- Session models ---------------------------------------------------------------
// (1, 0, handle, element out, error): the element standing for a loaded
// model, its overlay number, 0 for the active model. (1, 1, handle out,
// model number, error): the handle of the model with that number (gionum),
// number 0 the session's active model.
// Failure: result 1 and the error set, as for g7mcjo.
int g7mcjn(const int *kind, const int *direction, int *handle, int *element, int *error);
// The model's object number, the number of its model group; an error when
// the handle names no loaded model.
int g7mcjo(const int *handle, int *object, int *error);
// Data of the model with that object number: an integer (0: no data), its
// swap state, a field of 6 and a field of 8.
void g7mdat(const int *object, int *value, int *swap, char *field6, char *field8, int *error);
// (1, overlay number, error): drops that model from the session.
void giodrp(const int *kind, const int *overlay, int *error);
// The loaded models of a group as a stack of handles and their count.
void g7mlom(const int *group, int *stack, int *count, int *error);
// (1, element, DD name field of 8 out, title field of 80 out, integer out,
// error): the names of a model; element 0 is the active model.
int gionam(const int *kind, const int *element, char *ddname, char *title, int *value, int *error);
// (group, "FILE" in a field of 4, length, new name, error): renames the
// group's model in the session; the name is the DD name (8) and the title.
int g7mren(const int *group, const char *what, const int *len, const char *name, int *error);

// --- Model files -------------------------------------------------------------------
// A model reference is "FILE" (4) with 88 characters: the DD name (8) and
// the title (80), each blank-padded; the file is the title's in the
// directory CATIA has for the DD name.
// (1, storage type (4), reference length, reference, flag, sizes (3),
// placement (12), draw flag, read mode, image value, handle out, integer
// out, title field of 80 out, error): loads a model. "FILE": the model of
// the reference (error 1994 when there is no such file); "PART": the
// CATPart at the full path the reference gives, of the length given; "INIT"
// (a record of 20): a new model holding its axis system alone. The flag,
// sizes, draw flag, read mode and image value are CATIA's to interpret.
int g7mrea(const int *kind, const char *storage, const int *len, const char *reference,
           const int *flag, const int *sizes, const double *placement, const int *draw,
           const int *mode, const int *image, int *handle, int *value, char *text, int *error);
// (1, object (0: the current model), "FILE", 88, reference, flag, error):
// writes the model to the file the reference names; the object's models
// then carry the reference as their DD name and title.
int g7mwri(const int *kind, const int *object, const char *storage, const int *len,
           const char *name, const int *flag, int *error);
// (DD name (8), title (80), index size out, data size out, error): the sizes
// in bytes of the model file; 1994 when there is no such file.
int gimsiz(const char *ddname, const char *title, int *index_size, int *data_size, int *error);

// --- DD names and declarations ----------------------------------------------------
// (1, declaration name (64), path (44), DL name (24), flag, DD name out (8),
// error): declares the path (or DL name) under the declaration and allocates
// a new DD name to it. A failure may still have returned a DD name.
int g7adec(const int *kind, const char *declaration, const char *path, const char *dlname,
           const int *flag, char *ddname, int *error);
// ("CATIA" (27), declaration name (64), "STRING" (64), count in/out, names
// out (64 each), values out (250 each), lengths out, error): count 0 asks
// for the number of values; a count n above 0 fills the first n values and
// gives back how many it filled.
int g7aqry(const char *owner, const char *name, const char *type, int *count, char *names,
           char *values, int *lengths, int *error);
// (file type (8), DD name (8), data set out (44), a field out (6), error):
// the data set (a "/" path or a DL name) CATIA has for the DD name.
int gifdsn(const char *type, const char *ddname, char *dataset, char *field, int *error);
// (file type (8), data set (44), DD name out (8), a field out (6), error):
// the DD name allocated to the data set.
int gifddn(const char *type, const char *dataset, char *ddname, char *field, int *error);
// (file type (8), stack out, count out, error): the dynamic allocations of
// the type as a stack for guspop, each entry 68 characters beginning with
// the data set (44, upper case) and the DD name (8); stack 0 when none.
int gifdyn(const char *type, int *stack, int *count, int *error);

// --- Declarations and session values ----------------------------------------------
// ("CATIA" in a field of 27, declaration name field of 64, "STRING" in a
// field of 64, value length, value field out, 0, error): the text value of a
// declaration; an error when it is not declared. With the type "INTEGER"
// the value argument is an integer (4 bytes) and with "LOGICAL" a one-byte
// logical, each written at the value field's address; the length is then
// not read.
void g7aquv(const char *owner, const char *name, const char *type, const int *len, char *value,
            const int *zero, int *error);
// (0, unit out, error): the session's length unit.
void giruni(const int *zero, double *unit, int *error);
// (1, element, user (8) out, date (8) out, time (8) out, version (20) out,
// release (20) out, error): the header of a loaded model's file: who wrote
// it when, with which CATIA version and release.
int giover(const int *kind, const int *element, char *user, char *date, char *time,
           char *version, char *release, int *error);

// --- Placements ---------------------------------------------------------------------
// C := the placement "apply A, then B". C may be the same array as A or B.
void gumat4(const double *a, const double *b, double *c);
// (A, 0, inverse out, error): the inverse placement; an error when A is
// singular (the output then untouched).
void gumin3(const double *a, const int *zero, double *inverse, int *error);

// --- Stacks ---------------------------------------------------------------------------
// A stack holds entries in the order pushed; guspop and gusrea read from the
// first pushed. An entry keeps the bytes pushed whatever the size value the
// stack was made with: the size is no truncation width.
//
// (size value, stack out, error): a new empty stack.
int gusini(const int *size, int *stack, int *error);
// (stack, entry length in bytes, entry, count in/out, error): pushes the
// entry and raises the count by one.
int guspus(const int *stack, const int *length, const void *entry, int *count, int *error);
// (stack, number from 1, entry length, entry out, error): the entry, cut or
// padded with blanks to the length; an error when there is no such entry.
int gusrea(const int *stack, const int *number, const int *length, void *entry, int *error);
// (stack, count out, error): the number of entries.
int gusinf(const int *stack, int *count, int *error);
// (stack, error): frees the stack.
int gusend(const int *stack, int *error);
// (stack, entry out, end flag out, error): takes the first entry off into
// the entry, its bytes as pushed: a handle (an integer) from a model list
// (g7mlom), 68 characters from an allocation list (gifdyn). An empty stack
// sets the end flag to 1 and leaves the entry alone; that is no failure (the
// flag is 0 otherwise). Only a stack CATIA does not know is an error.
int guspop(const int *stack, void *entry, int *end, int *error);

// --- Dialog objects ---------------------------------------------------------------------
// Objects are named by fields of 8. CATIA knows the names the module's
// dialog declares before any is created (gmiqid finds them); hmkcre creates
// an object (again: tolerated, it stays as it is and becomes the current
// object), hmkati and hmkatt set attributes of the object created last.

// CATIA's dialog manager, hmkmot, is in catia_dialog.h.
// (parent, type, name, error): a blank parent puts the object at the top.
int hmkcre(const char *parent, const char *type, const char *name, int *error);
// (attribute of 8, integer value, error).
int hmkati(const char *attribute, const int *value, int *error);
// (attribute of 8, text, text length, error).
int hmkatt(const char *attribute, const char *text, const int *length, int *error);
// (object, 1 show / 0 hide, error).
int hmkobv(const char *name, const int *visible, int *error);
// (object, 1 exists / 0 not out, error).
int hmkqee(const char *name, int *exists, int *error);
// (object, error): highlights the object (a pressed button: releases it).
int hmkhlt(const char *name, int *error);
// (object, id out, error): the id of a declared or created object.
int gmiqid(const char *name, int *id, int *error);
// (id, name of 8 out, error).
int gminam(const int *id, char *name, int *error);
// (id, text, text length, error): puts the text (a title) on the object.
int gmopro(const int *id, const char *text, const int *length, int *error);
// (id, error): removes every line of a list.
int gmoral(const int *id, int *error);
// (id, 1, text length, text, error): on a switch selects the choice of that
// name; on any other object adds a line with the text.
int gmokch(const int *id, const int *one, const int *length, const char *text, int *error);
// (id, 1, kind 2, integer value, two work integers, a text (not read),
// error, 1): adds a line holding the integer value.
int gmokey(const int *id, const int *one, const int *kind, const int *value, int *work1, int *work2,
           const char *text, int *error, const int *last);
// (id, 1, kind, integer out, length out, work integer out, text of 80 out,
// error, 1): kind 2 gives the integer of the line at the pointer; any other
// kind gives the object's value as text (a switch: its chosen choice) with
// its length without trailing blanks.
int gmikey(const int *id, const int *one, const int *kind, int *value, int *length, int *work,
           char *text, int *error, const int *last);
// (id, pointer out, number of lines out, error).
int gmiptr(const int *id, int *pointer, int *lines, int *error);
// (id, line number from 1, error): an error when there is no such line.
int gmoptr(const int *id, const int *line, int *error);
// (id, value out, error): at a list's pointer 1 when that line is selected,
// else 0; on any other object its value (a choice: 1 when switched on).
int gmiqva(const int *id, int *value, int *error);
// (id, 1, index out, text of 80 out, error): the line at a list's pointer
// and its index; a list whose text attribute "INDEX" names another list
// gives that list's line instead (the index column). Any other object: its
// choice text, index 0.
int gmikch(const int *id, const int *one, int *index, char *text, int *error);
// (id, error): resets the object's choice and value.
int gmoraz(const int *id, int *error);
// (id, error): redraws the object.
int gmomdr(const int *id, int *error);
// (id, error): posts a pick on the object; a choice is switched on.
int gmoevt(const int *id, int *error);

// --- Drafting elements -------------------------------------------------------------
// The model is 1 for the active model. Elements are the integers a
// selection stack holds.
//
// (model, five integers out, error): the model's drafting tolerances.
int girtol(const int *model, int *a, int *b, int *c, int *d, int *e, int *error);
// (model, mask length, mask, four integers, stack out, error): the model's
// elements matching the mask on a new stack (guspop, gusrea with length 4).
// Nothing selected: error 188 and stack 0. For element-name masks the fourth
// integer is the filter flag: 1 takes only those CATIA's filter lets through.
int gumsel(const int *model, const int *len, const char *mask, const int *a, const int *b,
           const int *c, const int *d, int *stack, int *error);
// (model, element, type out, two integers out, error): the element's type;
// a drafting text is 98 or 99.
int girtps(const int *model, const int *element, int *type, int *a, int *b, int *error);
// (model, element, anchor point out (x, y), error): the anchor of a text.
int gyrptx(const int *model, const int *element, double *point, int *error);
// (model, element, anchor out (x, y), text length out, text of 80 out,
// error): a text's data.
int girtxd(const int *model, const int *element, double *anchor, int *length, char *text,
           int *error);
// (model, element, error): erases the element.
int gieras(const int *model, const int *element, int *error);
// (model, element, show mode, error): sets the element's show mode.
int gicsho(const int *model, const int *element, const int *mode, int *error);
// --- Application data areas ---------------------------------------------------------
// Areas of the CATIA session, named by fields of 8, holding bytes; every
// module of the session sees the same ones.
// (name, error): whether CATIA can handle the area at all.
int giaper(const char *name, int *error);
// (name, length, position, buffer out, error): `length` bytes of the area
// from the position (0: its start); an error when the area is absent or
// holds fewer bytes.
int giarea(const char *name, const int *length, const int *position, void *buffer, int *error);
// (name, length, data, error): writes the area as a new one; callers delete
// an existing one first.
int giawri(const char *name, const int *length, const void *data, int *error);
// (name, error): removes the area.
int giadel(const char *name, int *error);
// --- Geometry, application data and comment lines -------------------------------------
// Elements are integers; "the workspace" is the master or the detail made
// current. Error 188 from gumsel: nothing matched (no stack).
//
// (1, stack out, error): the model's application names, 8 characters each.
int gmapps(const int *kind, int *stack, int *error);
// (application name of 8, error): makes the application current: the one
// whose data gmdrdl/gmdrdv and gmdwri/gmdrds read and write.
int gmappl(const char *name, int *error);
// (1, element, descriptor number, present flag out, integer count, single
// real count, double real count, 8-character word count out, error):
// describes the element's descriptor under the current application.
int gmdrdl(const int *kind, const int *element, const int *number, int *present, int *ni, int *nf,
           int *nd, int *nw, int *error);
// (1, element, descriptor number, present flag out, then per kind the room
// in / the count written out and the values out, error): reads the values;
// never more than the room.
int gmdrdv(const int *kind, const int *element, const int *number, int *present, int *ni,
           int *ints, int *nf, float *singles, int *nd, double *doubles, int *nw, char *words,
           int *error);
// (1, element, count: room in / written out, doubles out, error): the
// element's values; for a point its coordinates first.
int girmat(const int *kind, const int *element, int *count, double *values, int *error);
// (1, element, 1, length out, text of 80 out, three integers out, error).
int girtex(const int *kind, const int *element, const int *one, int *length, char *text, int *a,
           int *b, int *c, int *error);
// (1, surface mass, volume mass, error): the specific masses for gsdiel.
int gicsma(const int *kind, const double *surface, const double *volume, int *error);
// (1, element, specific mass, results out, stack out, error): results[0]
// the element's volume or area, results[1..3] its centre; room for 16.
int gsdiel(const int *kind, const int *element, const double *mass, double *results, int *stack,
           int *error);
// (1, element, integer out, lower corner out (3), upper corner out (3),
// error): the element's axis-parallel box.
int gcwbox(const int *kind, const int *element, int *value, double *lower, double *upper,
           int *error);
// (1, instance, detail out, placement out (12), error).
int girwdi(const int *kind, const int *instance, int *detail, double *placement, int *error);
// (1, detail, error) / (1, error): makes a detail / the master current.
int gicdet(const int *kind, const int *detail, int *error);
int gicmas(const int *kind, int *error);
// (x, y, z, placement, x' out, y' out, z' out): the point placed.
void gumat6(const double *x, const double *y, const double *z, const double *placement,
            double *xo, double *yo, double *zo);
// (1, integer out, current layer out, error).
int gircur(const int *kind, int *value, int *layer, int *error);
// (1, current filter out, error).
int girfcu(const int *kind, int *filter, int *error);
// (1, 0, the current filter's definition out, error).
int gircfl(const int *kind, const int *filter, int *definition, int *error);
// (1, layer, error): makes the layer current.
int giccla(const int *kind, const int *layer, int *error);
// (1, filter, definition, 0, error): sets the filter.
int gicfil(const int *kind, const int *filter, const int *definition, const int *zero, int *error);
// (1, number of comment lines out, error): the current model's.
int gibnbl(const int *kind, int *count, int *error);
// (1, line number from 1, length out, text of 70 out, tag of 6 out,
// error): one comment line; the length is CATIA's and may exceed 70.
int gibrea(const int *kind, const int *number, int *length, char *text, char *tag, int *error);

// --- Drafts, views and drawing frames ----------------------------------------------
// Drafts and views are elements too; stepping routines take a cursor (0
// starts) that they set to each element found and an end flag set to 1 once
// the elements are exhausted.
//
// (model, draft out, error): the current draft.
int gircdr(const int *model, int *draft, int *error);
// (model, draft, error): makes the draft current.
int gicdrf(const int *model, const int *draft, int *error);
// (model, cursor in/out, end out, error): the next draft.
int gisdrf(const int *model, int *cursor, int *end, int *error);
// (model, draft, cursor in/out, end out, error): the next view of the draft.
int gisvi1(const int *model, const int *draft, int *cursor, int *end, int *error);
// (model, element, name of 80 out, error): the name of a draft, view or
// detail.
int giride(const int *model, const int *element, char *name, int *error);
// (model, view, eleven results, error): the view's data; the fourth is its
// plane, the ninth its position (two reals).
int girvie(const int *model, const int *view, int *r1, int *r2, int *r3, int *plane, double *r5,
           double *r6, double *r7, int *r8, double *position, int *r10, int *r11, int *error);
// (model, plane, error): makes the plane current.
int gicbpl(const int *model, const int *plane, int *error);
// (mode, error): switches the session mode on (1) or off (0).
int gicaxm(const int *mode, int *error);
// (model, ditto, detail out, error): the detail a ditto shows.
int girddi(const int *model, const int *ditto, int *detail, int *error);
// (model, element, count out, number, error): how many words of the
// selected application's data under the number the element carries.
int gmdrds(const int *model, const int *element, int *count, const int *number, int *error);
// (model, element, number, four integers, two result words between them,
// one integer, 8-character result field, error): writes application data
// under the number to the element.
int gmdwri(const int *model, const int *element, const int *number, const int *a, const int *b,
           const int *c, int *w1, const int *d, int *w2, const int *e, char *field8, int *error);
// (1, view count out, integer, second group (4), first group (4), four
// reals, four arrays of 12 reals (48), error): the screen layout.
int girscr(const int *one, int *count, int *value, int *second, int *first, double *reals,
           double *arrays, int *error);
// The same, setting the screen layout.
int gicscr(const int *one, const int *count, const int *value, const int *second,
           const int *first, const double *reals, const double *arrays, int *error);
// (1, standard name of 16, error): the drawing standard of new texts.
int gylinm(const int *one, const char *standard, int *error);
// (1, 1, orientation triple, 0, 0.0, pair, anchor (x, y), 0.0, 0, length,
// string, text out, error): a new text in the current view.
int gycttc(const int *a, const int *b, const int *triple, const int *c, const double *d,
           const int *pair, const double *anchor, const double *e, const int *f, const int *len,
           const char *string, int *text, int *error);
// (model, text, 2, justification, error): the text's anchor position.
int gymtap(const int *model, const int *text, const int *two, const int *justification,
           int *error);
// (model, text, integer group (4), two integers, font of 16, reals (size,
// width, slant, space), height mode, integer, name of 16, line type,
// thickness (3), colour (3), error): gyraxd reads the text's attributes
// into these (the font argument naming the font table, given to it), gymaxd
// sets them.
int gyraxd(const int *model, const int *text, int *group, int *a, int *b, char *font,
           double *reals, int *height_mode, int *c, char *name, int *linetype, double *thickness,
           int *colour, int *error);
int gymaxd(const int *model, const int *text, const int *group, const int *a, const int *b,
           const char *font, const double *reals, const int *height_mode, const int *c,
           const char *name, const int *linetype, const double *thickness, const int *colour,
           int *error);

// --- Plot sheets -------------------------------------------------------------------
// (model, DD name of 8 out, name of 80 out, error): the model's file names.
int gimnam(const int *model, char *ddname, char *name, int *error);
// (DD name of 8, error): releases the DD name.
int gifres(const char *ddname, int *error);
// (DD name of 8, on DD name of 8, disposition of 3, integer, error):
// allocates the DD name on the other's data set.
int gifall(const char *ddname, const char *on, const char *disposition, const int *a, int *error);
// (DD name of 8, two results, error): starts a sheet in that library.
int gishet(const char *ddname, int *r1, int *r2, int *error);
// (title of 80, 1, scale, point (2), 0, 1, error): creates the sheet.
int giscre(const char *title, const int *a, const double *scale, const double *point,
           const int *b, const int *c, int *error);
// (model, field of 80, size (2), scale, 11, corner (3), point (2), 1, result
// out, error): puts a window of the model's drawing on the sheet.
int giswad(const int *model, const char *field, const double *size, const double *scale,
           const int *a, const double *corner, const double *point, const int *b, int *result,
           int *error);
// (error): ends the sheet.
int gisend(int *error);

// --- Session models ----------------------------------------------------------------
// Each: failure is result 1 and the error set.
// (1, model handle, a, b, error): the model becomes CATIA's active model.
int g7mswa(const int *kind, const int *handle, const int *a, const int *b, int *error);
// (stack out, count out, error): a stack of the session's model objects
// (entries of 4 bytes) and their number.
int g7mlso(int *stack, int *count, int *error);
// (model handle, placement of 12 out, error): the model's placement in the
// session, rotation by rows then the shift.
int g7mmat(const int *handle, double *placement, int *error);
// (model handle, current model handle, placement of 12, 2, error): moves the
// model to the placement.
int g7mmov(const int *handle, const int *current, const double *placement, const int *mode,
           int *error);
// (1, 0, error): CATIA refreshes its windows.
int gicwwf(const int *kind, const int *zero, int *error);

// --- Session settings ---------------------------------------------------------------
// (1, value out, error): CATIA's current axis-system setting, a value only
// CATIA interprets; giccax (1, value, error) sets it again.
int gircsa(const int *mode, int *value, int *error);
int giccax(const int *mode, const int *value, int *error);
// (temporary creation mode out (no 0, next is active 1, yes 2), axis mode
// out (current 1, absolute 0), environment out (non interactive 0, GII 1,
// IUA 2), error): CATIA's environment flags.
int girenv(int *creation, int *axis, int *environment, int *error);
// (1, count out, error): the number of the session's models (model kind
// 1); a model's number runs from 1 to it, 0 names the active model.
int gionum(const int *kind, int *count, int *error);
