// The module start, its maps and CATIA's environment, and the two exit
// routines, against the stand-in CATIA session and the configuration store.
#include "dialogs/module/module_start.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/message.h"
#include "dialogs/module/dialog_state.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/storage.h"
#include "tests/support/capture.h"
#include "tests/support/scoped_env.h"
#include "workbench/ctest.h"

namespace {

using Shown = std::vector<int>;

std::string text(const char *s) {
  return s ? s : "";
}

class ModuleStart : public ::testing::Test {
 protected:
  void SetUp() override {
    catstand_reset();
    catstand_install();
    data_ = dir_.path() + "/data";
    exchange_ = dir_.path() + "/exchange";
    std::filesystem::create_directories(data_);
    std::filesystem::create_directories(exchange_);
    cst_conf_datadir_opt_set(data_.c_str());
    cst_conf_edbrcfdef_opt_set((dir_.path() + "/no-personal.obj").c_str());
    cst_conf_edbexmap_opt_set(exchange_.c_str());
    catstand_model_add(11, 1, 1);
    catstand_active_set(11);
  }
  void TearDown() override { catstand_reset(); }

  void general_options(const std::string &text) {
    std::ofstream(data_ + "/appdefault.obj") << text;
  }
  // A start as CATIA makes it; the numbers shown.
  Shown start() {
    catstand_log_clear();
    kxtest::capture_stdout([] { dbinit(); });
    return catstand_shown();
  }
  static bool asked(const char *routine, const std::string &about = "") {
    for (const catstand_call &c : catstand_calls())
      if (c.routine == routine && c.args.find(about) != std::string::npos) return true;
    return false;
  }

  kxtest::TempDir dir_;
  std::string data_, exchange_;
};

TEST_F(ModuleStart, ConfiguredModuleNameSurvivesTheSecondStart) {
  general_options("@general-options\n{module-name} S_QEL1\n{transfermap} " + exchange_ +
                  "/transfer\n");
  EXPECT_EQ(start(), (Shown{20600, 20605}));
  EXPECT_EQ(text(cst_conf_module_name_opt()), "S_QEL1");
  EXPECT_NE(text(cst_conf_transmap_ddname()), "");
  EXPECT_EQ(text(cst_conf_plotmap_ddname()), "");  // no sheet map in S_QEL1
  // The second start reads no option file (setupstatus 0).
  EXPECT_EQ(start(), Shown{20605});
  EXPECT_EQ(text(cst_conf_module_name_opt()), "S_QEL1");
  EXPECT_EQ(cst_conf_init_done(), 1);
}

// CATIA's field takes 44 characters: a longer directory would be declared
// cut while the module works in the whole one, so the start refuses it and
// the log says which.
TEST_F(ModuleStart, LongExchangeDirectoryIsRefused) {
  const std::string dir = exchange_ + "/" + std::string(60 - exchange_.size() - 1, 'd');
  ASSERT_EQ(dir.size(), 60u);
  std::filesystem::create_directories(dir);
  cst_conf_edbexmap_opt_set(dir.c_str());
  EXPECT_EQ(start(), (Shown{20600, 20923}));
  // The start opens its own log: the message is looked for in the history.
  bool named = false;
  for (int pos = 0; pos < 10 && !named; ++pos) {
    char *text = nullptr;
    if (sys_err_message_storage(pos, nullptr, nullptr, nullptr, nullptr, &text) == 1 && text)
      named = std::string(text).find(dir) != std::string::npos;
  }
  EXPECT_TRUE(named);
  EXPECT_EQ(cst_conf_init_done(), 0);
  EXPECT_FALSE(asked("G7ADEC"));
  EXPECT_FALSE(asked("VRUMAP"));
}

TEST_F(ModuleStart, DataSetOfTheDdNameGivesTheDirectory) {
  // A "/" data set is the directory itself: the declaration is not asked.
  catstand_dd_add("EXDD", exchange_.c_str(), "MODEL", 0);
  cst_conf_exmap_ddname_set("EXDD");
  cst_conf_edbexmap_opt_set("/somewhere/else");
  cst_conf_module_name_opt_set("PLOXBN0W");
  general_options("@general-options\n{module-name} PLOXBN0W\n");
  EXPECT_EQ(start(), (Shown{20600, 20605}));
  EXPECT_FALSE(asked("G7AQRY", "CATIA.MODEL"));
  EXPECT_FALSE(asked("G7ADEC"));
  EXPECT_EQ(text(cst_conf_edbexmap_opt()), exchange_);
  EXPECT_EQ(text(cst_conf_exmap_ddname()), "EXDD");
}

TEST_F(ModuleStart, LeftoverLookupErrorFailsTheStartAtEveryLevel) {
  // The DD name's data set is a DL name no declaration value names: the
  // lookup leaves 20922, which no later step of the map clears.
  for (int level : {0, 45}) {
    SCOPED_TRACE(level);
    catstand_dd_add("EXDD", "EX.LIBRARY", "MODEL", 0);
    catstand_declare_values("CATIA.MODEL", {"\"/other\" \"OTHER.LIBRARY\""});
    general_options("@general-options\n{module-name} PLOXBN0W\n{exmap_ddname} EXDD\n{debug} " +
                    std::to_string(level) + "\n{setupstatus} 1\n");
    EXPECT_EQ(start(), (Shown{20600, 20922}));
    EXPECT_EQ(cst_conf_init_done(), 0);
    EXPECT_EQ(ctest.trace_level, level);
  }
}

TEST_F(ModuleStart, TiffPlotsGetTheirDdNameAlsoWithoutSheetMap) {
  general_options("@general-options\n{module-name} PLOXBN0W\n@plot-option\n{plotformat} TIFF\n");
  EXPECT_EQ(start(), (Shown{20600, 20605}));
  EXPECT_EQ(text(cst_conf_tiff_ddname()), "TIFF");
  EXPECT_EQ(text(cst_conf_plotmap_ddname()), "");
}

TEST_F(ModuleStart, EveryStartClaimsAndRecordsTheActiveModel) {
  EXPECT_EQ(start(), (Shown{20600, 20605}));
  catstand_model_add(12, 2, 2);
  catstand_active_set(12);
  std::memset(edbglo.tmp_axis_name, 'x', sizeof edbglo.tmp_axis_name);
  catstand_area_set("MODULEID", "CUSTOLIB");
  EXPECT_EQ(start(), Shown{20605});
  int active = 0;
  cst_storage_active_model(&active);
  EXPECT_EQ(active, 12);
  EXPECT_EQ(std::string(edbglo.tmp_axis_name, 7), "TMPAXIS");
  std::string owner;
  catstand_area("MODULEID", &owner);
  EXPECT_EQ(owner, "GIIMOD01");
  // The maps and figures of the first start stay as they are.
  EXPECT_FALSE(asked("G7AQUV"));
  EXPECT_FALSE(asked("G7ADEC"));
  // gueini five times, then nothing more at a good start.
  std::vector<std::string> gueini;
  for (const catstand_call &c : catstand_calls())
    if (c.routine == "GUEINI") gueini.push_back(c.args);
  EXPECT_EQ(gueini, (std::vector<std::string>{"1 1 0 0 4 0", "2 1 0 0 8 0", "3 1 0 0 12 0",
                                              "4 1 0 0 16 0", "5 1 0 0 20 0"}));
}

TEST_F(ModuleStart, CatiaEnvironment) {
  struct Case {
    const char *name;
    bool figures;         // CATIA declares the memory figures
    const char *tmpaxis;  // "tmpaxis-name" before
    const char *dsname;   // "tmpaxis-dsname" before
    const char *initial;  // "CATIA.INITIAL_MODEL.READ"; null: not declared
    const char *dl;       // its DL name; null: not declared
    std::string name_after, dl_after;
  } cases[] = {
      {"figures and initial model", true, "", "", "TRUE", "INIT.LIB", "init\xB1model", "INIT.LIB"},
      {"no figures: 0 each", false, "", "", "FALSE", "INIT.LIB", "", ""},
      {"temporary axis model configured", true, "axis", "/models", "TRUE", "INIT.LIB", "axis", ""},
      {"name only missing", true, "", "/models", "TRUE", "INIT.LIB", "init\xB1model", "INIT.LIB"},
      {"no DL name: nothing taken", true, "", "", "TRUE", nullptr, "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    catstand_reset();
    cst_conf_session_mgr_set(99);
    cst_conf_total_ovl_idx_set(99);
    cst_conf_edbtmpax_name_opt_set(c.tmpaxis);
    cst_conf_edbtmpax_dsn_opt_set(c.dsname);
    cst_conf_edbtmpax_dln_opt_set("");
    cst_conf_tmpax_ddn_set("");
    if (c.figures) {
      catstand_declare("CATIA.SESSION_MANAGER_KBYTES", "4096");
      catstand_declare("CATIA.MODEL_KBYTES.TOTAL_OVERLAY_INDEX", "77");
    }
    if (c.initial) catstand_declare("CATIA.INITIAL_MODEL.READ", c.initial);
    if (c.dl) catstand_declare("CATIA.INITIAL_MODEL.READ.DLNAME", c.dl);
    catstand_declare("CATIA.INITIAL_MODEL.READ.NAME.SPACE", "init model");
    catenv();
    EXPECT_EQ(cst_conf_session_mgr(), c.figures ? 4096 : 0);
    EXPECT_EQ(cst_conf_total_ovl_idx(), c.figures ? 77 : 0);
    EXPECT_EQ(cst_conf_max_act_idx(), 0);
    EXPECT_EQ(text(cst_conf_edbtmpax_name_opt()), c.name_after);
    EXPECT_EQ(text(cst_conf_edbtmpax_dln_opt()), c.dl_after);
  }
}

TEST_F(ModuleStart, CommandExitPutsTheWorkplaneModeBackAfterReplaceAndDrop) {
  struct Case {
    const char *code;
    int mode_after;
  } cases[] = {{"ASRPIN", 2}, {"OVDINI", 2}, {"RREALL", 5}, {"WPMOVI", 5}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    cst_conf_wp_modus_opt_set(5);
    edbovm.savedWpMode = 2;
    std::memcpy(edbglo.funcCode, c.code, 6);
    edbglo.sameRelCount = edbsta.status_line_count = 3;
    edbglo.sameRelList = edbovm.lstHandle = edbovm.lstFlagsHandle = 4;
    edbsta.status_lines_handle = 4;
    edbglo.sameGeoList = 4;
    cst_storage_cmd_status_append("a status line");
    EXPECT_EQ(comexi(), 0);
    EXPECT_EQ(cst_conf_wp_modus_opt(), c.mode_after);
    EXPECT_EQ(cst_storage_wp_modus(), c.mode_after);
    EXPECT_EQ(edbglo.sameRelCount, 0);
    EXPECT_EQ(edbsta.status_line_count, 0);
    EXPECT_EQ(edbglo.sameRelList, -1);
    EXPECT_EQ(edbovm.lstHandle, -1);
    EXPECT_EQ(edbovm.lstFlagsHandle, -1);
    EXPECT_EQ(edbsta.status_lines_handle, -1);
    // Its list is freed with the others: a handle kept would name another
    // list once handles count from 0 again.
    EXPECT_EQ(edbglo.sameGeoList, -1);
    EXPECT_EQ(text(cst_storage_cmd_status()), "");
  }
}

TEST_F(ModuleStart, ApplicationExit) {
  catstand_axis_system_set(6);
  start();
  catstand_axis_system_set(1);
  edbglo.sameRelCount = edbglo.sameGeoCount = 2;
  edbglo.sameRelList = edbglo.sameGeoList = 3;
  edbsta.status_lines_handle = 3;
  edbsta.status_line_count = 2;
  EXPECT_EQ(funexi(), 0);
  EXPECT_EQ(catstand_axis_system(), 6);
  std::string key;
  ASSERT_EQ(catstand_area("HELP_QEL", &key), 1);
  EXPECT_EQ(key, "MAIN__HELP");
  EXPECT_EQ(edbglo.sameRelCount + edbglo.sameGeoCount, 0);
  EXPECT_EQ(edbglo.sameRelList, -1);
  EXPECT_EQ(edbglo.sameGeoList, -1);
  // The status fields are the command exit's, not the application's.
  EXPECT_EQ(edbsta.status_lines_handle, 3);
  EXPECT_EQ(edbsta.status_line_count, 2);
}

}  // namespace

// The module start with exchange directories around CATIA's field width,
// a blank module name, repeated and failed starts.
namespace {

// A first start with a blank module name and no maps yet.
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

// Up to CATIA's 44 characters the directory is taken whole, and a second
// start leaves it alone; past them the start fails, every time.
TEST_F(ModuleStartEdges, ExchangeDirectoryAroundTheFieldWidth) {
  for (size_t length : {43u, 44u, 45u, 60u, 200u}) {
    SCOPED_TRACE(length);
    SetUp();
    const std::string dir = directory_of(length);
    ASSERT_EQ(dir.size(), length);
    cst_conf_edbexmap_opt_set(dir.c_str());
    if (length > 44) {
      EXPECT_EQ(start(), (Shown{20600, 20923}));
      EXPECT_EQ(start(), (Shown{20600, 20923}));
      EXPECT_EQ(text(cst_conf_edbexmap_opt()), dir);
      EXPECT_EQ(text(cst_conf_exmap_ddname()), "");
      continue;
    }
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
  std::memcpy(edbglo.funcCode, "RREALL", 6);
  cst_conf_wp_modus_opt_set(3);
  edbovm.savedWpMode = 1;
  EXPECT_EQ(comexi(), 0);
  EXPECT_EQ(comexi(), 0);
  EXPECT_EQ(funexi(), 0);
  EXPECT_EQ(funexi(), 0);
  EXPECT_EQ(edbglo.sameRelList, -1);
  EXPECT_EQ(edbsta.status_lines_handle, -1);
  EXPECT_EQ(cst_conf_wp_modus_opt(), 3);
}

}  // namespace
