// The test build of the customer exit library (control_exit.cpp) and how a
// test drives it: the control file, the calls it counts, the image it saw.
#pragma once

extern "C" {
// Reads the area: 1 with the bytes (valid until the next change) and their
// number, 0 when there is no such area.
typedef int (*kx_exit_area_read)(const char *name, const char **bytes, int *len);
// Writes the area anew.
typedef void (*kx_exit_area_write)(const char *name, const char *bytes, int len);
// Exported by the test exit library only.
typedef void (*kx_exit_areas_set_fn)(kx_exit_area_read, kx_exit_area_write);
}
