// Loading: two copies of the module keep their state apart, one file loaded
// twice is one module; files that are no good module are refused with a
// message before anything of them runs.
#include <fstream>
#include <string>

#include "dialogs/module/module_test_util.h"

namespace {

using kxtest::ModuleTest;

std::string keyword1(const catstand_declaration &d) {
  return std::string(d.keywords, 8);
}

TEST_F(ModuleTest, CopiesUnderTwoNamesKeepTheirOwnState) {
  catstand_module first = load_copy("wbsync.so", menu_dir("one", "{1} FIRST\n"));
  const catstand_declaration one = catstand_declared();
  // The second copy reads its options afresh: its data directory is its own,
  // and so is the menu count (given once in each module).
  catstand_module second = load_copy("wbsync_copy.so", menu_dir("two", "{1} SECOND\n"));
  const catstand_declaration two = catstand_declared();

  EXPECT_NE(first.block, second.block);
  EXPECT_NE(one.keywords, two.keywords);
  EXPECT_EQ(keyword1(one), "FIRST   ");
  EXPECT_EQ(keyword1(two), "SECOND  ");

  // The first copy still has its data directory and its keywords.
  catstand_module_enter(first);
  EXPECT_EQ(catstand_declared().keywords, one.keywords);
  EXPECT_EQ(catstand_declared().keywords_at_close.substr(0, 8), "FIRST   ");
  EXPECT_EQ(keyword1(two), "SECOND  ");
}

TEST_F(ModuleTest, RefusesWhatIsNoGoodModule) {
  const std::string text_file = dir_ + "/wbsync.so";
  std::ofstream(text_file) << "no module\n";
  const struct {
    std::string path;
    std::string message;  // the start of it
  } cases[] = {
      {text_file, "cannot load module " + text_file + ": "},
      {kxtest::build_path("userexit/libuserexit.so"),
       "module " + kxtest::build_path("userexit/libuserexit.so") + " has no cathead"},
      {kxtest::build_path("tests/module/module_bad_tag.so"),
       "module " + kxtest::build_path("tests/module/module_bad_tag.so") +
           ": binder block without its tag \"BINDER  \""},
      {kxtest::build_path("tests/module/module_no_fintable.so"),
       "module " + kxtest::build_path("tests/module/module_no_fintable.so") +
           ": no FINTABLE within 4 table entries"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path);
    catstand_module module;
    std::string message;
    EXPECT_EQ(catstand_load(c.path.c_str(), &module, &message), 0);
    EXPECT_EQ(message.substr(0, c.message.size()), c.message);
    if (c.path == text_file) {
      EXPECT_GT(message.size(), c.message.size());  // and why
    }
    EXPECT_EQ(module.handle, nullptr);
  }
  EXPECT_EQ(catstand_call_count(nullptr), 0);
  EXPECT_EQ(catstand_binder_asked(), 0);
}

// A module loaded again under the same file name is the module loaded
// before.
TEST_F(ModuleTest, TheSameFileLoadedTwiceIsOneModule) {
  catstand_module first = load_copy("wbsync.so", menu_dir("data", "{1} EINS\n"));
  catstand_module again;
  std::string message;
  setenv("KALVEX_SCRIPTDIR", menu_dir("other", "{1} ZWEI\n").c_str(), 1);
  ASSERT_EQ(catstand_load(first.path.c_str(), &again, &message), 1) << message;
  // One copy: the same records, declared a second time, keywords kept.
  EXPECT_EQ(again.block, first.block);
  EXPECT_EQ(again.names, first.names);
  EXPECT_EQ(catstand_declared().keywords_at_close.substr(0, 8), "EINS    ");
}

}  // namespace
