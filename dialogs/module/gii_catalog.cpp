// The catalogue's tables, built at compile time from plain lists of names so
// that a name is written once.
#include "dialogs/module/gii_catalog.h"

#include <string_view>

#include "store/conf.h"

namespace {

constexpr const char *kRoutineNames[GII_ROUTINES] = {
    "HMKMOT", "DBINIT", "FUNEXI", "DBCINI", "COMEXI",  "DBWRIT", "STATLI",  "STATNO",  "ISSTAT",
    "STATCN", "MUCINI", "MUCEXI", "MULCRE", "MUSELA",  "MUCCAN", "MUCROK",  "DBSINI",  "DBUINI",
    "DBUPDT", "REAINI", "DBRAKT", "DBRASS", "ADDINI",  "ASSRDT", "HWBINI",  "VMSEL",   "HLTWB",
    "HLTWN",  "OVMPLI", "OVMPNO", "OVMPSR", "OVMPLS",  "OVMPCN", "OVMPOK",  "INFINI",  "MODINF",
    "INFONO", "INFOCN", "ACTINF", "WPMOVI", "WPSET",   "WPSEL",  "OVMWLI",  "OVMWSR",  "OVMWLS",
    "OVMWOK", "WPMOVU", "WPMOVD", "UPDINI", "UPDEXI",  "DBUASS", "UPDLIST", "UPDCAN",  "UPDOK",
    "UPPINI", "UPGINI", "OVDINI", "OVHLA",  "OVTPOP",  "CHKDR",  "OVHLN",   "ASSDRP",  "OPTDLG",
    "OPTDLN", "ASSREM", "OPTDEL", "ARTDEL", "RRAINI",  "DBSASS", "DBRRAS",  "RRGINI",  "RRPINI",
    "RRSINI", "ASRPIN", "ASSRPL", "ASREPL", "OVTRIN",  "MLTPOS", "USELST",  "USELSTN", "SLPT1Y",
    "SLPT1N", "SLPT2Y", "SLPT2N", "V0SEP",  "CNGDIP",  "CNGDPN", "VSPMOV",  "VSPMON",  "VSEL",
    "VSNO",   "VGETR8", "VSLTRA", "VSLTRN", "MLTPOSN", "OVROIN", "LSTUSE",  "OVRS1",   "OVRS1N",
    "OVRS2",  "OVRS2N", "V0SA3",  "CNRDIA", "CNRDIN",  "ASTRIN", "ASRUSE",  "POSMON",  "ASTOIN",
    "ASSTOR", "ASSTON", "OVMOIN", "V0NSEA", "VSEA",    "VSNOA",  "V0SEA",   "VSEA2",   "VSNO2A",
    "CNGDIA", "CNGDIN", "V0SA2",  "VSAMOV", "VSAMON",  "VSEP1",  "VSEP1N",  "VSEP2",   "VSEP2N",
    "CDIR2",  "VSEP3",  "VSEP3N", "CDIR3",  "MKAXI",   "MKAXIN", "SYMINI",  "SLSY1Y",  "SLSY1N",
    "ASSSYM", "ASSSYN", "S0SY1",  "SLSY2Y", "SLSY2N",  "VSEL2",  "VSNO2",   "VSLMOV",  "VSLMON",
    "PRTINI", "PANEXI", "PLOTUT", "EPLINI", "EPLEXI",  "EPLOT",  "DEFINI",  "DEFSEL",  "HELPER",
};

// The keywords by number (from 1), menu after menu.
constexpr const char *kKeywords[GII_KEYWORDS] = {
    "ALL",      "ACTIVE",   "POSITION", "GEOMETRY",                      // $M1 UPDATE
    "ALL",      "GEOMETRY", "POSITION", "RESYNC",                        // $M2 REREAD
    "CREATE",   "SAVE AS",  "MULT CRE", "HL IN WB", "INFO",              // $M3 DOCUMENT
    "SET",      "IN WORKB", "UP",       "DOWN",                          // $M4 MOVE WP
    "DROP",     "REPLACE",  "ADD TMP",  "MOVE WP",                       // $M5 MOD STRU
    "AXIS",     "SYMMETRY", "LINE",                                      // $M6 MOVE
    "STORE",    "REUSE",                                                 // $M7 TRAFO
    "TRANSLAT", "ROTATE",   "MOVE",     "TRAFO",                         // $M8 MOD POS
    "MOD STRU", "MOD POS",                                               // $M9 ASSEMBLY
    "READ",     "UPDATE",   "REREAD",   "DOCUMENT", "ASSEMBLY", "PLOT",  // $M10, the top
    "DEFAULT",  "HELP",
};

constexpr const char *kCommands[GII_COMMANDS] = {
    "CASRRE", "CASUPD",  "DBUEXE", "CASUPP", "CASUPG", "CASRRA",   "CASRRG", "CASRRP", "CASRRS",
    "DBCEXE", "DBSEXE",  "DBMCRE", "CHLTWB", "CMINFO", "CASDRP",   "CASRPL", "CASRDT", "CASSSP",
    "CASSWP", "CASMWU",  "CASMWD", "COVTRA", "COVROT", "COVMOA",   "CSYMM",  "COVMOL", "COVTRS",
    "COVTRU", "CDPRINT", "CDEPLO", "CDEFLT", "CHLPGN", "$CATALOG",
};

// Command numbers (from 1) in kCommands, and menus opened by an item.
enum Command {
  CASRRE = 1,
  CASUPD,
  DBUEXE,
  CASUPP,
  CASUPG,
  CASRRA,
  CASRRG,
  CASRRP,
  CASRRS,
  DBCEXE,
  DBSEXE,
  DBMCRE,
  CHLTWB,
  CMINFO,
  CASDRP,
  CASRPL,
  CASRDT,
  CASSSP,
  CASSWP,
  CASMWU,
  CASMWD,
  COVTRA,
  COVROT,
  COVMOA,
  CSYMM,
  COVMOL,
  COVTRS,
  COVTRU,
  CDPRINT,
  CDEPLO,
  CDEFLT,
  CHLPGN,
};
constexpr int menu(int number) {
  return -number;
}

// The names blank-padded to the width, one after the other.
template <int Count, int Width>
constexpr std::array<char, Count * Width> padded(const char *const (&names)[Count]) {
  std::array<char, Count * Width> out{};
  for (int i = 0; i < Count; ++i) {
    std::string_view name(names[i]);
    for (int j = 0; j < Width; ++j)
      out[static_cast<size_t>(i * Width + j)] =
          j < static_cast<int>(name.size()) ? name[static_cast<size_t>(j)] : ' ';
  }
  return out;
}

constexpr bool fits(const char *const *names, int count, size_t width) {
  for (int i = 0; i < count; ++i)
    if (std::string_view(names[i]).size() > width) return false;
  return true;
}
static_assert(fits(kRoutineNames, GII_ROUTINES, GII_NAME_LENGTH));
static_assert(fits(kKeywords, GII_KEYWORDS, GII_KEYWORD_LENGTH));
static_assert(fits(kCommands, GII_COMMANDS, GII_CODE_LENGTH));

}  // namespace

const std::array<char, GII_ROUTINES *GII_NAME_LENGTH> gii_routines =
    padded<GII_ROUTINES, GII_NAME_LENGTH>(kRoutineNames);

const char *gii_routine_name(int i) {
  return i >= 0 && i < GII_ROUTINES ? kRoutineNames[i] : nullptr;
}

const std::array<int, 2 *GII_MENUS> gii_menus = {
    1, 4, 5, 4, 9, 5, 14, 4, 18, 4, 22, 3, 25, 2, 27, 4, 31, 2, 33, 8,
};

std::array<char, GII_KEYWORDS *GII_KEYWORD_LENGTH> gii_keywords =
    padded<GII_KEYWORDS, GII_KEYWORD_LENGTH>(kKeywords);

const std::array<int, GII_KEYWORDS> gii_menu_items = {
    CASUPD,  DBUEXE,  CASUPP,  CASUPG,           // UPDATE: ALL, ACTIVE, POSITION, GEOMETRY
    CASRRA,  CASRRG,  CASRRP,  CASRRS,           // REREAD: ALL, GEOMETRY, POSITION, RESYNC
    DBCEXE,  DBSEXE,  DBMCRE,  CHLTWB,  CMINFO,  // DOCUMENT
    CASSSP,  CASSWP,  CASMWU,  CASMWD,           // MOVE WP: SET, IN WORKB, UP, DOWN
    CASDRP,  CASRPL,  CASRDT,  menu(4),          // MOD STRU: DROP, REPLACE, ADD TMP, MOVE WP
    COVMOA,  CSYMM,   COVMOL,                    // MOVE: AXIS, SYMMETRY, LINE
    COVTRS,  COVTRU,                             // TRAFO: STORE, REUSE
    COVTRA,  COVROT,  menu(6), menu(7),          // MOD POS: TRANSLAT, ROTATE, MOVE, TRAFO
    menu(5), menu(8),                            // ASSEMBLY: MOD STRU, MOD POS
    CASRRE,  menu(1), menu(2), menu(3), menu(9), CDPRINT, CDEFLT, CHLPGN,  // the top
};

// The item that opens each menu ("$M1" .. "$M10").
const std::array<int, GII_MENUS> gii_menu_tree = {34, 35, 36, 21, 31, 29, 30, 32, 37, 0};

const std::array<char, GII_COMMANDS *GII_CODE_LENGTH> gii_commands =
    padded<GII_COMMANDS, GII_CODE_LENGTH>(kCommands);

void gii_keywords_from_menu_file() {
  int count = 0;
  cst_conf_menu_f(&count);
  if (count > GII_KEYWORDS) count = GII_KEYWORDS;
  const int len = GII_KEYWORD_LENGTH;
  for (int i = 1; i <= count; ++i)
    cst_conf_menu_index_f(&i, &len, gii_keywords.data() + (i - 1) * GII_KEYWORD_LENGTH);
}

// --- Module state (module_state.h) ----------------------------------------------

void gii_catalog_state_reset() {
  gii_keywords = padded<GII_KEYWORDS, GII_KEYWORD_LENGTH>(kKeywords);
}
