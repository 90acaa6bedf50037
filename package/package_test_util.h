// Test support of the package layer: the stand-in CATIA session with an
// exchange directory, the hand-over the link module leaves in the areas,
// and the stand-in workbench answering the module as a scripted peer.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/objset.h"
#include "base/objset_file.h"
#include "dialogs/module/dialog_state.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_session_fixture.h"
#include "store/conf.h"
#include "tests/support/objset_content.h"
#include "tests/support/peer_process.h"
#include "tests/support/temp_dir.h"
#include "workbench/ctest.h"

namespace kxpackage {

// The port as the link module writes it: a native signed integer.
inline std::string port_bytes(int port) {
  return std::string(reinterpret_cast<const char *>(&port), sizeof port);
}

inline std::string host_field(const std::string &host) {
  std::string f = host.substr(0, 80);
  return f + std::string(80 - f.size(), ' ');
}

// A loopback port nobody listens on (taken and let go again).
inline int closed_port() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
  getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

// An object-set text file as what it holds; empty when unreadable.
inline kxtest::Content file_content(const std::string &path) {
  sys_objset *set = sys_objset_create();
  kxtest::Content out;
  if (sys_objset_file_read1(set, path.c_str()) == 1) out = kxtest::content(set);
  sys_objset_rm(&set);
  return out;
}

class PackageTest : public kxtest::CatiaSession {
 protected:
  void SetUp() override {
    CatiaSession::SetUp();
    exchange_ = dir_.path() + "/exchange";
    std::filesystem::create_directories(exchange_);
    cst_conf_edbexmap_opt_set(exchange_.c_str());
    ctest.trace_unit = 6;
  }

  // The link module's hand-over: host and port in the two areas.
  void hand_over(int port, const std::string &host = "127.0.0.1") {
    catstand_area_set("EDMPORT ", port_bytes(port));
    catstand_area_set("EDMHOST ", host_field(host));
  }
  bool areas_gone() const {
    return !catstand_area("EDMPORT ", nullptr) && !catstand_area("EDMHOST ", nullptr);
  }
  // The peer runs the scripts, one per connection, and is handed over.
  void serve(const std::vector<std::string> &scripts) {
    const int port = peer_.start(scripts);
    ASSERT_NE(port, 0);
    hand_over(port);
  }
  // The numbers gueror was called with, 0 included.
  static std::vector<int> gueror_calls() {
    std::vector<int> out;
    for (const catstand_call &c : catstand_calls())
      if (c.routine == "GUEROR") out.push_back(std::stoi(c.args));
    return out;
  }

  kxtest::TempDir dir_;
  std::string exchange_;
  kxtest::PeerProcess peer_;
};

// The handshake as the workbench reads it, with the exchange directory and
// CATIA's memory figures at 0.
inline kxtest::Content handshake(const std::string &exchange) {
  return {{"ROOT",
           {{"EXMAP", exchange},
            {"V_CODE", "105"},
            {"SESSION_MANAGER_KBYTES", "0"},
            {"MAX_ACTIVE_INDEX", "0"},
            {"MAX_ACTIVE_DATA", "0"},
            {"GLOBAL_EXTENDED_DATA", "0"},
            {"TOTAL_OVERLAY_INDEX", "0"}}},
          {"COMMAND", {{"QELVERSION", "93"}}}};
}

}  // namespace kxpackage
