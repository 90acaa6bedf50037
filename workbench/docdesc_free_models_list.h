// The free-models list: models that stay loaded in CATIA after their
// components left the tree (standard parts replaced by the workbench's own),
// kept for the module's life so a later registration does not take them for
// models of the tree. Entries leave it when CATIA no longer knows their
// handle (the refresh).
#pragma once

struct sys_vlist;

struct docdesc_free_model {
  int jmdlo;  // the key
  int jobj;
};

// The list, entries docdesc_free_model in the order added; created empty on
// first use, never freed. Changed only through the functions below (they
// keep an index of its handles).
sys_vlist *docdesc_free_models_list();
// Appends an entry for the handle: 1, also when one is listed already
// (nothing added then); 0 for handle 0 (nothing added).
int docdesc_free_models_list_add(int jobj, int jmdlo);
// Keeps, in order, the entries whose handle is above 0 and which CATIA
// still knows (g7mcjo without error); the others are freed.
void docdesc_free_models_list_refresh();
// handle, found out: 1 when the list holds the handle, else 0.
void docdesc_free_models_list_find_f(const int *handle, int *found);
