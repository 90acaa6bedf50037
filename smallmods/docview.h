// The help module docview: CATIA starts it as the context help of the
// workbench module. It reads the help key the command started last left in
// application data "HELP_QEL", looks the page up in the help data file
// "docview.conf" of the data directory (object "ROOT": key -> page) and
// starts the help viewer on it (workbench/help_show.h).
#pragma once

#include "smallmods/export.h"

extern "C" {
// The entry routine: the start-up configuration's code when it fails (no
// viewer), else help_show's result (0 started, 1 no helper configured, 2 the
// viewer could not be started). Messages go to standard output unless the
// configuration opens a log file.
SMALLMODS_EXPORT int docview();
}

// The help page of the current key, a temporary string ("" when there is
// none). An area that cannot be read gives the key "MAIN__HELP" and an
// Error naming CATIA's code.
char *storar();
