// The CATIA routines the customer exit library calls, each through a binding
// stub of the same name that binds through CATSYMB (catsymb.h) on its first
// call. A routine that cannot be bound, CATSYMB missing included, sets its
// error argument to CATBIND_NOT_BOUND and leaves its outputs alone; the CATIA
// session goes on. Arguments by reference, as in catia_routines.h.
#pragma once

// (model number, index words out, data words out, error): the space still
// available in a model for new elements; model number 0 is the current model.
void gimpla(const int *model, int *index_words, int *data_words, int *error);
