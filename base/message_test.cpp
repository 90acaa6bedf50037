/*
 * Checks the message module through its public calls. Cases that end the process run in a child,
 * whose exit status and standard output are compared; an exit of -1 shows there as 255. The log
 * stream, echo, hook and history size are module state shared by every test in the process. Most
 * tests therefore set the log stream themselves, and put the echo, the hook and the history size
 * back when done.
 */
#include "base/message.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "tests/support/capture.h"
#include "tests/support/files.h"

TEST(Message, InternalErrorReport) {
  auto r = kxtest::run_in_child([] { sys_err_internal("sys_malloc", "allocation failed"); });
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, "\n\nInternal Error in sys_malloc\n    allocation failed\n\n");
}

TEST(Message, FatalWithoutLogGoesToStdoutOnce) {
  auto r = kxtest::run_in_child([] {
    sys_err_logfile_set(nullptr);
    // No catalogue entry exists, so the id is its own format; it has no conversions, so the two
    // numbers are never read, and the printf below never runs because Fatal does not return.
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
  // "Fatal error" has 11 characters, so the second line is indented 11 + 2 = 13 spaces.
  EXPECT_EQ(kxtest::read_stream(f), "Fatal error: line 1\n             second\n");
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
  // "Warning" has 7 characters, so "b" is indented 7 + 2 = 9 spaces.
  sys_err_message(SYS_ERR_WARNING, "a\nb");
  // A trailing newline adds one more line holding only the indent, here 4 + 2 = 6 spaces.
  sys_err_message(SYS_ERR_INFO, "x %d\n", 5);
  sys_err_message(SYS_ERR_ERROR, "%s", "100%d");  // a finished text is not formatted again
  // A null %s argument prints 0; an empty one prints nothing.
  sys_err_log(SYS_ERR_DEBUG, "%s|%s", static_cast<const char *>(nullptr), "");
  sys_err_logfile_set(nullptr);
  EXPECT_EQ(kxtest::read_stream(log),
            "Warning: a\n         b\n"
            "Info: x 5\n      \n"
            "Error: 100%d\n"
            "Debug: 0|\n");
  std::fclose(log);
}

TEST(Message, TypeNamesAndKeywords) {
  const char *names[] = {"Undefined Type", "Error", "Fatal error", "Exception", "Warning",
                         "Info",           "Help",  "Debug",       "Trace"};
  // The keyword for type 2 is "FatalError", not its display name.
  const char *keys[] = {"Undef", "Error", "FatalError", "Exception", "Warning",
                        "Info",  "Help",  "Debug",      "Trace"};
  for (int t = 0; t <= 8; ++t) {
    EXPECT_STREQ(sys_err_type(t), names[t]);
    EXPECT_EQ(sys_err_type_string(keys[t]), t);
  }
}

// Types 9 and -1 fall outside 0..8, and both give the sys_err_type report after a line holding the
// bad number; a display name used as a keyword also ends the process.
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

TEST(Message, EchoLayout) {
  sys_err_logfile_set(nullptr);
  sys_err_message_output_set(1);
  EXPECT_EQ(sys_err_message_output(), 1);
  std::string out = kxtest::capture_stdout([] {
    // The echo puts a space before the type name, so continuation lines sit one further in than in
    // the log: 7 + 3 = 10 spaces for Warning.
    sys_err_message(SYS_ERR_WARNING, "a\nb");
    sys_err_message(SYS_ERR_INFO, "x %d\n", 5);
    // sys_err_log writes only to the log, which is unset here, so it adds nothing.
    sys_err_log(SYS_ERR_INFO, "the log writer does not echo");
  });
  sys_err_message_output_set(0);
  EXPECT_EQ(out,
            " Warning: a\n"
            "          b\n"
            " Info: x 5\n"
            "       \n");
}

namespace {
// The hook takes no arguments, so its count lives at file level.
int hook_calls = 0;
void count_hook() {
  ++hook_calls;
}
}  // namespace

TEST(Message, TriggerHookRunsAfterEachMessage) {
  hook_calls = 0;  // the count of this run
  sys_err_logfile_set(nullptr);
  EXPECT_EQ(sys_err_message_trigger_is_set(), 0);
  sys_err_message_trigger(count_hook);
  EXPECT_EQ(sys_err_message_trigger_is_set(), 1);
  sys_err_message(SYS_ERR_DEBUG, "one");
  sys_err_message(SYS_ERR_ERROR, "two");
  // The log writer alone does not run the hook, so the count stays at 2.
  sys_err_log(SYS_ERR_ERROR, "not through the message path");
  EXPECT_EQ(hook_calls, 2);
  // Not for a Fatal error: the process has ended before.
  auto r = kxtest::run_in_child([] { sys_err_message(SYS_ERR_FATAL, "end"); });
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, "Fatal error: end\n");
  sys_err_message_trigger(nullptr);
  EXPECT_EQ(sys_err_message_trigger_is_set(), 0);
}

TEST(Message, IdsAreFormatsAndFinishedTextsStayAsTheyAre) {
  FILE *log = std::tmpfile();
  sys_err_logfile_set(log);
  int untouched = 7;
  sys_err_message(SYS_ERR_ERROR, "value %d", 5);
  sys_err_message(SYS_ERR_ERROR, "%s", "50%n and %s from outside");
  // %n stores nothing, so untouched is still 7 afterwards.
  sys_err_message(SYS_ERR_ERROR, "count%n", &untouched);  // %n writes nothing
  sys_err_logfile_set(nullptr);
  EXPECT_EQ(kxtest::read_stream(log),
            "Error: value 5\n"
            "Error: 50%n and %s from outside\n"
            "Error: count\n");
  EXPECT_EQ(untouched, 7);
  std::fclose(log);
}

TEST(Message, Catalogue) {
  // An undefined id comes back as itself, which is why it serves as its own format.
  EXPECT_STREQ(sys_err_message_get("/test/undefined"), "/test/undefined");
  sys_err_message_define("/test/000001", "first %d");
  sys_err_message_define("/test/000001", "replaced %d");
  EXPECT_STREQ(sys_err_message_get("/test/000001"), "replaced %d");

  FILE *log = std::tmpfile();
  sys_err_logfile_set(log);
  sys_err_message(SYS_ERR_INFO, "/test/000001", 3);
  // The log writer looks ids up in the catalogue too.
  sys_err_log(SYS_ERR_INFO, "/test/000001", 4);
  sys_err_logfile_set(nullptr);
  EXPECT_EQ(kxtest::read_stream(log), "Info: replaced 3\nInfo: replaced 4\n");
  std::fclose(log);
}

TEST(Message, IdPrefixes) {
  int found = -1;
  // Before any definition: the id comes back and the flag is 0.
  auto r = kxtest::run_in_child([] {
    int f = -1;
    const char *id = sys_err_path_get("/a/b/c", &f);
    std::printf("%s %d", id, f);
  });
  EXPECT_EQ(r.out, "/a/b/c 0");

  sys_err_path_define("/sys", "/old");
  sys_err_path_define("/sys", "/system");
  // For ids under "/sys/deep" the longer prefix wins over "/sys".
  sys_err_path_define("/sys/deep", "/D");
  struct {
    const char *id, *want;
    int found;
  } cases[] = {
      {"/sys/006005", "/system/006005", 1}, {"/sys/deep/x/y", "/D/x/y", 1}, {"/sys", "/system", 1},
      {"/other/1", "/other/1", 1},          {"plain", "plain", 1},          {"", "", 0},
  };
  // Ids with no defined prefix, and "plain" with no directory, come back unchanged with found 1,
  // since the table exists; only the empty id gives 0.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_STREQ(sys_err_path_get(c.id, &found), c.want);
    EXPECT_EQ(found, c.found);
  }
}

TEST(Message, HistoryKeepsTheLast50) {
  sys_err_logfile_set(nullptr);
  // Size 0 frees the records and stops recording.
  sys_err_message_max_set(0);  // drop whatever earlier tests recorded
  sys_err_message(SYS_ERR_INFO, "not recorded");
  EXPECT_EQ(sys_err_message_number(), 0u);
  sys_err_message_max_set(50);
  EXPECT_EQ(sys_err_message_max(), 50u);
  // With nothing held the answer is 0 - 1 = -1.
  EXPECT_EQ(sys_err_message_storage_pos(1), -1);  // empty history

  unsigned first_serial = 0;
  for (int i = 1; i <= 51; ++i) {
    sys_err_message(i % 2 ? SYS_ERR_WARNING : SYS_ERR_INFO, "message %d", i);
    // Serial of message 1, read at position 0 right after it was recorded.
    if (i == 1) sys_err_message_storage(0, &first_serial, nullptr, nullptr, nullptr, nullptr);
  }
  EXPECT_EQ(sys_err_message_number(), 50u);

  unsigned serial = 0;
  int type = 0;
  long time = 0;
  char *id = nullptr, *text = nullptr;
  ASSERT_EQ(sys_err_message_storage(0, &serial, &type, &time, &id, &text), 1);
  // Serials rise by one per message, so message 51 has first_serial + 50.
  EXPECT_EQ(serial, first_serial + 50);
  EXPECT_EQ(type, SYS_ERR_WARNING);
  EXPECT_GT(time, 0);
  EXPECT_STREQ(id, "message %d");
  EXPECT_STREQ(text, "message 51");
  ASSERT_EQ(sys_err_message_storage(49, &serial, &type, &time, &id, &text), 1);
  EXPECT_STREQ(text, "message 2");  // the first one was pushed out
  EXPECT_EQ(sys_err_message_storage(50, &serial, &type, &time, &id, &text), 0);
  EXPECT_EQ(serial, 0u);
  EXPECT_EQ(type, -1);
  EXPECT_EQ(time, 0);
  EXPECT_EQ(id, nullptr);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(sys_err_message_storage(-1, &serial, &type, &time, &id, &text), 0);

  EXPECT_EQ(sys_err_message_storage_pos(first_serial + 50), 0);
  EXPECT_EQ(sys_err_message_storage_pos(first_serial + 1), 49);
  // A serial no longer held also gives 49, the number held less one, which is the same position as
  // the oldest record.
  EXPECT_EQ(sys_err_message_storage_pos(first_serial), 49);  // gone: the oldest

  // Shrinking frees the older records; growing keeps the rest in place.
  sys_err_message_max_set(3);
  // Shrinking to 3 keeps the newest three, messages 51, 50 and 49.
  EXPECT_EQ(sys_err_message_number(), 3u);
  sys_err_message_max_set(60);
  EXPECT_EQ(sys_err_message_number(), 3u);
  EXPECT_EQ(sys_err_message_storage(3, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  std::string dump = kxtest::capture_stdout([] { sys_err_message_dump(); });
  EXPECT_EQ(dump,
            "0: message %d / message 51\n"
            "1: message %d / message 50\n"
            "2: message %d / message 49\n");

  sys_err_history_record_free(nullptr);
  // Back to the default of 50 for the tests that follow.
  sys_err_message_max_set(50);
}
