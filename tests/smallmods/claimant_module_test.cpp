// The owned-models module run by the stand-in on the store image another
// module left in application data: which models it highlights, and the
// claim it leaves behind.
#include <algorithm>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "standins/catia/catstand_areas.h"
#include "store/storage.h"
#include "tests/smallmods/small_module.h"
#include "tests/support/appdata_image.h"
#include "tests/support/capture.h"
#include "tests/support/scoped_env.h"

namespace {

class Claimant : public kxtest::SmallModuleTest {
 protected:
  // The session as the workbench module left it: its name in "MODULEID"
  // and the image of a store holding these objects.
  void left_by_workbench_module(const std::string &image) {
    catstand_area_set("MODULEID", "GIIMOD01");
    catstand_area_set("STORDLEN", kxtest::length_bytes(static_cast<int>(image.size())));
    catstand_area_set("EDMSTORA", image);
  }

  static void component(const char *key, int handle, const char *changeable) {
    kxtest::add_object(key, "type", "DocComponent");
    sys_obj_slot_set(sys_objset_obj_get(cst_storage(), key), "JMDLO",
                     std::to_string(handle).c_str());
    if (changeable)
      sys_obj_slot_set(sys_objset_obj_get(cst_storage(), key), "CHANGEABLE", changeable);
  }

  // A store with one component of each kind, and the models of three of
  // them loaded under session numbers 3, 4 and 5.
  std::string four_components() {
    kxtest::add_object("ROOT", "type", "ROOT");
    kxtest::add_object("D1", "type", "Document");
    kxtest::add_object("R1", "type", "RelDescriptor");
    component("C1", 11, "1");      // changeable, loaded
    component("C2", 12, "0");      // not changeable, loaded
    component("C3", 13, nullptr);  // no mark, loaded
    component("C4", 14, "1");      // changeable, not loaded
    catstand_model_add(11, 1, 3);
    catstand_model_add(12, 2, 4);
    catstand_model_add(13, 3, 5);
    std::string image = kxtest::image_of_store();
    sys_objset_clear(cst_storage());  // the module's store is its own
    return image;
  }

  std::string run() {
    catstand_small_module module = load("claimant");
    return kxtest::capture_stdout([&] { catstand_small_start(module); });
  }

  static std::vector<std::string> highlights() {
    std::vector<std::string> calls;
    for (const catstand_call &c : catstand_calls())
      if (c.routine == "GIOHLT") calls.push_back(c.args);
    std::sort(calls.begin(), calls.end());
    return calls;
  }

  static int count(const std::string &text, const std::string &part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  kxtest::ScopedEnv debug_{"KALVEX_DEBUG", nullptr};
  kxtest::ScopedEnv catia_debug_{"CATIADEBUG", nullptr};
};

TEST_F(Claimant, ChangeableLoadedModelsAreHighlightedTheOthersNot) {
  left_by_workbench_module(four_components());
  const std::string out = run();
  // On, off, off; the model that is not loaded gets no call.
  EXPECT_EQ(highlights(), (std::vector<std::string>{"1 3 1", "1 4 0", "1 5 0"}));
  EXPECT_EQ(kxtest::area("MODULEID"), "CLAIMANT");
  EXPECT_NE(out.find("RHV claimant QEL"), std::string::npos) << out;
  EXPECT_NE(out.find("RHV 1.0.0"), std::string::npos) << out;
  for (const char *line : {"vObjId=C1", "vObjId=C2", "vObjId=C3", "vObjId=C4", "numovl=3",
                           "numovl=0", "End of modul CLAIMANT"})
    EXPECT_EQ(count(out, line), 1) << line << "\n" << out;
  EXPECT_EQ(count(out, "vObjId="), 4) << out;  // Documents, relations, ROOT passed over
  EXPECT_EQ(count(out, "dehighlight model"), 2) << out;
  EXPECT_EQ(count(out, " highlight model"), 1) << out;
  EXPECT_LT(out.find("vObjId="), out.find("End of modul CLAIMANT"));
}

TEST_F(Claimant, AnEmptySessionGivesBannerAndEndLine) {
  const std::string out = run();
  EXPECT_EQ(out.find("vObjId="), std::string::npos) << out;
  EXPECT_NE(out.find("RHV claimant QEL"), std::string::npos) << out;
  EXPECT_NE(out.find("End of modul CLAIMANT"), std::string::npos) << out;
  EXPECT_TRUE(highlights().empty());
  EXPECT_EQ(kxtest::area("MODULEID"), "CLAIMANT");
}

TEST_F(Claimant, AFailedHighlightIsReportedAndTheWalkGoesOn) {
  left_by_workbench_module(four_components());
  catstand_fail("GIOHLT", 4711);
  const std::string out = run();
  EXPECT_EQ(count(out, "A model couldn't be highlighted"), 1) << out;
  EXPECT_EQ(highlights().size(), 3u);
  EXPECT_NE(out.find("End of modul CLAIMANT"), std::string::npos) << out;
}

// An image that cannot be read: the module's own store is not the
// session's, so nothing is walked.
TEST_F(Claimant, AnUnreadableImageStopsBeforeTheWalk) {
  std::string image = four_components();
  left_by_workbench_module(image);
  catstand_area_set("STORDLEN", kxtest::length_bytes(static_cast<int>(image.size()) + 100));
  const std::string out = run();
  EXPECT_NE(out.find("dbinis failed"), std::string::npos) << out;
  EXPECT_EQ(out.find("vObjId="), std::string::npos) << out;
  EXPECT_NE(out.find("End of modul CLAIMANT"), std::string::npos) << out;
  EXPECT_TRUE(highlights().empty());
  EXPECT_EQ(catstand_shown(), std::vector<int>{20974});
}

}  // namespace
