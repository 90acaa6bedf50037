// READ run by the stand-in's dialog engine in the loaded module, against the
// stand-in workbench: the reply's tree loaded into the stand-in CATIA
// session at its placements, the models that cannot be loaded reported on
// the status panel, titles, and the store handed back to CATIA.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "dialogs/module/module_test_util.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_engine.h"
#include "standins/catia/catstand_geometry.h"
#include "standins/catia/catstand_models.h"
#include "store/dialog_field.h"
#include "store/storage.h"
#include "tests/support/appdata_image.h"
#include "tests/support/capture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/standin_workbench.h"

namespace {

using kxtest::ScopedEnv;
using namespace catstand_user;

// A relative matrix text: the three axes and the origin, rows of four.
std::string matrix(const std::vector<double> &m12) {
  std::string text;
  for (int row = 0; row < 4; ++row) {
    for (int i = 0; i < 3; ++i) text += std::to_string(m12[static_cast<size_t>(row * 3 + i)]) + " ";
    text += row == 3 ? "1.0 " : "0.0 ";
  }
  return text;
}

const std::vector<double> kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// The reply: a root with a model, a CATPart and a text file; below it a
// sub-assembly turned 90 degrees about Z and shifted (100, 0, 0), with a
// model shifted (1, 2, 3) in it and marked ACTIVE; below that one turned 90
// degrees about X and shifted (0, 10, 0), with a model.
std::string reply_tree(const std::string &exchange, bool with_text_file, bool with_catpart) {
  auto component = [&](const std::string &key, const std::string &file, const std::string &desc,
                       const std::vector<double> &m, const char *more) {
    return "@" + key + "\n{ID} " + key + "\n{DESCRIPTION} " + desc + "\n{EXTERNAL_LOCATION} " +
           exchange + "/" + file + "\n{MATRIX} " + matrix(m) + "\n" + more + "\n";
  };
  std::string root_coms =
      std::string("{K0}") + (with_catpart ? " {KP}" : "") + (with_text_file ? " {KT}" : "");
  std::string tree = "@ROOT\n{EDESC_ID} E0\n{DOCCOMS} " + root_coms +
                     "\n{SUBASSRELATIONS} {L1}\n\n"
                     "@L1\n{NHA_ID} N1\n{MATRIX} " +
                     matrix({0, 1, 0, -1, 0, 0, 0, 0, 1, 100, 0, 0}) +
                     "\n{SUBASSRELATIONS} D1\n\n"
                     "@D1\n{EDESC_ID} E1\n{DOCCOMS} {K1}\n{SUBASSRELATIONS} {L2}\n\n"
                     "@L2\n{NHA_ID} N2\n{MATRIX} " +
                     matrix({1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 10, 0}) +
                     "\n{SUBASSRELATIONS} D2\n\n"
                     "@D2\n{EDESC_ID} E2\n{DOCCOMS} {K2}\n\n";
  tree += component("K0", "W0.model", "Base plate", kIdentity, "");
  if (with_catpart)
    tree += component("KP", "Bracket.CATPart", "Bracket", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 5}, "");
  if (with_text_file) tree += component("KT", "notes.txt", "Assembly notes", kIdentity, "");
  tree += component("K1", "W1.model", "Arm", {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 3}, "{ACTIVE} 1\n");
  tree += component("K2", "W2.model", "Pin", kIdentity, "");
  return tree;
}

class ModuleRead : public kxtest::ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    ASSERT_NE(wb_.start(), 0) << "the stand-in workbench did not come up";
    exchange_ = catstand_directory("x");
    ASSERT_FALSE(exchange_.empty());
    // The exchange directory's DD name, as CATIA allocated it.
    catstand_dd_add("EXMAP", exchange_.c_str(), "MODEL", 1);
    for (const char *title : {"W0", "W1", "W2"})
      ASSERT_EQ(1, catstand_model_file_make("EXMAP", title, 2, 100));
    std::ofstream(exchange_ + "/Bracket.CATPart") << "part";
    std::ofstream(exchange_ + "/notes.txt") << "notes";
    // CATIA's current model tells the version; a V5 environment is there.
    catstand_model_add(99, 990, 99);
    catstand_model_version_set(99, "CATIA V4.2.4");
    catstand_active_set(99);
    std::ofstream(dir_ + "/envtv5") << "V5";
    catstand_declare("CATIA.ENVTV5", (dir_ + "/envtv5").c_str());
    catstand_applications_set({"KALVEXAP"});  // where frame texts are marked
  }
  void TearDown() override {
    wb_.stop();
    ModuleTest::TearDown();
  }

  void load(const char *tmpaxis) {
    ScopedEnv conn("KALVEX_CONN", "file");
    ScopedEnv file("KALVEX_CONNFILE", wb_.path("qellis.inf").c_str());
    ScopedEnv exmap("KALVEX_EXCHANGEMAP", exchange_.c_str());
    ScopedEnv axis("KALVEX_TMPAXIS", tmpaxis);
    load_copy("wbsync.so", menu_dir("data", nullptr));
  }

  void reply(bool with_text_file, bool with_catpart = true) {
    wb_.write("read.set", reply_tree(exchange_, with_text_file, with_catpart));
    wb_.write("ASSEMBLY_REREAD.reply", "code 100\nset read.set\n");
  }

  void read(const catstand_script &script) {
    std::string failure;
    kxtest::capture_stdout(
        [&] { EXPECT_EQ(catstand_engine_menu({"READ"}, script, &failure), 1) << failure; });
  }

  // The reads of the components, by their file.
  static std::map<std::string, catstand_read> reads() {
    std::map<std::string, catstand_read> out;
    for (const catstand_read &r : catstand_reads()) {
      // "FILE": the DD name (8) and the title; "PART": the path.
      std::string ref = r.storage == "FILE" ? r.reference.substr(8) : r.reference;
      ref = ref.substr(0, ref.find_last_not_of(' ') + 1);
      out[ref.substr(ref.find_last_of('/') + 1)] = r;
    }
    return out;
  }

  kxtest::StandinWorkbench wb_;
  std::string exchange_;
};

TEST_F(ModuleRead, TheTreeIsLoadedAtItsPlacements) {
  load("0");
  reply(true);
  read({Yes(), Button("STATCNL")});

  std::map<std::string, catstand_read> r = reads();
  ASSERT_EQ(4u, r.size());
  // By hand: the sub-assembly's axes x -> (0,1,0), y -> (-1,0,0); the model
  // in it at (1,2,3) -> (-2,1,3) + (100,0,0). The one below: its axes
  // x -> (1,0,0) -> (0,1,0), y -> (0,0,1), z -> (0,-1,0) -> (1,0,0); its
  // origin (0,10,0) -> (-10,0,0) + (100,0,0).
  const std::map<std::string, std::vector<double>> at = {
      {"W0", kIdentity},
      {"Bracket.CATPart", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 5}},
      {"W1", {0, 1, 0, -1, 0, 0, 0, 0, 1, 98, 1, 3}},
      {"W2", {0, 1, 0, 0, 0, 1, 1, 0, 0, 90, 0, 0}},
  };
  for (const auto &[name, placement] : at) {
    ASSERT_EQ(1u, r.count(name)) << name;
    for (int i = 0; i < 12; ++i)
      EXPECT_NEAR(placement[static_cast<size_t>(i)], r[name].placement[i], 1e-12) << name << i;
  }
  // The first with -1 (no temporary axis model), the ACTIVE one with 1.
  EXPECT_EQ(-1, r["W0"].mode);
  EXPECT_EQ(2, r["Bracket.CATPart"].mode);
  EXPECT_EQ(1, r["W1"].mode);
  EXPECT_EQ(2, r["W2"].mode);
  EXPECT_EQ(r["W1"].handle, catstand_active());

  // The text file: its status line on the panel, 20641 with its
  // description.
  const catstand_object *lines = catstand_dialog_object("STATCOL");
  ASSERT_NE(nullptr, lines);
  ASSERT_EQ(1u, lines->lines.size());
  EXPECT_EQ("20643: failed to load model Assembly notes", lines->lines[0].text);
  EXPECT_EQ(std::vector<int>{20641}, catstand_shown());
  ASSERT_FALSE(catstand_messages().empty());
  EXPECT_EQ((std::vector<int>{20643, 0, 0, 0, 0}), catstand_messages().back().ints);
  EXPECT_EQ("Assembly notes", catstand_messages().back().texts.at(0));

  // Titles are the descriptions.
  EXPECT_EQ("Base plate", catstand_model_title(r["W0"].handle));
  EXPECT_EQ("Arm", catstand_model_title(r["W1"].handle));
  EXPECT_EQ("Pin", catstand_model_title(r["W2"].handle));

  // The store went back to CATIA, claimed under the module's name (set by
  // the module start); its image reads back as it was written, with the
  // models loaded and the text file gone.
  EXPECT_EQ(8u, kxtest::area("MODULEID").size());
  const std::string image = kxtest::area("EDMSTORA");
  EXPECT_EQ(kxtest::length_bytes(static_cast<int>(image.size())), kxtest::area("STORDLEN"));
  EXPECT_EQ(kxtest::objects_of(image), kxtest::objects_of(kxtest::image_read_back(image)));
  char found[CST_ID_BUFLEN];
  EXPECT_EQ(1, cst_storage_descid_search_by_jmdlo(r["W2"].handle, found));
  EXPECT_EQ(0, cst_storage_docfile_search_by_description("Assembly notes", found));
  int swap = 0, active = 0;
  EXPECT_EQ(1, cst_storage_swap_model(&swap));
  EXPECT_EQ(r["W0"].handle, swap);
  EXPECT_EQ(1, cst_storage_active_model(&active));
  EXPECT_EQ(r["W1"].handle, active);
}

// With the temporary axis model the first model is read like the others;
// the ACTIVE one still becomes the active model. (A CATPart would take its
// CATIA version from the axis model, which has none here.)
TEST_F(ModuleRead, TemporaryAxisModel) {
  load("1");
  reply(false, false);
  read({Yes()});
  std::map<std::string, catstand_read> r = reads();
  EXPECT_EQ(2, r["W0"].mode);
  EXPECT_EQ(1, r["W1"].mode);
  EXPECT_EQ(r["W1"].handle, catstand_active());
}

// A tree that loads clean: 20504 and no panel to wait for.
TEST_F(ModuleRead, ACleanTreeShows20504AndNoPanel) {
  load("0");
  reply(false);
  read({Yes()});
  EXPECT_EQ(std::vector<int>{20504}, catstand_shown());
  EXPECT_EQ(0, catstand_dialog_object("STATPAN")->created);
  EXPECT_EQ(4u, reads().size());
}

}  // namespace
