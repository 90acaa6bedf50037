// Member lists of the store: the "doccoms" slot of a model group or of a
// Document, a string list of store ids as the list functions write them
// ("{12} {15} {17}").
//
// A group of 5,000 components is changed one member at a time, so taking a
// member out must not run the list parser over the whole text per call: a
// list in the form the appends write (braced plain elements, one blank
// apart) is searched and cut as bytes, and only any other form goes through
// the list functions. Either way the result is the text
// sys_strlist_item_rm_by_index gives.
#pragma once

#include <string>
#include <vector>

// An item as an append writes it as a list element: "{item}", or the other
// form the list functions choose where that would not read back. (Lists of
// many members are built with the list builder, strlist_builder.h.)
std::string cst_member_list_item(const char *item);

// Takes the first element equal to `item` out of `list` (null: no list).
// Returns -1 when it is not listed (or the list cannot be read), else the
// number of elements the list held; `rest` then holds the list without it
// ("" when none is left).
int cst_member_list_rm(const char *list, const char *item, std::string &rest);

// The elements of the list (empty for null or a syntax error).
std::vector<std::string> cst_member_list_split(const char *list);
