// READ: the request that replaces the session's document tree by the
// assembly the user picks in the workbench. Its init routine is reaini
// (help.h), its loading step dbrass (assembly_load.h).
#pragma once

// The request step, a dialog routine without arguments; answers 0. Claims
// the store (a failed claim sends nothing), makes the store's swap model
// CATIA's current model when CATIA names an active model, moves the model
// files of the exchange directory aside when option "remove-models" is 2 or
// more (and restores them after the request whatever its result), removes
// the store's status lines and sends the request. On success the root
// document of the reply becomes rootDocId; otherwise rootDocId is blank
// and the result is shown: 1 as 20760, 2 as 20761, 3 as 20764, 11 as 20765
// (any other as the restore's result), results above 3 after message 1 in
// CATIA's message line. A failed step (claim or request) makes the
// command's dbrass load nothing.
int dbrakt();
