// The identity of the link module, which the connector carries too: module
// "extlink", version 3.8.4, and the banner printed at start.
#pragma once

const char *extlink_block_module();   // "@(#) RHVModule:       extlink"
const char *extlink_block_version();  // "@(#) RHVVersion:      3.8.4"

// The banner on standard output: six Info messages, a line of sixteen
// "RHV", "RHV %s" with the module, version, architecture and date texts,
// and the first line again. The log stream is standard output meanwhile and
// is set back afterwards.
void version();
