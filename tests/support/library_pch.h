// The standard headers most library files include (each of them by more
// than half), parsed once for all the static libraries of the test tree: a
// precompiled header, included before each file. No more than these: a
// header a file never asked for can change what its names find.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
