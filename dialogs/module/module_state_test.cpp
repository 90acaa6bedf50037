// The module-wide state of the module frame: every item of the list in
// module_state.h, dirtied, is back as at load after gii_module_state_reset.
#include "dialogs/module/module_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "catbind/catia_dialog.h"
#include "catbind/catsybnd.h"
#include "dialogs/module/gii_catalog.h"
#include "dialogs/module/module_image.h"
#include "tests/support/state_list.h"

namespace {

// Never cleared between cases, so the at_load check reads the same table mtgii used, after the
// reset has run.
int *handed_work = nullptr;  // the first work table mtgii handed over

// Keeps the work table it is given and writes into it, so that table is dirty until a reset zeroes
// it.
void fake_gggg51(const int *, const int *, const int *, const int *, const int *, const int *,
                 const char *, const int *, const int *, const char *, int *work1, const int *,
                 char *, const int *, const char *, int *, cat_routine_entry *const *, const int *,
                 const int *, const int *, const int *) {
  handed_work = work1;
  work1[0] = 5;  // CATIA's use of it
}

// Resolves only GGGG51, to the fake; every other name gets null.
cat_routine binder(const char *name) {
  if (std::strcmp(name, "GGGG51") == 0) return reinterpret_cast<cat_routine>(&fake_gggg51);
  return nullptr;
}

// The file and variable must match a resettable row of the state table; dirty changes the item,
// and at_load checks its value as at load.
struct Case {
  const char *file;
  const char *variable;
  std::function<void()> dirty;
  std::function<void()> at_load;
};

const std::vector<Case> &cases() {
  static const std::vector<Case> all = {
      {"gii_catalog.cpp", "gii_keywords", [] { std::memcpy(gii_keywords.data(), "CHANGED ", 8); },
       [] { EXPECT_EQ(std::string(gii_keywords.data(), 16), "ALL     ACTIVE  "); }},
      {"module_image.cpp", "cathead", [] { cathead.block.binder = binder; },
       [] { EXPECT_EQ(cathead.block.binder, nullptr); }},
      {"module_image.cpp", "work",
       [] {
         catsybnd_block()->binder = binder;
         mtgii();
         // The binder stays set only for the mtgii call.
         catsybnd_block()->binder = nullptr;
         ASSERT_NE(handed_work, nullptr);
       },
       [] {
         ASSERT_NE(handed_work, nullptr);
         EXPECT_EQ(handed_work[0], 0);
       }},
  };
  return all;
}

// The pairs the cases cover must equal the resettable rows of the two files; the non-empty check
// keeps an unread table from passing with both sets empty.
TEST(ModuleState, EveryListedItemHasItsCase) {
  std::set<std::pair<std::string, std::string>> listed, covered;
  for (const kxtest::StateRow &row :
       kxtest::state_rows(KX_SOURCE_DIR "/dialogs/module/dialog_state.h"))
    if (row.resettable() && (row.file == "gii_catalog.cpp" || row.file == "module_image.cpp"))
      listed.insert({row.file, row.variable});
  for (const Case &c : cases()) covered.insert({c.file, c.variable});
  EXPECT_FALSE(listed.empty());
  EXPECT_EQ(covered, listed);
}

// Each case starts from a reset, so an earlier case leaves nothing behind; the final reset leaves
// load state for later tests.
TEST(ModuleState, ResetBringsEachItemBack) {
  for (const Case &c : cases()) {
    SCOPED_TRACE(std::string(c.file) + " " + c.variable);
    gii_module_state_reset();
    c.dirty();
    gii_module_state_reset();
    c.at_load();
  }
  gii_module_state_reset();
}

}  // namespace
