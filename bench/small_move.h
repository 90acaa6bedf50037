// A move for the positioning benchmarks to repeat.
#pragma once

#include <cmath>

#include "catbind/catia_routines.h"

namespace kxbench {

// A small turn about z and a shift, and its inverse: run in turn, they leave
// the assembly where it is from one pair of runs to the next.
struct SmallMove {
  double there[12];
  double back[12];
};

inline SmallMove small_move() {
  const double a = 0.01, c = std::cos(a), s = std::sin(a);
  SmallMove m = {{c, s, 0, -s, c, 0, 0, 0, 1, 1, 2, 3}, {}};
  const int zero = 0;
  int error = 0;
  gumin3(m.there, &zero, m.back, &error);
  return m;
}

}  // namespace kxbench
