// The module-wide state of this layer: every item of the list in
// docdesc_state.h, dirtied through the layer's own functions, is back as at
// load after the layer's resets (the store below is left as it is).
#include "workbench/docdesc_state.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/message.h"
#include "base/vlist.h"
#include "store/conf.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/storage.h"
#include "tests/support/state_list.h"
#include "tests/support/temp_dir.h"
#include "tests/support/loopback.h"
#include "workbench/comm.h"
#include "workbench/conf_configuration.h"
#include "workbench/connect.h"
#include "workbench/ctest.h"
#include "workbench/docdesc_free_models_list.h"
#include "workbench/docdesc_jmdlo_list.h"
#include "workbench/docdesc_list.h"
#include "workbench/edb.h"

namespace {

using Case = kxtest::StateCase;

// Both resets of the layer (docdesc_state.h).
void reset() {
  docdesc_state_reset();
  conf_configuration_reset();
}

int list_handle = -1;

// Reads the first element of a list handed over under a handle.
void read_first() {
  int index = 0, len = 8;
  char field[8];
  docdesc_all_id_index_f(&list_handle, &index, &len, field);
}

unsigned long long elements_parsed() {
  docdesc_work work{};
  docdesc_state_work_get(&work);
  return work.elements;
}

int free_model_found(int handle) {
  int found = -1;
  docdesc_free_models_list_find_f(&handle, &found);
  return found;
}

// A module start in a directory of its own (data, bin, exchange), the
// search path put back at the end.
class StartDir {
 public:
  StartDir() : dir_(tmp_.path()) {
    for (const char *d : {"data", "bin", "exchange"}) tmp_.mkdir(d);
    path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
  }
  ~StartDir() { path_back(); }
  StartDir(const StartDir &) = delete;
  StartDir &operator=(const StartDir &) = delete;

  // Starts the module with a log file of its own; a model file waits in the
  // exchange directory.
  int start() {
    std::ofstream(dir_ + "/exchange/a.model") << "x";
    cst_conf_datadir_opt_set((dir_ + "/data").c_str());
    cst_conf_bindir_opt_set((dir_ + "/bin").c_str());
    cst_conf_edbexmap_opt_set((dir_ + "/exchange").c_str());
    cst_conf_edbrcfdef_opt_set((dir_ + "/rc.obj").c_str());
    cst_conf_logfile_opt_set((dir_ + "/log").c_str());
    cst_conf_models_rm_opt_set("1");
    cst_conf_setupstatus_opt_set(0);
    return conf_configuration_setup();
  }
  void path_back() const { setenv("PATH", path_.c_str(), 1); }
  bool model_left() const { return access((dir_ + "/exchange/a.model").c_str(), F_OK) == 0; }
  int bin_on_path() const {
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    std::string bin = dir_ + "/bin";
    int n = 0;
    for (size_t at = path.find(bin); at != std::string::npos; at = path.find(bin, at + 1)) ++n;
    return n;
  }

 private:
  kxtest::TempDir tmp_;
  std::string dir_, path_;
};

StartDir *start_dir = nullptr;

// A peer that takes connections on loopback (the kernel completes them
// without an accept), named to the catiacomm connect method.
class Listener {
 public:
  Listener() {
    int port = 0;
    fd_ = kxtest::loopback_socket(&port, 4);
    setenv("KX_STATE_COMM", ("127.0.0.1 " + std::to_string(port)).c_str(), 1);
  }
  ~Listener() {
    close(fd_);
    unsetenv("KX_STATE_COMM");
  }
  Listener(const Listener &) = delete;
  Listener &operator=(const Listener &) = delete;

 private:
  int fd_ = -1;
};

// Frame steps that only count; the entry point called is the creation that
// fails at once on an empty name (copy, close, swap back, raise CATIA), with
// window management off.
int frame_steps_taken = 0;
void frame_steps_counted() {
  static const edb_frame_steps steps = {
      [] { ++frame_steps_taken; },
      [] { ++frame_steps_taken; },
      [] { return ++frame_steps_taken; },
      [] { ++frame_steps_taken; },
      [](int) { return ++frame_steps_taken; },
      [](int) { return ++frame_steps_taken; },
  };
  edb_frame_steps_set(&steps);
}
void create_nothing() {
  int len = 4, zero = 0;
  char name[4] = {' ', ' ', ' ', ' '}, com[10];
  std::fill_n(com, 10, ' ');
  int debug = cst_conf_debug_opt();
  cst_conf_debug_opt_set(-1);
  EXPECT_EQ(edb_cre_doc_f(&len, name, name, &zero, &zero, &zero, &len, name, &len, com), 11);
  cst_conf_debug_opt_set(debug);
}

void open_session() {
  cst_conf_edbconnect_opt_set("catiacomm KX_STATE_COMM");
  EXPECT_EQ(commInit(), 1);
}

const std::vector<Case> &cases() {
  static const std::vector<Case> all = {
      {"docdesc_state.cpp", "work", read_first,
       [] {
         docdesc_work work{1, 1, 1};
         docdesc_state_work_get(&work);
         EXPECT_EQ(work.elements + work.objects + work.lookups, 0u);
       }},
      {"docdesc_state.cpp", "lists", read_first,
       [] {  // the list is parsed anew, not read from a kept place
         read_first();
         EXPECT_GT(elements_parsed(), 0u);
       }},
      {"docdesc_jmdlo_list.cpp", "state",
       [] {
         char root[CST_ID_BUFLEN];
         cst_document_create(root);
         cst_storage_rootdocdesc_set(root);
         docdesc_jmdlo_list_create();
       },
       [] { EXPECT_EQ(docdesc_jmdlo_list(), nullptr); }},
      {"docdesc_free_models_list.cpp", "list", [] { docdesc_free_models_list_add(3, 5); },
       [] { EXPECT_EQ(sys_vlist_len(docdesc_free_models_list()), 0); }},
      {"docdesc_free_models_list.cpp", "handles", [] { docdesc_free_models_list_add(3, 5); },
       [] { EXPECT_EQ(free_model_found(5), 0); }},
      {"session_models.cpp", "ctest",
       [] {
         ctest = {6, 50};
       },
       [] {
         EXPECT_EQ(ctest.trace_unit, 0);
         EXPECT_EQ(ctest.trace_level, 0);
       }},
      {"connect.cpp", "workbench_window", [] { connect_workbench_window_set(7); },
       [] { EXPECT_EQ(connect_workbench_window_get(), 0u); }},
      {"edb.cpp", "steps", frame_steps_counted,
       [] {  // the real steps again: none of them counts
         frame_steps_taken = 0;
         create_nothing();
         EXPECT_EQ(frame_steps_taken, 0);
       }},
      {"comm.cpp", "session", open_session, [] { EXPECT_EQ(comm_session_socket(), 0); }},
      {"conf_configuration.cpp", "path_flag", [] { start_dir->start(); },
       [] {  // the path is extended again
         start_dir->path_back();
         start_dir->start();
         EXPECT_EQ(start_dir->bin_on_path(), 1);
       }},
      {"conf_configuration.cpp", "first_start_flag", [] { start_dir->start(); },
       [] {  // the model files are removed again
         EXPECT_EQ(start_dir->start(), CONF_SETUP_DONE);
         EXPECT_FALSE(start_dir->model_left());
       }},
      {"conf_configuration.cpp", "log_stream", [] { start_dir->start(); },
       [] { EXPECT_EQ(sys_err_logfile(), nullptr); }},
      // The file the start-up opened is closed by the reset; a later start
      // that puts another stream in force closes nothing more.
      {"conf_configuration.cpp", "log_owned", [] { start_dir->start(); },
       [] {
         cst_conf_logfile_opt_set("stderr");
         EXPECT_EQ(conf_configuration_setup(), CONF_SETUP_DONE);
         EXPECT_EQ(sys_err_logfile(), stderr);
       }},
  };
  return all;
}

TEST(DocdescState, EveryListedItemHasItsCase) {
  kxtest::expect_case_per_item(KX_SOURCE_DIR "/workbench/docdesc_state.h", cases());
}

TEST(DocdescState, ResetBringsEachItemBack) {
  StartDir dir;
  start_dir = &dir;
  Listener peer;
  list_handle = dyn_databl_register(0, "{a} {b} {c}");
  kxtest::expect_reset_brings_back(cases(), {reset});
  start_dir = nullptr;
}

}  // namespace
