// The module as built, loaded by the stand-in's loader: its image, its
// exports, its declaration, and a function run through it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "package/catalog.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_declare.h"
#include "standins/catia/catstand_engine.h"
#include "standins/catia/catstand_loader.h"
#include "standins/catia/catstand_models.h"
#include "tests/support/capture.h"
#include "tests/support/elf_exports.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace module_image_test {

namespace {

using namespace catstand_user;

class LoadedModule : public ::testing::Test {
 protected:
  void SetUp() override {
    catstand_reset();
    std::filesystem::create_directories(dir_.path() + "/exchange");
  }
  void TearDown() override { catstand_reset(); }

  kxtest::TempDir dir_;
  // The module's configuration: its own store, from the environment.
  kxtest::ScopedEnv data_{"KALVEX_SCRIPTDIR", dir_.path().c_str()};
  kxtest::ScopedEnv rc_{"KALVEX_RCFILE", (dir_.path() + "/no-personal.obj").c_str()};
  kxtest::ScopedEnv exchange_{"KALVEX_EXCHANGEMAP", (dir_.path() + "/exchange").c_str()};
  kxtest::ScopedEnv dump_{"KALVEX_DMPF", (dir_.path() + "/user.kalvex").c_str()};
  kxtest::ScopedEnv debug_{"KALVEX_DEBUG", "0"};
};

TEST_F(LoadedModule, ImageAndDeclaration) {
  EXPECT_EQ(kxtest::defined_exports(KX_WBDRIVE_MODULE),
            (std::set<std::string>{"cathead", "lmfonc", "mtgii"}));
  catstand_module m;
  std::string why;
  ASSERT_EQ(catstand_load(KX_WBDRIVE_MODULE, &m, &why), 1) << why;
  EXPECT_EQ(m.entry_name, "MTGII   ");
  std::vector<std::string> names;
  for (int i = 0; i < PAK_ROUTINES; ++i) names.push_back(pak_routine_name(i));
  EXPECT_EQ(m.names, names);
  EXPECT_EQ(names.front(), "HMKMOT");
  EXPECT_EQ(names.back(), "MTGII");
  EXPECT_EQ(m.entry_result, 0);

  const catstand_declaration &d = catstand_declared();
  EXPECT_EQ(d.release, "V4R1    ");
  EXPECT_EQ(catstand_call_count("GGGG52"), 1);
  EXPECT_EQ(catstand_call_count("GGGG60"), 1);
  EXPECT_EQ(catstand_call_count("GGGG70"), 0) << "the compact declaration closes with its menus";
  EXPECT_EQ(catstand_call_count("GGGG20"), 0) << "no error text";
  EXPECT_EQ(d.table, m.head ? reinterpret_cast<cat_routine_entry *>(m.block + 1) : nullptr);
  EXPECT_EQ(catstand_engine_refusal(), "");
  EXPECT_EQ(std::string(d.codes, static_cast<size_t>(d.code_count * d.code_length)),
            "CASREA  CASRRD  CWPSET  CHLTMD  CHLTSM  $CATALOG");
  const struct {
    const char *keyword, *code;
  } menu[] = {{"READ", "CASREA"},
              {"REREAD", "CASRRD"},
              {"WP SET", "CWPSET"},
              {"HL MODEL", "CHLTMD"},
              {"HLMODSET", "CHLTSM"}};
  for (const auto &k : menu) EXPECT_EQ(catstand_engine_menu_code({k.keyword}), k.code);
}

// READ chosen from the menu with no hand-over: the start and the exit run
// the module's own routines, the request cannot be fetched (20764), the
// rest of the function still runs.
TEST_F(LoadedModule, ReadFromTheMenuWithoutAHandOver) {
  catstand_module m;
  std::string why;
  ASSERT_EQ(catstand_load(KX_WBDRIVE_MODULE, &m, &why), 1) << why;
  catstand_model_add(11, 1, 1);
  catstand_active_set(11);
  std::string out = kxtest::capture_stdout([&] {
    EXPECT_EQ(catstand_engine_start(&why), 1) << why;
    EXPECT_EQ(catstand_engine_menu({"READ"}, {Exit()}, &why), 1) << why;
    EXPECT_EQ(catstand_engine_end(&why), 1) << why;
  });
  EXPECT_NE(out.find("Info: RHV @(#) RHVModule:       WBDRIVE QEL\n"), std::string::npos) << out;
  const std::vector<int> &shown = catstand_shown();
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 2), (std::vector<int>{20600, 20605}));
  // CATIA's code of the missing area, then xrasin's, before dbrass shows
  // its own.
  EXPECT_EQ(shown[3], 20764);
  std::string claimant;
  ASSERT_EQ(catstand_area("MODULEID", &claimant), 1);
  EXPECT_EQ(claimant.substr(0, 8), "EXTLKMOD");
  const std::vector<std::string> &trace = catstand_engine_trace();
  EXPECT_EQ(trace.front(), "HMKMOT");
  EXPECT_EQ(trace.back(), "PAKEXI");
  // The empty store holds no model: the root info file is not written.
  EXPECT_NE(out.find("PAKEXI info file for QZV could not be written"), std::string::npos) << out;
}

}  // namespace

}  // namespace module_image_test
