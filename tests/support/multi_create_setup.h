// Test and benchmark support: the options and panel fields a MULT CRE runs
// with in the stand-ins: no optional workbench support, the new update
// panel, and every field of the selection and status panels declared.
#pragma once

#include "standins/catia/catstand_dialog.h"
#include "store/conf.h"

namespace kxtest {

inline void multi_create_setup() {
  for (const char *option : {"smd-weight-support", "comment-support", "qel-custom-update",
                             "normpart-support", "bbox-support"})
    cst_conf_edb_opt_set(option, "0");
  cst_conf_edb_opt_set("newupd", "1");
  for (const char *name :
       {"PANEL", "SELECTED", "PARTLIST", "STOIDLST", "UPD_CMD", "SAVE", "CANCEL", "SELALL",
        "UPDOPT", "BBOXCHK", "STATPAN", "STATLST", "STATCOL", "COMMAND", "STATCNL"})
    catstand_dialog_declare(name, "");
}

}  // namespace kxtest
