// The reload when the image's last byte reads but the whole image then
// fails to: a path the injected failures of the fuzz target cannot reach
// (they fail the next calls, and the first read of the image comes first).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dialogs/module/appdata_store.h"
#include "dialogs/module/catia_fixture.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "store/conf.h"
#include "store/storage.h"
#include "tests/support/appdata_image.h"
#include "tests/support/capture.h"
#include "tests/support/objset_content.h"

namespace {

// Runs the action inside the n-th call of the routine from now (n >= 1),
// before that call looks at its injected failures.
void on_nth_call(const char *routine, int n, std::function<void()> action) {
  if (n <= 1) {
    catstand_on_call(routine, std::move(action));
    return;
  }
  catstand_on_call(routine, [routine, n, action] { on_nth_call(routine, n - 1, action); });
}

using ImageReadEdges = kxdialogs::CatiaSession;

TEST_F(ImageReadEdges, TheWholeImageFailingAfterItsLastByteKeepsTheOwnStore) {
  cst_conf_module_name_opt_set("GIIMOD01");
  cst_storage_clear();
  kxtest::add_object("DOC1", "name", "theirs");
  cst_conf_wp_modus_opt_set(3);
  const std::string foreign = kxtest::image_of_store();
  cst_storage_clear();
  kxtest::add_object("OWN", "name", "ours");
  cst_conf_wp_modus_opt_set(1);
  const kxtest::Content own = kxtest::content(cst_storage());

  catstand_area_set("MODULEID", "EXTLKMOD");
  catstand_area_set("STORDLEN", kxtest::length_bytes(static_cast<int>(foreign.size())));
  catstand_area_set("EDMSTORA", foreign);
  // GIAREA: "MODULEID", "STORDLEN", the image's last byte, the image.
  on_nth_call("GIAREA", 4, [] { catstand_area_fail("GIAREA", "EDMSTORA", 4802, 1); });
  int error = -1;
  kxtest::capture_stdout([&] { stlock(&error); });
  EXPECT_EQ(4, catstand_call_count("GIAREA"));
  EXPECT_EQ(20974, error);
  EXPECT_EQ(std::vector<int>{20974}, catstand_shown());
  EXPECT_EQ(own, kxtest::content(cst_storage()));
  EXPECT_EQ(1, cst_conf_wp_modus_opt());
}

}  // namespace
