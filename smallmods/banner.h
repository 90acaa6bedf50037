// The start banner of a small module: six Info messages on standard output
// (a line of sixteen "RHV", "RHV %s" with the module's name, its version,
// the architecture and the build date, the first line again), the log
// stream set back afterwards.
#pragma once

void smallmods_banner(const char *module, const char *version);
