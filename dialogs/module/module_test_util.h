// Test support for the loaded module: where the build put it, fresh copies
// of it (a copy under another file name is another module in the process,
// with state of its own), and the menu file its keywords come from.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "standins/catia/catstand.h"
#include "standins/catia/catstand_declare.h"
#include "standins/catia/catstand_loader.h"
#include "tests/support/temp_dir.h"

namespace kxtest {

inline std::string build_path(const std::string &relative) {
  const char *dir = std::getenv("KX_BUILD_DIR");
  return std::string(dir ? dir : KX_BUILD_DIR) + "/" + relative;
}

// A fresh stand-in session and a temporary directory, removed at the end;
// the module reads its menu file from the directory given in
// KALVEX_SCRIPTDIR, as set for each load.
class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    catstand_reset();
    ASSERT_FALSE(tmp_.path().empty());
    dir_ = tmp_.path();
    unsetenv("KALVEX_SCRIPTDIR");
  }
  void TearDown() override {
    unsetenv("KALVEX_SCRIPTDIR");
    catstand_reset();
  }

  // A copy of the built module under a name of its own.
  std::string copy_module(const std::string &name) {
    std::string to = dir_ + "/" + name;
    std::filesystem::copy_file(build_path("dialogs/wbsync.so"), to);
    return to;
  }

  // A directory holding the menu file with the text given (none when null).
  std::string menu_dir(const std::string &name, const char *menu) {
    std::string dir = dir_ + "/" + name;
    std::filesystem::create_directory(dir);
    if (menu) std::ofstream(dir + "/lumbrook.menu") << "@MENU\n" << menu;
    return dir;
  }

  // Loads a new copy of the module with its data directory at datadir.
  catstand_module load_copy(const std::string &name, const std::string &datadir) {
    setenv("KALVEX_SCRIPTDIR", datadir.c_str(), 1);
    catstand_module module;
    std::string message;
    EXPECT_EQ(catstand_load(copy_module(name).c_str(), &module, &message), 1) << message;
    return module;
  }

  kxtest::TempDir tmp_;
  std::string dir_;
};

}  // namespace kxtest
