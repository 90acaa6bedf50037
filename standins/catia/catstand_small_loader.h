// The stand-in's loader for the small modules (no dialog): `cathead`, then
// one entry record (count 1, the 8-character entry name, the entry
// routine), then the binder block, in memory the loader may write. The
// stand-in's binder is written into the block's slot at load; the module's
// entry routine runs when CATIA starts the module (catstand_small_enter or
// catstand_small_start), not at load. Nothing past the block is read.
//
// As with catstand_load, each file is opened with local symbol scope and
// stays open for the life of the process.
#pragma once

#include <string>

#include "catbind/cathead.h"

struct catstand_small_module {
  std::string path;
  void *handle = nullptr;
  cat_small_image *image = nullptr;
  std::string entry_name;  // the record's 8 characters, trailing blanks kept
};

// 1 with *module filled; 0 with *message saying why the module was refused.
int catstand_load_small(const char *path, catstand_small_module *module, std::string *message);
// Runs the entry routine as one with an integer result; its answer.
int catstand_small_enter(const catstand_small_module &module);
// Runs the entry routine as one without a result.
void catstand_small_start(const catstand_small_module &module);
