// The stand-in's module loader: a built module loaded into this process as
// CATIA loads one.
//
// The module file is opened with local symbol scope, so each file (each
// copy under another name) keeps every symbol and all its state to itself.
// Its `cathead` must be a header record (12 zero bytes, the word
// 0x02000000) followed directly, or after one entry record (count 1, a name
// of 8, an entry routine: the package module), by its binder block (a zero word,
// "BINDER  ", the length 48, the word 0x40000000, an entry routine), in
// memory the loader may write, and `lmfonc` must be an address. The
// stand-in's binder (catstand_binder) is written into the block's slot
// before anything of the module is called; then the routine table is read
// from the entry `lmfonc` names, which must follow the block, up to the
// entry "FINTABLE", and the entry routine (`mtgii`) is called. Nothing is
// read past the `cathead` record, nor past the module's loaded segment when
// the record's size is not known.
//
// A module that fails a check is refused: closed again, with a message
// saying why. A loaded module stays open for the life of the process, as in
// CATIA.
#pragma once

#include <string>
#include <vector>

#include "catbind/cathead.h"

// The most table entries read before "FINTABLE" must have come; never more
// than the module's `cathead` record holds.
constexpr int CATSTAND_TABLE_BOUND = 1024;

struct catstand_module {
  std::string path;
  void *handle = nullptr;
  cat_header *head = nullptr;
  cat_binder_block *block = nullptr;
  std::string entry_name;  // the entry record's 8 characters; empty without one
  // The table from `lmfonc` up to "FINTABLE" (not included), in order.
  std::vector<std::string> names;
  std::vector<cat_routine> routines;
  int entry_result = 0;  // what the entry routine answered
};

// Loads the module file at path and calls its entry routine. 1 with *module
// filled; 0 with *message saying why the module was refused.
int catstand_load(const char *path, catstand_module *module, std::string *message,
                  int bound = CATSTAND_TABLE_BOUND);
// The same without calling the entry routine: for a host that keeps the
// module before running it, since an entry routine may never return.
int catstand_open(const char *path, catstand_module *module, std::string *message,
                  int bound = CATSTAND_TABLE_BOUND);
// The table routine of that name (upper case), as CATIA's dialog calls it;
// null when the table has none.
cat_dialog_routine catstand_module_routine(const catstand_module &module, const char *name);
// Calls the module's entry routine again (CATIA does it once); its answer.
int catstand_module_enter(const catstand_module &module);
