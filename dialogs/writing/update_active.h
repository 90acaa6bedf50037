// UPDATE > ACTIVE ("DBUEXE"): the model active in CATIA written back to the
// workbench document it came from, through the update write (model_update.h)
// and the document update request. Dialog routines: no arguments, CATIA's
// dialog convention; each answers 0 and shows its outcome with gueror.
#pragma once

// Init: function code "DBUINI", the store claimed, the status panel's state
// emptied, help key "UPDATE_ACT".
int dbuini();
// The step. Refused: 20648 (no component for the active model, or one added
// in this session), 20633 (no model in the session), 20508 (not swapped),
// 20942 (not changeable); the model write's or wasact's error. A refusal by
// the customer exit shows no module error: its line is shown in the status
// panel. The request's result: 0 20503, 1 20760, 3 20764, 11 20645, the
// warning 12 20762; the reply's status lines go to the status panel.
int dbupdt();
