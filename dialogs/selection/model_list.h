// The model list: a panel in which the user chooses a model instead of
// picking it (HL IN WB and the positioning commands). In workplane mode 3
// under any function code but "HWBINI" (multiselection) the panel lists
// parts, from the same-part list, and the user marks several (list object
// MULTISEL); otherwise it lists the components below the workplane (the
// root in mode 2 and under "HWBINI") and the user chooses one (SELECTED).
// Dialog routines take no arguments and answer 0; errors go to gueror
// (after guepar with six zeros and " ") as the routines say, a failing
// CATIA call ends a routine with a trace line only. The state is edbovm's.
#pragma once

#include <string>

// Predicate before the pick step: 1 skips the pick (the list alone is
// offered) when the multi-position list's models move, when a stored
// multi-position list has not been offered yet, or in multiselection.
int vmsel();

// Filter test: 1 when the filter is all blank or "*" and blanks; else the
// 1-based position of the first case-sensitive match of the filter (up to
// its last non-blank, leading blanks included) in the line (up to its last
// non-blank), 0 when none or the line is shorter.
int namcmp(const int *filter_length, const char *filter, const int *line_length, const char *line);

// YES of "YES:LIST": the entries (20661, 20633), the panel built once per
// command run (lstPanelBuilt) or shown again with its filter emptied, the
// list filled; lstState 1 when that went well.
int ovmpli();
// Fill through the 80-character filter: the key column (STOIDLST) and the
// column (MODELLST) by their ids. *ier 20765 when an entry cannot be read or
// a model is not loaded (the lines before it stay), 20660 / 20638 when no
// line matched; both shown.
int ovmplf(const int *stoidlst, const int *modellst, const char *filter, int *ier);
// SEARCH changed: the list's highlight off, the typed filter (empty: "*"),
// the list filled again. The catalogue passes MODELLST and SEARCH, which
// are the panel's names: the routine asks for their ids.
int ovmpsr();
// SELECTED / MULTISEL: the chosen line or the marked parts become
// lstSelDocId / lstSelComId, their models lit.
int ovmpls();
// OK: without a choice 20638 (20662 in multiselection), the panel stays;
// else the panel hidden, lstState 2, and the command goes on (hltwb under
// "HWBINI", else ovhla).
int ovmpok();
// CANCEL (also of the part list): highlights off, panel hidden, both list
// handles freed, lstState 0.
int ovmpcn();
// NO of the list steps (also of the part list): highlights off, panel
// hidden, the list freed, lstState 0.
int ovmpno();

// A model-list line of 170: DOCREL_DESC and DESCRIPTION (fields of 80),
// each without trailing blanks, a blank between; DESCRIPTION alone when
// DOCREL_DESC is blank; empty when DESCRIPTION is blank (no line).
std::string model_list_line(const char *docrel_desc, const char *description);

// The key of a model line (column STOIDLST): the handle right-aligned in 30.
std::string model_list_key(int handle);
// The handle in a chosen line's key, its first 30 characters (the line
// holds at least 30): true and *handle when the key is one decimal integer,
// signed or not, between blanks, within an int; false (handle untouched)
// for anything else.
bool model_list_key_handle(const char *line, int *handle);
