// The older release's plot options, exported by name (C linkage). The
// newer store (store/conf.h) has routines of the same names with C++
// linkage and ten default slots: this header and that one are never
// included together.
//
// The object is "plot-option" of the configuration store; when missing it
// is made with the older four slots: "plotinfile" "/tmp/<login>.plotin",
// "plottracefile" "/tmp/<login>.plottrace", "create-plotfile" "yes",
// "plotformat" "IBM-GL".
#pragma once

#include "smallmods/export.h"

struct sys_obj;

extern "C" {
SMALLMODS_EXPORT sys_obj *cst_conf_plot_options_get();
// The slot's text, null when it has none.
SMALLMODS_EXPORT const char *cst_conf_plot_opt_get(const char *key);
SMALLMODS_EXPORT void cst_conf_plot_opt_set(const char *key, const char *value);
}
