// What the package module declares to CATIA: the names of its routine
// table, the dialog program of its five functions with their panels, the
// one menu "$M1" and the command codes. The image (wbdrive_module.cpp)
// builds its table from pak_routine_table and its `mtgii` hands the rest
// over with pak_declare.
//
// The program and texts are encoded as catbind/dialog_program.h says,
// assembled once at load.
#pragma once

#include "catbind/cathead.h"

constexpr int PAK_ROUTINES = 23;
constexpr int PAK_TABLE_ENTRIES = PAK_ROUTINES + 1;  // and "FINTABLE"
constexpr int PAK_NAME_LENGTH = 8;
constexpr int PAK_PARTS = 6;  // the five functions and the menu catalogue
constexpr int PAK_KEYWORDS = 5;
constexpr int PAK_KEYWORD_LENGTH = 8;
constexpr int PAK_CODES = 6;  // the five codes and "$CATALOG"
constexpr int PAK_CODE_LENGTH = 8;

// Routine number i (from 0) of the table, as a terminated text ("HMKMOT",
// "PAKINI", ..., "MTGII"); null outside the table.
const char *pak_routine_name(int i);

// The routine table in the order of the names, closed by "FINTABLE":
// CATIA's hmkmot through its binding stub, the module's routines, and
// `mtgii` last (the module's own, handed in).
void pak_routine_table(cat_routine_entry (&table)[PAK_TABLE_ENTRIES], cat_routine mtgii);

// The declaration: gggg30 ("V4R1    "), gggg52 (the program, its texts, the
// routine names and the word that holds the table's first entry), gggg60
// (the menu, its keywords, the codes). No error text, no keyword from the
// menu file. CATIA's results are not looked at.
void pak_declare(cat_routine_entry *const *table);

// What went wrong assembling the program (a routine name not in the list);
// empty when all went well.
const char *pak_program_error();
