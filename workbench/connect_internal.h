// The connect methods one by one, for this folder and its tests; each 1 on
// success, 0 on failure. Those given the split option get the method word
// as argv[0].
#pragma once

namespace connect_internal {

int connect_app_xtitle(int argc, char **argv);
int connect_app_agent();
int connect_app_catiacomm(int argc, char **argv);
int connect_app_file();
int connect_app_vyx();
// The workbench window id back to 0.
void reset();

}  // namespace connect_internal
