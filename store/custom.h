// Customer attributes: names and values the workbench delivers with a store
// object (Document, relation or component) that decide customer-specific
// behaviour, and the two records of the session state object "ROOT" that
// come from them: the list of objects with multiple positions and the
// customer info id. The functions named cst_storage_... among them are
// declared in storage.h (its customer section); all are in custom.cpp.
//
// Slots on any store object: CUSTOM_ATTRS (string list of names) and
// CUSTOM_VALS (their values, element i belonging to name i), written by the
// reply conversion. Recognised names: "VolumeMass", "SurfaceMass" (presence
// only: mass properties wanted), "qel-custom-update" (above 0: the customer
// update exit applies), "DisplayedPartnumber", "QEL_DRAWING" (drawing flag),
// "MULTIPOS" (1: multiple positions). Values read as integers by their
// leading integer; a missing value element reads as empty (0).
//
// Slots of "ROOT": MultiPosList (string list of store ids), CUSTOM_INFO_ID
// (the model information record a create dialog made for the customer create
// exit to find).
//
// Ids are store ids taken whole. An absent object reports absence (0, -1 or
// null as each operation says) and nothing changes.
#pragma once

// 1 when the names hold "VolumeMass" or "SurfaceMass"; else 0.
int cst_custatt_mass_support_opt(const char *id);
// 1 when "qel-custom-update" is a name whose value is above 0; else 0. Lists
// of different lengths: the Error message "CUSTOM Attributes and CUSTOM
// values do not match" and 0.
int cst_custom_update_opt(const char *id);
// The value of "DisplayedPartnumber" (a temporary string); null when absent,
// and null with the same Error message when the lists differ in length.
char *cst_custom_partnumber_opt(const char *id);

// --- Dialog twins ----------------------------------------------------------------
// Ids are passed on as given.
void cst_custatt_mass_support_opt_f(const int *idlen, const char *id, int *result);
void cst_custom_update_opt_f(const int *idlen, const char *id, int *result);
// 1 and the part number in the field when it is not empty; else 0 and the
// field untouched.
int cst_custom_partnumber_opt_f(const int *idlen, const char *id, const int *len, char *field);
