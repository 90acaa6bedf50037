// REPLACE: a sub-assembly chosen as for DROP, checked as for DROP, replaced
// by the workbench: the user completes the replacement there, the reply's
// tree becomes the session's and is loaded into CATIA.
//
// Dialog routines: no arguments, CATIA's dialog convention; each answers 0
// and shows its errors with gueror.
#pragma once

// Init routine: help key "AS_MS_REPL", function code "ASRPIN", and then as
// DROP's ovdini: the list state emptied, the workplane mode saved, the store
// claimed and a loaded tree asked for.
int asrpin();

// Third YES routine of the selection step: DROP's check (chkdr).
int assrpl();

// YES of "YES:REPLACE": the active model recorded in the store (aktmod) and
// the store's swap model made active; the request for the relation above
// the first listed document; on success the new tree loaded (dbrass). On
// failure the store is as before the request, the selection is taken back
// (ovhln, no list opened again) and 20760, 20764 or (after message 1)
// 20765 is shown. Nothing is sent for a selection the check did not pass
// (20950) or an empty one (20638).
int asrepl();
