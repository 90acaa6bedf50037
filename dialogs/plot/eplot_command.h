// E-PLOT (command CDEPLO, declared in no menu): the drawing sheets of the
// active model reported to the workbench. Every view named as a frame view
// (option "indicatorview") of every draft named as a sheet (option
// "indicatordraft"; a model's only draft whatever its name) is searched for
// dittos whose detail names contain a configured frame name (option
// "frames"); each such detail and frame name adds one entry (view, draft,
// detail) to the lists VIEWS, DRAFTS and FRAMES of the store's ROOT, and
// the lists go to the workbench in one request (edb_send_to_eplot), which
// moves them out of ROOT. Only the first 30 characters of draft and view
// names are tested. Traces from levels 15 (start and end) and 16.
#pragma once

// Init: help key "EPLOT_HELP" and the store claimed; no function code.
int eplini();
// Exit: its trace lines only.
int eplexi();
// YES of "YES:EPLOT": collects and sends. The workbench's result is shown as
// 20759 (done), 20760 (cancelled), 20761, 20764 (no connection) or 20765
// (failed, warning); nothing found shows message 18 in the message line and
// sends nothing; CATIA's errors are shown with gueror.
int eplot();

// (view, number of frame names, frame names (fields of 80), component id
// (not used), FOUND out (one byte), IER out): one frame view's dittos; FOUND
// set when an entry was added. IER is 0 or CATIA's code (shown).
int eplotf(const int *view, const int *count, const char *names, const char *comid,
           unsigned char *found, int *ier);
