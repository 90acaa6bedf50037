#include "smallmods/catia_eval.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/message.h"
#include "base/shell.h"
#include "store/catu_system.h"
#include "store/conf.h"

namespace {

// The script the older release ran without a program. This build's store
// gives option "appdefault" the general option file's name, which the
// older modules did not read: that default stands for the older one.
std::string appdefault_script() {
  const char *value = cst_conf_edbappdef_opt();
  const std::string name = value ? value : "";
  if (name == "appdefault.obj" && !std::getenv("KALVEX_APPDEF")) return "appdefault.sh";
  return name;
}

}  // namespace

int CATIA_eval(int *count, char ***lines, const char *program, const char *command, int n, ...) {
  std::string joined;
  va_list ap;
  va_start(ap, n);
  for (int i = 0; i < n; ++i) {
    const char *arg = va_arg(ap, const char *);
    if (i > 0) joined += ' ';
    joined += arg ? arg : "";
  }
  va_end(ap);
  // One word the shell takes literally: a "$(...)", "`" or "$NAME" in an
  // argument stays text.
  const std::string quoted = sys_shell_quote(joined.c_str());
  const std::string verb = command ? command : "";
  std::string line;
  if (program) {
    line = std::string(program) + " " + verb + " " + quoted;
  } else {
    // The script's path comes from options (environment, option files):
    // one word, so a blank or a ";" in the data directory runs nothing.
    const char *datadir = cst_conf_datadir_opt();
    const std::string script = std::string(datadir ? datadir : "") + "/" + appdefault_script();
    line = std::string(sys_shell_quote(script.c_str())) + " " + verb + " " + quoted;
  }
  if (cst_conf_debug_opt() > 45) sys_err_message(SYS_ERR_DEBUG, "Command: %s", line.c_str());

  catu_no_abnormal_end();
  int got = 0;
  char **out = nullptr;
  const int status = sys_system_eval(line.c_str(), &got, &out);
  if (count && lines) {
    *count = got;
    *lines = out;
  } else {
    sys_system_eval_free(got, out);
    if (count) *count = 0;
    if (lines) *lines = nullptr;
  }
  return status >= 0 ? 1 : 0;
}
