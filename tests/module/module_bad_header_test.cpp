// Modules whose records are not what they claim: refused with a message,
// never read or written outside what the module holds.
#include <climits>
#include <string>

#include "dialogs/module/module_test_util.h"

namespace {

// Maps a case name to its test module in the build tree, e.g. "sizeless" gives
// tests/module/module_sizeless.so.
std::string built(const char *name) {
  return kxtest::build_path(std::string("tests/module/module_") + name + ".so");
}

// Each module must be refused with 0, a message made of "module PATH" plus the case's reason, and
// no handle. After all four, the binder counter must still be 0.
TEST(ModuleBadHeader, RefusedWithAMessageBeforeAnythingRuns) {
  catstand_reset();
  const struct {
    const char *module;
    std::string message;  // after "module PATH"
  } cases[] = {
      {"small_cathead", ": cathead is no module header"},
      {"header_only", ": no binder block after cathead"},
      {"const_cathead", ": cathead is read-only, its binder slot cannot be filled"},
      {"tiny_lmfonc", ": lmfonc is no address"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.module);
    const std::string path = built(c.module);
    catstand_module module;
    std::string message;
    EXPECT_EQ(catstand_load(path.c_str(), &module, &message), 0);
    EXPECT_EQ(message, "module " + path + c.message);
    EXPECT_EQ(module.handle, nullptr);
  }
  // Checked once after the loop, so a single binder request from any of the four modules fails the
  // test.
  EXPECT_EQ(catstand_binder_asked(), 0);
}

// Both names fill all 12 bytes of their fields. Bounds 3 and INT_MAX must load them whole; bounds
// 2, 0, -1 and INT_MIN must be refused.
TEST(ModuleBadHeader, NamesFillingTwelveBytesAndAnyBound) {
  const std::string path = built("full_names");
  for (int bound : {3, INT_MAX}) {
    SCOPED_TRACE(bound);
    catstand_module module;
    std::string message;
    // ASSERT, so the names are not compared after a failed load.
    ASSERT_EQ(catstand_load(path.c_str(), &module, &message, bound), 1) << message;
    EXPECT_EQ(module.names, (std::vector<std::string>{"ABCDEFGHIJKL", "MNOPQRSTUVWX"}));
  }
  for (int bound : {2, 0, -1, INT_MIN}) {
    SCOPED_TRACE(bound);
    catstand_module module;
    std::string message;
    EXPECT_EQ(catstand_load(path.c_str(), &module, &message, bound), 0);
    // Bounds at or below zero are reported as 0 entries, e.g. -1 gives "within 0 table entries"
    // and 2 gives "within 2".
    EXPECT_EQ(message, "module " + path + ": no FINTABLE within " +
                           std::to_string(bound > 0 ? bound : 0) + " table entries");
  }
}

}  // namespace

namespace {

// The record carries no size, so the search must stop inside the module. The count the message
// reports has to be below an eighth of the loader's bound.
TEST(ModuleBadHeader, ARecordWithoutSizeIsReadOnlyWithinTheModule) {
  catstand_reset();
  const std::string path = built("sizeless");
  catstand_module module;
  std::string message;
  EXPECT_EQ(catstand_load(path.c_str(), &module, &message), 0);
  const std::string start = "module " + path + ": no FINTABLE within ";
  // The prefix is checked first, so std::stol only parses the number that follows it.
  ASSERT_EQ(message.substr(0, start.size()), start);
  // The tiny module holds far fewer entries than the loader's bound.
  EXPECT_LT(std::stol(message.substr(start.size())), CATSTAND_TABLE_BOUND / 8) << message;
  EXPECT_EQ(catstand_binder_asked(), 0);
}

}  // namespace
