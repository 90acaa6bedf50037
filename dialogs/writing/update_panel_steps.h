// What the user does on the update panel of UPDATE ALL and GEOMETRY
// (update_panel.h): selects rows, presses OK ("SAVE") or "CANCEL", and the
// command's exit. Dialog routines: no arguments, CATIA's dialog convention,
// each answers 0.
//
// A model group's marks after the panel:
// - OK: a written row's group LISTED cleared; when the workbench took the
//   update (or nothing was sent) its S_QEL_CHANGED_GEO marks gone (not for
//   module "S_QEL1  "), SWAPED cleared and "was_active" 0, otherwise SWAPED
//   set. Offered groups that were not written: "was_active" 1 (still
//   changed for the next update), LISTED cleared. SAVED cleared for all.
// - CANCEL and the exit: selected groups SWAPED, offered groups "was_active"
//   1, LISTED cleared; the store is not written back.
#pragma once

// Replaces the selection (upd_select_stack, made anew with size value 4) by
// the index-column texts (30 characters) of the selected lines of "SELECTED",
// pushed from the last line to the first; upd_selected_count their number.
// A failing CATIA call is shown with its code.
int updlist();

// OK. Closes the panel (lists emptied, "SAVE" highlighted, the row stacks
// popped, the box switch kept in option "bbox-support" as 3 on / 2 off,
// "PANEL" hidden, the command status lines removed), writes each selected
// row's model (modwrt), sends the assembly update when a row was written or
// upd_changed is set, marks the model groups, reads the reply's status
// lines and writes the store back. Shows 20506 when sent and done; the
// workbench's refusals as 20760 / 20761 / 20764 / 20765 / 20762 (failure
// and warning after message 1 in the message line); a write error (1 as
// 20760) ends the step before the send and the write-back; 20650 a selected
// component without model handle; 20974 an unreadable document list entry;
// 20655 no root; CATIA's code for a failing panel call.
//
// A selected row whose model CATIA no longer holds is not written and stays
// offered (its error shown); a model CATIA cannot resolve while the
// selection is emptied has its error shown and the step goes on.
int updok();

// CANCEL. Closes the panel, sends and writes nothing, and marks the groups
// (selected SWAPED; offered "was_active" 1 and LISTED cleared). 20650,
// 20974 or CATIA's code end it, shown after CATIA's last interface error.
int updcan();

// The command's exit: the list handles reset, what is left of the selection
// and the offered marks treated as CANCEL does, the row stacks popped, every
// dynamic data handle freed. Each of these runs to its end; an entry that
// cannot be marked is passed over and the first error is shown.
int updexi();
