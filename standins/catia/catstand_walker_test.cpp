// gggg70's check of a declared program: malformed programs are refused, so
// that the engine never walks outside a part or its texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catbind/dialog_program.h"
#include "standins/catia/catstand_declare.h"
#include "standins/catia/catstand_internal.h"

namespace {

// One command part (code 1, "CMD") after the header, with its texts; two
// routines "R1", "R2" exist.
struct Program {
  std::vector<int> words;
  std::string texts = "CMD!ask";
  std::vector<int> program_index, text_index;
  catstand_declaration d;

  explicit Program(std::vector<int> part) {
    words = {1, 1, 0, 1};
    words.insert(words.end(), part.begin(), part.end());
    program_index = {DP_HEADER_WORDS, static_cast<int>(part.size())};
    text_index = {0, static_cast<int>(texts.size())};
    d.parts = 1;
    d.program = words.data();
    d.program_length = static_cast<int>(words.size());
    d.program_index = program_index.data();
    d.text_index = text_index.data();
    d.texts = texts.data();
    d.text_length = static_cast<int>(texts.size());
    d.routine_count = 2;
    d.name_length = 2;
    d.routine_names = "R1R2";
    d.code_count = 1;
    d.code_length = 3;
    d.codes = "CMD";
  }
};

TEST(CatstandWalker, WellFormedPartIsTaken) {
  Program p({DP_COMMAND, 1,         0,      0,         DP_GUARD, 1,         5,
             DP_PROMPT,  DP_YES,    1,      DP_CALL,   2,        DP_REPEAT, 3,
             DP_PROMPT,  DP_YES,    1,      DP_CHOICE, 1,        DP_BRANCH, 0,
             3,          DP_PROMPT, DP_KEY, 1,         DP_WAIT,  2,         0,
             DP_BIND,    1,         DP_GO,  1,         2,        DP_BRANCH, 1,
             5,          DP_PROMPT, DP_SEL, 1,         DP_CALL,  2});
  EXPECT_EQ(catstand_internal::check_catalogue(p.d), "");
}

// Each part is refused: the engine would otherwise read outside the part,
// run backwards, or look up a code that is not there.
TEST(CatstandWalker, MalformedPartsAreRefused) {
  const std::vector<std::vector<int>> bad = {
      // a guard, a repeatable step or a variant running past the part
      {DP_COMMAND, 1, 0, 0, DP_GUARD, 1, 9, DP_CALL, 2},
      {DP_COMMAND, 1, 0, 0, DP_REPEAT, 40, DP_PROMPT, DP_YES, 1},
      {DP_COMMAND, 1, 0, 0, DP_VARIANT, 1, 7},
      // negative lengths and counts
      {DP_COMMAND, 1, 0, 0, DP_GUARD, 1, -3, DP_CALL, 2},
      {DP_COMMAND, 1, 0, 0, DP_REPEAT, -2, DP_CALL, 2},
      {DP_COMMAND, 1, 0, 0, DP_CHOICE, -1},
      {DP_COMMAND, 1, 0, 0, DP_WAIT, -1, 0},
      // a guard ending inside an instruction
      {DP_COMMAND, 1, 0, 0, DP_GUARD, 1, 1, DP_CALL, 2},
      // a choice with more branches than follow, or a branch past the part
      {DP_COMMAND, 1, 0, 0, DP_CHOICE, 3, DP_BRANCH, 0, 3, DP_PROMPT, DP_YES, 1},
      {DP_COMMAND, 1, 0, 0, DP_CHOICE, 1, DP_BRANCH, 0, 30, DP_PROMPT, DP_YES, 1},
      {DP_COMMAND, 1, 0, 0, DP_CHOICE, 1, DP_CALL, 1},
      // a wait with more binds than follow
      {DP_COMMAND, 1, 0, 0, DP_WAIT, 2, 0, DP_BIND, 1, DP_GO, 0},
      {DP_COMMAND, 1, 0, 0, DP_WAIT, 1, 0, DP_CALL, 1},
      // a branch beside the panel that does not start with its prompt
      {DP_COMMAND, 1, 0, 0, DP_WAIT, 1, 0, DP_BRANCH, 0, 2, DP_CALL, 1},
      {DP_COMMAND, 1, 0, 0, DP_WAIT, 1, 0, DP_BRANCH, 0, 0},
      // a code number that is no code
      {DP_COMMAND, 0, 0, 0},
      {DP_COMMAND, 7, 0, 0},
      // an object of no known type
      {DP_COMMAND, 1, 0, 0, DP_OBJECT, 99, 0, 1, 0, 0, 0},
      // a frame running itself
      {DP_COMMAND, 1, 0, 0, DP_FRAME, 1, 0},
      // catalogue counts whose sum does not fit an int
      {DP_COMMAND, 1, 0, 0, DP_CATALOG, 2147483647, 1},
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    Program p(bad[i]);
    EXPECT_NE(catstand_internal::check_catalogue(p.d), "") << "case " << i;
  }
}

TEST(CatstandWalker, TruncatedIndexesAreRefused) {
  Program past({DP_COMMAND, 1, 0, 0});
  past.program_index[1] = 9;  // past the program
  EXPECT_NE(catstand_internal::check_catalogue(past.d), "");
  Program text({DP_COMMAND, 1, 0, 0, DP_PROMPT, DP_YES, 2});  // item past the texts
  EXPECT_NE(catstand_internal::check_catalogue(text.d), "");
  Program none({DP_COMMAND, 1, 0, 0});
  none.d.parts = 0;
  EXPECT_NE(catstand_internal::check_catalogue(none.d), "");
  Program codes({DP_COMMAND, 1, 0, 0});  // codes counted but not handed over
  codes.d.codes = nullptr;
  EXPECT_NE(catstand_internal::check_catalogue(codes.d), "");
  Program menus({DP_COMMAND, 1, 0, 0});  // a menu tree counted but not handed over
  menus.d.tree_count = 1;
  EXPECT_NE(catstand_internal::check_catalogue(menus.d), "");
  Program huge({DP_COMMAND, 1, 0, 0});
  huge.text_index = {2147483000, 2147483000};
  EXPECT_NE(catstand_internal::check_catalogue(huge.d), "");
}

}  // namespace
