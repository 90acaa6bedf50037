// The document tree on the wire: the readers that build store objects from
// the objects of a workbench reply (a whole tree below a document, or one
// component) and update existing ones, the project filter of the component
// reader, and the writers that put a store Document with its components,
// model information, plot records and, when asked, its relations and the
// Documents below them into a request object set.
//
// Wire keys and store slots (read-only tables, each read in the order given):
//   Document:  NODE_ID node_id, ITEM_ID item_id, VERSION_ID version_id,
//              DDID_IN_CONTEXT ddid_in_context, EDESC_ID edesc_id,
//              EDESC_REV_ID edesc_rev_id, WORKPLANE, CLASSNAME, CTITEM_ID
//              (the last three under their own names);
//   relation:  NHA_ID nha_id, MATRIX matrix, ASS_NODE_ID assembly_node_id,
//              ASS_ITEM_ID assembly_id, ASS_ITEM_VERSION_ID
//              assembly_version_id, ASS_DDID_IN_CONTEXT
//              assembly_ddid_in_context, PART_NODE_ID component_node_id,
//              PART_ITEM_ID component_id, PART_ITEM_VERSION_ID
//              component_version_id, PART_DDID_IN_CONTEXT ddid_in_context,
//              UPDASS updass, S_QEL_CHANGED_POS, UNIT;
//   component: ID, FILENAME, DESCRIPTION, SYNTACTICAL_FORMAT
//              syntactical_format, EXTERNAL_LOCATION, CREATING_SYSTEM
//              creating_system, PROJECT, DRAW (empty when absent), ACTIVE
//              ("0"), SWAP ("1"), MATRIX (the identity), CHANGEABLE,
//              UPDPOS, S_QEL_CHANGED_POS, S_QEL_CHANGED_GEO ("0").
// A missing wire key of the document or relation table gives an empty store
// slot; of the component table, the default in brackets.
//
// The wire tree: the top document under "ROOT"; a document names its
// component objects in the list "DOCCOMS" and its relation objects in
// "SUBASSRELATIONS"; a relation names its child document object in its
// "SUBASSRELATIONS". A key that names no object of the set is skipped.
//
// Store ids go into buffers of CST_ID_BUFLEN (10). Slots that tie store
// objects together (type, father, doccoms, rels, higher, upper, lower) are
// the readers' own: a reply object that carries one does not get it into
// the store. A document object is read once per relation that names it (a
// sub-assembly placed twice gives two subtrees); a relation whose child is a
// document object on the way down to it (a cycle) is not read (Error
// "wire relation %s leads back to a document above it, not read").
// Component objects may be named by several documents and hand their loaded
// models over in list order. The objects made are counted: a tree that
// would give more than option "reply-object-limit" stops there (Error
// "reply tree too large: more than %lld objects"; commReceive refuses such
// a reply whole before).
#pragma once

struct sys_obj;
struct sys_objset;

// --- Readers ---------------------------------------------------------------------------
// Creates the Document of the document object with its components and the
// tree below it; with a relation id (not null, not empty) the Document
// becomes that relation's child. The new id goes into the buffer ("" for a
// null object).
void docdesc_create_from_comobj(sys_objset *set, sys_obj *document, const char *relation,
                                char *idbuf);
// Creates the relation under the parent Document and the tree below it.
void reldesc_create_from_comobj(sys_objset *set, sys_obj *relation, const char *parent,
                                char *idbuf);
// Creates one component of the Document (its doccoms is the caller's). Takes
// the first loaded model of the object's JMDLO_LIST/JOBJ_LIST: the object
// keeps the rest of both lists, or loses both slots with the last item.
void docfile_create_from_comobj(sys_obj *component, const char *document, char *idbuf);
// Updates a component: ID, DESCRIPTION, SYNTACTICAL_FORMAT, EXTERNAL_LOCATION,
// CREATING_SYSTEM, PROJECT, DRAW, ACTIVE, SWAP, CHANGEABLE, UNIT and DLNAME
// where the object has them; then EXTERNAL_LOCATION and DLNAME expanded.
void docfile_update_from_comobj(sys_obj *component, const char *id);
// Updates a Document from the document table where the object has the keys,
// its workplane mark, and by position its components (the i-th key of
// DOCCOMS naming an object updates the i-th component).
void docdesc_update_from_comobj(sys_objset *set, sys_obj *document, const char *id);
// 1 when the component may be taken: option "project" is "UNKNOWN", either
// text is empty, or both are equal. Otherwise the Info "current Project env
// ... does not match ...", one status line (message 62, or "model %s with
// wrong project %s could not be loaded") and 0.
int commCheckForProject(const sys_obj *component);

// 1 when the readers, building from the set's "ROOT", would make at most
// option "reply-object-limit" store objects (or the set has no "ROOT"); 0
// after the Error "reply tree too large: more than %lld objects". Counted
// as it goes, so a tree that would expand far beyond stops early: a
// receiver checks a tree with it before anything is merged.
int docdesc_comobj_within_limit(sys_objset *set);

// --- Writers ----------------------------------------------------------------------------
// Each writes one object into the set under the key given, or under a
// generated key for a null or empty one, and returns that key (a temporary
// string; null when the id names no store object or the set is null).
//
// A Document with every component (or only the one given) and, with the
// flag 1, its relations, each with the tree below it. Under "ROOT" the
// object gets QELVER.
char *docdesc_protocol_objset_create(const char *id, sys_objset *set, const char *key,
                                     int recursive, const char *component);
// A relation; with the flag 1 its child Document (all components, the tree
// below it) under a generated key, named in SUBASSRELATIONS.
char *reldesc_protocol_objset_create(const char *id, sys_objset *set, const char *key,
                                     int recursive);
// A component with its model information (customer attributes merged into
// the store's record first) and its created plot records.
char *docfile_protocol_objset_create(const char *id, sys_objset *set, const char *key);
char *model_info_protocol_objset_create(const char *id, sys_objset *set, const char *key);
char *plotfile_protocol_objset_create(const char *id, sys_objset *set, const char *key);
