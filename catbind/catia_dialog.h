// CATIA's dialog routines that a dialog module calls, each through a binding
// stub of the same name (as in catia_routines.h): the declaration of the
// module's dialog, made once by its entry routine `mtgii`, and `hmkmot`, the
// first routine of every dialog module's table.
//
// Every argument goes by reference; a text is a field of the width given,
// without terminator. The declaration's tables stay the module's: CATIA keeps
// their addresses and reads them when it needs them, so a table may still
// change until the declaration is closed (gggg70). CATIA's results are not
// looked at by the module; a routine that cannot be bound does nothing.
#pragma once

#include "catbind/cathead.h"

// The dialog engine's own routine, called as a dialog routine (no
// arguments); its result, or 0 when it cannot be bound.
int hmkmot();

// Opens a declaration for the dialog release in a field of 8 ("V4R1    ").
void gggg30(const char *release);
// Two steps CATIA asks for before the program.
void gggg40();
void gggg41();

// The dialog program, its texts and its routine names:
//   parts           the number of program parts;
//   program_index   per part its first word and its length (2 x parts);
//   text_index      per part its first character and its length (2 x parts);
//   program_length, program   the program's words;
//   text_length, texts        its characters, segments separated by "!";
//   routine_count, name_length, routine_names   the routine names, each a
//                   blank-padded field of name_length, in table order;
//   work1           a zeroed work table, one word per routine;
//   count0          0;
//   work_area       a work area of 32 characters;
//   name_count, names   blank-padded names of 8 (two: blanks and "ERREDB  ");
//   work2           a second zeroed work table, one word per part;
//   table           the module's word that holds its routine table's first
//                   entry (`lmfonc`);
//   len1..len4      the text lengths 1, 1, 8 and 8.
// The module's own gggg50 hands its first sixteen arguments on unchanged and
// adds the last five.
void gggg51(const int *parts, const int *program_index, const int *text_index,
            const int *program_length, const int *program, const int *text_length,
            const char *texts, const int *routine_count, const int *name_length,
            const char *routine_names, int *work1, const int *count0, char *work_area,
            const int *name_count, const char *names, int *work2,
            cat_routine_entry *const *table, const int *len1, const int *len2, const int *len3,
            const int *len4);

// The menus, their keywords, the menu tree and the command codes:
//   menu_count, menus        per menu its first keyword number (from 1) and
//                            its number of keywords (2 x menu_count);
//   keyword_count, keyword_length, keywords   the keywords, blank-padded;
//   item_count, item_actions per tree item (one per keyword) the command it
//                            starts (its number in codes, from 1) or, below
//                            0, the menu it opens (minus its number);
//   tree_count, tree         per menu the item that opens it, 0 for the top;
//   code_count, code_length, codes   the command codes, blank-padded, the
//                            last "$CATALOG";
//   count0, work             0 and a work area of code_count words.
void gggg60(const int *menu_count, const int *menus, const int *keyword_count,
            const int *keyword_length, const char *keywords, const int *item_count,
            const int *item_actions, const int *tree_count, const int *tree,
            const int *code_count, const int *code_length, const char *codes, const int *count0,
            int *work);

// Closes the declaration: CATIA takes the tables as they are now.
void gggg70();
// The error text of the module's dialog, with its length.
void gggg20(const int *len, const char *text);
