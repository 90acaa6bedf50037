// The bracket of CATIA's error display.
#include "catbind/catia_errors.h"

#include "catbind/catia_routines.h"

void catia_errors_set(int mode, int *saved) {
  if (!saved) return;
  // gueact writes the mode only when it answers; the mark stays otherwise.
  *saved = CATIA_ERRORS_UNANSWERED;
  gueact(&mode, saved);
}

void catia_errors_restore(const int *saved) {
  if (!saved || *saved == CATIA_ERRORS_UNANSWERED) return;
  int ignored = 0;
  gueact(saved, &ignored);
}
