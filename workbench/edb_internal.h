// The entry points' state, for this folder's reset.
#pragma once

namespace edb_internal {

// Puts the real frame steps back.
void reset();

}  // namespace edb_internal
