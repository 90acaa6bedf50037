// Store helpers of the callers of the loaded-model lists: moving the
// workplane to a Document named by a path of relation keys, the virtual
// root, and the component of one model of a multi-creation. They build on
// the tree walks of this layer, which the store below cannot call.
#pragma once

// Moves the workplane (ROOT's workplane_desc_id and the Documents' WORKPLANE
// marks) to the Document the keys lead to; 1 when moved, else 0 with an
// Error message and the workplane as it was.
//
// keys: a string list of relation keys from the root side, each a relation's
// nha_id or, in mode 1, its nha_id followed directly by its MATRIX_INDEX
// where that is not empty. The keys start below the root's own relations:
// for each relation of the root in rels order, its child t is followed key
// by key, each through the first relation of t in rels order with that key;
// the first child of the root whose keys all match gives the Document. No
// keys: the first child of the root whose edesc_id is edesc, or the root
// itself for edesc "ROOT". The Document found must have edesc as its
// edesc_id (the root found for "ROOT" is taken whatever its own).
// Mode 2 (the reread's own): the keys start with the root's own relations,
// so two placements of one sub-assembly are told apart; when the first key
// names no relation of the root (its nha_id changed), the Document is looked
// for as in mode 1 with the keys that follow, a Document directly under the
// root by its edesc_id.
// Errors: "No root desc id found", "No relation path found!", "EDESC_ID
// sent differs from EDESC_ID found Part!".
int storage_update_workplane(const char *keys, const char *edesc, int mode);
// The search alone: the Document found goes into the buffer
// (CST_ID_BUFLEN); 1, or 0 with the same Error messages and "".
int storage_document_by_path(const char *keys, const char *edesc, int mode, char *buffer);

// The Documents of a tree just read made temporary: tmpflag 1 on the top
// Document and on every Document below it. A temporary Document is never the
// workplane, whatever the tree marks: a mark is taken off, and as the reader
// made the marked Document the store's workplane, the store's workplane is
// set back to `workplane` (the one before the read).
void storage_tree_temporary(const char *top, const char *workplane);

// When the store has no root Document: a Document with tmpflag 0,
// DESCRIPTION "virtual root" and edesc_id "ROOT" becomes the root.
void storage_virual_root_create();

// One model of a multi-creation: a DocComponent under the root Document
// (the virtual root made when there is none), listed in its doccoms, with
// DESCRIPTION the title, syntactical_format "CATIA", EXTERNAL_LOCATION the
// location, creating_system option "catiaversion" as "%d", ID and FILENAME
// empty, MODEL_INFO the given record (linked before the project is set, so
// that the record given is the component's own), option "project" in the
// PROJECT of that record, and JOBJ the group number, in whose group it is
// listed when the number is above 0.
void cst_storage_mulcre(const char *title, const char *exloc, int jobj, const char *info);
// (title), (location), group number, (ModelInfo id, cut to 9 characters).
void cst_storage_mulcre_f(const int *titlelen, const char *title, const int *exloclen,
                          const char *exloc, const int *jobj, const int *infolen, const char *info);
