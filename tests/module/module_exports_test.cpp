// What the built module and the exit library export: only what CATIA and
// the module look up by name. Read from the files' dynamic symbol tables.
#include <set>
#include <string>

#include "dialogs/module/module_test_util.h"
#include "tests/support/elf_exports.h"

namespace {

using kxtest::defined_exports;

TEST(ModuleExports, OnlyWhatIsLookedUpByName) {
  EXPECT_EQ(defined_exports(kxtest::build_path("dialogs/wbsync.so")),
            (std::set<std::string>{"cathead", "lmfonc", "mtgii"}));
  EXPECT_EQ(defined_exports(kxtest::build_path("userexit/libuserexit.so")),
            (std::set<std::string>{"qel_custom_create", "qel_custom_update"}));
}

}  // namespace
