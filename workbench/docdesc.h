// Walks of the document tree in the session store: Documents linked through
// relations (rels -> relation lower -> child; higher -> relation upper ->
// parent), each Document listing its components in doccoms. Lists of
// Documents and components, counts, the sub-assembly below the workplane,
// the way from a part up to the root, parts sharing a description, levels,
// the main part, the model group's was-active mark, the stored matrix of a
// relation, and relations made between two Documents.
//
// Ids: every id given is taken at most 9 characters long; ids handed back go
// into buffers of CST_ID_BUFLEN (10). An id that names no Document gives an
// empty result (none, 0, ""), never a list holding it.
//
// Lists are string lists, each element written "{id}" after a blank; results
// are temporary strings (none: null). They have no size ceiling and cost
// linear time: walks collect and render the list once, and each list they
// read is parsed once.
//
// Depth-first order: a Document, then for each relation in rels order the
// subtree of its child (a Document's own components before those of its
// subtrees). Each Document is visited once however the store links it, so a
// damaged store ends a walk rather than looping.
//
// The lists handed to dialog routines under dynamic handles: docdesc_list.h;
// same-part lists: docdesc_spart.h; placements: docdesc_matrix.h.
#pragma once

struct sys_vlist;

// --- Depth-first lists and counts -----------------------------------------------------
// The list with the Document and every Document below it appended in
// depth-first order; null when the result is empty. An empty id (or one
// naming no Document) appends nothing.
char *docdesc_all_ass_get(const char *id, const char *list);
// Documents below the Document (itself not counted).
int docdesc_all_sub_descid_count(const char *id);
// Components of the Document and of every Document below it.
int docdesc_all_sub_comid_count(const char *id);
// The list with the component ids at and below the Document appended in
// depth-first order. Without a workbench id (null or empty) every component
// is taken and each Document adds the length of its doccoms to *counter;
// with one, only components whose ID equals it are taken and each adds 1.
// Null when the result is empty; a null counter counts nothing.
char *docdesc_sub_comid_collect(const char *id, const char *list, int *counter, const char *wbid);
// The list with every leaf Document (one without relations) at and below
// the Document appended in depth-first order; null when empty.
char *docdesc_leaf_docs_collect(const char *id, const char *list);

// --- Level order ------------------------------------------------------------------------
// Level lists: a linked list whose element i is a list builder
// (base/strlist_builder.h) of the ids at depth i + 1, the start Document
// being level 1.
//
// Adds the Document to level list level + 1 and its subtrees to the
// following levels (level 0 at the first call), in depth-first order within
// each level. Appending stays linear in the depth: each level is found once.
void docdesc_level_lists_fill(const char *id, sys_vlist *levels, int level);
// Appends the id to the level list of that number (from 1); when the linked
// list holds fewer lists, a new list holding only the id is appended.
void docdesc_level_list_add(sys_vlist *levels, const char *id, int level);
// The level lists joined in order with a blank between; frees every level
// and the linked list (*levels := null). Null when empty.
char *docdesc_level_lists_join(sys_vlist **levels);
// Relations between the Document and the root (0 for the root and for an id
// naming no Document).
int docdesc_descid_level_get(const char *id);

// --- Ways up the tree -------------------------------------------------------------------
// 1 and the id of the Document directly below the workplane on the way up
// from the given one (the Document itself when it is the workplane); 0 and
// "" when the way reaches the root first or breaks off. No root: the Error
// "docdesc_subass_id_get: No Root!" is logged, 0. The workplane is ROOT's
// workplane_desc_id, else the root.
int docdesc_subass_id_get(const char *id, char *buffer);
// As docdesc_subass_id_get (its error text "docdesc_docdesc_by_workplane_get:
// No Root!"), but 1 and *list := docdesc_all_ass_get of the Document found;
// 0 leaves *list as it was.
int docdesc_docdesc_by_workplane_get(const char *id, char **list);
// The children of every relation of the store (every object with a slot
// nha_id) whose nha_id equals the relation id and, when the matrix index is
// not empty, whose MATRIX_INDEX equals it, in store walk order; "" when none
// matched; null for a null relation id.
char *docdesc_sons_by_nha_get(const char *nha_id, const char *matrix_index);
// Between docdesc_sons_index_begin and _end, the searches by relation id
// (docdesc_sons_by_nha_get, docdesc_subass_docs_get and their list twins)
// answer from one walk of the store, made at the first search, instead of
// a walk each: for a command that asks for the sons of many relations and
// changes no object's nha_id, MATRIX_INDEX or lower meanwhile. A store
// cleared, swapped, loaded, grown or shrunk meanwhile is walked again.
// Brackets nest; the answers are the same as without one.
void docdesc_sons_index_begin();
void docdesc_sons_index_end();
// The Documents of the sub-assembly holding the Document, by option
// "wpmodus": 0 the relation above the top found by docdesc_subass_id_get
// (none when there is none), 1 the relation directly above the Document,
// other modes the Info "WP Modus = %d, this should not happen" and null.
// Then docdesc_sons_by_nha_get of that relation's nha_id and MATRIX_INDEX.
char *docdesc_subass_docs_get(const char *id);
// The way to a part: the keys of the relations met from the Document up to
// the root, nearest first, leaving out the relation directly below the root.
// A key is the relation's nha_id; with the flag set and a MATRIX_INDEX that
// is not empty, it is the nha_id followed directly by the MATRIX_INDEX
// ("%s%s"), which the list writes as the element "{%s%s}": read back, an
// element is exactly the text a workplane search compares with "%s%s".
// "" (a temporary string) for a Document directly below the root; null for
// the root, an id naming no Document, a relation without parent on the way,
// one without nha_id, or a way that runs in a circle.
char *docdesc_way_to_part_get(const char *id, int with_index);
// The store ids of every object whose edesc_id equals the Document's (itself
// included), in store walk order; null when the Document has no edesc_id.
char *docdesc_partlist_cr_by_edesc(const char *id);
// The stored matrix text of a relation below the Document: for each relation
// r of the Document in rels order, when r's nha_id equals the relation id
// and no matrix index is given (null) or r's MATRIX_INDEX equals it: r's
// matrix when its updass is not 0, else this Document's relations are given
// up (none from here; the level above goes on). Otherwise r's child is
// searched the same way. Null when nothing was found. The text is the
// store's own (valid until the slot changes).
const char *docdesc_nha_id_found_in_tree(const char *id, const char *nha_id,
                                         const char *matrix_index);

// --- Main part and the was-active mark --------------------------------------------------
// 1 and the main part: the root's only child when the root has exactly one
// relation and no components, else the root. 0 and "" when there is no root
// or the root has no relation.
int docdesc_main_part(char *buffer);
// The first component listed in model group *group gets was_active := value,
// every later one 0. A missing group: nothing (none is created).
void docdesc_was_active_set(const int *group, int value);

// --- Relations between Documents --------------------------------------------------------
// Creates a relation from parent to child: nha_id the text "nha_id" (until a
// workbench reply replaces the relation), the parent's node_id, item_id,
// version_id and ddid_in_context, the child's node_id, item_id and
// version_id, the identity matrix; appended to the parent's rels with its
// upper set, its lower the child and the child's higher the relation. The
// new id goes into the buffer; "" and nothing created when either id names
// no Document.
void docdesc_reldesc_set_by_docdoc(const char *parent, const char *child, char *buffer);
// Links an existing relation: appended to the parent's rels with its upper
// set, then its lower and the child's higher.
void docdesc_reldesc_set_docdoc(const char *parent, const char *child, const char *relation);
// 1 and the first relation in the parent's rels whose lower is the child; 0
// and "" when there is none.
int docdesc_reldesc_get_by_docdoc(const char *parent, const char *child, char *buffer);

// --- Taking relations and sub-assemblies out, adding a model below a part --------------
// (docdesc_edit.cpp.) The relation above the Document (its higher; nothing
// when it names no relation):
//   _delete: taken out of its parent's rels and deleted from the store;
//   _cut:    taken out of its parent's rels, the relation kept;
//   _remove: deleted from the store, the parent's rels left as it is.
// The Document's higher is not touched.
void docdesc_reldesc_entry_delete(const char *id);
void docdesc_reldesc_entry_cut(const char *id);
void docdesc_reldesc_entry_remove(const char *id);
// Removes the Document's sub-assembly from CATIA and the store: for each
// Document, depth first from this one (each once), each component in
// doccoms order has its model dropped from the session (comdrp,
// session_models.h), its PlotFiles, model information record and itself
// deleted; when the drop is refused, ROOT's model_to_drop := the
// component's model handle (when it has one), and the walk goes on. Then
// each relation in rels order is deleted and its child's sub-assembly
// removed; the Document itself last. Neither the relation above the
// Document nor its parent's rels is touched (docdesc_reldesc_entry_delete
// first).
void docdesc_remove_subass(const char *id);
// A new Document below the part, linked by a new relation
// (docdesc_reldesc_set_by_docdoc: identity matrix, nha_id "nha_id") with
// updass 1, holding one new component with DRAW 0 in its doccoms. The ids
// go into the three buffers (CST_ID_BUFLEN); 1. 0 and nothing created when
// the id names no Document (the buffers "").
int docdesc_model_insert_below_part(const char *part, char *relation, char *document,
                                    char *component);

// --- Dialog twins without lists ---------------------------------------------------------
// The dialog calling convention of store/dialog_field.h; ids cut to 9
// characters.
int docdesc_all_sub_descid_count_f(const int *idlen, const char *id);
int docdesc_all_sub_comid_count_f(const int *idlen, const char *id);
// (id), (result field): the result of docdesc_subass_id_get padded or cut to
// the length given for the Document id, and never past the result field's
// own length; 0, or 11 when there is none (the field then blank).
int docdesc_subass_id_get_f(const int *idlen, const char *id, const int *len, char *field);
void docdesc_descid_level_get_f(const int *idlen, const char *id, int *level);
// (result field), status out: the main part and 0; a blank field and 1 when
// there is none.
void docdesc_main_part_f(const int *len, char *field, int *status);
void docdesc_was_active_set_f(const int *group, const int *value);
// (parent), (child), (relation field out).
void docdesc_reldesc_set_by_docdoc_f(const int *parentlen, const char *parent, const int *childlen,
                                     const char *child, const int *len, char *relation);
void docdesc_reldesc_set_docdoc_f(const int *parentlen, const char *parent, const int *childlen,
                                  const char *child, const int *rellen, const char *relation);
void docdesc_reldesc_entry_delete_f(const int *idlen, const char *id);
void docdesc_reldesc_entry_cut_f(const int *idlen, const char *id);
void docdesc_reldesc_entry_remove_f(const int *idlen, const char *id);
void docdesc_remove_subass_f(const int *idlen, const char *id);
// (part id), relation, Document and component fields out, error out: the
// three ids each written as long as the part id's field, error 0; error 1
// and the fields untouched when nothing was inserted.
void docdesc_model_ins_below_part_f(const int *idlen, const char *id, char *relation,
                                    char *document, char *component, int *error);
