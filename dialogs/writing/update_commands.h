// UPDATE > ALL ("CASUPD"), UPDATE > POSITION ("CASUPP") and UPDATE >
// GEOMETRY ("CASUPG"): the session's document tree goes back to the
// workbench as one assembly update (edb_upd_ass_f), with the placements and
// the models that changed in CATIA. Dialog routines: no arguments, answer 0.
#pragma once

// Init routines. Each empties the status panel's state (no lines, nothing to
// show) and writes its function code and help key: updini "UPDALL" (also
// option "function-name") and "UPDATE_ALL"; upgini "UPDGEO" and
// "UPDATE_GEO"; uppini "UPDPOS" and "UPDATE_POS". updini and upgini start
// the panel anew: the row, line and selection stacks made (sizes 30, 170,
// 4), the counts 0, the panel not built; a stack CATIA cannot make has its
// code shown and the rest of the set-up (help key included) is skipped.
int updini();
int upgini();
int uppini();

// The step after the command's prompt: finds what changed and either puts
// the changed models as rows on the update panel (ALL and GEOMETRY; the
// panel's OK sends) or sends the update as positions only, at once. With
// option "newupd" 0 the direct update dbuasso runs instead. Outcomes shown
// with gueror: 20506 sent and done (20942 when a changed model may not be
// changed), 20508 / 20510 nothing changed, 20942 only models that may not
// be changed, 20655 no root, 20960 no document, 20974 an unreadable list
// entry, 20760 / 20761 / 20764 / 20765 / 20762 the workbench's refusals
// (failure and warning after message 1 in the message line).
int dbuass();
