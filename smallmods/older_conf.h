// Accessors of the older configuration release that the small modules
// export by name (C linkage): options of "general-options" the newer release
// no longer has, the launch object, and the bounding-box layer list as a
// dynamic data block. No routine of the system calls them.
//
// Older defaults, put into "general-options" when the option is first read
// and has no value: "modrenallowed" "1"; "launchfile" "/tmp/<login>.catlau",
// or the value of KALVEX_LAUNCHF where it is set. "oldaktivemap" has none.
//
// Text results are the stored texts themselves (valid until the option
// changes), null when there is none; a getter twin writes the text
// blank-padded or cut into the field (all blanks when there is none); a
// setter twin takes the field without its trailing blanks. Integers read as
// the leading decimal number of the text (not a number: 0; out of the int
// range: the nearest int).
#pragma once

#include "smallmods/export.h"

struct sys_obj;
struct sys_objset;

extern "C" {
// The list of option "bbox-layer-list" registered under a new handle
// (*handle); the number of its elements.
SMALLMODS_EXPORT int cst_conf_bbox_layer_opt_f(int *handle);
// *value := the element at *index (from 0) of the list under the handle,
// read as an integer (0 past the end); 0, or 1 for an unknown handle
// (*value untouched).
SMALLMODS_EXPORT int cst_conf_bbox_layer_opt_idx_f(const int *handle, const int *index, int *value);

SMALLMODS_EXPORT int cst_conf_modren_allowed_opt();
SMALLMODS_EXPORT int cst_conf_modren_allowed_opt_f(int *value);
SMALLMODS_EXPORT void cst_conf_modren_allowed_opt_set(const char *value);

SMALLMODS_EXPORT const char *cst_conf_oldaktivmap();
SMALLMODS_EXPORT int cst_conf_oldaktivmap_f(const int *len, char *field);
SMALLMODS_EXPORT void cst_conf_oldaktivmap_set(const char *value);
SMALLMODS_EXPORT int cst_conf_oldaktivmap_set_f(const int *len, const char *field);

// Option "transfer_dlname" from a field, through the newer setter (expanded,
// upper case).
SMALLMODS_EXPORT int cst_conf_edbtransmap_dln_opt_set_f(const int *len, const char *field);

SMALLMODS_EXPORT const char *cst_conf_launchf_opt();  // "launchfile"

// The launch object "launch-object" of the store, made empty when missing.
// 1 with *obj set; 0 and *obj null for a null store.
SMALLMODS_EXPORT int cst_conf_launch_object_get(sys_objset *store, sys_obj **obj);
// A slot of the launch object of the module's store.
SMALLMODS_EXPORT const char *cst_conf_launch_opt_get(const char *slot);
SMALLMODS_EXPORT void cst_conf_launch_opt_set(const char *slot, const char *value);

SMALLMODS_EXPORT const char *cst_conf_launchfilename_opt();  // slot "filename"
SMALLMODS_EXPORT int cst_conf_launchfilename_opt_f(const int *len, char *field);
SMALLMODS_EXPORT void cst_conf_launchfilename_opt_set(const char *value);
SMALLMODS_EXPORT const char *cst_conf_launchmodelname_opt();  // slot "modelname"
SMALLMODS_EXPORT int cst_conf_launchmodelname_opt_f(const int *len, char *field);
SMALLMODS_EXPORT void cst_conf_launchmodelname_opt_set(const char *value);
SMALLMODS_EXPORT const char *cst_conf_tmppath_opt();  // slot "tmppath"
SMALLMODS_EXPORT int cst_conf_tmppath_opt_f(const int *len, char *field);
SMALLMODS_EXPORT void cst_conf_tmppath_opt_set(const char *value);
}
