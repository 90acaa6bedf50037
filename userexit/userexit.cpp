#include "userexit/userexit.h"

// The templates come with their banner and example call; until then both
// let the operation go on.
void qel_custom_update(int *error) { *error = 0; }
void qel_custom_create(int *error) { *error = 0; }
