/*
 * Resets the receipt, catalog and request state, each through its own reset.
 */
#include "package/state.h"

#include "package/package_internal.h"

void package_state_reset() {
  package_internal::receipt_reset();
  package_internal::catalog_reset();
  package_internal::request_reset();
}
