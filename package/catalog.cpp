// The package module's routine table and dialog catalogue.
#include "package/catalog.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "catbind/catia_dialog.h"
#include "catbind/dialog_program.h"
#include "dialogs/module/module_start.h"
#include "dialogs/module/status_panel.h"
#include "dialogs/reading/assembly_load.h"
#include "dialogs/selection/workplane_show.h"
#include "package/load_warning.h"
#include "package/package_internal.h"
#include "package/receipt.h"
#include "package/request.h"
#include "package/start.h"

namespace {

using namespace dp;

// Routine names in table order. Entry i must name the routine at index i of the address list in
// pak_routine_table, and the same order is packed into routine_names, so a reorder has to be made
// in both places.
const char *const kNames[PAK_ROUTINES] = {
    "HMKMOT",  "PAKINI", "PAKEXI", "XRASIN", "LOADLI", "COMEXI", "XLDON",  "LOADLN",
    "XT0WARN", "LOADLG", "XCOMRQ", "DBRASS", "STATLI", "ISSTAT", "STATCN", "XLDOFF",
    "XRRSIN",  "XRRASS", "XWPSIN", "WPSET2", "XHLMIN", "XHLSIN", "MTGII"};

// Casts a function pointer of any signature to cat_routine, so routines with different parameter
// lists share one table. Each entry must still be called through its own real signature.
template <typename Fn>
cat_routine as_routine(Fn fn) {
  return reinterpret_cast<cat_routine>(fn);
}

// Shorthand for a DP_BUTTON object with no further fields.
dp_object button(std::string name, std::string label) {
  return object(DP_BUTTON, std::move(name), std::move(label));
}

// The two panels of READ and REREAD: the status panel and the load warning.
std::vector<dp_object> panels() {
  // LOADPAN's layout matches the panel build_panel creates at run time. ILDASK is the list that
  // loadli posts its key into.
  return {
      object(DP_PANEL, "STATPAN", "Show Status", 0, 0,
             {object(DP_LIST, "STATLST", "", 0, 0,
                     {object(DP_COLUMN, "STATCOL", "", 100, DP_KEY_TEXT)}),
              object(DP_COMMAND_AREA, "COMMAND", "", 0, 0, {button("STATCNL", "  OK  ")})}),
      object(DP_PANEL, "LOADPAN", "Warning$", 0, 0,
             {object(DP_TEXT, "INFOA", "This operation may cause loss of data"),
              object(DP_TEXT, "INFOB", "if you did not save them."),
              object(DP_TEXT, "INFOC", "Do you really want to proceed?"),
              object(DP_COMMAND_AREA, "LOADCMD", "", 0, 0,
                     {button("YES", "  OK  "), button("NO", "Cancel")}),
              object(DP_LIST, "ILDASK")}),
  };
}

// READ and REREAD: after the init routine the load warning; then YES or NO
// on the warning, or the posted ILDASK key when no warning is due, and the
// status panel's OK. `request` carries the request out.
dp_part_source read_function(const char *code, int number, const char *init,
                             std::vector<std::string> request) {
  // Appends the request's steps, then STATLI and XT0WARN. For READ, then({"LOADLG"}) gives LOADLG,
  // XCOMRQ, DBRASS, STATLI, XT0WARN. It captures request by reference, which holds because it is
  // only called while the return value is built.
  auto then = [&request](std::vector<std::string> before) {
    before.insert(before.end(), request.begin(), request.end());
    before.insert(before.end(), {"STATLI", "XT0WARN"});
    return before;
  };
  // The function first calls LOADLI, then waits in one event step with four handlers. XLDON guards
  // YES and NO, XLDOFF guards the ILDASK key, and ISSTAT guards the status panel's STATCNL. COMEXI
  // is the routine a run ends with.
  return {code,
          number,
          init,
          "COMEXI",
          panels(),
          {call("LOADLI"),
           events({on("XLDON", "NO", {"LOADLN", "XT0WARN"}), on("XLDON", "YES", then({"LOADLG"})),
                   on("ISSTAT", "STATCNL", {"STATCN"}), on("XLDOFF", "ILDASK", then({}))})}};
}

// WP SET, HL MODEL, HLMODSET: their steps at once, then the function waits
// for EXIT.
dp_part_source plain_function(const char *code, int number, const char *init,
                              std::vector<std::string> steps) {
  // There is no exit routine and no panels. Each step becomes a call in the given order, and a
  // final events step with no handlers leaves the function waiting.
  dp_part_source p{code, number, init, "", {}, {}};
  for (const std::string &s : steps) p.steps.push_back(call(s));
  p.steps.push_back(events({}));
  return p;
}

// The part numbers 1 to 5 given here are the numbers menu_items starts. The parts' codes go into
// the catalogue in the same order as the codes block.
dp_catalogue assemble() {
  // Steps may only name routines in this list; anything else ends up in the catalogue's error
  // text, which pak_program_error returns.
  std::vector<std::string> routines(kNames, kNames + PAK_ROUTINES);
  std::vector<dp_part_source> parts = {
      read_function("CASREA", 1, "XRASIN", {"XCOMRQ", "DBRASS"}),
      read_function("CASRRD", 2, "XRRSIN", {"XRRASS"}),
      plain_function("CWPSET", 3, "XWPSIN", {"XCOMRQ", "WPSET2", "XT0WARN"}),
      plain_function("CHLTMD", 4, "XHLMIN", {"XCOMRQ", "XT0WARN"}),
      plain_function("CHLTSM", 5, "XHLSIN", {"XCOMRQ", "XT0WARN"}),
  };
  dp_catalog_source catalog;
  // One catalogue code entry per part, in parts order.
  for (const dp_part_source &p : parts) catalog.codes.push_back({p.code, p.name});
  catalog.menus.push_back("$M1");
  return dp_assemble(routines, "HMKMOT", "PAKINI", "PAKEXI", parts, &catalog);
}

const dp_catalogue &built() {
  // A function-local static, so the catalogue is assembled once, on the first call from either
  // pak_declare or pak_program_error. C++ guarantees that initialisation runs only once even with
  // concurrent first calls.
  static const dp_catalogue catalogue = assemble();
  return catalogue;
}

// Blank-padded names in one block, as the declaration hands them over.
template <size_t N>
std::array<char, N> padded_block(const std::vector<std::string> &names, size_t width) {
  // Starts all blanks, so short names are blank-padded and the block holds no terminators.
  std::array<char, N> block;
  block.fill(' ');
  // Each name is truncated to width, and names that would run past N are dropped. For example, "WP
  // SET" fills 6 of its 8 bytes plus 2 blanks, while "HL MODEL" fills all 8.
  for (size_t i = 0; i < names.size() && (i + 1) * width <= N; ++i)
    std::memcpy(block.data() + i * width, names[i].data(), std::min(names[i].size(), width));
  return block;
}

// 23 names at 8 bytes each make 184 bytes. This is built at static initialisation, which can read
// kNames because that array of literals is constant-initialised.
const std::array<char, PAK_ROUTINES *PAK_NAME_LENGTH> routine_names =
    padded_block<PAK_ROUTINES * PAK_NAME_LENGTH>(
        std::vector<std::string>(kNames, kNames + PAK_ROUTINES), PAK_NAME_LENGTH);
// Five keywords at 8 bytes each; "HL MODEL" and "HLMODSET" fill their slots exactly.
const std::array<char, PAK_KEYWORDS *PAK_KEYWORD_LENGTH> keywords =
    padded_block<PAK_KEYWORDS * PAK_KEYWORD_LENGTH>(
        {"READ", "REREAD", "WP SET", "HL MODEL", "HLMODSET"}, PAK_KEYWORD_LENGTH);
// The five function codes, then "$CATALOG", matching PAK_CODES at 6.
const std::array<char, PAK_CODES *PAK_CODE_LENGTH> codes =
    padded_block<PAK_CODES * PAK_CODE_LENGTH>(
        {"CASREA", "CASRRD", "CWPSET", "CHLTMD", "CHLTSM", "$CATALOG"}, PAK_CODE_LENGTH);
// The one menu: keywords 1 to 5, each starting the command of its number;
// it is the top menu.
const std::array<int, 2> menus = {1, PAK_KEYWORDS};
// These item numbers are the part numbers read_function and plain_function are given in assemble.
const std::array<int, PAK_KEYWORDS> menu_items = {1, 2, 3, 4, 5};
const std::array<int, 1> menu_tree = {0};
// The work area handed over with the menus; CATIA may keep it.
int work[PAK_CODES];

}  // namespace

const char *pak_routine_name(int i) {
  // Index 0 gives "HMKMOT" and 22 gives "MTGII"; 23 and any negative index give null.
  return i >= 0 && i < PAK_ROUTINES ? kNames[i] : nullptr;
}

void pak_routine_table(cat_routine_entry (&table)[PAK_TABLE_ENTRIES], cat_routine mtgii) {
  // Addresses in kNames order. The caller's mtgii fills the last slot and may be null, as when the
  // tests pass nullptr.
  const cat_routine addresses[PAK_ROUTINES] = {as_routine(&hmkmot),
                                               as_routine(&pakini),
                                               as_routine(&pakexi),
                                               as_routine(&xrasin),
                                               as_routine(&loadli),
                                               as_routine(&comexi),
                                               as_routine(&xldon),
                                               as_routine(&loadln),
                                               as_routine(&xt0warn),
                                               as_routine(&loadlg),
                                               as_routine(&xcomrq),
                                               as_routine(&dbrass),
                                               as_routine(&statli),
                                               as_routine(&isstat),
                                               as_routine(&statcn),
                                               as_routine(&xldoff),
                                               as_routine(&xrrsin),
                                               as_routine(&xrrass),
                                               as_routine(&xwpsin),
                                               as_routine(&wpset2),
                                               as_routine(&xhlmin),
                                               as_routine(&xhlsin),
                                               mtgii};
  // Runs PAK_ROUTINES + 1 times. The extra last entry gets the CAT_TABLE_END name and a null
  // address.
  for (int i = 0; i < PAK_TABLE_ENTRIES; ++i) {
    // Value-initialised, so the name starts all zeros and strncpy's padding leaves no stale bytes.
    cat_routine_entry e{};
    const char *name = i < PAK_ROUTINES ? kNames[i] : CAT_TABLE_END;
    std::strncpy(e.name, name, sizeof e.name);  // zero-padded to 12
    e.address = i < PAK_ROUTINES ? addresses[i] : nullptr;
    table[i] = e;
  }
}

// Makes three calls in a fixed order: gggg30, then gggg52 with the assembled program, then gggg60
// with the menu data. Every argument goes by pointer, hence the named locals. None of the calls'
// results is checked.
void pak_declare(cat_routine_entry *const *table) {
  gggg30("V4R1    ");
  const dp_catalogue &c = built();
  const int parts = PAK_PARTS, routines = PAK_ROUTINES, name_length = PAK_NAME_LENGTH;
  // The assembled sizes narrowed to int for the by-pointer interface.
  const int program_length = static_cast<int>(c.program.size()),
            text_length = static_cast<int>(c.texts.size());
  gggg52(&parts, c.program_index.data(), c.text_index.data(), &program_length, c.program.data(),
         &text_length, c.texts.data(), &routines, &name_length, routine_names.data(), table);
  // keyword_count is passed twice, once as the keyword count and once as the length of menu_items.
  // menu_count is likewise passed for both menus and menu_tree.
  const int menu_count = 1, keyword_count = PAK_KEYWORDS, keyword_length = PAK_KEYWORD_LENGTH,
            code_count = PAK_CODES, code_length = PAK_CODE_LENGTH, zero = 0;
  // The work area is zeroed before every hand-over.
  std::memset(work, 0, sizeof work);
  gggg60(&menu_count, menus.data(), &keyword_count, &keyword_length, keywords.data(),
         &keyword_count, menu_items.data(), &menu_count, menu_tree.data(), &code_count,
         &code_length, codes.data(), &zero, work);
}

namespace package_internal {

void catalog_reset() {
  // Zeroes the same work area that pak_declare clears, without declaring again.
  std::memset(work, 0, sizeof work);
}

}  // namespace package_internal

const char *pak_program_error() {
  // Points into the static catalogue's string, so it stays valid for the program's lifetime. A
  // first call assembles the catalogue.
  return built().error.c_str();
}
