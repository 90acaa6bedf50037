// Test support: the stand-in CATIA session as a process of its own
// (catiasession) with the link module to load, and the connector run
// against it as the workbench runs it.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "standins/catia/catstand_wire.h"
#include "tests/programs/program_run.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace kxtest {

class CatiaSessionProcess {
 public:
  // The session with the modules ("NAME=FILE") and options of catiasession.
  explicit CatiaSessionProcess(const std::vector<std::string> &more) {
    std::vector<std::string> args{KX_CATIASESSION, "--control", control(), "--out",
                                  dir_.path("out")};
    args.insert(args.end(), more.begin(), more.end());
    session_ = std::make_unique<Background>(args);
    ready_ = eventually([this] { return ask("requests").rfind("requests ", 0) == 0; }, 20);
  }
  ~CatiaSessionProcess() {
    ask("quit");
    session_.reset();
  }

  bool ready() const { return ready_; }
  std::string control() const { return dir_.path("ctl"); }
  // What the session printed (the modules' banners and traces).
  std::string out() const { return dir_.read("out"); }

  // One command on the control socket; its answer lines ("" when the
  // session does not answer).
  std::string ask(const std::string &line) const {
    int fd = catstand_wire::connect_to(control().c_str());
    if (fd < 0) return "";
    std::string answer, part;
    if (catstand_wire::send_line(fd, line))
      while (catstand_wire::read_line(fd, &part)) answer += (answer.empty() ? "" : "\n") + part;
    close(fd);
    return answer;
  }
  // The area's bytes; "<none>" when the session has none.
  std::string area(const std::string &name) const {
    std::string said = ask("area " + catstand_wire::hex(name)), bytes;
    if (said.rfind("area ", 0) != 0) return "<none>";
    catstand_wire::unhex(said.substr(5), &bytes);
    return bytes;
  }
  // The functions queued with gggg90: "LENGTH FIELD" each.
  std::vector<std::string> queued() const {
    std::vector<std::string> out;
    std::string said = ask("queue");
    size_t at = said.find('\n');
    while (at != std::string::npos) {
      size_t next = said.find('\n', at + 1);
      std::string line =
          said.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
      size_t blank = line.find(' ');
      std::string field;
      catstand_wire::unhex(line.substr(blank + 1), &field);
      out.push_back(line.substr(0, blank) + " " + field);
      at = next;
    }
    return out;
  }
  long calls(const std::string &routine) const {
    std::string said = ask("calls " + routine);
    return said.rfind("calls ", 0) == 0 ? std::stol(said.substr(6)) : -1;
  }

 private:
  TempDir dir_;
  std::unique_ptr<Background> session_;
  bool ready_ = false;
};

// The connector's environment for the session: STEPLIB names the stand-in
// CATSYMB, CATSTAND_SESSION the session's control socket.
struct ConnectorEnv {
  explicit ConnectorEnv(const CatiaSessionProcess &s)
      : steplib("STEPLIB", KX_CATSYMB_DIR),
        session("CATSTAND_SESSION", s.control().c_str()),
        module("KALVEX_EXTLKMOD", nullptr) {}
  ScopedEnv steplib, session, module;
};

inline RunResult run_extconnect(const std::vector<std::string> &args) {
  std::vector<std::string> all{KX_EXTCONNECT};
  all.insert(all.end(), args.begin(), args.end());
  return run_program(all);
}

// The port as the area holds it: a native signed integer.
inline std::string port_bytes(int port) {
  return std::string(reinterpret_cast<const char *>(&port), sizeof port);
}

inline std::string host_field(const std::string &host) {
  std::string f = host.substr(0, 80);
  return f + std::string(80 - f.size(), ' ');
}

}  // namespace kxtest
