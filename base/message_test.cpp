#include "base/message.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "tests/support/capture.h"

namespace {

std::string read_all(FILE *f) {
  std::string s;
  std::rewind(f);
  char buf[1024];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  return s;
}

}  // namespace

TEST(Message, InternalErrorReport) {
  auto r = kxtest::run_in_child([] { sys_err_internal("sys_malloc", "allocation failed"); });
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, "\n\nInternal Error in sys_malloc\n    allocation failed\n\n");
}

TEST(Message, FatalWithoutLogGoesToStdoutOnce) {
  auto r = kxtest::run_in_child([] {
    sys_err_logfile_set(nullptr);
    sys_err_message(SYS_ERR_FATAL, "/system/006005", 16384, 20000);
    std::printf("not reached\n");
  });
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, "Fatal error: /system/006005\n");
}

TEST(Message, FatalWithLogGoesToStdoutBareThenToLog) {
  char path[] = "/tmp/kxlogXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  auto r = kxtest::run_in_child([&] {
    sys_err_logfile_set(std::fopen(path, "w"));
    sys_err_message(SYS_ERR_FATAL, "line %d\nsecond", 1);
  });
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, "line 1\nsecond\n");
  FILE *f = std::fopen(path, "r");
  EXPECT_EQ(read_all(f), "Fatal error: line 1\n             second\n");
  std::fclose(f);
  unlink(path);
}

TEST(Message, LogLayoutAndSilenceWithoutLog) {
  std::string out = kxtest::capture_stdout([] {
    sys_err_logfile_set(nullptr);
    sys_err_message(SYS_ERR_ERROR, "not shown %d", 1);
    sys_err_log(SYS_ERR_INFO, "not shown either");
  });
  EXPECT_EQ(out, "");

  FILE *log = std::tmpfile();
  sys_err_logfile_set(log);
  EXPECT_EQ(sys_err_logfile(), log);
  sys_err_message(SYS_ERR_WARNING, "a\nb");
  sys_err_message(SYS_ERR_INFO, "x %d\n", 5);
  sys_err_message(SYS_ERR_ERROR, "%s", "100%d");  // a finished text is not formatted again
  sys_err_log(SYS_ERR_DEBUG, "%s|%s", static_cast<const char *>(nullptr), "");
  sys_err_logfile_set(nullptr);
  EXPECT_EQ(read_all(log),
            "Warning: a\n         b\n"
            "Info: x 5\n      \n"
            "Error: 100%d\n"
            "Debug: 0|\n");
  std::fclose(log);
}

TEST(Message, TypeNamesAndKeywords) {
  const char *names[] = {"Undefined Type", "Error", "Fatal error", "Exception", "Warning",
                         "Info",           "Help",  "Debug",       "Trace"};
  const char *keys[] = {"Undef", "Error", "FatalError", "Exception", "Warning",
                        "Info",  "Help",  "Debug",      "Trace"};
  for (int t = 0; t <= 8; ++t) {
    EXPECT_STREQ(sys_err_type(t), names[t]);
    EXPECT_EQ(sys_err_type_string(keys[t]), t);
  }
}

TEST(Message, BadTypesAreInternalErrors) {
  struct Case {
    std::function<void()> fn;
    std::string out;
  } cases[] = {
      {[] { sys_err_type(9); },
       "\n xxx err_type = 9 xxx \n\n\nInternal Error in sys_err_type\n    No such "
       "sys_err_type\n\n"},
      {[] { sys_err_message(-1, "x"); },
       "\n xxx err_type = -1 xxx \n\n\nInternal Error in sys_err_type\n    No such "
       "sys_err_type\n\n"},
      {[] { sys_err_type_string("Fatal error"); },
       "\n\nInternal Error in An undefined error type (%s) was used.\n    Fatal error\n\n"},
  };
  for (auto &c : cases) {
    auto r = kxtest::run_in_child(c.fn);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, c.out);
  }
}
