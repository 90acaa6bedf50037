// The host program given a script it cannot run: a clear message and the
// usage status, never a quiet success.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "dialogs/module/module_test_util.h"

namespace {

struct Outcome {
  int status;
  std::string out;
};

Outcome host(const std::string &args) {
  const std::string command =
      "'" + kxtest::build_path("standins/catia/catiahost") + "' " + args + " 2>&1";
  Outcome o{-1, ""};
  FILE *p = popen(command.c_str(), "r");
  if (!p) return o;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) o.out.append(buf, n);
  o.status = WEXITSTATUS(pclose(p));
  return o;
}

TEST(CatiaHostProgram, UnreadableScripts) {
  for (const char *script : {"/nonexistent/session.script", "/tmp"}) {
    SCOPED_TRACE(script);
    const Outcome o = host(std::string("/nonexistent/module.so '") + script + "'");
    EXPECT_EQ(o.status, 2) << o.out;
    EXPECT_NE(o.out.find(std::string("cannot read ") + script), std::string::npos) << o.out;
  }
}

}  // namespace
