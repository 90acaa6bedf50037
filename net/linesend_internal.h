// Writing a whole block on a connection (inside the net layer only).
#pragma once

#include <cstddef>

// Writes all `size` bytes, retrying short writes; a closed peer fails the
// write instead of raising a broken-pipe signal. 1, or -10.
int net_line_send(int sock, const char *data, size_t size);
