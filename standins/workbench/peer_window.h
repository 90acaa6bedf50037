// The stand-in workbench's main window: a top-level window on $DISPLAY whose
// title advertises where the workbench listens, "Workbench (KEY HOST PORT)",
// the way a window finder looks it up.
#pragma once

#include <string>

namespace wbpeer {

// Maps the window; false (with a word on standard error) when the display
// cannot be opened. The window stays while the process lives.
bool workbench_window(const std::string &key, const std::string &host, int port);

}  // namespace wbpeer
