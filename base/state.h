// Module-wide state of the system library: everything of it that outlives a
// call. A loaded module links its own copy of the library and so has its own
// copy of every item below; the test that loads two modules into one process
// checks each item for that separation. Constants are not state and are not
// listed.
//
// sys_state_reset puts every item back as a freshly loaded module has it,
// so that tests start each from the same state whatever ran before them in
// the process. It frees what the items hold: no text, table or buffer taken
// from them before stays valid.
//
// The table is the list of record. Its rows name the file and the variable
// (a variable local to a function as "function()::name"); the build test
// build_state_lists checks that they are exactly the variables the library's
// objects keep in writable memory, and the layer's state test dirties each
// one and checks that the reset brings it back. The last column says what
// the item holds at load and after the reset; "kept: why" marks an item the
// reset leaves on purpose, "call-scoped: ..." one that holds something only
// while a call runs (tests pass over both).
//
// clang-format off
// | file | variable | what it holds | at load, and after sys_state_reset |
// |---|---|---|---|
// | tmpstr.cpp | ring | the 16 temporary-string slots, each a heap block and its room | no block |
// | tmpstr.cpp | ring_index | the slot taken last | none: the next take is slot 0 |
// | tmpstr.cpp | long_ring | the 5 integer buffers of 8192 elements | all zero |
// | tmpstr.cpp | long_index | the integer buffer handed out last | none |
// | tmpstr.cpp | double_ring | the 5 double buffers of 8192 elements | all zero |
// | tmpstr.cpp | double_index | the double buffer handed out last | none |
// | htab.cpp | g_str_str_counter | key counter of the generated keys "S%d" (text tables, object slots) | 0 |
// | htab.cpp | g_str_ptr_counter | key counter of the generated numeric keys (pointer tables, object sets), raised by the files read | 0 |
// | htab.cpp | g_walk_stats | walks started and entries visited (sys_htab_walk_stats_get) | zero |
// | obj.cpp | g_stats | bytes touched by slot appends (sys_obj_stats_get) | zero |
// | obj.cpp | g_value_writes | slot values stored or freed, the check of the append memory | 0 |
// | obj.cpp | g_last_append | the slot value the last append left and its length | none |
// | obj_names.cpp | g_names | slot names held once for the process, named by index from the slots of every object | kept: live objects hold indices into it; what an object holds does not depend on it |
// | obj_pages.cpp | g_pages | the regions object records are carved from, and the blocks freed there | kept: live objects lie in them; a region gives itself back when its last block is freed, one empty region excepted |
// | objset_walk_index.cpp | g_stats | ids checked, chain steps, ids refiled (sys_objset_walk_index_stats_get) | zero |
// | lineread.cpp | line_buf | getline's buffer for logical lines | none |
// | lineread.cpp | line_cap | its room | 0 |
// | message.cpp | log_stream | the log stream (the caller's: never closed here) | none |
// | message.cpp | echo_on | echo of every message on standard output | off |
// | message.cpp | trigger_hook | the hook run after each message | none |
// | message.cpp | catalogue | message id -> format text | none |
// | message.cpp | prefixes | id prefix -> replacement | none |
// | message.cpp | history_made | whether the history was made (50 places at the first record) | not made |
// | message.cpp | slots | the history's records | none |
// | message.cpp | slots_room | places allocated for records | 0 |
// | message.cpp | history_size | places in use (sys_err_message_max) | 0 |
// | message.cpp | history_held | records held (sys_err_message_number) | 0 |
// | message.cpp | serial_counter | serial of the last record | 0 |
// | shell.cpp | timed_out | the alarm flag of the timed shell command | clear |
// | env.cpp | env_entries()::entries | the "NAME=value" texts given to putenv | kept: the process environment still points into them |
// clang-format on
#pragma once

// Puts every item of the table back as at load (the kept ones excepted).
void sys_state_reset();

// 1 when every item of the file (of every file, for null; the kept ones
// is not looked at) is as at load, else 0; for tests.
int sys_state_is_initial(const char *file);
