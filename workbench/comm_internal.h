// The session's state, for this folder's reset.
#pragma once

namespace comm_internal {

// Closes an open session.
void reset();

}  // namespace comm_internal
