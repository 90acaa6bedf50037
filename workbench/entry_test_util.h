// Test support for the workbench entry points: the stand-in workbench as a
// process of its own, found through the connect method "catiacomm"; the
// stand-in CATIA host; an exchange directory of the test's own; and a
// recorder of the frame steps each entry point takes.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/objset.h"
#include "base/objset_file.h"
#include "store/conf.h"
#include "store/storage.h"
#include "tests/support/files.h"
#include "tests/support/objset_content.h"
#include "tests/support/loopback.h"
#include "tests/support/standin_workbench.h"
#include "workbench/catia_test_util.h"
#include "workbench/comm.h"
#include "workbench/edb.h"

namespace kxentry {

// The frame steps taken, as words: "copy", "open", "catia-down", "wb-up",
// "close", "swap", "catia-up". The store and session steps are done for
// real; the window moves only recorded (no X server here).
inline std::string &frame_trace() {
  static std::string trace;
  return trace;
}
inline void note(const char *step) {
  std::string &t = frame_trace();
  t += (t.empty() ? "" : " ") + std::string(step);
}
inline void record_frame() {
  static const edb_frame_steps steps = {
      [] {
        note("copy");
        cst_storage_backup();
      },
      [] {
        note("swap");
        cst_storage_reset();
      },
      [] {
        note("open");
        return commInit();
      },
      [] {
        note("close");
        commEnd();
      },
      [](int raise) {
        note(raise ? "catia-up" : "catia-down");
        return 1;
      },
      [](int raise) {
        note(raise ? "wb-up" : "wb-down");
        return 1;
      },
  };
  frame_trace().clear();
  edb_frame_steps_set(&steps);
}
// What was recorded since the last take.
inline std::string take_frame() {
  std::string t = frame_trace();
  frame_trace().clear();
  return t;
}

// The whole store as object-set text, to compare before and after.
inline std::string store_text() {
  FILE *f = std::tmpfile();
  sys_objset_file_write1_stream(cst_storage(), f);
  std::string out = kxtest::read_stream(f);
  std::fclose(f);
  return out;
}

class EntrySession : public kxcatia::Session {
 protected:
  void SetUp() override {
    kxcatia::Session::SetUp();
    ASSERT_NE(wb_.start(), 0) << "the stand-in workbench did not come up";
    // The exchange directory sits one level down, so a name that climbs out
    // of it lands where the test can look.
    exchange_ = wb_.path("exchange");
    mkdir(exchange_.c_str(), 0755);
    cst_conf_edbexmap_opt_set(exchange_.c_str());
    std::string comm = wb_.read("catiacomm");
    comm.pop_back();
    setenv("CATIACOMM", comm.c_str(), 1);
    cst_conf_edbconnect_opt_set("catiacomm");
    record_frame();
  }
  void TearDown() override {
    edb_frame_steps_set(nullptr);
    unsetenv("CATIACOMM");
    if (listener_ >= 0) close(listener_);
    kxcatia::Session::TearDown();
  }

  // The next request of the verb is answered with the code and, for 100 to
  // 103, the set given as object-set text.
  void reply(const std::string &verb, int code, const std::string &set = "@ROOT\n") {
    wb_.write(verb + ".set", set);
    wb_.write(verb + ".reply", "code " + std::to_string(code) + "\nset " + verb + ".set\n");
  }
  // The n-th request the workbench received; empty when none came.
  kxtest::Content request(int n) {
    std::string name = "request-" + std::to_string(n) + ".obj";
    if (wb_.await(name).empty()) return {};
    sys_objset *set = sys_objset_create();
    sys_objset_file_read1(set, wb_.path(name).c_str());
    kxtest::Content c = kxtest::content(set);
    sys_objset_rm(&set);
    return c;
  }
  // Why the workbench refused the n-th request; "" when it did not.
  std::string refused(int n) { return wb_.read("request-" + std::to_string(n) + ".bad"); }
  // Whether a connection numbered n reached the workbench at all.
  bool received(int n) {
    return access(wb_.path("request-" + std::to_string(n) + ".obj").c_str(), F_OK) == 0;
  }

  // From now on no workbench listens: a port bound but not listening.
  void unreachable() {
    int port = 0;
    listener_ = kxtest::loopback_socket(&port);
    setenv("CATIACOMM", ("127.0.0.1 " + std::to_string(port)).c_str(), 1);
  }

  std::string in_exchange(const std::string &name) const { return exchange_ + "/" + name; }
  bool exists(const std::string &path) const { return access(path.c_str(), F_OK) == 0; }

  kxtest::StandinWorkbench wb_;
  std::string exchange_;
  int listener_ = -1;
};

}  // namespace kxentry
