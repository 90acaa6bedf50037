// The part list: an indented list of the main part and every document
// below it (depth first), from which MOVE WP SET, DROP and REPLACE take a
// document instead of a pick. It shares the model list's panel state,
// CANCEL (ovmpcn), NO (ovmpno) and filter test (namcmp). Routines answer 0;
// errors go to gueror as each says, a failing CATIA call of the panel ends
// a routine with a trace line only.
#pragma once

#include <string>

// YES of "YES:PART LIST": the entries (20630 no main part, 20633 none),
// the panel built once per command run or shown again with its filter
// emptied, the list filled; lstState 1 when that went well.
int ovmwli();
// Fill through the 80-character filter, tested on each document's text:
// the key column (STOIDLST) and the column (PARTLIST) by their ids. *ier
// 20765 when an entry cannot be read, 20632 when no line matched; shown.
int ovmwlf(const int *stoidlst, const int *partlist, const char *filter, int *ier);
// SEARCH changed: the typed filter (empty: "*"), the list filled again.
// The catalogue passes PARTLIST and SEARCH, the panel's names: the routine
// asks for their ids.
int ovmwsr();
// SELECTED: the chosen line's key becomes lstSelDocId and is shown
// (wpshow); nothing chosen blanks the selection.
int ovmwls();
// OK: workplane mode 1 first, whatever follows; without a chosen part
// 20638 and the panel stays; else the panel hidden and lstState 2.
int ovmwok();
// The chosen document (field of 30) lit with everything below it, every
// other model of the tree unlit, its first component's DESCRIPTION in the
// message line (from option "modelnametype", below 1 counting as 1), the
// store written back. 20974 or giohlt's code reported.
int wpshow(const char *docid);

// A part-list line of 170: the text (a field of 80) at column
// 2 x level + 1, or in "S_QEL1" mode (sqel1) the status letter ("H" when
// hidden, else "S") in column 2 and the text at 2 x level + 4; what would
// run past column 170 is cut there.
std::string part_list_line(const char *text, int level, bool sqel1, bool hidden);
