// Fuzz target for the connect methods' readers of outside text: the
// connection file (method "file") and the variable of method "catiacomm".
// The input is the file; its first line (up to a line feed or NUL) is the
// variable's value. No input may crash or overrun; a method that succeeds
// leaves both host and port set.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/message.h"
#include "store/conf.h"
#include "store/state.h"
#include "workbench/connect.h"

// The methods print their complaints on standard output.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  cst_state_reset();
  sys_err_message_output_set(0);
  sys_err_logfile_set(nullptr);
  std::string input(reinterpret_cast<const char *>(data), size);

  int fd = memfd_create("qellis", 0);
  if (fd < 0) return 0;
  if (size && write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return 0;
  }
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  cst_conf_edbconnfile_opt_set(path.c_str());
  cst_conf_edbconnect_opt_set("file");
  if (connect_params_setup() == 1 && (!cst_conf_edbapphost_opt() || !cst_conf_edbappport_opt()))
    __builtin_trap();
  close(fd);

  cst_state_reset();
  sys_err_message_output_set(0);
  std::string line = input.substr(0, input.find_first_of(std::string("\n\0", 2)));
  setenv("KX_FUZZ_CATIACOMM", line.c_str(), 1);
  cst_conf_edbconnect_opt_set("catiacomm KX_FUZZ_CATIACOMM");
  if (connect_params_setup() == 1 && (!cst_conf_edbapphost_opt() || !cst_conf_edbappport_opt()))
    __builtin_trap();
  unsetenv("KX_FUZZ_CATIACOMM");
  cst_state_reset();
  return 0;
}
