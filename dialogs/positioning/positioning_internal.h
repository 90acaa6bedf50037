// What the positioning routines share: placements as values, composed and
// inverted through CATIA's gumat4 and gumin3, the placements of the store
// read by document and component, the ids of the tree in fields of 30, and
// the trace lines. For the positioning files only.
#pragma once

#include <array>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "dialogs/module/field_widths.h"
#include "dialogs/module/undo_level_internal.h"

struct sys_obj;

namespace positioning {

constexpr int kId = dialog_fields::kIdWidth;
constexpr int kTrace = 45;

// 12 numbers: the images of the x, y and z axes, then the origin.
using Placement = std::array<double, 12>;
constexpr Placement kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// The placement that applies `first`, then `second` (gumat4).
Placement then(const Placement &first, const Placement &second);
// The inverse (gumin3): 0, or CATIA's code with `inverse` untouched.
int invert(const Placement &placement, Placement *inverse);
Placement from(const double *twelve);
// Every number a finite one.
bool finite(const Placement &placement);

// CATIA's code of a call that took its error exit (1 when it gave none).
int code_of(int error);
// The session model of a component (comovl), 0 when it has none.
int model_of(const std::string &comid);
// g7mmov of a model by or to a placement (mode): 0, or CATIA's code.
int move_model(int model, int active, const Placement &placement, int mode);

// An id field of 30, blank-padded (the store's ids are at most 9 long).
std::string id_field(const std::string &text = "");
// The relation above a document; blank for the root.
std::string higher(const std::string &docid);
std::string father(const std::string &relid);
std::string son(const std::string &relid);
std::string root_field();
// The absolute placement of the relation above the document; the identity
// for the root or when it cannot be read.
Placement abs_above(const std::string &docid);
// A component's placement within its document (MATRIX); the identity when
// it cannot be read.
Placement component_matrix(const std::string &comid);
// The components of a document in order, fields of 30.
std::vector<std::string> components(const std::string &docid);

// Element i of a list under a handle into a field of 30: false when the
// list cannot be read there (no such handle) or the element is blank.
bool list_entry(int handle, int index, std::string *field);

// A list registered under a handle, freed when it goes.
struct OwnedList {
  int handle = -1;
  OwnedList() = default;
  OwnedList(const OwnedList &) = delete;
  OwnedList &operator=(const OwnedList &) = delete;
  ~OwnedList();
};

// A trace line at level 45 or more; a line on standard output whatever the
// level (the routine's name first, as in a trace line); the 12 numbers of a placement,
// one a line, under a title, at level 45 or more.
void trace(const char *routine, const std::string &text);
void always(const char *routine, const std::string &text);
void trace_placement(const char *routine, const std::string &title, const double *placement);

// Numbers in fields of the width, each after `gap` blanks but the first
// (a trace line of coordinates); and the 12 numbers of an axis system as
// four trace lines of three, under a title, at level 45 or more.
std::string numbers_line(const double *values, int count, int width = 21, int gap = 3);
void trace_rows(const char *routine, const std::string &title, const double *twelve);

// A temporary element deleted quietly: CATIA's error display off around
// gidelt, a failure ignored, the field 0. Nothing for a field that is 0
// (gidelt of element 0 would take every temporary of the command).
void quiet_delete(int *element);

// A positioning message in CATIA's message line: the built-in text in a
// field of the width, nextMsgNo the number, the message file's text where
// it has one.
void message(int number, const char *builtin, int width = 35);

// The selection lit again after a move: the multi-position list's, or the
// sub-assembly's.
void selection_back();

// The element the user picked checked to be the vector shown (CHANGE
// DIRECTION): 0, or the code, already shown.
int picked_vector(const char *routine);

// The vector shown between two points turned round: from `a` to `b` (from
// element tmpPoint1), or from `b` to `a` (from tmpPoint2) when dirFlag is
// set; then dirFlag says the move follows the new vector, which replaces
// the old one and is lit. False with CATIA's code.
bool vector_reversed(const char *routine, const double *a, const double *b, int *ier);

// Axis system 2 defined: the origins of axis1 and axis2 shown (axis_picks.h)
// unless they are equal, exactly for a tolerance of 0, else within it in
// each coordinate; then message 3. False with CATIA's code in *ier when a
// call failed (what was made stays recorded, no message). In
// axis_picks.cpp.
bool origins_shown(const char *routine, double tolerance, int *ier);

// The workplane mode (option "wpmodus") and setting it (option and ROOT).
int wp_mode();
void set_wp_mode(int mode);

// A slot of a store object as it was, put back as it was: its text, or its
// absence.
class SlotKept {
 public:
  SlotKept(sys_obj *obj, const char *name);
  void restore() const;

 private:
  sys_obj *obj_;
  std::string name_, text_;
  bool existed_ = false;
};

// The store object of an id field; null for a blank one.
sys_obj *store_object(const std::string &id);

// The workplane of a walk over the multi-position list: mode 0 while it
// runs, moved to the father of each listed relation in turn, and afterwards
// the workplane, the marks and the mode exactly as they were, however the
// walk ended (an early end would leave later commands on a listed father
// in mode 0).
class WorkplaneKept {
 public:
  WorkplaneKept();
  WorkplaneKept(const WorkplaneKept &) = delete;
  WorkplaneKept &operator=(const WorkplaneKept &) = delete;
  ~WorkplaneKept();

  void move_to(const std::string &docid);
  void restore();

 private:
  void keep_mark(const std::string &docid);

  SlotKept mode_, slot_;
  int saved_mode_ = 0;
  std::string saved_, current_;
  std::unordered_set<std::string> marked_;
  std::vector<SlotKept> marks_;
  bool restored_ = false;
};

// The store as it is now (StoreMark, undo_level_internal.h).
StoreMark store_mark();

// A fresh level for an update that starts now on the store as it is,
// under the confirmation running.
UndoLevel &undo_level_begin(UndoPath path, const std::string &picked);

}  // namespace positioning
