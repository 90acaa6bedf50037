// The received request carried out: READ, WP SET, HL MODEL and HLMODSET
// through xcomrq, REREAD through xrrass, both ending in the dispatcher.
//
// Request types: 1 READ, 2 (as READ), 3 REREAD, 4 a temporary sub-assembly
// added below the root, 5 WP SET, 6 HL MODEL, 7 HLMODSET. The type lives as
// long as the module: xcomrq takes it from the function code ("XRASIN" 1,
// "ADTPIN" 4, "XWPSIN" 5, "XHLMIN" 6, "XHLSIN" 7), and an unknown code
// leaves the type the last request had (0 before the first).
#pragma once

// Dialog routine, result 0: the type from the function code, then the
// dispatcher (its result is not reported).
int xcomrq();

// Dialog routine of REREAD, result 0: claims the store, makes the store's
// swap model CATIA's active model, names the loaded models after their
// files, blanks rootDocId, removes the command status lines and dispatches
// type 3; on success loads the tree (dbrass), else traces
// " FEHLER IN gii_storage_request_f" at every level; the models get their
// titles back on both paths. A failed claim ends it at once.
int xrrass();

// (type): carries out the communication object set received last and frees
// its objects (the set stays, empty), so a request runs once. No set, or
// none holding "ROOT": Error "no valid communication storage found!", 1,
// the store untouched. Otherwise 0 when the type's handler succeeded, else
// 1 with its Error ("failure in gii_storage_update", "failure in
// gii_wp_set", "failure in gii_highlight_model", "failure in
// gii_highlight_set_of_models"); a type without handler gives Info
// "request %d not yet supported" and 1.
int gii_storage_request_f(const int *type);
