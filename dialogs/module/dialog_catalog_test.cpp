// The dialog catalogue as data, the stand-in's dialog engine on a small
// catalogue of its own, and the catalogues its gggg70 refuses.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "catbind/catbind_state.h"
#include "catbind/catia_dialog.h"
#include "catbind/dialog_program.h"
#include "dialogs/module/catia_fixture.h"
#include "dialogs/module/gii_catalog.h"
#include "dialogs/module/module_image.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_engine.h"

namespace dialog_catalog_test {

namespace {

// Every test here runs inside the set-up and tear-down of kxdialogs::CatiaSession; this fixture
// adds nothing, and Engine builds on it.
class Catalogue : public kxdialogs::CatiaSession {};

// Only trailing blanks go, and leading ones stay; an empty or all-blank string gives "", so the
// 8-character field "CASRRE  " comes back as "CASRRE".
std::string trimmed(const std::string &s) {
  size_t end = s.find_last_not_of(' ');
  return end == std::string::npos ? "" : s.substr(0, end + 1);
}

// Each name is blank-padded or cut to exactly width characters, and the fields are joined without
// separator: {"HMK", "START"} at width 8 gives "HMK     START   ", the layout declare hands over
// for names and codes.
std::string padded(const std::vector<std::string> &names, size_t width) {
  std::string out;
  for (const std::string &n : names) out += (n + std::string(width, ' ')).substr(0, width);
  return out;
}

// A part of the real catalogue: its words and its items.
struct Part {
  std::vector<int> words;
  // The part's text segment split by dp_items; the tests expect item 0 to be the part's own code,
  // and instructions refer to items by index into this list.
  std::vector<std::string> items;
};
// Parts count from 1, and both index tables keep two entries per part, its first position then its
// length, so part 3 reads entries 4 and 5. n is not checked and must lie in 1 to GII_PARTS.
Part real_part(int n) {
  const int first = gii_program_index[static_cast<size_t>(2 * (n - 1))];
  const int length = gii_program_index[static_cast<size_t>(2 * (n - 1) + 1)];
  const int tfirst = gii_text_index[static_cast<size_t>(2 * (n - 1))];
  const int tlength = gii_text_index[static_cast<size_t>(2 * (n - 1) + 1)];
  return {std::vector<int>(gii_program.begin() + first, gii_program.begin() + first + length),
          dp_items(std::string_view(gii_texts.data(), gii_texts.size())
                       .substr(static_cast<size_t>(tfirst), static_cast<size_t>(tlength)))};
}

// Program routine numbers count from 1, with 0 for none, while gii_routine_name counts from 0:
// number 1 gives name 0, and number 0 gives "".
std::string routine(int r) {
  return r == 0 ? "" : gii_routine_name(r - 1);
}

// A command part's words are DP_COMMAND, its command number (from 1, into gii_commands'
// 8-character records), then its init and exit routine numbers; the test rebuilds code to (init,
// exit) from them and compares.
TEST_F(Catalogue, CommandsWithTheirInitAndExitRoutines) {
  // An empty name is routine number 0: CDEFLT has no exit routine, and CHLPGN has neither.
  const std::map<std::string, std::pair<std::string, std::string>> expected = {
      {"CASRRE", {"REAINI", "COMEXI"}},  {"CASUPD", {"UPDINI", "UPDEXI"}},
      {"DBUEXE", {"DBUINI", "COMEXI"}},  {"CASUPP", {"UPPINI", "COMEXI"}},
      {"CASUPG", {"UPGINI", "UPDEXI"}},  {"CASRRA", {"RRAINI", "COMEXI"}},
      {"CASRRG", {"RRGINI", "COMEXI"}},  {"CASRRP", {"RRPINI", "COMEXI"}},
      {"CASRRS", {"RRSINI", "COMEXI"}},  {"DBCEXE", {"DBCINI", "COMEXI"}},
      {"DBSEXE", {"DBSINI", "COMEXI"}},  {"DBMCRE", {"MUCINI", "MUCEXI"}},
      {"CHLTWB", {"HWBINI", "COMEXI"}},  {"CMINFO", {"INFINI", "COMEXI"}},
      {"CASDRP", {"OVDINI", "COMEXI"}},  {"CASRPL", {"ASRPIN", "COMEXI"}},
      {"CASRDT", {"ADDINI", "COMEXI"}},  {"CASSSP", {"WPMOVI", "COMEXI"}},
      {"CASSWP", {"WPMOVI", "COMEXI"}},  {"CASMWU", {"WPMOVI", "COMEXI"}},
      {"CASMWD", {"WPMOVI", "COMEXI"}},  {"COVTRA", {"OVTRIN", "COMEXI"}},
      {"COVROT", {"OVROIN", "COMEXI"}},  {"COVMOA", {"OVMOIN", "COMEXI"}},
      {"CSYMM", {"SYMINI", "COMEXI"}},   {"COVMOL", {"OVMOIN", "COMEXI"}},
      {"COVTRS", {"ASTOIN", "COMEXI"}},  {"COVTRU", {"ASTRIN", "COMEXI"}},
      {"CDPRINT", {"PRTINI", "PANEXI"}}, {"CDEPLO", {"EPLINI", "EPLEXI"}},
      {"CDEFLT", {"DEFINI", ""}},        {"CHLPGN", {"", ""}},
  };
  ASSERT_EQ(gii_program_index.size(), static_cast<size_t>(2 * GII_PARTS));
  ASSERT_EQ(gii_text_index.size(), static_cast<size_t>(2 * GII_PARTS));
  EXPECT_EQ(std::vector<int>(gii_program.begin(), gii_program.begin() + 4),
            (std::vector<int>{1, 2, 3, GII_PARTS}));  // HMKMOT, DBINIT, FUNEXI

  // Parts with no words or a first word other than DP_COMMAND are skipped, so only command parts
  // are compared.
  std::map<std::string, std::pair<std::string, std::string>> declared;
  for (int n = 1; n <= GII_PARTS; ++n) {
    Part p = real_part(n);
    if (p.words.empty() || p.words[0] != DP_COMMAND) continue;
    // Command number 2, for example, reads characters 8 to 15 of gii_commands before trimming.
    const std::string code =
        trimmed(std::string(&gii_commands[static_cast<size_t>((p.words[1] - 1) * 8)], 8));
    EXPECT_EQ(p.items[0], code) << "the segment of part " << n << " starts with its code";
    declared[code] = {routine(p.words[2]), routine(p.words[3])};
  }
  EXPECT_EQ(declared, expected);
}

// Every instruction of every part decodes, names a routine of the list and
// an item of its own segment; the program and texts end with the last part.
TEST_F(Catalogue, EveryReferenceResolves) {
  // Every routine the command tables name is in the list, optional ones too.
  EXPECT_STREQ("", gii_program_error());
  const int last = 2 * (GII_PARTS - 1);
  // The last part ends exactly at the end of the program, and on the next line of the texts, so
  // nothing trails behind it.
  EXPECT_EQ(static_cast<size_t>(gii_program_index[last] + gii_program_index[last + 1]),
            gii_program.size());
  EXPECT_EQ(static_cast<size_t>(gii_text_index[last] + gii_text_index[last + 1]), gii_texts.size());
  for (int n = 1; n <= GII_PARTS; ++n) {
    SCOPED_TRACE(n);
    Part p = real_part(n);
    const int length = static_cast<int>(p.words.size());
    // The walk advances by dp_size's count; the ASSERT stops at a size of 0 or less, which would
    // otherwise leave at unchanged and loop forever.
    for (int at = 0; at < length;) {
      const int size = dp_size(p.words.data() + at, length - at);
      ASSERT_GT(size, 0) << "word " << at;
      for (const dp_routine_ref &r : dp_routines_of(p.words.data() + at)) {
        EXPECT_LE(r.number, GII_ROUTINES);
        // Optional references may be 0 for no routine; required ones must name routine 1 or above.
        EXPECT_GE(r.number, r.required ? 1 : 0);
      }
      // Item indexes point into the instruction's own part.
      for (int item : dp_items_of(p.words.data() + at)) {
        EXPECT_GE(item, 0);
        EXPECT_LT(item, static_cast<int>(p.items.size()));
      }
      at += size;
    }
  }
}

// The last part is the menu catalogue: word 1 gives 31 listed codes as items 1 to 31, followed by
// $M1 to $M10; of the 32 command codes, only CDEPLO is left out.
TEST_F(Catalogue, MenuCatalogueListsEveryCodeButEplot) {
  Part p = real_part(GII_PARTS);
  ASSERT_EQ(p.items[0], "$CATALOG");
  ASSERT_EQ(p.words[0], DP_CATALOG);
  ASSERT_EQ(p.words[1], 31);
  std::set<std::string> listed(p.items.begin() + 1, p.items.begin() + 32);
  std::set<std::string> all;
  for (int c = 0; c < 32; ++c)
    all.insert(trimmed(std::string(&gii_commands[static_cast<size_t>(c * 8)], 8)));
  std::set<std::string> missing;
  for (const std::string &code : all)
    if (!listed.count(code)) missing.insert(code);
  EXPECT_EQ(missing, std::set<std::string>{"CDEPLO"});
  // 31 distinct codes from 31 items: no code is listed twice.
  EXPECT_EQ(listed.size(), 31u);
  EXPECT_EQ(std::vector<std::string>(p.items.begin() + 32, p.items.end()),
            (std::vector<std::string>{"$M1", "$M2", "$M3", "$M4", "$M5", "$M6", "$M7", "$M8", "$M9",
                                      "$M10"}));
}

// Labels keep their blanks; widths and the DEFAULT group's routine.
TEST_F(Catalogue, PanelObjectsKeepTheirTexts) {
  struct Object {
    std::string type, parent, title;
    int width, flags;
  };
  // In parts whose item 0 is the code, a DP_OBJECT's words are: 1 the type, 2 the parent as a
  // 1-based index into the objects met earlier in the same part (0 none), 3 the name's item, 4 the
  // title's item (0 none), 5 the width, 6 the flags. A later object of the same name replaces an
  // earlier one.
  auto objects = [](const std::string &code) {
    std::map<std::string, Object> out;
    for (int n = 1; n <= GII_PARTS; ++n) {
      Part p = real_part(n);
      if (p.items[0] != code) continue;
      std::vector<std::string> names;
      for (size_t at = 0; at < p.words.size();
           at += static_cast<size_t>(dp_size(&p.words[at], static_cast<int>(p.words.size() - at))))
        if (p.words[at] == DP_OBJECT) {
          const int *w = &p.words[at];
          names.push_back(p.items[static_cast<size_t>(w[3])]);
          out[names.back()] = {dp_object_type_name(w[1]),
                               w[2] ? names[static_cast<size_t>(w[2] - 1)] : "",
                               w[4] ? p.items[static_cast<size_t>(w[4])] : "", w[5], w[6]};
        }
    }
    return out;
  };
  auto read = objects("CASRRE");
  EXPECT_EQ(read.size(), 5u);
  EXPECT_EQ(read["STATCNL"].title, "  OK  ");
  EXPECT_EQ(read["STATCNL"].parent, "COMMAND");
  EXPECT_EQ(read["STATCOL"].width, 100);
  EXPECT_EQ(read["STATCOL"].flags, DP_KEY_TEXT);
  EXPECT_EQ(read["STATPAN"].title, "Show Status");

  auto update = objects("CASUPG");
  EXPECT_EQ(update["SAVE"].title, " OK   ");
  EXPECT_EQ(update["SELECTED"].flags, DP_MULTIPLE);
  EXPECT_EQ(update["PARTLIST"].width, 170);
  EXPECT_EQ(update["FRSTLINE"].title, "PARTLISTFRSTLINE");
  EXPECT_EQ(update["BBOXCHK"].parent, "UPDOPT");
  // count, not operator[], which would insert an empty object and so could not fail.
  EXPECT_EQ(update.count("STATCNL"), 1u);

  auto multi = objects("DBMCRE");
  EXPECT_EQ(multi["SAVE"].title, "  CREATE  ");
  EXPECT_EQ(multi["CANCEL"].title, "  CANCEL  ");
  EXPECT_EQ(multi["GESLST"].width, 170);

  auto drop = objects("CASDRP");
  EXPECT_EQ(drop["SEARCH"].width, 30);
  EXPECT_EQ(drop["SEARCH"].type, "FIELD");
  EXPECT_EQ(drop["YES"].title, "  YES ");
  EXPECT_EQ(drop["PANEL"].title, "Select subass to drop ...");
  EXPECT_EQ(objects("CASSSP")["PANEL"].title, "Select work plane ...");

  auto defaults = objects("CDEFLT");
  EXPECT_EQ(defaults["WPTYPE"].type, "SWITCH");
  EXPECT_EQ(defaults["TYPEGEO"].parent, "WPTYPE");
  // CHLPGN's part holds no DP_OBJECT, so its map stays empty.
  EXPECT_TRUE(objects("CHLPGN").empty());
}

// --- The engine on a small catalogue ------------------------------------------------------

const std::vector<std::string> kTestRoutines = {"HMK",  "START",  "INIT",  "EXIT", "R1",
                                                "R2",   "R3",     "R4",    "R5",   "RNO",
                                                "PRED", "ISSTAT", "STATCN"};
// Read by every test_routine instance: a routine answers its name's value here, or 0.
// Engine::SetUp clears it, and tests set it before a command.
std::map<std::string, int> answers;  // what a routine answers; 0 when not set

template <int I>
int test_routine() {
  auto it = answers.find(kTestRoutines[I]);
  return it == answers.end() ? 0 : it->second;
}

// One entry per sequence index, with a value-initialised name and test_routine<I>, then each name
// is copied in without terminator. The sequence must not be longer than kTestRoutines, since names
// are read by table position.
template <int... I>
std::vector<cat_routine_entry> test_table(std::integer_sequence<int, I...>) {
  std::vector<cat_routine_entry> table;
  ((table.push_back({{}, reinterpret_cast<cat_routine>(&test_routine<I>)})), ...);
  for (size_t i = 0; i < table.size(); ++i)
    kTestRoutines[i].copy(table[i].name, kTestRoutines[i].size());
  return table;
}

// Nine commands numbered 1 to 9, each with INIT and EXIT as its init and exit routines, which is
// why every expected trace opens with INIT and closes with EXIT.
std::vector<dp_part_source> test_parts() {
  using namespace dp;
  auto cmd = [](const char *code, int number, std::vector<dp_step> steps) {
    return dp_part_source{code, number, "INIT", "EXIT", {}, std::move(steps)};
  };
  return {
      cmd("TYES", 1,
          {yes("YES:GO", {"R1", "R2"}, "RNO"), guard("PRED", {yes("YES:GUARDED", {"R3"})}),
           yes("YES:AFTER", {"R4"})}),
      cmd("TALT", 2,
          {either({branch("", {sel("SEL ONE", {"R1"})}),
                   branch("PRED", {yes("YES:TWO", {"R2"}), key("KEY N", {"R3"})})})}),
      cmd("TREP", 3, {repeat({enter("ENTER:AGAIN", {"R1"})}), yes("YES:DONE", {"R2"})}),
      cmd("TSTAT", 4,
          {yes("YES:GO", {"R1"}), guard("ISSTAT", {wait({bind("STATCNL", {"STATCN"}, DP_GO)})})}),
      cmd("TBUT", 5,
          {wait({bind("SEARCH", {"R1"}), bind("LIST", {"R2"}), bind("OK", {"R3"}, DP_GO),
                 bind("CANCEL", {"R4"}, DP_END)},
                "RNO"),
           yes("YES:AFTER", {"R5"})}),
      // A repeatable choice whose only branch PRED may switch off.
      cmd("TREPALT", 6,
          {repeat({either({branch("PRED", {enter("ENTER:LIVE", {"R1"})})})}),
           yes("YES:DONE", {"R2"})}),
      // A pick offered beside the panel, unless PRED answers 1.
      cmd("TBESIDE", 7,
          {wait({bind("SEARCH", {"R1"}), bind("OK", {"R3"}, DP_GO)}, "RNO",
                {branch("PRED", {sel("SEL ELEM", {"R4"}), call("R5")})}),
           yes("YES:AFTER", {"R2"})}),
      // Step graphs whose confirmation (R3 takes it back) returns to a pick
      // or to a repeatable step.
      cmd("TUNDO", 8,
          {graph(), sel("SEL ONE", {"R1"}, "RNO"), confirmation("YES:GO", {"R2"}, "R3")}),
      cmd("TUNDOREP", 9,
          {graph(), repeat({enter("ENTER:AGAIN", {"R4"})}), confirmation("YES:GO", {"R2"}, "R3")}),
  };
}
// In the order of test_parts' command numbers, as the real code table is read at position number -
// 1.
const std::vector<std::string> kTestCodes = {"TYES",    "TALT",    "TREP",  "TSTAT",   "TBUT",
                                             "TREPALT", "TBESIDE", "TUNDO", "TUNDOREP"};

// Declares a catalogue through CATIA's declaration routines: one top menu
// with a keyword per code.
struct Declared {
  dp_catalogue c;
  std::string names, codes, keywords;
  std::vector<cat_routine_entry> table;
  // Handed over by address; it is taken from table, so table must be filled before declare.
  cat_routine_entry *first = nullptr;
  // Sized by declare: work1 one word per routine, work2 one per index entry, work3 one per code.
  std::vector<int> menus, items, tree, work1, work2, work3;
  char area[32] = {};
};
// Declares the program with gggg51, then one menu of every code with items 1 to n with gggg60,
// then calls gggg70, after which catstand_engine_refusal holds any refusal. Every argument goes by
// address, hence the named constants. Calling it again rebuilds every field.
void declare(Declared &d, const std::vector<std::string> &routines,
             const std::vector<std::string> &codes) {
  d.names = padded(routines, 8);
  d.codes = padded(codes, 8);
  d.keywords = d.codes;
  d.first = d.table.data();
  d.menus = {1, static_cast<int>(codes.size())};
  d.items.clear();
  for (size_t i = 0; i < codes.size(); ++i) d.items.push_back(static_cast<int>(i) + 1);
  d.tree = {0};
  d.work1.assign(routines.size(), 0);
  d.work2.assign(d.c.program_index.size(), 0);
  d.work3.assign(codes.size(), 0);
  // Two index entries per part, so 18 entries give 9 parts.
  const int parts = static_cast<int>(d.c.program_index.size() / 2),
            plen = static_cast<int>(d.c.program.size()), tlen = static_cast<int>(d.c.texts.size()),
            rcount = static_cast<int>(routines.size()), eight = 8, zero = 0, two = 2, one = 1,
            menus = 1, ccount = static_cast<int>(codes.size());
  gggg51(&parts, d.c.program_index.data(), d.c.text_index.data(), &plen, d.c.program.data(), &tlen,
         d.c.texts.data(), &rcount, &eight, d.names.data(), d.work1.data(), &zero, d.area, &two,
         "        ERREDB  ", d.work2.data(), &d.first, &one, &one, &eight, &eight);
  gggg60(&menus, d.menus.data(), &ccount, &eight, d.keywords.data(), &ccount, d.items.data(),
         &menus, d.tree.data(), &ccount, &eight, d.codes.data(), &zero, d.work3.data());
  gggg70();
}

// Each test starts with answers empty, the small catalogue assembled with HMK and START as module
// start routines, its table built and declared, and no refusal.
class Engine : public Catalogue {
 protected:
  void SetUp() override {
    Catalogue::SetUp();
    answers.clear();
    declared_.c = dp_assemble(kTestRoutines, "HMK", "START", "", test_parts(), nullptr);
    ASSERT_EQ(declared_.c.error, "");
    // 13 is kTestRoutines' length.
    declared_.table = test_table(std::make_integer_sequence<int, 13>());
    declare(declared_, kTestRoutines, kTestCodes);
    ASSERT_EQ(catstand_engine_refusal(), "");
  }
  Declared declared_;
};

using namespace catstand_user;

// For example, TYES with PRED answering 1 runs R1 and R2 on the first YES, asks PRED, skips the
// guarded YES with R3, and takes the last YES with R4, so only two Yes() answers are needed.
TEST_F(Engine, RunsTheStepsTheScriptAnswers) {
  struct Case {
    const char *what;
    const char *code;
    std::map<std::string, int> answers;
    catstand_script script;
    std::vector<std::string> trace;
  } cases[] = {
      {"YES runs the step's routines",
       "TYES",
       {},
       {Yes(), Yes(), Yes()},
       {"INIT", "R1", "R2", "PRED", "R3", "R4", "EXIT"}},
      {"the predicate skips exactly its steps",
       "TYES",
       {{"PRED", 1}},
       {Yes(), Yes()},
       {"INIT", "R1", "R2", "PRED", "R4", "EXIT"}},
      {"NO runs the NO routine and ends", "TYES", {}, {No()}, {"INIT", "RNO", "EXIT"}},
      {"a pick takes the SEL alternative", "TALT", {}, {Pick(7)}, {"INIT", "PRED", "R1", "EXIT"}},
      {"YES takes the other", "TALT", {}, {Yes(), Key("3")}, {"INIT", "PRED", "R2", "R3", "EXIT"}},
      {"a repeatable step, twice",
       "TREP",
       {},
       {Key(""), Key("x"), Yes()},
       {"INIT", "R1", "R1", "R2", "EXIT"}},
      {"a repeatable step, never", "TREP", {}, {Yes()}, {"INIT", "R2", "EXIT"}},
      {"a skipped status step",
       "TSTAT",
       {{"ISSTAT", 1}},
       {Yes()},
       {"INIT", "R1", "ISSTAT", "EXIT"}},
      {"a waiting status step",
       "TSTAT",
       {},
       {Yes(), Button("STATCNL")},
       {"INIT", "R1", "ISSTAT", "STATCN", "EXIT"}},
      {"buttons and a bound list, then on",
       "TBUT",
       {},
       {Button("SEARCH"), Select({2}, "LIST"), Select({1}, "OTHER"), Button("OK"), Yes()},
       {"INIT", "R1", "R2", "R3", "R5", "EXIT"}},
      {"a button that ends the command", "TBUT", {}, {Button("CANCEL")}, {"INIT", "R4", "EXIT"}},
      {"NO on the panel", "TBUT", {}, {No()}, {"INIT", "RNO", "EXIT"}},
      {"a pick beside the panel leaves it, after the panel's events",
       "TBESIDE",
       {},
       {Button("SEARCH"), Pick(7), Yes()},
       {"INIT", "R1", "PRED", "R4", "R5", "R2", "EXIT"}},
      {"the panel's own way out, the pick never asked for",
       "TBESIDE",
       {},
       {Button("OK"), Yes()},
       {"INIT", "R3", "R2", "EXIT"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Reset, install and declare in this order, so the declaration reaches the freshly installed
    // engine and no case sees the trace or picks of the one before.
    catstand_reset();
    catstand_install();
    declare(declared_, kTestRoutines, kTestCodes);
    answers = c.answers;
    std::string failure;
    EXPECT_EQ(catstand_engine_command(c.code, c.script, &failure), 1) << failure;
    EXPECT_EQ(catstand_engine_trace(), c.trace);
  }
  // The last case keys no text.
  EXPECT_EQ(catstand_engine_keyed(), "");
}

// Both commands run in the same engine without a reset; the pick and the keyed text are read after
// each run.
TEST_F(Engine, KeepsWhatTheUserPickedAndKeyed) {
  std::string failure;
  ASSERT_EQ(catstand_engine_command("TALT", {Pick(7)}, &failure), 1) << failure;
  EXPECT_EQ(catstand_engine_picked(), 7);
  ASSERT_EQ(catstand_engine_command("TALT", {Yes(), Key("3")}, &failure), 1) << failure;
  EXPECT_EQ(catstand_engine_keyed(), "3");
}

// A mismatched script makes the command answer 0, and its failure names the prompt reached:
// Key("3") on TALT is reported at "SEL ONE".
TEST_F(Engine, FailsWithThePromptsText) {
  struct Case {
    const char *what;
    const char *code;
    catstand_script script;
    const char *text;
  } cases[] = {
      {"a prompt the script does not expect", "TYES", {Yes()}, "YES:GUARDED"},
      {"an item that answers no prompt", "TALT", {Key("3")}, "SEL ONE"},
      {"a button not on the panel", "TBUT", {Button("SAVE")}, "OK"},
      {"a left-over item", "TREP", {Yes(), Yes()}, "YES:DONE"},
      {"a pick aimed at another prompt", "TALT", {Pick(1, "SEL TWO")}, "SEL ONE"},
      {"a key where the panel offers a pick", "TBESIDE", {Key("3")}, "SEL ELEM"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string failure;
    EXPECT_EQ(catstand_engine_command(c.code, c.script, &failure), 0);
    EXPECT_NE(failure.find(c.text), std::string::npos) << failure;
  }
}

// A pick beside the panel whose predicate answers 1 is not offered: the
// panel alone takes the answers.
TEST_F(Engine, APickBesideThePanelFollowsItsPredicate) {
  // With PRED at 1 the pick is switched off: Pick(7) is refused, only INIT and PRED run, and the
  // kept pick stays 0.
  answers = {{"PRED", 1}};
  std::string failure;
  EXPECT_EQ(catstand_engine_command("TBESIDE", {Pick(7)}, &failure), 0);
  EXPECT_EQ("TBESIDE: Pick(7) does not answer the panel waiting for \"SEARCH OK or \"SEL ELEM\"\"",
            failure);
  EXPECT_EQ(catstand_engine_trace(), (std::vector<std::string>{"INIT", "PRED"}));
  EXPECT_EQ(catstand_engine_picked(), 0);
}

// A repeatable step whose branches are all off offers nothing: it ends
// rather than waiting for an answer it can never take.
TEST_F(Engine, RepeatableStepWithItsBranchOffEnds) {
  // With PRED at 1 the only branch is off, so Key("x") meets YES:DONE; once answers are cleared,
  // ENTER:LIVE takes the key and Yes() ends the command.
  answers = {{"PRED", 1}};
  std::string failure;
  EXPECT_EQ(catstand_engine_command("TREPALT", {Key("x")}, &failure), 0);
  EXPECT_NE(failure.find("YES:DONE"), std::string::npos) << failure;
  answers = {};
  EXPECT_EQ(catstand_engine_command("TREPALT", {Key("x"), Yes()}, &failure), 1) << failure;
}

// A confirmed step is taken back only by stepping back over it: the first
// NO at the step the command returned to runs its NO routine, once, and
// offers that step anew. NO at the confirmation itself declines it and
// leads back to the step before, running none of its routines.
TEST_F(Engine, AConfirmedStepIsTakenBackOnlyBySteppingBackOverIt) {
  // "stepped back over, then on": Pick(7) runs R1, YES confirms with R2, NO steps back over it
  // running R3, then Pick(8) runs R1 and YES runs R2.
  struct Case {
    const char *what, *code;
    catstand_script script;
    std::vector<std::string> trace;
  } cases[] = {
      {"on after each confirmation",
       "TUNDO",
       {Pick(7), Yes(), Pick(8), Yes()},
       {"INIT", "R1", "R2", "R1", "R2", "EXIT"}},
      {"NO at the confirmation", "TUNDO", {Pick(7), No(), No()}, {"INIT", "R1", "RNO", "EXIT"}},
      {"stepped back over, then left",
       "TUNDO",
       {Pick(7), Yes(), No()},
       {"INIT", "R1", "R2", "R3", "EXIT"}},
      {"stepped back over once, then NO at the start",
       "TUNDO",
       {Pick(7), Yes(), No(), No()},
       {"INIT", "R1", "R2", "R3", "RNO", "EXIT"}},
      {"stepped back over, then on",
       "TUNDO",
       {Pick(7), Yes(), No(), Pick(8), Yes()},
       {"INIT", "R1", "R2", "R3", "R1", "R2", "EXIT"}},
      {"at a repeatable step, then on",
       "TUNDOREP",
       {Key(""), Yes(), No(), Yes()},
       {"INIT", "R4", "R2", "R3", "R2", "EXIT"}},
      {"at a repeatable step, then left", "TUNDOREP", {Yes(), No()}, {"INIT", "R2", "R3", "EXIT"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    catstand_reset();
    catstand_install();
    declare(declared_, kTestRoutines, kTestCodes);
    std::string failure;
    EXPECT_EQ(catstand_engine_command(c.code, c.script, &failure), 1) << failure;
    EXPECT_EQ(catstand_engine_trace(), c.trace);
  }
}

TEST_F(Engine, StartsByMenuPathAndStartsTheModule) {
  EXPECT_EQ(catstand_engine_menu_code({"TREP"}), "TREP");
  EXPECT_EQ(catstand_engine_menu_code({"NOSUCH"}), "");
  std::string failure;
  EXPECT_EQ(catstand_engine_menu({"TREP"}, {Yes()}, &failure), 1) << failure;
  EXPECT_EQ(catstand_engine_start(&failure), 1);
  EXPECT_EQ(catstand_engine_trace(),
            (std::vector<std::string>{"INIT", "R2", "EXIT", "HMK", "START"}));
}

// --- Refusals at gggg70 -------------------------------------------------------------------

TEST_F(Catalogue, RefusesADanglingRoutineOrACodeWithoutItsSegment) {
  std::vector<std::string> routines, codes;
  for (int i = 0; i < GII_ROUTINES; ++i) routines.push_back(gii_routine_name(i));
  for (int c = 0; c < GII_COMMANDS; ++c)
    codes.push_back(trimmed(std::string(&gii_commands[static_cast<size_t>(c * 8)], 8)));
  // A fresh copy of the real catalogue and table per variant, so a change never reaches as_built.
  auto real = [] {
    Declared d;
    d.c.program = gii_program;
    d.c.program_index = gii_program_index;
    d.c.texts.assign(gii_texts.begin(), gii_texts.end());
    d.c.text_index = gii_text_index;
    d.table.assign(cathead.table, cathead.table + GII_ROUTINES);
    return d;
  };

  Declared as_built = real();
  declare(as_built, routines, codes);
  EXPECT_EQ(catstand_engine_refusal(), "");  // HELP and DEFAULT lack routines by design

  // The YES step of READ names a routine beyond the list.
  Declared dangling = real();
  const int *words = dangling.c.program.data();
  int at = gii_program_index[0];
  while (words[at] != DP_CALL) at += dp_size(words + at, gii_program_index[1]);
  dangling.c.program[static_cast<size_t>(at + 1)] = GII_ROUTINES + 1;
  declare(dangling, routines, codes);
  // 154 is GII_ROUTINES + 1, the number just written.
  EXPECT_NE(catstand_engine_refusal().find("routine number 154"), std::string::npos)
      << catstand_engine_refusal();
  std::string failure;
  // Once a declaration is refused, no command runs.
  EXPECT_EQ(catstand_engine_command("CASRRE", {Yes()}, &failure), 0);
  EXPECT_NE(failure.find("refused"), std::string::npos);

  // HELP's segment no longer starts with its code.
  Declared unnamed = real();
  // Part 32's pair of entries, 2 * 31, whose segment starts with CHLPGN.
  const size_t help = static_cast<size_t>(gii_text_index[2 * 31]);
  ASSERT_EQ(unnamed.c.texts.substr(help, 7), "CHLPGN!");
  unnamed.c.texts[help] = 'X';
  declare(unnamed, routines, codes);
  EXPECT_EQ(catstand_engine_refusal(), "command CHLPGN has no text segment");

  // Declared again as built: taken.
  declare(as_built, routines, codes);
  EXPECT_EQ(catstand_engine_refusal(), "");
}

}  // namespace

}  // namespace dialog_catalog_test
