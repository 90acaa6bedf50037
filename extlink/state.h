// Module-wide state of the link layer: everything of it that outlives a
// call. The message address is set by each exchange before use; the module
// image is written by CATIA (the binder slot) when it loads the module.
//
// clang-format off
// | file | variable | what it holds | at load, and after extlink_state_reset |
// |---|---|---|---|
// | cxt_message.cpp | app_name | the application name of the message address | zero bytes |
// | cxt_message.cpp | module_name | the module name of the message address | zero bytes |
// | cxt_connect.cpp | objset_wait | the waits of cxt_catia_app_wait_objset in seconds | 20 |
// | module_image.cpp | cathead | the header, binder block and routine table; CATIA fills the block's binder slot | no binder |
// clang-format on
#pragma once

// Puts every item of the table back as at load.
void extlink_state_reset();
// 1 when every item of the file (of every file, for null) is as at load.
int extlink_state_is_initial(const char *file);
