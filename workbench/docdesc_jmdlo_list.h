// The loaded-model list: one entry per component of the session's tree, with
// the model CATIA holds loaded for it, built when the tree is about to be
// replaced (a re-read) or checked against the session (the registration of
// session models), so that loaded models are matched with components, reused,
// and dropped when nothing needs them any more.
//
// The list is module-wide; every caller builds it, uses it and frees it in
// one command step. While it lives, the components keep the workbench ids
// they had when it was built: the search by workbench id reads them then
// (below) and only checks at a hit that the component still has that id.
//
// Debug output: at option "debug" above 45 the marking, dropping and
// deleting print each entry on standard output.
#pragma once

#include "store/dialog_field.h"

struct sys_vlist;

struct docdesc_jmdlo_entry {
  int in_catia;                // 1 once matched by a search or marked valid
  int jmdlo;                   // the model handle wasact reported (0: none)
  int jobj;                    // the component's model group (0: none)
  char com_id[CST_ID_BUFLEN];  // the DocComponent
  int active;                  // 1 when its model was the active one
};

// Builds the list from the tree (the root Document, then depth first, each
// Document's components in doccoms order), asking wasact for each component:
// active = (error not positive and swap state positive), jmdlo = the handle
// it reports, jobj = the component's JOBJ, in_catia = 0. A list still held
// is freed first. Without a root Document: the Error "no root document found
// - no jmdlo list created!" and nothing changes.
void docdesc_jmdlo_list_create();
// Frees the entries and the list and forgets it; no list: nothing.
void docdesc_jmdlo_list_rm();
// The module's list, entries docdesc_jmdlo_entry in tree order (read only);
// null when there is none.
const sys_vlist *docdesc_jmdlo_list();

// The first entry (in list order, marked or not) whose jmdlo is the handle:
// marks it, writes its active into *active and its com_id into the buffer
// (CST_ID_BUFLEN); 1. None: 0 and nothing written. Indexed: one lookup.
int docdesc_search_jmdlo_in_list(int handle, int *active, char *combuf);
// handle, found out, active out (1 when the entry's active is 1, else 0),
// (component field out, blank-padded). Not found: found 0, the others as
// they were.
void docdesc_search_jmdlo_in_list_f(const int *handle, int *found, int *active, const int *len,
                                    char *field);
// The first unmarked entry whose component has the workbench id (its "ID"),
// of any state in mode 1, of a model that was not active in mode 0 (other
// modes find none): marks it and writes its jmdlo and jobj; 1. None: 0 and
// nothing written. Indexed: each entry is passed over at most once per mode
// for the list's life, so a search per component of a reply costs linear
// time in all, however many components share an id.
int docdesc_search_comid_in_list(const char *wbid, int *jmdlo, int *jobj, int mode);

// Marks every unmarked entry whose component's ID is not the ADDED_ID of a
// DocComponent of the store (the provisional ids of standard parts stay
// unmarked). Debug line per entry: "vInCatia: %s, vComId: %s, vJmdlo: %d\n".
void docdesc_mark_valid_models_in_list();
// Drops (comdrp) the model of every unmarked entry whose component has no
// ADDED_ID. *handle := the jmdlo of the last entry whose drop was refused
// and whose model CATIA still holds (the active model), else 0: an entry
// without a model or with a stale handle leaves it as it was. An entry whose
// component is no longer in the store is passed over. Debug line per entry: "vInCatia: %s, vComId:
// %s, vJmdlo: %d, ADDED_ID: %s\n".
void docdesc_drop_unmarked_models(int *handle);
// Removes the component of every unmarked entry: out of its model group, out
// of its Document (store/docfile.h, cst_docfile_remove) and deleted; a
// Document left without components that is not the root is deleted when it
// has no relations (cst_document_delete, flag 0). Debug line per entry as in
// the marking.
void docdesc_delete_unused_comps();
