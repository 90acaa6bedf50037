// The status panel: the store's command status lines shown after a command
// has talked to the workbench, with one OK button the command waits for.
// Dialog routines: no arguments, CATIA's dialog convention; each answers 0
// but isstat, which answers its predicate. They work on edbsta
// (dialog_state.h) and read funcCode, upd_panel_built and
// drop_panel_built.
#pragma once

// Builds the panel "STATPAN " (first call in a command) or refills it (a
// later call) from the status lines, and sets status_show: 1 when lines were
// shown, 0 when there were none (no panel then). A CATIA dialog routine that
// fails ends it at once; the status-line list is freed either way.
int statli();
// 1 when there is nothing to wait for (status_show 0), else 0.
int isstat();
// The OK button "STATCNL ": a choice beginning "YES" is reset and taken off
// the screen, and the panel is hidden.
int statcn();
// The NO answer to the command's prompt: hides a panel this command built.
int statno();

// A command's start: the panel's record emptied (not built, no lines, nothing
// to show). The list a handle named is the command exit's to free.
void status_record_reset();
