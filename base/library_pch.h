// The standard headers most library files include (each of them by more
// than half), compiled once for all the static libraries of a build tree
// and included before each of their files, in every tree alike (KX_PCH), so
// that a file that leaves one out builds, or fails, the same in each. No
// more than these: a header a file never asked for can change what its
// names find.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
