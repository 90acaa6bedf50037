// The older release's two flags of the session store's "ROOT" (made when
// missing, "type" "ROOT"), exported by name (C linkage): "package_in_use"
// and "xt0_comm", stored as "TRUE" or "FALSE". A getter is 1 when the flag
// is TRUE; its twin writes that into *value and returns 0. The setters take
// no arguments.
#pragma once

#include "smallmods/export.h"

extern "C" {
SMALLMODS_EXPORT int cst_storage_package_in_use();
SMALLMODS_EXPORT int cst_storage_pack_in_use_f(int *value);
SMALLMODS_EXPORT void cst_storage_package_in_use_set();
SMALLMODS_EXPORT void cst_storage_package_in_use_unset();
SMALLMODS_EXPORT void cst_storage_pack_in_use_set_f();
SMALLMODS_EXPORT void cst_storage_pack_in_use_unset_f();

SMALLMODS_EXPORT int cst_storage_xt0_comm();
SMALLMODS_EXPORT int cst_storage_xt0_comm_f(int *value);
SMALLMODS_EXPORT void cst_storage_xt0_comm_set();
SMALLMODS_EXPORT void cst_storage_xt0_comm_unset();
SMALLMODS_EXPORT void cst_storage_xt0_comm_set_f();
SMALLMODS_EXPORT void cst_storage_xt0_comm_unset_f();
}
