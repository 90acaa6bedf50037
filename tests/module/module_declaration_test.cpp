// The workbench module as CATIA loads it: the calls its mtgii makes, the
// routine table, the catalogue's menu part, and the menu keywords taken from
// the menu file.
#include <dlfcn.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/module/module_test_util.h"
#include "standins/catia/catstand_engine.h"
#include "tests/support/capture.h"

namespace {

// 153 routine names in table order, joined by ", ". split and padded turn them into the 8-byte
// fields that routine_names is compared against.
const char kRoutines[] =
    "HMKMOT, DBINIT, FUNEXI, DBCINI, COMEXI, DBWRIT, STATLI, STATNO, ISSTAT, STATCN, MUCINI, "
    "MUCEXI, MULCRE, MUSELA, MUCCAN, MUCROK, DBSINI, DBUINI, DBUPDT, REAINI, DBRAKT, DBRASS, "
    "ADDINI, ASSRDT, HWBINI, VMSEL, HLTWB, HLTWN, OVMPLI, OVMPNO, OVMPSR, OVMPLS, OVMPCN, OVMPOK, "
    "INFINI, MODINF, INFONO, INFOCN, ACTINF, WPMOVI, WPSET, WPSEL, OVMWLI, OVMWSR, OVMWLS, "
    "OVMWOK, WPMOVU, WPMOVD, UPDINI, UPDEXI, DBUASS, UPDLIST, UPDCAN, UPDOK, UPPINI, UPGINI, "
    "OVDINI, OVHLA, OVTPOP, CHKDR, OVHLN, ASSDRP, OPTDLG, OPTDLN, ASSREM, OPTDEL, ARTDEL, RRAINI, "
    "DBSASS, DBRRAS, RRGINI, RRPINI, RRSINI, ASRPIN, ASSRPL, ASREPL, OVTRIN, MLTPOS, USELST, "
    "USELSTN, SLPT1Y, SLPT1N, SLPT2Y, SLPT2N, V0SEP, CNGDIP, CNGDPN, VSPMOV, VSPMON, VSEL, VSNO, "
    "VGETR8, VSLTRA, VSLTRN, MLTPOSN, OVROIN, LSTUSE, OVRS1, OVRS1N, OVRS2, OVRS2N, V0SA3, "
    "CNRDIA, CNRDIN, ASTRIN, ASRUSE, POSMON, ASTOIN, ASSTOR, ASSTON, OVMOIN, V0NSEA, VSEA, VSNOA, "
    "V0SEA, VSEA2, VSNO2A, CNGDIA, CNGDIN, V0SA2, VSAMOV, VSAMON, VSEP1, VSEP1N, VSEP2, VSEP2N, "
    "CDIR2, VSEP3, VSEP3N, CDIR3, MKAXI, MKAXIN, SYMINI, SLSY1Y, SLSY1N, ASSSYM, ASSSYN, S0SY1, "
    "SLSY2Y, SLSY2N, VSEL2, VSNO2, VSLMOV, VSLMON, PRTINI, PANEXI, PLOTUT, EPLINI, EPLEXI, EPLOT, "
    "DEFINI, DEFSEL, HELPER";

// The 40 built-in menu keywords by keyword number. Words repeat (ALL, GEOMETRY, POSITION) because
// every menu item has its own number. keywords_with starts from this list.
const char kKeywords[] =
    "ALL, ACTIVE, POSITION, GEOMETRY, ALL, GEOMETRY, POSITION, RESYNC, CREATE, SAVE AS, "
    "MULT CRE, HL IN WB, INFO, SET, IN WORKB, UP, DOWN, DROP, REPLACE, ADD TMP, MOVE WP, AXIS, "
    "SYMMETRY, LINE, STORE, REUSE, TRANSLAT, ROTATE, MOVE, TRAFO, MOD STRU, MOD POS, READ, "
    "UPDATE, REREAD, DOCUMENT, ASSEMBLY, PLOT, DEFAULT, HELP";

// Splits only on ", ". The last piece is always pushed, so "A" gives {"A"} and an empty string
// gives {""}.
std::vector<std::string> split(const std::string &list) {
  std::vector<std::string> out;
  size_t at = 0;
  for (size_t comma; (comma = list.find(", ", at)) != std::string::npos; at = comma + 2)
    out.push_back(list.substr(at, comma - at));
  out.push_back(list.substr(at));
  return out;
}

// Pads each name with blanks or cuts it to width and joins them. With width 8, "HMKMOT" becomes
// "HMKMOT  " and "ABCDEFGHIJKL" becomes "ABCDEFGH".
std::string padded(const std::vector<std::string> &names, size_t width) {
  std::string out;
  for (const std::string &n : names) out += (n + std::string(width, ' ')).substr(0, width);
  return out;
}

// Reads field `number` (counting from 1) of `width` bytes and drops trailing blanks. Number 2 at
// width 8 reads bytes 8 to 15. An all-blank field gives npos + 1 == 0, so the result is empty.
std::string field(const char *text, int number, int width) {
  std::string f(text + (number - 1) * width, static_cast<size_t>(width));
  return f.substr(0, f.find_last_not_of(' ') + 1);
}

using Calls = std::vector<std::pair<std::string, std::string>>;

Calls calls() {
  Calls out;
  for (const catstand_call &c : catstand_calls()) out.push_back({c.routine, c.args});
  return out;
}

// The declaration's calls; the program and the texts end with the last
// part, as their indexes say.
Calls declaration_calls() {
  // When either index is missing the result is empty, so it can only match an empty log.
  const catstand_declaration &d = catstand_declared();
  if (!d.program_index || !d.text_index) return {};
  // Each index holds a pair of ints per part, and the last part's pair starts at 2 * (parts - 1).
  // With 3 parts that is entries 4 and 5. The sum of the pair is the total. This assumes at least
  // one part.
  const int last = 2 * (d.parts - 1);
  const std::string words = std::to_string(d.program_index[last] + d.program_index[last + 1]);
  const std::string chars = std::to_string(d.text_index[last] + d.text_index[last + 1]);
  // The seven calls in order, matching the seven binder requests checked at load.
  return {
      {"GGGG30", ""},
      {"GGGG40", ""},
      {"GGGG41", ""},
      {"GGGG51", "34 " + words + " " + chars + " 153 8 0 2 1 1 8 8"},
      {"GGGG60", "10 40 8 40 10 33 8 0"},
      {"GGGG70", ""},
      {"GGGG20", "19"},
  };
}

using kxtest::ModuleTest;

TEST_F(ModuleTest, DeclaresItsDialogThroughTheSlotWrittenAtLoad) {
  // A null menu text writes no menu file, so the built-in keywords stay.
  catstand_module m = load_copy("wbsync.so", menu_dir("data", nullptr));
  ASSERT_NE(m.block, nullptr);
  EXPECT_EQ(m.entry_result, 0);
  // The module reached the stand-in only through its own slot: every
  // routine it called was bound there, once.
  EXPECT_EQ(m.block->binder, &catstand_binder);
  // Seven requests, one for each routine in declaration_calls.
  EXPECT_EQ(catstand_binder_asked(), 7);
  EXPECT_EQ(calls(), declaration_calls());

  const catstand_declaration &d = catstand_declared();
  EXPECT_EQ(d.release, "V4R1    ");
  // Compared as 153 fixed 8-byte fields, blank-padded.
  EXPECT_EQ(std::string(d.routine_names, 153 * 8), padded(split(kRoutines), 8));
  EXPECT_EQ(std::string(d.names, 16), "        ERREDB  ");
  EXPECT_TRUE(d.work_zeroed);
  EXPECT_NE(d.program, nullptr);
  EXPECT_NE(d.program_index, nullptr);
  EXPECT_NE(d.texts, nullptr);
  EXPECT_NE(d.text_index, nullptr);
  // The table's address is the word right after the module block, counted in units of the block's
  // type.
  EXPECT_EQ(d.table, reinterpret_cast<cat_routine_entry *>(m.block + 1));  // lmfonc's word
  EXPECT_EQ(d.error_text, "INTERNAL ERROR GII;");

  // The customer exit library came with it, through the module's run path.
  void *exits = dlopen("libuserexit.so", RTLD_LAZY | RTLD_NOLOAD);
  // RTLD_NOLOAD only finds a library that is already loaded, so a non-null handle shows the module
  // load brought it in. dlclose drops the extra reference this dlopen added.
  EXPECT_NE(exits, nullptr);
  if (exits) dlclose(exits);
}

TEST_F(ModuleTest, RoutineTableHoldsTheDialogRoutinesInOrder) {
  catstand_module m = load_copy("wbsync.so", menu_dir("data", nullptr));
  // The names must match kRoutines one for one, and no routine pointer may be null.
  EXPECT_EQ(m.names, split(kRoutines));
  for (size_t i = 0; i < m.routines.size(); ++i) EXPECT_NE(m.routines[i], nullptr) << m.names[i];

  // Cleared so the log holds only the call that HMKMOT itself makes.
  catstand_log_clear();
  EXPECT_EQ(catstand_module_routine(m, "HMKMOT")(), 0);
  EXPECT_EQ(calls(), (Calls{{"HMKMOT", ""}}));

  int result = -1;
  // Standard output is captured so the placeholder text can be searched for.
  std::string out =
      kxtest::capture_stdout([&] { result = catstand_module_routine(m, "VSLMON")(); });
  // Every dialog routine is built now: none answers with the placeholder.
  EXPECT_EQ(result, 0);
  EXPECT_EQ(out.find("not in this module yet"), std::string::npos);
}

// The commands reached by each menu path, walked from the top menu as CATIA
// shows them.
std::map<std::string, std::string> menu_paths(const catstand_declaration &d) {
  // menus holds a (first item, count) pair for each menu, counting from 1. Menu 1's pair (1, 4)
  // covers items 1 to 4.
  std::map<std::string, std::string> paths;
  // A generic lambda that gets itself as `self` so it can recurse. The depth guard stops after
  // menu_count + 1 levels, so a looping tree cannot recurse forever.
  auto walk = [&](auto &self, int menu, const std::string &prefix, int depth) -> void {
    if (depth > d.menu_count) return;
    const int first = d.menus[2 * (menu - 1)], count = d.menus[2 * (menu - 1) + 1];
    for (int k = first; k < first + count; ++k) {
      std::string path = prefix + field(d.keywords, k, d.keyword_length);
      // A positive action is a command code number. Zero or less means -action is the number of
      // the submenu this item opens.
      int action = d.item_actions[k - 1];
      if (action > 0) {
        paths[path] = field(d.codes, action, d.code_length);
      } else {
        // Every submenu's tree entry must name the item that opens it.
        EXPECT_EQ(d.tree[-action - 1], k) << "the item that opens menu " << -action;
        self(self, -action, path + "/", depth + 1);
      }
    }
  };
  // Menus whose tree entry is 0 are top menus, and the walk starts from each of them.
  for (int menu = 1; menu <= d.tree_count; ++menu)
    if (d.tree[menu - 1] == 0) walk(walk, menu, "", 0);
  return paths;
}

TEST_F(ModuleTest, MenuTreeStartsEachCommandFromItsPath) {
  load_copy("wbsync.so", menu_dir("data", nullptr));
  const catstand_declaration &d = catstand_declared();
  // The counts are asserted before fixed-size reads such as the 20 ints of menus and the 33 * 8
  // bytes of codes.
  ASSERT_EQ(d.menu_count, 10);
  ASSERT_EQ(d.keyword_count, 40);
  ASSERT_EQ(d.code_count, 33);
  // E.g. menu 2's pair (5, 4) covers items 5 to 8.
  EXPECT_EQ(std::vector<int>(d.menus, d.menus + 20),
            (std::vector<int>{1, 4, 5, 4, 9, 5, 14, 4, 18, 4, 22, 3, 25, 2, 27, 4, 31, 2, 33, 8}));
  EXPECT_EQ(std::string(d.codes, 33 * 8),
            padded(split("CASRRE, CASUPD, DBUEXE, CASUPP, CASUPG, CASRRA, CASRRG, CASRRP, "
                         "CASRRS, DBCEXE, DBSEXE, DBMCRE, CHLTWB, CMINFO, CASDRP, CASRPL, "
                         "CASRDT, CASSSP, CASSWP, CASMWU, CASMWD, COVTRA, COVROT, COVMOA, CSYMM, "
                         "COVMOL, COVTRS, COVTRU, CDPRINT, CDEPLO, CDEFLT, CHLPGN, $CATALOG"),
                   8));
  const std::map<std::string, std::string> expected = {
      {"READ", "CASRRE"},
      {"UPDATE/ALL", "CASUPD"},
      {"UPDATE/ACTIVE", "DBUEXE"},
      {"UPDATE/POSITION", "CASUPP"},
      {"UPDATE/GEOMETRY", "CASUPG"},
      {"REREAD/ALL", "CASRRA"},
      {"REREAD/GEOMETRY", "CASRRG"},
      {"REREAD/POSITION", "CASRRP"},
      {"REREAD/RESYNC", "CASRRS"},
      {"DOCUMENT/CREATE", "DBCEXE"},
      {"DOCUMENT/SAVE AS", "DBSEXE"},
      {"DOCUMENT/MULT CRE", "DBMCRE"},
      {"DOCUMENT/HL IN WB", "CHLTWB"},
      {"DOCUMENT/INFO", "CMINFO"},
      {"ASSEMBLY/MOD STRU/DROP", "CASDRP"},
      {"ASSEMBLY/MOD STRU/REPLACE", "CASRPL"},
      {"ASSEMBLY/MOD STRU/ADD TMP", "CASRDT"},
      {"ASSEMBLY/MOD STRU/MOVE WP/SET", "CASSSP"},
      {"ASSEMBLY/MOD STRU/MOVE WP/IN WORKB", "CASSWP"},
      {"ASSEMBLY/MOD STRU/MOVE WP/UP", "CASMWU"},
      {"ASSEMBLY/MOD STRU/MOVE WP/DOWN", "CASMWD"},
      {"ASSEMBLY/MOD POS/TRANSLAT", "COVTRA"},
      {"ASSEMBLY/MOD POS/ROTATE", "COVROT"},
      {"ASSEMBLY/MOD POS/MOVE/AXIS", "COVMOA"},
      {"ASSEMBLY/MOD POS/MOVE/SYMMETRY", "CSYMM"},
      {"ASSEMBLY/MOD POS/MOVE/LINE", "COVMOL"},
      {"ASSEMBLY/MOD POS/TRAFO/STORE", "COVTRS"},
      {"ASSEMBLY/MOD POS/TRAFO/REUSE", "COVTRU"},
      {"PLOT", "CDPRINT"},
      {"DEFAULT", "CDEFLT"},
      {"HELP", "CHLPGN"},
  };
  EXPECT_EQ(menu_paths(d), expected);  // E-PLOT ("CDEPLO") on no menu
  // The dialog engine follows the same paths through the keywords it saw.
  for (const auto &[path, code] : expected) {
    std::vector<std::string> keywords;
    size_t at = 0;
    for (size_t slash; (slash = path.find('/', at)) != std::string::npos; at = slash + 1)
      keywords.push_back(path.substr(at, slash - at));
    keywords.push_back(path.substr(at));
    EXPECT_EQ(catstand_engine_menu_code(keywords), code) << path;
  }
}

// Keyword i of the built-in ones replaced by texts[i] where the map has it.
std::string keywords_with(const std::map<int, std::string> &texts) {
  // Numbers count from 1, and the result is always 40 fields of 8 bytes. {{3, ""}} leaves field 3
  // all blanks.
  std::vector<std::string> words = split(kKeywords);
  for (const auto &[number, text] : texts) words[static_cast<size_t>(number - 1)] = text;
  return padded(words, 8);
}

// Lines "{i} Ki" for i from 1 to count, e.g. count 2 gives "{1} K1\n{2} K2\n".
std::string numbered(int count) {
  std::ostringstream menu;
  for (int i = 1; i <= count; ++i) menu << "{" << i << "} K" << i << "\n";
  return menu.str();
}

// Per the expectations, texts 1, 2 and 4 blank out keyword 3 and leave keyword 4 built in. Only
// the first 40 of 45 texts are used, and a 12-character text is cut to 8.
TEST_F(ModuleTest, MenuFileReplacesTheKeywordsItCounts) {
  std::map<int, std::string> forty;
  for (int i = 1; i <= 40; ++i) forty[i] = "K" + std::to_string(i);
  const std::string forty_five = numbered(45);
  const struct {
    const char *name;
    const char *menu;  // null: no menu file
    std::map<int, std::string> replaced;
  } cases[] = {
      {"no menu file", nullptr, {}},
      {"three texts", "{1} EINS\n{2} ZWEI\n{3} DREI\n", {{1, "EINS"}, {2, "ZWEI"}, {3, "DREI"}}},
      {"texts 1, 2 and 4", "{1} EINS\n{2} ZWEI\n{4} VIER\n", {{1, "EINS"}, {2, "ZWEI"}, {3, ""}}},
      {"45 texts", forty_five.c_str(), forty},
      {"a text of 12", "{1} ABCDEFGHIJKL\n", {{1, "ABCDEFGH"}}},
  };
  // n gives each case its own module copy and data directory, so no case sees another case's menu
  // file.
  int n = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Reset per case so calls() holds only this load's declaration.
    catstand_reset();
    const std::string copy = "wbsync" + std::to_string(++n) + ".so";
    load_copy(copy, menu_dir("data" + std::to_string(n), c.menu));
    EXPECT_EQ(calls(), declaration_calls());
    EXPECT_EQ(catstand_declared().keywords_at_close, keywords_with(c.replaced));
  }
}

// Keyword `number` (from 1) as declared at the close.
std::string keyword(int number) {
  // Keyword 1 is bytes 0 to 7 of the keywords at close.
  return catstand_declared().keywords_at_close.substr(static_cast<size_t>(number - 1) * 8, 8);
}

// Menu files at their edges: empty texts, texts with blanks, numbers out of
// order or beyond the keywords.
TEST_F(ModuleTest, OddMenuFilesGiveKeywordsOfEightByNumber) {
  // 60 texts from 60 down to 1, text i being i % 11 x's. Text 10 has 10 x's and is cut to 8, text
  // 11 is empty, text 40 has 7 x's plus a blank, and texts past 40 are dropped.
  std::ostringstream many;
  for (int i = 60; i >= 1; --i)
    many << "{" << i << "} " << std::string(static_cast<size_t>(i % 11), 'x') << "\n";
  const struct {
    const char *name;
    std::string menu;
    std::vector<std::pair<int, std::string>> keywords;  // number, the field
  } cases[] = {
      {"empty texts", "{1}\n{2} \n", {{1, "        "}, {2, "        "}, {3, "POSITION"}}},
      {"texts with blanks",
       "{1}   SAVE  AS  \n{2} A B C D E F\n",
       {{1, "SAVE  AS"}, {2, "A B C D "}, {3, "POSITION"}}},
      {"numbers past the count",
       "{50} FIFTY\n{2} TWO\n",
       {{1, "        "}, {2, "TWO     "}, {3, "POSITION"}}},
      {"60 texts in reverse",
       many.str(),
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

// Entering the loaded module again repeats the seven declaration calls. The keywords at close must
// still hold the texts read at the first declaration.
TEST_F(ModuleTest, DeclaringAgainKeepsTheKeywordsOfTheFirstDeclaration) {
  catstand_module m = load_copy("wbsync.so", menu_dir("data", "{1} EINS\n{2} ZWEI\n{3} DREI\n"));
  // Cleared so only the second entry's calls are compared.
  catstand_log_clear();
  EXPECT_EQ(catstand_module_enter(m), 0);
  EXPECT_EQ(calls(), declaration_calls());
  EXPECT_EQ(catstand_declared().keywords_at_close,
            keywords_with({{1, "EINS"}, {2, "ZWEI"}, {3, "DREI"}}));
}

}  // namespace
