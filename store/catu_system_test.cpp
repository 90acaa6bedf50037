#include "store/catu_system.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "base/shell.h"

TEST(Titlemap, ShellHelpers) {
  signal(SIGCHLD, SIG_IGN);
  catu_no_abnormal_end();
  struct sigaction now {};
  sigaction(SIGCHLD, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);

  // The raw wait status; outside text goes in quoted.
  EXPECT_EQ(catu_system("exit %d", 3), 3 << 8);
  EXPECT_EQ(catu_system("test %s = 'a b;c'", sys_shell_quote("a b;c")), 0);
  EXPECT_EQ(catu_system(nullptr), 0);

  int count = -1;
  char **lines = nullptr;
  EXPECT_EQ(catu_system_eval("printf 'one\\ntwo\\nthree\\n'", &count, &lines), 0);
  ASSERT_EQ(count, 3);  // every line of the output, the last one too
  EXPECT_STREQ(lines[0], "one");
  EXPECT_STREQ(lines[2], "three");
  sys_system_eval_free(count, lines);
  EXPECT_EQ(catu_system_eval("true", &count, &lines), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(lines, nullptr);
  EXPECT_EQ(catu_system_eval(nullptr, &count, &lines), 0);
}
