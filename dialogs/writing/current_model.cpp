// Making a model current for a while and the previous one current again.
#include "dialogs/writing/current_model.h"

#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"

namespace {

constexpr int kAxisShown = 100;  // axis systems numbered above this get show mode 0 again

}  // namespace

void axis_systems_keep() {
  // Zeroed first so that, when gumsel fills no stack, current_model_back and axis_systems_drop
  // find 0 and pop nothing.
  edbglo.stackId = 0;
  CatiaErrorsQuiet quiet;
  const int one = 1, len = 4, a = 5, b = 2, zero = 0;
  int count = 0;
  gumsel(&one, &len, "*AXS", &a, &b, &zero, &zero, &edbglo.stackId, &count);
}

void current_model_back(int handle, int last) {
  CatiaErrorsQuiet quiet;
  const int one = 1;
  int err = 0;
  g7mswa(&one, &handle, &one, &last, &err);
  if (edbglo.stackId == 0) return;
  for (;;) {
    int element = 0, end = 0;
    err = 0;
    // The loop stops on a failed pop, an error or the end flag, so a failing pop cannot loop
    // forever.
    if (guspop(&edbglo.stackId, &element, &end, &err) != 0 || err != 0 || end != 0) break;
    // Element 101 gets show mode 0; element 100 and below keep theirs.
    if (element > kAxisShown) {
      const int mode = 0;
      int count = 0;
      gicsho(&one, &element, &mode, &count);
    }
  }
  // Cleared even after an early break, so no later call pops a stale stack.
  edbglo.stackId = 0;
}

void axis_systems_drop() {
  CatiaErrorsQuiet quiet;
  while (edbglo.stackId != 0) {
    int element = 0, end = 0, err = 0;
    if (guspop(&edbglo.stackId, &element, &end, &err) != 0 || err != 0 || end != 0) break;
  }
  edbglo.stackId = 0;
}
