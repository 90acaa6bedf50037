// The stand-in's acceptor of a dialog declaration: CATIA's gggg20 to gggg70
// as a loaded module's mtgii and routine table call them.
//
// Each call is logged (catstand_calls) with its integer arguments, in
// order:
//   GGGG51  parts program_length text_length routine_count name_length count0
//           name_count len1 len2 len3 len4
//   GGGG52  parts program_length text_length routine_count name_length
//   GGGG60  menu_count keyword_count keyword_length item_count tree_count
//           code_count code_length count0
//   GGGG20  len
// and the others without. The tables stay the module's: the declaration
// keeps their addresses, as CATIA does, and reads them from there; only the
// keywords are read at gggg70, when the declaration is closed. gggg70 also
// checks the catalogue for the dialog engine (catstand_engine.h), which
// refuses one with a dangling routine number or a code without its texts.
// A declaration made with gggg52 (the compact form, no work areas) is
// closed by its gggg60 in the same way.
#pragma once

#include <string>

#include "catbind/cathead.h"

struct catstand_declaration {
  std::string release;  // gggg30's field of 8
  // gggg51
  int parts = 0;
  const int *program_index = nullptr;
  const int *text_index = nullptr;
  int program_length = 0;
  const int *program = nullptr;
  int text_length = 0;
  const char *texts = nullptr;
  int routine_count = 0;
  int name_length = 0;
  const char *routine_names = nullptr;
  int name_count = 0;
  const char *names = nullptr;
  bool work_zeroed = false;            // both work tables held only zeros
  cat_routine_entry *table = nullptr;  // read through the reference handed over
  bool compact = false;                // made with gggg52: gggg60 closes it
  // gggg60
  int menu_count = 0;
  const int *menus = nullptr;
  int keyword_count = 0;
  int keyword_length = 0;
  const char *keywords = nullptr;
  int item_count = 0;
  const int *item_actions = nullptr;
  int tree_count = 0;
  const int *tree = nullptr;
  int code_count = 0;
  int code_length = 0;
  const char *codes = nullptr;
  // gggg70: the keywords as they were at the close (count x length).
  std::string keywords_at_close;
  // gggg20
  std::string error_text;
};

// The declaration received last (each routine overwrites its own part);
// emptied by catstand_reset.
const catstand_declaration &catstand_declared();
