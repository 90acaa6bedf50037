// Menu files at their edges: empty texts, texts with blanks, numbers out of
// order or beyond the keywords, a module loaded again under the same name.
#include <sstream>
#include <string>

#include "dialogs/module/module_test_util.h"

namespace {

using kxtest::ModuleTest;

std::string keyword(int number) {
  return catstand_declared().keywords_at_close.substr(static_cast<size_t>(number - 1) * 8, 8);
}

TEST_F(ModuleTest, OddMenuFilesGiveKeywordsOfEightByNumber) {
  std::ostringstream many;
  for (int i = 60; i >= 1; --i) many << "{" << i << "} " << std::string(static_cast<size_t>(i % 11), 'x') << "\n";
  const struct {
    const char *name;
    std::string menu;
    std::vector<std::pair<int, std::string>> keywords;  // number, the field
  } cases[] = {
      {"empty texts", "{1}\n{2} \n", {{1, "        "}, {2, "        "}, {3, "POSITION"}}},
      {"texts with blanks", "{1}   SAVE  AS  \n{2} A B C D E F\n",
       {{1, "SAVE  AS"}, {2, "A B C D "}, {3, "POSITION"}}},
      {"numbers past the count", "{50} FIFTY\n{2} TWO\n", {{1, "        "}, {2, "TWO     "}, {3, "POSITION"}}},
      {"60 texts in reverse", many.str(),
       {{1, "x       "}, {10, "xxxxxxxx"}, {11, "        "}, {40, "xxxxxxx "}}},
      {"an empty menu", "", {{1, "ALL     "}, {40, "HELP    "}}},
  };
  int n = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    catstand_reset();
    ++n;
    load_copy("wbsync_menu" + std::to_string(n) + ".so",
              menu_dir("menu" + std::to_string(n), c.menu.c_str()));
    for (const auto &[number, field] : c.keywords) EXPECT_EQ(keyword(number), field) << number;
  }
}

TEST_F(ModuleTest, TheSameFileLoadedTwiceIsOneModule) {
  catstand_module first = load_copy("wbsync.so", menu_dir("data", "{1} EINS\n"));
  catstand_module again;
  std::string message;
  setenv("KALVEX_SCRIPTDIR", menu_dir("other", "{1} ZWEI\n").c_str(), 1);
  ASSERT_EQ(catstand_load(first.path.c_str(), &again, &message), 1) << message;
  // One copy: the same records, declared a second time, keywords kept.
  EXPECT_EQ(again.block, first.block);
  EXPECT_EQ(again.names, first.names);
  EXPECT_EQ(keyword(1), "EINS    ");
}

}  // namespace
