// A tree of windows with names of every kind and depth, and the plain
// recursive search for a named window that the walks of the window utilities
// and of netnav must agree with, in order and result.
#pragma once

#include "tests/x11/xserver.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace kxtest {

// The kinds of WM_NAME a window of the tree gets.
enum class NameKind { kNone, kEmpty, kNulFirst, kString, kUtf8, kCompound };

inline void name_window(Display *d, Window w, NameKind kind, const std::string &text) {
  Atom type = XA_STRING;
  std::string bytes = text;
  switch (kind) {
    case NameKind::kNone:
      return;
    case NameKind::kEmpty:
      bytes.clear();
      break;
    case NameKind::kNulFirst:
      bytes = std::string(1, '\0') + text;
      break;
    case NameKind::kString:
      break;
    case NameKind::kUtf8:
      type = XInternAtom(d, "UTF8_STRING", False);
      bytes = text + " \xce\xb1\xce\xb2";  // Greek alpha beta
      break;
    case NameKind::kCompound:
      type = XInternAtom(d, "COMPOUND_TEXT", False);
      bytes = text + " \x1b-F\xe1\xe2";  // the same letters, ISO 8859-7 designated
      break;
  }
  XChangeProperty(d, w, XA_WM_NAME, type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(bytes.data()),
                  static_cast<int>(bytes.size()));
}

// Builds under `top` a random tree (fixed seed) of up to `levels` levels
// with a fan-out of 0 to 3, where about one window in four has a real name
// and others have none, an empty one or one beginning with NUL; below the
// first child of `top` hangs a chain of 60 unnamed windows ending in a named
// one. Returns every window made, `top` first.
inline std::vector<Window> mixed_tree(Display *d, Window top, int levels, unsigned seed = 54) {
  std::mt19937 random(seed);
  std::vector<Window> all{top};
  std::vector<std::pair<Window, int>> open{{top, 0}};
  int made = 0;
  while (!open.empty()) {
    auto [parent, level] = open.back();
    open.pop_back();
    if (level >= levels) continue;
    int fan = static_cast<int>(random() % 4);
    for (int i = 0; i < fan; ++i) {
      Window w = XCreateSimpleWindow(d, parent, 0, 0, 10, 10, 0, 0, 0);
      all.push_back(w);
      unsigned pick = random() % 12;
      NameKind kind = pick < 6    ? NameKind::kNone
                      : pick < 7  ? NameKind::kEmpty
                      : pick < 8  ? NameKind::kNulFirst
                      : pick < 10 ? NameKind::kString
                      : pick < 11 ? NameKind::kUtf8
                                  : NameKind::kCompound;
      name_window(d, w, kind, "w" + std::to_string(++made));
      open.push_back({w, level + 1});
    }
  }
  Window chain = all.size() > 1 ? all[1] : top;
  for (int i = 0; i < 60; ++i) {
    chain = XCreateSimpleWindow(d, chain, 0, 0, 10, 10, 0, 0, 0);
    all.push_back(chain);
  }
  name_window(d, chain, NameKind::kString, "chain end");
  XSync(d, False);
  return all;
}

// WM_NAME as text of any type, up to its first NUL; "" when none.
inline std::string any_wm_name(Display *d, Window w) {
  XTextProperty prop{};
  std::string name;
  if (XGetWMName(d, w, &prop) && prop.value) {
    name.assign(reinterpret_cast<const char *>(prop.value), prop.nitems);
    name.resize(std::strlen(name.c_str()));
  }
  if (prop.value) XFree(prop.value);
  return name;
}

// The search as a recursion: the window when it has a name, else its
// children from the last to the first, each searched the same way. `visited`
// receives the windows in the order looked at.
inline Window first_named_recursive(Display *d, Window w, std::vector<Window> *visited) {
  if (visited) visited->push_back(w);
  if (!any_wm_name(d, w).empty()) return w;
  Window root = 0, parent = 0, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, w, &root, &parent, &kids, &n)) return 0;
  Window found = 0;
  for (unsigned i = n; i-- > 0 && !found;) found = first_named_recursive(d, kids[i], visited);
  if (kids) XFree(kids);
  return found;
}

}  // namespace kxtest
