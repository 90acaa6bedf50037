// The connect methods that read window titles, and the raising and lowering
// of CATIA's and the workbench's windows, against windows the test maps.
#include "workbench/connect.h"

#include "tests/x11/xserver.h"

#include <sys/stat.h>
#include <unistd.h>

#include "base/message.h"
#include "store/conf.h"
#include "workbench/docdesc_state.h"
#include "tests/support/temp_dir.h"

namespace {

using kxtest::XTest;

// Each test starts and ends with the configuration table and the document-description state reset,
// so options that one test sets, such as the connect option, do not carry into the next.
class ConnectX : public XTest {
 protected:
  void SetUp() override {
    XTest::SetUp();
    if (IsSkipped()) return;
    // Kept as a string so tests can chdir into it and build paths in it, such as the script and
    // its args file.
    dir_ = tmp_.path();
    cst_conf_table_init();
    docdesc_state_reset();
  }
  void TearDown() override {
    cst_conf_table_init();
    docdesc_state_reset();
    XTest::TearDown();
  }
  kxtest::TempDir tmp_;
  std::string dir_;
};

// With the bare xtitle option, the test expects setup to take host and port from the title
// carrying QEL and to remember that title's window; with a word after xtitle, that word is the key
// instead, so "xtitle XYZ" finds host h.
TEST_F(ConnectX, TitleSearch) {
  Window w = window("Workbench (QEL wbhost 4711)", "Wb");
  window("Other (XYZ h 1)", "Wb");
  cst_conf_edbconnect_opt_set("xtitle");
  EXPECT_EQ(connect_params_setup(), 1);
  EXPECT_STREQ(cst_conf_edbapphost_opt(), "wbhost");
  EXPECT_STREQ(cst_conf_edbappport_opt(), "4711");
  EXPECT_EQ(connect_workbench_window_get(), w);

  cst_conf_edbconnect_opt_set("xtitle XYZ");
  EXPECT_EQ(connect_params_setup(), 1);
  EXPECT_STREQ(cst_conf_edbapphost_opt(), "h");

  // A host in a title is text: nothing in it runs.
  window("Evil (EVIL `touch${IFS}M`$(touch${IFS}M);touch${IFS}M 4712)", "Wb");
  // Working from the temporary directory makes any file M a shell might create land there, where
  // access looks for it below.
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  cst_conf_edbconnect_opt_set("xtitle EVIL");
  EXPECT_EQ(connect_params_setup(), 1);
  EXPECT_STREQ(cst_conf_edbapphost_opt(), "`touch${IFS}M`$(touch${IFS}M);touch${IFS}M");
  EXPECT_STREQ(cst_conf_edbappport_opt(), "4712");
  // -1 means M was never created: the backticks, $() and ; went into the host option as text, and
  // no shell ran them.
  EXPECT_EQ(access("M", F_OK), -1);
  // Back to / so the rest of the test does not run from inside the temporary directory.
  ASSERT_EQ(chdir("/"), 0);

  char *host = nullptr;
  int port = 0;
  // A key that no title holds is expected to give 3, to leave host null and to clear the
  // remembered workbench window.
  EXPECT_EQ(connect_app_x("NONE", name_.c_str(), &host, &port), 3);
  EXPECT_EQ(host, nullptr);
  EXPECT_EQ(connect_workbench_window_get(), 0u);
}

// No title matches the key, so setup falls back to the configured script in the data directory and
// reads host and port from what it prints.
TEST_F(ConnectX, ScriptFallbackGetsQuotedWords) {
  // A title that would run a command if a shell ever saw it.
  window("(QEL $(touch M) 1)", "Wb");
  std::string script = dir_ + "/find.sh";
  FILE *f = std::fopen(script.c_str(), "w");
  // The script writes its two arguments to args, one per line, prints a noise line, then prints
  // host and port, each between two copies of the same marker.
  std::fprintf(f,
               "#!/bin/sh\nprintf '%%s\\n' \"$1\" \"$2\" > \"$2/args\"\n"
               "echo 'noise'\necho 'x@VUDODUDURUZ@scripthost@VUDODUDURUZ@'\n"
               "echo '@VUDODUDURUZ@5123@VUDODUDURUZ@'\n");
  std::fclose(f);
  // Made executable so it can be run directly.
  chmod(script.c_str(), 0755);
  cst_conf_datadir_opt_set(dir_.c_str());
  cst_conf_edbconxfile_opt_set("find.sh");
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  cst_conf_edbconnect_opt_set("xtitle {$(touch M)}");
  EXPECT_EQ(connect_params_setup(), 1);
  EXPECT_STREQ(cst_conf_edbapphost_opt(), "scripthost");
  EXPECT_STREQ(cst_conf_edbappport_opt(), "5123");
  // A host found by the script has no window, so the remembered id is 0.
  EXPECT_EQ(connect_workbench_window_get(), 0u);
  std::ifstream args(dir_ + "/args");
  std::string a1, a2;
  std::getline(args, a1);
  std::getline(args, a2);
  // The braces of the option are gone, and the rest reaches the script as one literal word, not
  // expanded.
  EXPECT_EQ(a1, "$(touch M)");
  EXPECT_EQ(a2, dir_);
  EXPECT_EQ(access("M", F_OK), -1);

  // A script that prints one line fails the method.
  f = std::fopen(script.c_str(), "w");
  // Only one marked line means no port, and setup is expected to return 0.
  std::fprintf(f, "#!/bin/sh\necho '@VUDODUDURUZ@h@VUDODUDURUZ@'\n");
  std::fclose(f);
  EXPECT_EQ(connect_params_setup(), 0);
  ASSERT_EQ(chdir("/"), 0);
}

// vyx takes the port from the vyxconnectport option and the host from this machine's name, then
// looks for a window whose title holds VYX; the return value tells only whether that window was
// found.
TEST_F(ConnectX, Vyx) {
  cst_conf_edb_opt_set("vyxconnectport", "12345");
  cst_conf_edbconnect_opt_set("vyx");
  EXPECT_EQ(connect_params_setup(), 0);  // no window: host and port stored all the same
  EXPECT_STREQ(cst_conf_edbappport_opt(), "12345");
  // Zeroed and filled to one byte short, so the name stays NUL-terminated even if gethostname
  // truncates it.
  char name[256] = {};
  gethostname(name, sizeof name - 1);
  EXPECT_STREQ(cst_conf_edbapphost_opt(), name);

  Window w = window("my VYX desk", "Vyx");
  EXPECT_EQ(connect_params_setup(), 1);
  EXPECT_EQ(connect_workbench_window_get(), w);
  // A stale id is not trusted: the window's title is checked again.
  connect_workbench_window_set(w + 1000);
  EXPECT_EQ(connect_params_setup(), 1);
  EXPECT_EQ(connect_workbench_window_get(), w);
  // Once the window is destroyed, setup finds none, returns 0 and clears the id.
  XDestroyWindow(d_, w);
  XSync(d_, False);
  EXPECT_EQ(connect_params_setup(), 0);
  EXPECT_EQ(connect_workbench_window_get(), 0u);
}

// place() counts from the bottom of the root's stack, so 0 is lowest and size()-1 is topmost.
TEST_F(ConnectX, RaiseAndLower) {
  Window catia1 = window("CATIA V4", "Catia");
  Window other = window("other", "Other");
  Window wb = window("Workbench (QEL h 1)", "Wb");
  // First argument 1 raises and 0 lowers; with a null class the Catia window is the one moved, and
  // a display name may be passed as the second argument.
  EXPECT_EQ(connect_catiaapp_raise(1, nullptr, nullptr), 1);
  EXPECT_GT(place(catia1), place(wb));
  EXPECT_EQ(connect_catiaapp_raise(0, name_.c_str(), nullptr), 1);
  EXPECT_EQ(place(catia1), 0);
  EXPECT_EQ(connect_catiaapp_raise(1, nullptr, "NoSuchClass"), 0);
  EXPECT_EQ(connect_catiaapp_raise(1, nullptr, "Other"), 1);
  EXPECT_EQ(place(other), static_cast<int>(stack().size()) - 1);

  cst_conf_edbconnect_opt_set("xtitle");
  ASSERT_EQ(connect_params_setup(), 1);
  // Raises the window that setup just found by its title.
  EXPECT_EQ(connect_workbench_raise(1, nullptr), 1);
  EXPECT_EQ(place(wb), static_cast<int>(stack().size()) - 1);
  // Used up by one raise.
  EXPECT_EQ(connect_workbench_window_get(), 0u);
  // With the id cleared there is nothing to lower, so 0.
  EXPECT_EQ(connect_workbench_raise(0, nullptr), 0);

  ASSERT_EQ(connect_params_setup(), 1);
  EXPECT_EQ(connect_workbench_raise(0, nullptr), 1);
  EXPECT_EQ(place(wb), 0);

  // Window management off: nothing moves and the id stays.
  ASSERT_EQ(connect_params_setup(), 1);
  // With the debug option at this value both calls still report 1 but move nothing: wb stays
  // lowest after the lowering above, catia1 stays just above it, and the id is not used up.
  cst_conf_debug_opt_set(88);
  EXPECT_EQ(connect_workbench_raise(1, nullptr), 1);
  EXPECT_EQ(connect_catiaapp_raise(1, nullptr, nullptr), 1);
  EXPECT_EQ(place(wb), 0);
  EXPECT_EQ(place(catia1), 1);
  EXPECT_EQ(connect_workbench_window_get(), wb);
}

}  // namespace
