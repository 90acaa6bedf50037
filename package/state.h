// Module-wide state of the package layer: everything of it that outlives a
// call. Each loaded copy of the module has its own; the dialog records it
// shares with the workbench module (edbglo, edbovm, edbsta, tracom, ctest)
// are the dialogs layer's, listed there.
//
// clang-format off
// | file | variable | what it holds | at load, and after package_state_reset |
// |---|---|---|---|
// | receipt.cpp | comm_set | the communication object set: the request received last, until dispatched, declined or a next receipt begins | null |
// | request.cpp | request_type | the type of the request last dispatched: xcomrq keeps it when the function code is unknown | 0 |
// | catalog.cpp | work | the work area handed over with the menus | zeroed |
// | catalog.cpp | built()::catalogue | the dialog program and its texts as assembled from the function tables | kept: assembled once at load, never changed |
// | catalog.cpp | routine_names | the routine names handed to CATIA | kept |
// | catalog.cpp | keywords | the menu keywords handed to CATIA | kept |
// | catalog.cpp | codes | the command codes handed to CATIA | kept |
// clang-format on
#pragma once

// Puts every item of the table back as at load.
void package_state_reset();
