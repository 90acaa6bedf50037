/*
 * Resets the module-wide state through the catalog's and the image's own resets.
 */
#include "dialogs/module/module_state.h"

void gii_catalog_state_reset();  // gii_catalog.cpp
void gii_image_state_reset();    // module_image.cpp

void gii_module_state_reset() {
  gii_catalog_state_reset();
  gii_image_state_reset();
}
