// Searches over the session store as a whole: the object of a model title,
// the object of a loaded CATIA model, the number of Documents.
//
// The title and model searches run once per component or per session model
// inside a command, so they go through the store's search index
// (storage_search.h): one lookup each, with the answer a walk in the store's
// walk order would give. An empty title and a model handle of 0 or less find
// nothing (a walk would otherwise stop at the first object that merely lacks
// the slot, such as "ROOT").
#pragma once

// 1 and the id of the first object whose DESCRIPTION equals the title, into
// the 10-character buffer; 0 and an empty buffer when none does.
int cst_storage_docfile_search_by_description(const char *title, char *buffer);
// The same for the first object whose JMDLO (leading integer) is the handle.
int cst_storage_descid_search_by_jmdlo(int handle, char *buffer);
// Number of objects whose "type" is "Document" (one walk).
int cst_storage_count_descid();

// handle, (field) out: the found id and function result 0; not found: the
// field untouched and 1.
int cst_storage_descid_by_jmdlo_f(const int *handle, const int *len, char *field);
void cst_storage_count_descid_f(int *count);
