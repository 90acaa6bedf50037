// Inside the store layer: each file that owns items of state.h puts them
// back as at load (reset) and tells whether they are so (is_initial), beside
// the state itself. state.cpp calls them all.
#pragma once

void cst_conf_state_reset();
bool cst_conf_state_is_initial();
void cst_conf_files_state_reset();
bool cst_conf_files_state_is_initial();
void cst_storage_state_reset();
bool cst_storage_state_is_initial();
void cst_docfile_state_reset();
bool cst_docfile_state_is_initial();
void cst_docfile_index_state_reset();
bool cst_docfile_index_state_is_initial();
void cst_storage_search_state_reset();
bool cst_storage_search_state_is_initial();
void cst_dyn_state_reset();
bool cst_dyn_state_is_initial();
void cst_record_state_reset();
bool cst_record_state_is_initial();
void cst_jobj_state_reset();
bool cst_jobj_state_is_initial();
