// The dialog catalogue the module declares to CATIA (module_image.h hands it
// over): the dialog program and its texts, the names of the dialog routines,
// the menus with their keywords, the menu tree and the command codes.
//
// The catalogue is prepared data, kept in the module for the life of the
// process: CATIA keeps the addresses and reads the tables when it needs
// them. Only the menu keywords change, once, from the menu file.
//
// The program and its texts are encoded as catbind/dialog_program.h says,
// assembled once at load from the command tables (gii_program.cpp).
#pragma once

#include <array>
#include <string>
#include <vector>

// One part per command, the positioning frame the positioning commands
// share, and the menu catalogue.
constexpr int GII_PARTS = 34;
constexpr int GII_FRAME_PART = 33;  // its number, from 1
constexpr int GII_ROUTINES = 153;
constexpr int GII_NAME_LENGTH = 8;
constexpr int GII_MENUS = 10;
constexpr int GII_KEYWORDS = 40;
constexpr int GII_KEYWORD_LENGTH = 8;
constexpr int GII_COMMANDS = 33;  // the 32 command codes and "$CATALOG"
constexpr int GII_CODE_LENGTH = 8;

// The dialog program (words) and, per part, its first word and its length.
extern const std::vector<int> gii_program;
extern const std::vector<int> gii_program_index;
// The texts and, per part, their first character and their length.
extern const std::vector<char> gii_texts;
extern const std::vector<int> gii_text_index;
// What went wrong assembling them from the command tables (a routine name
// not in the list): empty when all went well. A misspelt optional routine
// would otherwise pass as "none" unseen.
const char *gii_program_error();

// The routine names, blank-padded to 8, in the order of the routine table;
// the program names a routine by its number in this list (from 1).
extern const std::array<char, GII_ROUTINES * GII_NAME_LENGTH> gii_routines;
// Routine number i (from 0) as a terminated text ("HMKMOT", "DBINIT", ...);
// null outside the list.
const char *gii_routine_name(int i);

// Per menu ("$M1" to "$M10") its first keyword number (from 1) and its number
// of keywords.
extern const std::array<int, 2 * GII_MENUS> gii_menus;
// The menu keywords, blank-padded to 8; keyword i of the menu file replaces
// keyword i here (gii_keywords_from_menu_file).
extern std::array<char, GII_KEYWORDS * GII_KEYWORD_LENGTH> gii_keywords;
// The menu tree: per keyword (a tree item) the command it starts, by its
// number in gii_commands (from 1), or the menu it opens, as minus the menu's
// number; per menu the item that opens it, 0 for the top menu "$M10".
extern const std::array<int, GII_KEYWORDS> gii_menu_items;
extern const std::array<int, GII_MENUS> gii_menu_tree;
// The command codes, blank-padded to 8, in declaration order, and
// "$CATALOG".
extern const std::array<char, GII_COMMANDS * GII_CODE_LENGTH> gii_commands;

// Replaces keyword i by the menu file's text number i for i = 1 to the
// number of texts the menu file gives (cst_conf_menu_f: only on its first
// call in the module), at most GII_KEYWORDS; a number without a text gives a
// blank keyword, the keywords beyond the count stay.
void gii_keywords_from_menu_file();
