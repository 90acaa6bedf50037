// The model reads of the stand-in session, as tests read them back.
#pragma once

#include <string>
#include <vector>

// One g7mrea call as it came: every argument, the storage type as its 4
// characters and the reference as its length gave it (cut to 512).
// Read modes: -1, 1 and 3 make the new model the current one (3 also drops
// the one that was current), 2 leaves the current model as it is.
struct catstand_read {
  int kind = 0;
  std::string storage;
  int length = 0;
  std::string reference;
  int flag = 0;
  int sizes[3] = {0, 0, 0};
  double placement[12] = {};
  int draw = 0, mode = 0, image = 0;
  int handle = 0;  // of the model read; 0 when the read failed
};
// Every read since the reset, in order.
const std::vector<catstand_read> &catstand_reads();
