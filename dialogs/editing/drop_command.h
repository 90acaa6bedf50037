// DROP: a sub-assembly chosen by the selection step (a pick or a line of
// the part list) taken out of the CATIA session, then, as the user answers
// the drop panel "DRPPANEL", out of the workbench's structure too (YES) or
// only out of the session's tree (NO). The check (chkdr) is REPLACE's too.
//
// Dialog routines: no arguments, CATIA's dialog convention; each answers 0
// and shows its errors and its completion with gueror. They work on the
// sub-assembly list the selection left in edbglo (sameRelCount,
// sameRelList) and on edbovm.
#pragma once

// Init routine: function code "OVDINI", the list and panel state of edbovm
// emptied (both panels to be built anew, no list, no choice, no check
// passed), help key "AS_MS_DROP", the workplane mode saved; then the store
// claimed and, when that went well, a loaded tree asked for (isaslo).
int ovdini();

// The drop check of the current selection, every document from each listed
// sub-assembly down: a workplane inside is moved to the root (message 2
// "MOVE WP TO ROOT" in the message line, the check goes on); a relation
// above one of them with pending assembly updates, or a changeable
// component whose model CATIA reports swapped in, refuses it with 20950;
// an entry that cannot be read (or names no document) with 20974. Records
// in edbovm.drop_check_passed whether it passed; shows the refusal.
int chkdr();

// YES of "YES:DROP": every model of the listed sub-assemblies dropped from
// the session and its handle and model group taken off its component; the
// store written back and 20507 shown. A selection the check did not pass:
// 20950 and nothing done; an unreadable entry: 20974, store not written.
int assdrp();

// Second YES of "YES:DROP": the drop panel shown; built once per command
// run (with the session object when the list panel has not made it), its
// title and text messages 38 and 39 of the message file where it has them.
// A failing CATIA call ends it with a trace line only.
int optdlg();

// The panel's choices: each releases its pressed choice and hides the
// panel. optdel for "YES", optdln for "NO".
int optdel();
int optdln();

// After "YES": the drop registered in the workbench for the relation above
// the first listed document, then the sub-assemblies removed from the tree
// (assrem) whatever the answer; 20760 cancelled, 20764 no connection,
// message 1 and 20765 failure; 20638 without a list. A temporary
// sub-assembly, which the workbench does not know, is only removed. Nothing
// at all for a selection the check did not pass.
int artdel();

// After "NO" (and from artdel): each listed sub-assembly removed from the
// store with the relation above it, its documents, components and
// relations; the store written back. 20974 for an unreadable entry (store
// not written). Nothing for a selection the check did not pass.
int assrem();
