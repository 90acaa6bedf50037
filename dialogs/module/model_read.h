// Reading workbench model files into the CATIA session.
//
// Dialog calling convention: every argument by reference, texts as
// blank-padded fields (ids of 30), no lengths passed; each returns 0.
// A logical is one byte, 0 false and anything else true.
#pragma once

// (component id, read mode in/out, image value, placement (12), swap mode,
// size flag in/out, error out): reads the component's model file into CATIA
// at the component's own placement followed by the placement given, and
// records the model in the store: the handle in "JMDLO", the object in
// "JOBJ", the component in the object's group. The component's "DDNAME"
// must be set before (ddnset), except when option "module-name" is
// "S_QEL1", where the model is found by the component's DL name and "ID".
//
// Model type from the extension of "EXTERNAL_LOCATION", case-sensitive:
// "model" is read by DD name and title (the file name without directory and
// extension, mapped back to a title); "CATPart" by its full path, after the
// read mode is set to 2, the size flag to true, "DRAW" and "SWAP" to 0 and
// "DESCRIPTION" to the file name (also when it then fails with 20643: a
// "catiaversion" below 424 or no V5 environment); any other 20643 before
// CATIA is called.
//
// Sizes go to the read when the swap mode is true and "SWAP" is 1 (absent
// counts 1), when the swap mode is false and the size flag true, or with
// read mode -1; otherwise the read mode becomes 2. A read mode other than 2
// makes the model the store's active model once it is recorded. A
// "MATRIX" that does not hold 16 numbers counts as the identity.
//
// Error: 0, 20643, or CATIA's code (1994 becomes 20643). A model read but
// not recorded (its session number or object not given) is dropped again.
// Nothing is shown: the callers report.
int comrea(const char *comid, int *read_mode, const int *image, const double *placement,
           const unsigned char *swap_mode, unsigned char *size_flag, int *error);

// (document id, error out): reads every component of the document and of
// every document below it, level by level, with comrea at the absolute
// placement of the relation above its document (read mode 2 and size flag
// false at the start, each read handing its changes on to the next). Each
// component that fails gets a status line ("<error>: failed to load model
// <description>", cut at 100) and is removed from the store once all
// components of its document were tried; the store is then written back.
// Error: 0; 20641 when any failed (shown, with the first five descriptions
// as parameters); 20974 when a document id could not be taken from the
// list (shown, unless a failure made it 20641).
int assadd(const char *docid, int *error);
