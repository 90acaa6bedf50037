// The stand-in CATIA session, as tests set it up and read it back.
//
// CATIA is not on this machine. The stand-in holds what the system's calls
// ask about (loaded models, the active model, declarations, the length
// unit, CATIA's error display mode) and answers through its routines
// (catstand_routines.h), which a module reaches through the binder routine
// catstand_binder, exactly as it reaches CATIA's. It records every call and
// every number shown with gueror, and fails any routine on request.
//
// Models: a loaded model has a handle (above 0), an object number (the
// number of its model group; models sharing one form the group), an overlay
// number (the element that stands for it; the active model's element is 0
// whatever its overlay number), a swap state (1 once g7mswa made it the
// active model, or as set), the integer g7mdat reports (1 unless set), a DD
// name, a title and a CATIA version text.
//
// Error codes are positive (CATSTAND_ERR_*, or the code a test injects).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "catbind/cathead.h"

enum {
  CATSTAND_ERR_ARGUMENT = 7001,        // an argument the routine does not take
  CATSTAND_ERR_NO_MODEL = 7002,        // the handle names no loaded model
  CATSTAND_ERR_NO_ACTIVE = 7003,       // the session has no active model
  CATSTAND_ERR_NO_OBJECT = 7004,       // no loaded model has that object number
  CATSTAND_ERR_NO_ELEMENT = 7005,      // the element names no loaded model
  CATSTAND_ERR_NO_STACK = 7006,        // a stack that was never made or is freed
  CATSTAND_ERR_NOT_DECLARED = 7007,    // g7aquv of an undeclared name
  CATSTAND_ERR_SINGULAR = 7008,        // gumin3 of a singular placement
  CATSTAND_ERR_NO_OBJECT_NAME = 7009,  // a dialog object name or id CATIA does not know
  CATSTAND_ERR_NO_LINE = 7010,         // a line, stack entry or pointer out of range
};

// One call of a routine: its name in upper case and its input integers
// (handles, numbers, modes), blank-separated.
struct catstand_call {
  std::string routine;
  std::string args;
};

// An empty session: no models, no active model, no declarations, unit 1.0,
// error display mode 1; the call log, the shown numbers, the injected
// failures and the binder's count emptied.
void catstand_reset();
// Writes catstand_binder into the binder slot of the block catsybnd reads
// (catbind/catsybnd.h), as the module loader does at load.
void catstand_install();

// A copy of the whole session (models, declarations, the call log, every
// item the reset empties), to put back later: a fuzz target builds its
// session once and puts it back before each input.
struct catstand_saved;
catstand_saved *catstand_save();
// The saved session in place of the current one. A temporary directory
// (catstand_root) goes with the last session that holds it, a saved one
// included: the current one's unless it is the saved one's, the saved one's
// with the later of catstand_saved_rm and the reset of a session put back.
void catstand_restore(const catstand_saved *saved);
void catstand_saved_rm(catstand_saved **saved);  // null does nothing

// --- Setting up --------------------------------------------------------------------
// A loaded model; 0 when the handle is not above 0 or already loaded.
int catstand_model_add(int handle, int object, int overlay);
void catstand_model_swap_set(int handle, int swap);
void catstand_model_data_set(int handle, int value);  // what g7mdat reports
void catstand_model_names_set(int handle, const char *ddname, const char *title);
void catstand_model_version_set(int handle, const char *version);
// The space gimpla reports as still free in the model: index words and data
// words (10000 and 100000 unless set).
void catstand_model_space_set(int handle, int index_words, int data_words);
// The handle of the active model; 0: none.
void catstand_active_set(int handle);
// A text declaration ("CATIA", name, "STRING"), as g7aquv reads it.
void catstand_declare(const char *name, const char *value);
void catstand_unit_set(double unit);
// CATIA's axis-system setting, as gircsa reads it and giccax sets it (0
// after the reset).
void catstand_axis_system_set(int value);
int catstand_axis_system();
// The next `times` calls of the routine (upper case) fail with the code,
// every call when times is below 0: a routine with an error argument sets
// it and leaves its other outputs alone; one without does nothing.
void catstand_fail(const char *routine, int code, int times = 1);
// Runs the action once, at the next call of the routine (upper case), after
// the call is logged and before the routine does its work: what the module
// finds changed under it in the middle of a step.
void catstand_on_call(const char *routine, std::function<void()> action);

// --- Reading back -----------------------------------------------------------------
int catstand_model_loaded(int handle);  // 1 while loaded
// The name g7mren gave the model's group; "" when none.
std::string catstand_model_file(int handle);
int catstand_active();
// 1 while the loaded model under the handle is highlighted whole (giohlt).
int catstand_model_highlighted(int handle);
// The element gmisel answers, as a scripted pick sets it.
void catstand_picked_set(int element);
int catstand_error_mode();  // the mode gueact set last
// Every call since the reset, in order.
const std::vector<catstand_call> &catstand_calls();
// Calls of one routine (upper case); null counts every call.
int catstand_call_count(const char *routine);
// The numbers gueror showed, in order (0 shows nothing and is not here).
const std::vector<int> &catstand_shown();
// Empties the call log, the shown numbers and messages and the message
// line's history, and zeroes the per-routine counts.
void catstand_log_clear();
// Calls of one routine (upper case) since the reset or catstand_log_clear,
// whether the log is kept or not; null counts every call. Costs the same
// however long the session has run.
long catstand_routine_calls(const char *routine);
// Whether each call is kept in the log (catstand_calls, catstand_call_count)
// and each model read in catstand_reads; only the counts are kept when not.
// A long run (a benchmark) turns it off; the reset turns it on again.
void catstand_call_log_keep(bool keep);

// --- The binder -----------------------------------------------------------------------
// CATIA's binder routine: the stand-in's routine of that name (upper case),
// null for a name it does not know.
cat_routine catstand_binder(const char *name);
// How often the binder was asked since the reset.
long catstand_binder_asked();
// The binder of the session of this process, for the stand-in CATSYMB
// (standins/catia/catsymb), which finds it by this name in the process: a
// program linking the stand-in exports it.
extern "C" __attribute__((visibility("default"))) cat_binder catstand_session_binder();

// --- The user's edits -----------------------------------------------------------------
// The user changes the loaded model's geometry, as in CATIA: one element of
// 128 bytes more, and the model marked changed (swap 1), so that g7mdat
// reports it as changed to the update. 0 when no model of that handle is
// loaded.
int catstand_model_edit(int handle);
