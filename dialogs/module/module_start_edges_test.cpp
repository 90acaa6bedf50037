// The module start with exchange directories around CATIA's field width,
// a blank module name, repeated and failed starts.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/module/dialog_state.h"
#include "dialogs/module/module_start.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "tests/support/capture.h"
#include "tests/support/scoped_env.h"

namespace {

using Shown = std::vector<int>;

std::string text(const char *s) {
  return s ? s : "";
}

class ModuleStartEdges : public ::testing::Test {
 protected:
  void SetUp() override {
    catstand_reset();
    catstand_install();
    std::memset(edbglo.module_name, ' ', sizeof edbglo.module_name);
    data_ = dir_.path() + "/data";
    std::filesystem::create_directories(data_);
    cst_conf_datadir_opt_set(data_.c_str());
    cst_conf_edbrcfdef_opt_set((dir_.path() + "/no-personal.obj").c_str());
    cst_conf_init_done_set(0);
    cst_conf_exmap_ddname_set("");
    cst_conf_plotmap_ddname_set("");
    catstand_model_add(11, 1, 1);
    catstand_active_set(11);
  }
  void TearDown() override { catstand_reset(); }

  void general_options(const std::string &text) {
    std::ofstream(data_ + "/appdefault.obj") << text;
  }
  Shown start() {
    catstand_log_clear();
    kxtest::capture_stdout([] { dbinit(); });
    return catstand_shown();
  }
  // A directory of exactly that many characters.
  std::string directory_of(size_t length) {
    std::string dir = dir_.path() + "/x";
    if (dir.size() < length) dir += std::string(length - dir.size(), 'd');
    std::filesystem::create_directories(dir);
    return dir;
  }

  kxtest::TempDir dir_;
  std::string data_;
};

// The option keeps the whole directory at and past CATIA's 44 characters,
// and a second start leaves it alone.
TEST_F(ModuleStartEdges, ExchangeDirectoryAroundTheFieldWidth) {
  for (size_t length : {43u, 44u, 45u, 60u, 200u}) {
    SCOPED_TRACE(length);
    SetUp();
    const std::string dir = directory_of(length);
    ASSERT_EQ(dir.size(), length);
    cst_conf_edbexmap_opt_set(dir.c_str());
    EXPECT_EQ(start(), (Shown{20600, 20605}));
    EXPECT_EQ(text(cst_conf_edbexmap_opt()), dir);
    EXPECT_NE(text(cst_conf_exmap_ddname()), "");
    EXPECT_EQ(start(), Shown{20605});
    EXPECT_EQ(text(cst_conf_edbexmap_opt()), dir);
  }
}

// A blank module name is no plot or transfer module: exchange and sheet
// maps are set up, and the next start is a good one.
TEST_F(ModuleStartEdges, BlankModuleName) {
  cst_conf_edbexmap_opt_set(directory_of(30).c_str());
  general_options("@general-options\n{module-name}\n");
  EXPECT_EQ(start(), (Shown{20600, 20605}));
  EXPECT_NE(text(cst_conf_exmap_ddname()), "");
  EXPECT_NE(text(cst_conf_plotmap_ddname()), "");
  EXPECT_EQ(start(), Shown{20605});
}

// No exchange directory and no DL name: 20923, no init_done, and the next
// start is a first start again, which succeeds once the directory is set.
TEST_F(ModuleStartEdges, MissingDirectoryThenFixed) {
  cst_conf_edbexmap_opt_set("");
  cst_conf_edbexmap_dln_opt_set("");
  EXPECT_EQ(start(), (Shown{20600, 20923}));
  EXPECT_EQ(cst_conf_init_done(), 0);
  const std::string dir = directory_of(30);
  cst_conf_edbexmap_opt_set(dir.c_str());
  // The sheet map looks the directory's DL name up in CATIA.SHEET.
  catstand_declare_values("CATIA.SHEET", {"\"" + dir + "\" \"SHEETS.LIB\""});
  EXPECT_EQ(start(), (Shown{20600, 20605}));
  EXPECT_EQ(cst_conf_init_done(), 1);
}

// The command exit after a command exit: a second comexi finds nothing to
// free and leaves the fields reset; funexi after it does not touch them.
TEST_F(ModuleStartEdges, ExitsTwiceInARow) {
  std::memcpy(edbglo.function_code, "RREALL", 6);
  cst_conf_wp_modus_opt_set(3);
  edbovm.saved_wp_mode = 1;
  EXPECT_EQ(comexi(), 0);
  EXPECT_EQ(comexi(), 0);
  EXPECT_EQ(funexi(), 0);
  EXPECT_EQ(funexi(), 0);
  EXPECT_EQ(edbglo.list_handle, -1);
  EXPECT_EQ(edbsta.status_lines_handle, -1);
  EXPECT_EQ(cst_conf_wp_modus_opt(), 3);
}

}  // namespace
