// Inside the system library: each file that owns items of state.h puts them
// back as at load (reset) and tells whether they are so (is_initial), beside
// the state itself. state.cpp calls them all.
#pragma once

void sys_tmpstr_state_reset();
bool sys_tmpstr_state_is_initial();
void sys_htab_state_reset();
bool sys_htab_state_is_initial();
void sys_obj_state_reset();
bool sys_obj_state_is_initial();
void sys_objset_walk_index_state_reset();
bool sys_objset_walk_index_state_is_initial();
void sys_lineread_state_reset();
bool sys_lineread_state_is_initial();
void sys_message_state_reset();
bool sys_message_state_is_initial();
void sys_shell_state_reset();
bool sys_shell_state_is_initial();
