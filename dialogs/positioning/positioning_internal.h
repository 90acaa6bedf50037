// What the positioning routines share: placements as values, composed and
// inverted through CATIA's gumat4 and gumin3, the placements of the store
// read by document and component, the ids of the tree in fields of 30, and
// the trace lines. For the positioning files only.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "dialogs/module/field_widths.h"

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

// An id field of 30, blank-padded (the store's ids are at most 9 long).
std::string id_field(const std::string &text = "");
bool blank(const std::string &field);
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

// The workplane mode (option "wpmodus") and setting it (option and ROOT).
int wp_mode();
void set_wp_mode(int mode);

}  // namespace positioning
