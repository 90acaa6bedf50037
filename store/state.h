// Module-wide state of the store layer: everything of it that outlives a
// call. A loaded module has its own copy of every item (its configuration
// store, its session store); the test that loads two modules into one
// process checks each for that separation. Constants are not listed. The
// system library's items are in base/state.h.
//
// cst_state_reset puts every item back as a freshly loaded module has it,
// for tests that each start from the same state: the stores, the image
// block and the dynamic handles are freed, the search indexes forgotten.
//
// The table is the list of record (rows as in base/state.h, checked the
// same way by build_state_lists and the layer's state test).
//
// clang-format off
// | file | variable | what it holds | at load, and after cst_state_reset |
// |---|---|---|---|
// | conf.cpp | g_store | the configuration store | none: made at the first use |
// | conf_files.cpp | g_menu_count_pending | whether the menu size is still to be reported | set |
// | storage.cpp | store | the session store | none: made at the first use |
// | storage.cpp | backup | the copy of the session store a command parked | none |
// | storage.cpp | block | the image block for the application data area | none |
// | storage.cpp | block_size | its size | 0 |
// | storage.cpp | spare | the room of the last block given back, kept for the next one | none |
// | storage.cpp | room | the room of the held block, or of the spare | 0 |
// | storage.cpp | generation | moves on with every change of the store as a whole | 1 |
// | docfile.cpp | removal_rest | the member list cst_docfile_remove builds, keeping its room | empty, no room |
// | docfile_index.cpp | index()::idx | components filed under their geometry | not built |
// | storage_search.cpp | index()::idx | objects filed under each searched slot | not built, no removal open |
// | dyn.cpp | table | the dynamic handles' entries | none |
// | dyn.cpp | next_handle | the next handle given out | 0 |
// | dyn.cpp | next_stamp | the next stamp of a handle's text (dyn_databl_stamp) | 1 |
// | dyn.cpp | index()::map | handle -> its entry | empty |
// | store_record.cpp | g_room | per kind of record, the room the ones made last took, the first room of the next one | none |
// | store_record.cpp | g_last_created | per kind of record, the key of the one made last | none |
// | jobj.cpp | scratch()::buffer | the member list of a model group being built, keeping its room | empty, no room |
// clang-format on
#pragma once

// Puts every item of the table back as at load.
void cst_state_reset();

// 1 when every item of the file (of every file, for null) is as at load,
// else 0; for tests.
int cst_state_is_initial(const char *file);
