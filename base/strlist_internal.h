// The list writer the string-list functions and the list builder share; not
// part of any contract outside this layer.
#pragma once

#include <string>
#include <string_view>

// Appends `item` to `out` as one list element, in the form that reads back
// as the item wherever the element stands: "{item}" when the brace rule
// ends at its own closing brace (every item without braces, quotes or
// backslashes, so ordinary lists are written as they always were), else
// "\"item\"", else the bare item. An item no form holds before another
// element is written bare when that reads back and `last` is set, else in
// braces.
void sys_strlist_element_write(std::string &out, std::string_view item, bool last);
