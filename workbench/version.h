// The module's identity: its version block, the banner printed at start,
// the version texts the workbench requests carry, and the build flags that
// shared dialog routines ask for.
//
// The version block holds five texts beginning with the marker "@(#) ", so
// a what-search finds them in the shipped file; every value begins in
// the same column (the 23rd: marker, field name, blanks). The architecture
// text and word name the platform this module was built for.
#pragma once

// The five texts of the block, marker included.
const char *version_block_module();        // "@(#) RHVModule:       REVUDAVOV QEL"
const char *version_block_version();       // "@(#) RHVVersion:      4.6.0"
const char *version_block_architecture();  // "@(#) RHVArchitecture: ..."
const char *version_block_date();          // "@(#) RHVDate:         ..."
const char *version_block_depends();       // "@(#) RHVDepends:      ..."

// A module's start banner on standard output: six Info messages, a line of
// sixteen "RHV", "RHV %s" with each of the four texts in turn (null as ""),
// and the first line again. The log stream is standard output meanwhile and
// is set back afterwards, also when there was none. Every module prints its
// banner through it, and so does the connector program.
void version_banner(const char *module, const char *version, const char *architecture,
                    const char *date);
// This module's banner: the module, version, architecture and date texts of
// the block.
void modulver();

// Each a new temporary string.
char *version_modulver_get();  // "4.6.0"
char *version_linkdate_get();
char *version_arch_get();    // the architecture value, as the block has it
char *version_module_get();  // "REVUDAVOV"
char *version_qelver_get();  // "93", the protocol version

// Which workbench kind this module serves.
int ifdef_revudavov_f();  // 1
int ifdef_tessaly_f();    // 0
int ifdef_morvane_f();    // 0
// The architecture word into a field of the dialog convention (length,
// field): blank-padded, or cut to the field's length.
void getarch_f(const int *len, char *field);
