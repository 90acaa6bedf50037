// Test support for the small modules: a fresh copy of a built module loaded
// by the stand-in (each copy is another module with state of its own), in a
// fresh stand-in session with a private directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "standins/catia/catstand.h"
#include "standins/catia/catstand_small_loader.h"
#include "tests/support/temp_dir.h"

namespace kxtest {

inline std::string built(const std::string &relative) {
  const char *dir = std::getenv("KX_BUILD_DIR");
  return std::string(dir ? dir : KX_BUILD_DIR) + "/" + relative;
}

class SmallModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    catstand_reset();
    dir_ = tmp_.path();
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { catstand_reset(); }

  // A new copy of smallmods/<name>.so, loaded.
  catstand_small_module load(const std::string &name) {
    const std::string to = dir_ + "/" + name + std::to_string(++copies_) + ".so";
    std::filesystem::copy_file(built("smallmods/" + name + ".so"), to);
    catstand_small_module module;
    std::string message;
    EXPECT_EQ(catstand_load_small(to.c_str(), &module, &message), 1) << message;
    return module;
  }

  TempDir tmp_;
  std::string dir_;
  int copies_ = 0;
};

}  // namespace kxtest
