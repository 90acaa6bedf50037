// Test support: the stand-in workbench (wbpeer --workbench) as a child
// process with a private directory for its fixtures and what it records.
#pragma once

#include <signal.h>
#include <sys/prctl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace kxtest {

class StandinWorkbench : public ChildProcess {
 public:
  // Starts it (with wbpeer's options given, such as "--window KEY"); its
  // port, 0 when it did not come up within 10 seconds.
  int start(const std::vector<std::string> &options = {}) {
    std::vector<std::string> args{KX_WBPEER, "--port-file", path("port")};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"--workbench", dir()});
    // A test that crashes must not leave the workbench holding its output
    // pipe open (ctest would wait for it until its time-out).
    spawn(args, [] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    std::string port = await("port");
    if (await("qellis.inf").empty()) return 0;
    return port.empty() ? 0 : std::atoi(port.c_str());
  }
};

}  // namespace kxtest
