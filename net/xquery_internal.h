// Guarded queries the X utilities share (inside the net layer only).
#pragma once

#include <string>
#include <vector>

#include "net/xutil.h"

// The children of a window, bottom of the stack first, queried under the
// error guard. 0 when the query failed (children then empty).
int xut_query_children(Display *display, Window window, std::vector<Window> *children);
// The window's class hint under the guard; 1 when it could be read.
int xut_class_hint_get(Display *display, Window window, std::string *res_class,
                       std::string *res_name);
