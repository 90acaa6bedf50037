// What the MOVE WP routines share with wpset2: the highlight pass over a
// level list, the workplane message and the move of the WORKPLANE mark.
#pragma once

#include <climits>
#include <string>

namespace workplane {

// Level of the routines' trace lines; kAlways: written at every level.
constexpr int kTrace = 45;
constexpr int kAlways = INT_MIN;

// The highlight pass: the models of every document of the level list from
// `start` (a field of 30) lit (on 1) or unlit (0); nothing else is switched.
// The trace lines name `routine`; "DESCID=" lines only with `descids`. 0, or
// the code already reported (20974 for an entry that cannot be read,
// giohlt's code); the routine ends then.
int highlight_pass(const char *routine, const char *start, int on, bool descids = true);

// The workplane message of a document (a field of 30): its first
// DocComponent's DESCRIPTION (D, blank when it has none) from character P
// (option "modelnametype", below 1 counting as 1) to its last non-blank,
// cut or blank-padded to 35; D's first 35 when P lies past that.
struct Message {
  int from = 1;            // P
  std::string title;       // D, 80 characters
  std::string text;        // the 35 characters shown
  bool component = false;  // whether the document has a DocComponent
};
Message message(const char *docid);
// The text in CATIA's message line, giistp (text, first, 0, 0), CATIA's own
// error display off around it.
void show(const std::string &text, int first);

// Workplane mode 0 (option "wpmodus").
void assembly_mode();
// The store's workplane into the field of 30; false when it names none.
bool current(char *docid);
// The mark moves: `from` cleared first (so naming the workplane again keeps
// it), `to` made the store's workplane and marked. With `cleared`, that
// text is traced after the clearing and "WPNID=" after the move.
void move(const char *routine, const char *from, const char *to, const char *cleared);

}  // namespace workplane
