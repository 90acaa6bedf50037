// Test support: an update command run in the built module, started as in
// CATIA, against the stand-in workbench, with the session's environment
// naming the workbench's connection and an exchange directory of the test's.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/module/module_test_util.h"
#include "standins/catia/catstand.h"
#include "tests/support/scoped_env.h"
#include "tests/support/standin_workbench.h"
#include "userexit/exit_test_util.h"

namespace kxupdate {

class CommandSession : public kxtest::ModuleTest {
 protected:
  // exit: the test build of the exit library is connected and driven
  // through control_.
  explicit CommandSession(bool exit = true) : exit_(exit) {}

  void SetUp() override {
    ModuleTest::SetUp();
    if (exit_) {
      ASSERT_TRUE(kxexit::connect()) << "the exit library loaded is not the test build";
      control_ = std::make_unique<kxexit::Control>();
    }
    ASSERT_NE(wb_.start(), 0) << "the stand-in workbench did not come up";
    exchange_ = dir_ + "/exchange";
    std::filesystem::create_directory(exchange_);
    std::string comm = wb_.read("catiacomm");
    comm.pop_back();
    env("CATIACOMM", comm.c_str());
    env("KALVEX_CONN", "catiacomm");
    env("KALVEX_EXCHANGEMAP", exchange_.c_str());
    env("KALVEX_RCFILE", (dir_ + "/no-personal.obj").c_str());
    env("KALVEX_EXMAPDLNAME", nullptr);
    env("KALVEX_DEBUG", nullptr);
    env("CATIADEBUG", nullptr);
    catstand_install();
  }
  void TearDown() override {
    wb_.stop();
    control_.reset();
    envs_.clear();
    ModuleTest::TearDown();
  }
  void env(const char *name, const char *value) {
    envs_.push_back(std::make_unique<kxtest::ScopedEnv>(name, value));
  }

  kxtest::StandinWorkbench wb_;
  std::unique_ptr<kxexit::Control> control_;
  std::string exchange_;
  std::vector<std::unique_ptr<kxtest::ScopedEnv>> envs_;

 private:
  bool exit_;
};

}  // namespace kxupdate
