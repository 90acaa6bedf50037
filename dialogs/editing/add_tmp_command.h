// ADD TMP: documents the user chooses in the workbench added below the
// workplane as temporary sub-assemblies and loaded into CATIA. Its init
// routine is addini (module/help.h), which only records the help key; the
// result goes to the status panel (statli) after this step.
#pragma once

// YES of "YES:ADD TEMPORARY" (no arguments, answers 0): the status panel's
// state emptied, the store claimed (a failed claim ends it, shown by the
// claim), the store's status lines cleared, the request sent. On success
// every absolute placement of the tree recomputed from the root and each
// added document loaded with everything below it; a model that fails to
// load is a status line and its component goes, the others load. Then the
// models named after their documents and 20505 shown, or the request's
// failure: 20760, 20764, 20765 after message 1. 20655 without a root (nothing
// sent); 20974 for an added document that cannot be read, and a load that
// fails otherwise ends it there, without renaming or a result.
int assrdt();
