// Module-wide state of this layer, each loaded module holding its own; the
// test that loads two modules into one process checks each item for that
// separation.
//
// The table is the list of record (rows as in base/state.h, checked the
// same way by build_state_lists and the layer's state test).
// docdesc_state_reset puts back every item but those of the start-up, which
// have their own reset, conf_configuration_reset (conf_configuration.h),
// since clearing them changes the message layer's log stream; tests run both.
//
// clang-format off
// | file | variable | what it holds | at load, and after docdesc_state_reset |
// |---|---|---|---|
// | docdesc_state.cpp | work | list elements parsed, store objects visited, index lookups of the reply merge | zero |
// | docdesc_state.cpp | lists | the lists the dialog routines are reading element by element through their handles | none |
// | docdesc_jmdlo_list.cpp | state | the loaded-model list and its indexes | none |
// | docdesc_free_models_list.cpp | list | the free-models list | none |
// | docdesc_free_models_list.cpp | handles | the handles the free-models list holds | none |
// | session_models.cpp | ctest | the dialog trace record (ctest.h) | zero: unit 0, level 0 |
// | connect.cpp | workbench_window | the workbench window id | 0 |
// | comm_reread.cpp | g_prepare | the reread preparation under way, so the nested calls share it | call-scoped: none between calls |
// | docdesc_path.cpp | g_sons | the relations filed by nha_id while a command asks for many relations' sons | call-scoped: none between calls |
// | docdesc_comobj_read.cpp | g_build | the tree build under way, so the nested calls share its model lists | call-scoped: none between calls |
// | comm.cpp | session | the socket of the workbench session | none: an open one is closed |
// | edb.cpp | steps | the frame steps the entry points take (a test's recorders) | the real ones |
// | conf_configuration.cpp | path_flag | the search path is still to be extended | set (conf_configuration_reset) |
// | conf_configuration.cpp | first_start_flag | the model files are still to be removed | set (conf_configuration_reset) |
// | conf_configuration.cpp | log_stream | the log stream the start-up handed to the message layer | none, the message layer told (conf_configuration_reset) |
// | conf_configuration.cpp | log_owned | whether that stream is a file the start-up opened | no: the file is closed (conf_configuration_reset) |
// clang-format on
#pragma once

// Work done by the tree walks and list readers since the last reset: list
// elements parsed and store objects (Documents, relations, components)
// visited. Tests compare these between trees of n and 4n Documents.
struct docdesc_work {
  unsigned long long elements;
  unsigned long long objects;
  unsigned long long lookups;  // index lookups of the reply merge
};
void docdesc_state_work_get(docdesc_work *work);

// Forgets the lists being read, frees the loaded-model and free-models
// lists, sets the work counts to 0 and the trace record to zero,
// forgets the workbench window, closes an open workbench session and puts
// the entry points' real frame steps back.
void docdesc_state_reset();
