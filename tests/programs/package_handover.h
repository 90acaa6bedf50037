// Test support: the workbench driving CATIA through the package module, all
// as processes of their own: the stand-in CATIA session with the link
// module and the package module, and the stand-in workbench, which starts
// the connector with the command word and its own port.
#pragma once

#include <poll.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/objset.h"
#include "base/objset_file.h"
#include "tests/programs/catia_session.h"
#include "tests/support/objset_content.h"
#include "tests/support/peer_process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace kxtest {

class PackageHandOver {
 public:
  // The package module's configuration comes from the environment the
  // session inherits; a general option file when given.
  explicit PackageHandOver(const std::vector<std::string> &session_options = {},
                           const char *debug = "0") {
    std::filesystem::create_directories(exchange());
    env_.push_back(std::make_unique<ScopedEnv>("KALVEX_SCRIPTDIR", dir_.path().c_str()));
    env_.push_back(
        std::make_unique<ScopedEnv>("KALVEX_RCFILE", (dir_.path() + "/no-personal.obj").c_str()));
    env_.push_back(std::make_unique<ScopedEnv>("KALVEX_EXCHANGEMAP", exchange().c_str()));
    env_.push_back(
        std::make_unique<ScopedEnv>("KALVEX_DMPF", (dir_.path() + "/user.kalvex").c_str()));
    env_.push_back(std::make_unique<ScopedEnv>("KALVEX_DEBUG", debug));
    std::vector<std::string> args = session_options;
    args.insert(args.end(), {"EXTLKMOD=" KX_EXTLINK_MODULE, "WBDRIVE=" KX_WBDRIVE_MODULE});
    session_ = std::make_unique<CatiaSessionProcess>(args);
    connector_ = std::make_unique<ConnectorEnv>(*session_);
  }

  CatiaSessionProcess &session() { return *session_; }
  PeerProcess &workbench() { return peer_; }
  std::string data_dir() const { return dir_.path(); }
  std::string exchange() const { return dir_.path() + "/exchange"; }

  // The workbench starts the connector with the word; its script serves the
  // package module's connection.
  bool start(const std::string &word, const std::string &script) {
    return peer_.start({script}, {KX_EXTCONNECT, word}) != 0;
  }
  // Waits until the session ran the function ("WBDRIVE.CASREA ran") the
  // number of times.
  bool ran(const std::string &function, int times = 1, int seconds = 30) {
    const std::string line = "catiasession: " + function;
    return eventually(
        [&] {
          const std::string out = session_->out();
          int seen = 0;
          for (size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1))
            ++seen;
          return seen >= times;
        },
        seconds);
  }
  // The session's answer to a command within the time, "" when it gives
  // none (it is busy elsewhere).
  std::string ask_within(const std::string &line, int ms) const {
    int fd = catstand_wire::connect_to(session_->control().c_str());
    if (fd < 0) return "";
    std::string answer;
    pollfd p{fd, POLLIN, 0};
    if (catstand_wire::send_line(fd, line) && poll(&p, 1, ms) == 1)
      catstand_wire::read_line(fd, &answer);
    close(fd);
    return answer;
  }
  // The session as the workbench module left it: "MODULEID" "GIIMOD01" and
  // the store image in "STORDLEN" and "EDMSTORA".
  void store_left_by_wbsync(const std::string &image) {
    const int length = static_cast<int>(image.size());
    const std::string length_bytes(reinterpret_cast<const char *>(&length), sizeof length);
    for (const auto &[name, bytes] : {std::pair<std::string, std::string>{"MODULEID", "GIIMOD01"},
                                      {"STORDLEN", length_bytes},
                                      {"EDMSTORA", image}})
      session_->ask("areaset " + catstand_wire::hex(name) + " " + catstand_wire::hex(bytes));
  }
  // Whether the session has a model loaded under the handle, and lit.
  bool loaded(int handle) const { return state(handle, 0); }
  bool lit(int handle) const { return state(handle, 1); }

  // The numbers gueror was called with, in order.
  std::vector<std::string> gueror() const {
    std::vector<std::string> out;
    std::string said = session_->ask("log GUEROR");
    size_t at = said.find('\n');
    while (at != std::string::npos) {
      size_t next = said.find('\n', at + 1);
      out.push_back(said.substr(at + 1, next == std::string::npos ? next : next - at - 1));
      at = next;
    }
    return out;
  }

 private:
  // "modelstate LOADED LIT": the word'th of the two.
  bool state(int handle, int word) const {
    const std::string said = session_->ask("modelstate " + std::to_string(handle));
    return said.size() == 14 && said[11 + 2 * word] == '1';
  }

  TempDir dir_;
  std::vector<std::unique_ptr<ScopedEnv>> env_;
  std::unique_ptr<CatiaSessionProcess> session_;
  std::unique_ptr<ConnectorEnv> connector_;
  PeerProcess peer_;
};

// An object-set text file as what it holds; empty when unreadable.
inline Content file_content(const std::string &path) {
  sys_objset *set = sys_objset_create();
  Content out;
  if (sys_objset_file_read1(set, path.c_str()) == 1) out = content(set);
  sys_objset_rm(&set);
  return out;
}

}  // namespace kxtest
