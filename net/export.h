// What the network layer offers callers outside the system by name (C
// linkage, default visibility). Whether a name leaves a module is the
// module's map's to say: a module whose map does not name it keeps it its
// own, and a program's names are looked up by nobody.
#pragma once

#define NET_EXPORT __attribute__((visibility("default")))
