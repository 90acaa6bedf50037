// READ and REREAD RESYNC of generated assemblies through the loaded module
// against both stand-ins: every model is loaded, and the CATIA work per
// Document is the same for four times the Documents (calls made, and models
// visited by listings of the whole session), so neither grows with the
// session.
#include <filesystem>
#include <fstream>
#include <string>

#include "base/objset.h"
#include "base/objset_file.h"
#include "dialogs/module/module_test_util.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_engine.h"
#include "standins/catia/catstand_geometry.h"
#include "standins/catia/catstand_models.h"
#include "standins/workbench/asmgen.h"
#include "tests/support/capture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/standin_workbench.h"

namespace {

using kxtest::ScopedEnv;
using namespace catstand_user;

// CATIA's work in one READ and in the RESYNC after it.
struct Work {
  long read_calls = 0, read_walked = 0;
  long resync_calls = 0, resync_walked = 0;
};

class ModuleScale : public kxtest::ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    ASSERT_NE(wb_.start(), 0) << "the stand-in workbench did not come up";
    std::ofstream(dir_ + "/envtv5") << "V5";
  }
  void TearDown() override {
    wb_.stop();
    ModuleTest::TearDown();
  }

  void command(const std::vector<std::string> &path) {
    std::string failure;
    kxtest::capture_stdout(
        [&] { EXPECT_EQ(catstand_engine_menu(path, {Yes()}, &failure), 1) << failure; });
  }

  Work run(int docs) {
    Work w;
    catstand_reset();
    const std::string exchange = dir_ + "/exchange" + std::to_string(docs);
    std::filesystem::create_directory(exchange);
    sys_objset *tree = asmgen_tree(docs);
    sys_objset_file_write1(tree, wb_.path("tree.set").c_str());
    const int components = asmgen_component_count(docs);
    EXPECT_EQ(components, asmgen_write_models(tree, exchange));
    sys_objset_rm(&tree);
    wb_.write("ASSEMBLY_REREAD.reply", "code 100\nset tree.set\n");
    catstand_dd_add("EXMAP", exchange.c_str(), "MODEL", 1);
    catstand_model_add(99, 990, 99);
    catstand_model_version_set(99, "CATIA V4.2.4");
    catstand_active_set(99);
    catstand_declare("CATIA.ENVTV5", (dir_ + "/envtv5").c_str());
    catstand_applications_set({"KALVEXAP"});
    {
      ScopedEnv conn("KALVEX_CONN", "file");
      ScopedEnv file("KALVEX_CONNFILE", wb_.path("qellis.inf").c_str());
      ScopedEnv exmap("KALVEX_EXCHANGEMAP", exchange.c_str());
      ScopedEnv axis("KALVEX_TMPAXIS", "0");
      // The exchange directory holds the models as the workbench delivered
      // them: the start must not clear it.
      ScopedEnv keep("KALVEX_RM_MODELS", "0");
      load_copy("wbsync" + std::to_string(docs) + ".so", menu_dir("data", nullptr));
      std::string failure;
      kxtest::capture_stdout([&] { EXPECT_EQ(1, catstand_engine_start(&failure)) << failure; });
    }
    catstand_call_log_keep(false);
    catstand_log_clear();
    long walked = catstand_models_walked();
    command({"READ"});
    EXPECT_EQ(components, catstand_routine_calls("G7MREA"));
    for (int h = 100; h < 100 + components; ++h) EXPECT_EQ(1, catstand_model_loaded(h)) << h;
    w.read_calls = catstand_routine_calls(nullptr);
    w.read_walked = catstand_models_walked() - walked;

    catstand_log_clear();
    walked = catstand_models_walked();
    command({"REREAD", "RESYNC"});
    w.resync_calls = catstand_routine_calls(nullptr);
    w.resync_walked = catstand_models_walked() - walked;
    return w;
  }

  kxtest::StandinWorkbench wb_;
};

TEST_F(ModuleScale, CatiaWorkPerDocumentStaysFlat) {
  const Work n = run(40), n4 = run(160);  // 116 and 468 models
  EXPECT_GT(n.read_calls, 116);
  EXPECT_GT(n.resync_calls, 0);
  EXPECT_LE(n4.read_calls, 4.5 * n.read_calls);
  EXPECT_LE(n4.read_walked, 4.5 * n.read_walked);
  EXPECT_LE(n4.resync_calls, 4.5 * n.resync_calls);
  EXPECT_LE(n4.resync_walked, 4.5 * n.resync_walked);
  std::printf("READ %ld/%ld calls, %ld/%ld walked; RESYNC %ld/%ld calls, %ld/%ld walked\n",
              n.read_calls, n4.read_calls, n.read_walked, n4.read_walked, n.resync_calls,
              n4.resync_calls, n.resync_walked, n4.resync_walked);
}

}  // namespace
