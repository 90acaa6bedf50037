// What DROP, REPLACE and ADD TMP share: the walks over the selection's
// sub-assembly list and the documents below one, the list state their init
// routines empty, and the numbers of a failed workbench request.
#pragma once

#include <functional>

#include "dialogs/module/field_widths.h"

namespace editing {

constexpr int kId = dialog_fields::kIdWidth;
constexpr int kTrace = 45;

// Entry `index` of the sub-assembly list (edbglo.sameRelList) into a field
// of 30; false when the list has no such entry or it names no document.
bool listed(int index, char *field);

// Each document of the sub-assembly list in order, until `each` answers
// false. An entry that cannot be read stops the walk: the routine's trace
// "no DescId found" and *error 20974.
void each_listed(const char *routine, const std::function<bool(const char *)> &each, int *error);

// The document and every document below it, level by level, until `each`
// answers false; false then, or when an entry could not be read (the
// routine's trace "no DescId found" and *error 20974). The level list is
// freed on every path.
bool each_below(const char *routine, const char *docid,
                const std::function<bool(const char *)> &each, int *error);

// The list and panel state of edbovm as DROP and REPLACE start: the list
// state as every assembly command starts (::list_state_reset), and neither
// the drop panel built nor a check passed.
void drop_panel_state_reset();

// The number a failed request shows (result 1 20760, 3 20764, any other
// 20765 after message 1 "Look upon your workbench !" in the message line).
int failed_request(int result);

}  // namespace editing
