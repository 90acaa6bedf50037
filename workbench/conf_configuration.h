// Module start-up: completing the configuration store that defaults and the
// environment built, once the module is loaded.
//
// The first call extends the search path by the module's bin and data
// directories (once per process, whatever follows), and the first call that
// gets through the option files and the log file removes the model files
// left in the exchange directory (when "remove-models" is not 0). A later
// call with option "setupstatus" 0 does nothing more; with "setupstatus"
// non-zero it reads both option files again over the store and opens the
// log stream anew.
#pragma once

// Results of the start-up.
enum {
  CONF_SETUP_DONE = 0,
  CONF_SETUP_GENERAL_FILE = 1,   // "general env setting file corrupt"
  CONF_SETUP_PERSONAL_FILE = 2,  // "personal env setting file corrupt"
  CONF_SETUP_LOGFILE = 4,        // "failed to open logfile %s"
};

// General option file "%s/%s" (options "datadir", "appdefault"), then the
// personal one (option "rhvcatiarc"); then the log stream from option
// "logfile": "" none, "stdout", "stderr" (exactly, case-sensitive), or a
// path opened for writing and emptied. A log file this start-up opened
// earlier is closed once its successor is in force. A failure issues its
// Error message and ends the start-up with its status, the later steps not
// done.
int conf_configuration_setup();
// The dialog twin: the status into *status.
void conf_configuration_setup_f(int *status);

// The "S_QEL1" file mode: option "module-name" is exactly "S_QEL1". The
// assembly update then writes its object set into files for the workbench
// instead of connecting, and the tree keeps its S_QEL change marks.
bool conf_configuration_sqel1_mode();

// For tests: both start flags set again as at load, and no log stream (a
// file the start-up opened is closed, the message layer is told).
void conf_configuration_reset();
