#include "workbench/help_show.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/message.h"
#include "base/shell.h"
#include "base/strlist.h"
#include "base/strutil.h"
#include "store/catu_system.h"
#include "store/conf.h"

namespace {

// The command goes in as an argument, so a "%" in the page stays a "%".
int run_in_shell(const char *command) {
  return sys_system("%s", command);
}

bool executable_file(const std::string &path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Whether the shell would find the program: a path as it stands, a bare
// name in a PATH directory (an empty entry is the current one).
bool program_found(const std::string &program) {
  if (program.empty()) return false;
  if (program.find('/') != std::string::npos) return executable_file(program);
  const char *path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  size_t start = 0;
  for (;;) {
    const size_t end = dirs.find(':', start);
    std::string dir =
        dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (dir.empty()) dir = ".";
    if (executable_file(dir + "/" + program)) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

}  // namespace

int help_show_with_runner(const char *page, help_show_runner runner) {
  const char *helper_opt = cst_conf_hlphelper_opt();
  if (!helper_opt || !*helper_opt) return 1;
  std::string helper = helper_opt;
  const char *first_opt = sys_strlist_index(helper.c_str(), 0);
  std::string first = first_opt ? first_opt : "";
  const char *alias_opt = cst_conf_hlpalias_opt();
  std::string alias = alias_opt ? alias_opt : "";
  // Started in the background, a viewer the shell cannot find fails
  // unseen: the user would get nothing and no message.
  // The shell expands a "~" or a variable in the program's name; no
  // command it names is run here.
  const char *as_shell = sys_string_wordexp(first.c_str());
  if (!runner && !program_found(as_shell ? as_shell : "")) {
    sys_err_message(SYS_ERR_ERROR, "help viewer not found: %s", first.c_str());
    return 2;
  }
  catu_no_abnormal_end();

  std::string command = helper + " " + alias;
  if (page && *page) {
    // The "#" inside the quotes: after an empty alias it would begin a
    // word, and so a comment that swallows the page up to a newline in it
    // and runs the rest as a command.
    if (first == "netscape")
      command += sys_shell_quote((std::string("#") + page).c_str());
    else if (first == "xpdf")
      command += std::string(" ") + sys_shell_quote(page);
  }
  command += " &";
  int status = (runner ? runner : run_in_shell)(command.c_str());
  return status < 0 ? 2 : 0;
}

int help_show(const char *page) {
  return help_show_with_runner(page, nullptr);
}

int help_show_f() {
  return help_show(nullptr);
}
