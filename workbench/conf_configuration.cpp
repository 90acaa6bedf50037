/*
 * Finishes module start-up in stages guarded by two module-level flags: a one-time extension of
 * the search path, a reread of the general and personal option files with a fresh log stream (on
 * the first call or while option setupstatus is non-zero), and a one-time removal of leftover
 * model files by the first call that gets past every failure. The log stream and its ownership
 * persist between calls so the next switch can close a file opened here.
 */
#include "workbench/conf_configuration.h"

#include <cstdio>
#include <string>

#include "base/env.h"
#include "base/file.h"
#include "base/message.h"
#include "store/catu.h"
#include "store/conf.h"

namespace {

// Both 1 at load; cleared once and never set again by the module.
int path_flag = 1;
int first_start_flag = 1;
// The log stream the start-up handed to the message layer, and whether it
// is a file the start-up opened (and so must close).
FILE *log_stream = nullptr;
bool log_owned = false;

// Debug output starts above level 45; a level of exactly 45 stays silent.
bool debug_on() {
  return cst_conf_debug_opt() > 45;
}

// Issues the Error message for a status and returns the status, so callers end the start-up in one
// expression; unknown statuses get the generic text.
int failure(int status) {
  switch (status) {
    case CONF_SETUP_GENERAL_FILE:
      sys_err_message(SYS_ERR_ERROR, "general env setting file corrupt");
      break;
    case CONF_SETUP_PERSONAL_FILE:
      sys_err_message(SYS_ERR_ERROR, "personal env setting file corrupt");
      break;
    case CONF_SETUP_LOGFILE:
      sys_err_message(SYS_ERR_ERROR, "failed to open logfile %s", cst_conf_logfile_opt());
      break;
    default:
      sys_err_message(SYS_ERR_ERROR, "configuration process failed.");
      break;
  }
  return status;
}

// Puts `stream` in force; a file opened by an earlier start-up is closed
// after the message layer has let go of it.
void log_stream_set(FILE *stream, bool owned) {
  // Only a file this module opened is ever closed; stdout and stderr are not.
  FILE *old = log_owned ? log_stream : nullptr;
  log_stream = stream;
  log_owned = owned;
  sys_err_logfile_set(stream);
  // Closing comes after the message layer has switched streams, and is skipped when the same
  // stream is passed again, which would otherwise close the stream in force.
  if (old && old != stream) std::fclose(old);
}

void extend_path() {
  const char *dirs[2] = {cst_conf_bindir_opt(), cst_conf_datadir_opt()};
  for (const char *dir : dirs) {
    std::string d = dir ? dir : "";
    sys_envpath_append(d.c_str());
    if (debug_on()) {
      sys_err_log(SYS_ERR_DEBUG, "vPathAdd %s\n", d.c_str());
      sys_err_log(SYS_ERR_DEBUG, "PATH %s\n", sys_envpath_get());
    }
  }
}

}  // namespace

int conf_configuration_setup() {
  // path_flag is cleared inside, so after the first call only a non-zero setupstatus brings the
  // files and the log back.
  if (path_flag || cst_conf_setupstatus_opt() != 0) {
    if (path_flag) {
      extend_path();
      // Cleared before the later steps can fail, so a retry never extends the path twice.
      path_flag = 0;
    }

    std::string general = std::string(cst_conf_datadir_opt() ? cst_conf_datadir_opt() : "") + "/" +
                          (cst_conf_edbappdef_opt() ? cst_conf_edbappdef_opt() : "");
    // A missing general file is only informational; an existing one that fails to load ends the
    // start-up.
    if (sys_file_exists(general.c_str()) == 1) {
      if (!cst_conf_table_from_envfile_set(general.c_str())) {
        return failure(CONF_SETUP_GENERAL_FILE);
      }
    } else {
      sys_err_message(SYS_ERR_INFO, "no standard config file found (%s)\n", general.c_str());
    }

    std::string personal = cst_conf_edbrcfdef_opt() ? cst_conf_edbrcfdef_opt() : "";
    if (sys_file_exists(personal.c_str()) == 1) {
      if (!cst_conf_table_from_envfile_set(personal.c_str())) {
        return failure(CONF_SETUP_PERSONAL_FILE);
      }
    } else if (debug_on()) {
      sys_err_log(SYS_ERR_DEBUG, "resource not found (%s)\n", personal.c_str());
    }

    std::string logfile = cst_conf_logfile_opt() ? cst_conf_logfile_opt() : "";
    if (logfile.empty()) {
      log_stream_set(nullptr, false);
    } else if (logfile == "stdout") {
      log_stream_set(stdout, false);
    } else if (logfile == "stderr") {
      log_stream_set(stderr, false);
    } else {
      FILE *f = std::fopen(logfile.c_str(), "w");
      if (!f) {
        // The log is switched off first, so an earlier file is closed and none stays in force.
        log_stream_set(nullptr, false);
        return failure(CONF_SETUP_LOGFILE);
      }
      log_stream_set(f, true);
    }
    if (debug_on()) cst_conf_table_debug();
  }

  // Reached only when no step above failed; a failing call leaves the flag set, so model removal
  // waits for the next call that gets this far.
  if (first_start_flag) {
    if (cst_conf_models_rm_opt() != 0) {
      catu_files_remove_by_apdx("model", cst_conf_edbexmap_opt());
    }
    first_start_flag = 0;
  }
  return CONF_SETUP_DONE;
}

void conf_configuration_setup_f(int *status) {
  int s = conf_configuration_setup();
  if (status) *status = s;
}

bool conf_configuration_sqel1_mode() {
  const char *name = cst_conf_module_name_opt();
  // Exact, case-sensitive match; an unset module name is not the mode.
  return name && std::string(name) == "S_QEL1";
}

void conf_configuration_reset() {
  path_flag = 1;
  first_start_flag = 1;
  log_stream_set(nullptr, false);
}
