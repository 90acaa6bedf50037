// CATIA's window raised or left where it was: a test under the run's X
// server that covers everything with a window of another program and reads
// which top-level window is on top.
#pragma once

#include "tests/x11/xserver.h"

namespace kxtest {

class TopWindowX : public XTest {
 protected:
  // A window of another program, mapped on top of everything.
  void cover() {
    other_ = XCreateSimpleWindow(d_, root_, 0, 0, 100, 100, 0, 0, 0);
    made_.push_back(other_);
    XMapRaised(d_, other_);
    XSync(d_, False);
  }

  // The class of the topmost mapped top-level window ("other" for the cover).
  std::string top_class() {
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    XSync(d_, False);
    if (!XQueryTree(d_, root_, &root, &parent, &children, &n)) return "";
    std::string found;
    for (unsigned i = n; i-- > 0;) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(d_, children[i], &a) || a.map_state != IsViewable) continue;
      if (children[i] == other_) {
        found = "other";
        break;
      }
      XClassHint hint{};
      if (XGetClassHint(d_, children[i], &hint)) {
        found = hint.res_class ? hint.res_class : "";
        XFree(hint.res_name);
        XFree(hint.res_class);
      }
      break;
    }
    XFree(children);
    return found;
  }

  Window other_ = 0;
};

}  // namespace kxtest
