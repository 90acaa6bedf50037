// Counted strings, code strings, read-ahead, time-outs, the pipe guard and
// file transfer, on socket pairs within this process.
#include "net/frame.h"

// Empty code-string texts are sent on purpose.
#pragma GCC diagnostic ignored "-Wformat-zero-length"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/message.h"
#include "net/connect.h"
#include "net/filexfer.h"
#include "net/pair_test_util.h"
#include "net/readahead.h"
#include "tests/support/temp_dir.h"
#include "net/timeout.h"

namespace {

using namespace std::string_literals;
using Action = struct sigaction;  // the record, not the call

using kxnet::Bytes;
using kxnet::Pair;

std::string bytes_of(const Bytes &b) {
  return std::string(b.begin(), b.end());
}

TEST(NetFrame, GoldenBytesOfStringsAndCodes) {
  struct Case {
    const char *what;
    int (*send)(int sock);
    Bytes expected;
  };
  const Case cases[] = {
      {"CAX_MSG",
       [](int s) { return net_psend_string(s, "CAX_MSG"); },
       {7, 0, 'C', 'A', 'X', '_', 'M', 'S', 'G'}},
      {"formatted",
       [](int s) { return net_psend_string(s, "%d-%s", 42, "x"); },
       {4, 0, '4', '2', '-', 'x'}},
      {"null format", [](int s) { return net_psend_string(s, nullptr); }, {0, 0}},
      {"code 100",
       [](int s) { return net_psend_code_string(s, 100, "ok"); },
       {100, 64, 2, 0, 'o', 'k'}},
      {"code -1", [](int s) { return net_psend_code_string(s, -1, nullptr); }, {127, 63, 0, 0}},
      {"code 0", [](int s) { return net_psend_code_string(s, 0, ""); }, {0, 64, 0, 0}},
      {"code 8191", [](int s) { return net_psend_code_string(s, 8191, ""); }, {127, 127, 0, 0}},
      {"code -8192", [](int s) { return net_psend_code_string(s, -8192, ""); }, {0, 0, 0, 0}},
  };
  for (const Case &c : cases) {
    Pair p;
    EXPECT_EQ(c.send(p.a), 1) << c.what;
    EXPECT_EQ(p.drain(), c.expected) << c.what;
  }
}

TEST(NetFrame, LengthBytesOfALongTextAndTheLimit) {
  Pair p;
  std::string t(65535, 'q');
  ASSERT_EQ(net_psend_string(p.a, "%s", t.c_str()), 1);
  Bytes got = p.drain();
  ASSERT_EQ(got.size(), 65537u);
  EXPECT_EQ(got[0], 0xff);
  EXPECT_EQ(got[1], 0xff);

  // One byte more cannot be said in two bytes: refused with an Error
  // message, nothing on the wire.
  t.push_back('q');
  EXPECT_EQ(net_psend_string(p.a, "%s", t.c_str()), -10);
  EXPECT_EQ(net_psend_code_string(p.a, 100, "%s", t.c_str()), -10);
  EXPECT_TRUE(p.drain().empty());
  int type = 0;
  char *message = nullptr;
  ASSERT_EQ(sys_err_message_storage(0, nullptr, &type, nullptr, nullptr, &message), 1);
  EXPECT_EQ(type, SYS_ERR_ERROR);
  EXPECT_NE(std::string(message).find("65536"), std::string::npos) << message;
  // So are codes that do not fit 14 bits.
  EXPECT_EQ(net_psend_code_string(p.a, 8192, ""), -10);
  EXPECT_EQ(net_psend_code_string(p.a, -8193, ""), -10);
  EXPECT_TRUE(p.drain().empty());
}

// What the far end sends before it closes, and what a string receive and a
// code-string receive make of it.
TEST(NetFrame, ReceivesOfStringsAndCodes) {
  struct Case {
    std::string wire;
    int string_result;
    const char *string_text;  // null: null expected
    int code_result;
    int code;
    const char *code_text;
  };
  const Case cases[] = {
      {"\0\0"s, 1, nullptr, -10, 0, nullptr},
      {"\x03\0abc"s, 1, "abc", -10, 0, nullptr},
      {"\x64\x40\0\0"s, -10, nullptr, 1, 100, ""},
      {"\x7f\x3f\x02\0ok"s, -10, nullptr, 1, -1, "ok"},
      {"\x05\0ab"s, -10, nullptr, -10, 0, nullptr},  // ends mid-text
      {"\x05"s, -10, nullptr, -10, 0, nullptr},      // ends mid-length
      {"", -10, nullptr, -10, 0, nullptr},           // ends at once
      // A zero byte inside a code string's text: malformed.
      {"\x64\x40\x04\0W-\0X"s, -10, nullptr, -30, 0, nullptr},
  };
  for (const Case &c : cases) {
    for (int as_code = 0; as_code < 2; ++as_code) {
      Pair p;
      p.put(c.wire);
      p.close_far();
      char *text = const_cast<char *>("untouched");
      int result = 0, code = 99;
      const char *expected = as_code ? c.code_text : c.string_text;
      if (!as_code) {
        result = net_preceive_string(p.a, 0, &text);
        EXPECT_EQ(result, c.string_result) << testing::PrintToString(c.wire);
      } else {
        result = net_preceive_code_string(p.a, 0, &code, &text);
        EXPECT_EQ(result, c.code_result) << testing::PrintToString(c.wire);
        EXPECT_EQ(code, c.code) << testing::PrintToString(c.wire);
      }
      if (expected && text) {
        EXPECT_STREQ(text, expected);
      } else {
        EXPECT_EQ(text, expected) << testing::PrintToString(c.wire) << " as code " << as_code;
      }
    }
  }
}

TEST(NetFrame, BytesReadAheadStayForTheNextReceive) {
  Pair p;
  // Three frames in one write: the first receive reads them all ahead.
  p.put("\x03\0one\x64\x40\x03\0two\x05\0thr"s);
  char *text = nullptr;
  int code = 0;
  ASSERT_EQ(net_preceive_string(p.a, 0, &text), 1);
  EXPECT_STREQ(text, "one");
  EXPECT_GT(net_receive_buffered(p.a), 0);
  ASSERT_EQ(net_preceive_code_string(p.a, 0, &code, &text), 1);
  EXPECT_EQ(code, 100);
  EXPECT_STREQ(text, "two");
  // The rest of the third frame comes later.
  p.put("ee");
  ASSERT_EQ(net_preceive_string(p.a, 2, &text), 1);
  EXPECT_STREQ(text, "three");
  EXPECT_EQ(net_receive_buffered(p.a), 0);
}

TEST(NetFrame, BytesReadAheadNeverReachANewSocketOfTheSameNumber) {
  Pair *first = new Pair;
  int number = first->a;
  first->put("\x01\0x\x05\0stale"s);
  char *text = nullptr;
  ASSERT_EQ(net_preceive_string(first->a, 0, &text), 1);
  ASSERT_GT(net_receive_buffered(number), 0);
  close(first->a);  // closed behind the framing's back
  first->a = -1;
  delete first;

  Pair second;
  ASSERT_EQ(second.a, number) << "the descriptor number was not reused";
  second.put("\x05\0fresh"s);
  ASSERT_EQ(net_preceive_string(second.a, 0, &text), 1);
  EXPECT_STREQ(text, "fresh");
}

int alarm_marks = 0;
void counting_handler(int) {
  ++alarm_marks;
}

TEST(NetFrame, SilentPeerTimesOutAndTheFormerAlarmHandlingIsBack) {
  Action mine{}, now{};
  mine.sa_handler = counting_handler;
  sigemptyset(&mine.sa_mask);
  mine.sa_flags = SA_RESTART;
  Action before{};
  sigaction(SIGALRM, &mine, &before);

  Pair p;
  p.put("\x05\0ab"s);  // a string that never ends
  char *text = nullptr;
  const net_timeout_stats counts = net_timeout_stats_get();
  EXPECT_EQ(net_preceive_string(p.a, 1, &text), -20);
  // One section with its alarm of 1 second, and the alarm went off.
  const net_timeout_stats &later = net_timeout_stats_get();
  EXPECT_EQ(later.sections - counts.sections, 1);
  EXPECT_EQ(later.expired - counts.expired, 1);
  EXPECT_EQ(later.last_secs, 1);
  EXPECT_EQ(text, nullptr);
  sigaction(SIGALRM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, counting_handler);
  EXPECT_EQ(now.sa_flags & SA_RESTART, SA_RESTART);
  EXPECT_EQ(alarm(0), 0u) << "an alarm was left running";
  EXPECT_EQ(alarm_marks, 0);

  // An alarm someone armed before gets back what was left of it: more than
  // the 1-second floor, no more than it had.
  alarm(30);
  p.put("\x01\0x"s);
  const long long given_back = net_timeout_stats_get().given_back;
  ASSERT_EQ(net_preceive_string(p.a, 5, &text), 1);
  EXPECT_EQ(net_timeout_stats_get().given_back - given_back, 1);
  unsigned left = alarm(0);
  EXPECT_GT(left, 1u);
  EXPECT_LE(left, 30u);
  sigaction(SIGALRM, &before, nullptr);
}

TEST(NetFrame, SendToAGonePeerFailsAndTheProcessLivesOn) {
  // With the default disposition a pipe signal that got through would end
  // this process.
  Action dfl{}, before{}, after{};
  dfl.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &dfl, &before);
  Pair p;
  p.close_far();
  EXPECT_EQ(net_psend_string(p.a, "CAX_MSG"), -10);
  EXPECT_EQ(net_psend_code_string(p.a, 1, "x"), -10);
  sigaction(SIGPIPE, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_DFL);
  sigset_t pending;
  sigpending(&pending);
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
  sigaction(SIGPIPE, &before, nullptr);
}

TEST(NetFrame, ConnectAndDisconnect) {
  int sock = 77;
  EXPECT_EQ(clnt_server_connect("", 80, &sock), -1);
  EXPECT_EQ(sock, 0);
  EXPECT_EQ(clnt_server_connect(nullptr, 80, &sock), -1);
  EXPECT_EQ(clnt_server_disconnect(&sock), -1);

  Pair p;
  int fd = dup(p.a);
  EXPECT_EQ(clnt_server_disconnect(&fd), 1);
  EXPECT_EQ(fd, 0);
  EXPECT_EQ(clnt_server_disconnect(&fd), -1);
}

// --- Files ------------------------------------------------------------------

using kxtest::TempDir;

std::string read_file(const std::string &path) {
  std::string out;
  FILE *in = std::fopen(path.c_str(), "rb");
  if (!in) return "<absent>";
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) out.append(buf, n);
  std::fclose(in);
  return out;
}

TEST(NetFile, SendsTheSizeTextAndThePiecesWithTheSignedChecksum) {
  TempDir d;
  std::string content =
      "\x80\xff"
      "ab";  // -128 - 1 + 97 + 98
  std::string f = d.write("four", content);
  Pair p;
  int size = -1, sum = -1;
  ASSERT_EQ(net_psend_file_by_name(p.a, f.c_str(), &size, &sum), 1);
  EXPECT_EQ(size, 4);
  EXPECT_EQ(sum, 66);
  EXPECT_EQ(bytes_of(p.drain()), std::string("\x01\0"
                                             "4",
                                             3) +
                                     content);

  EXPECT_EQ(net_psend_file_by_name(p.a, (d.path() + "/absent").c_str(), &size, &sum), -50);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(net_psend_file_by_name(p.a, d.path().c_str(), &size, &sum), -50);  // a directory
  EXPECT_TRUE(p.drain().empty());
}

TEST(NetFile, ReceiveOfSizeZeroLeavesNoStaleFile) {
  TempDir d;
  std::string f = d.write("old", "old content");
  Pair p;
  p.put(
      std::string("\x01\0"
                  "0",
                  3));
  int size = -1, sum = -1;
  ASSERT_EQ(net_preceive_file_by_name(p.a, 0, f.c_str(), &size, &sum), 1);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(read_file(f), "<absent>");
  // An empty size text counts as 0 too.
  p.put("\0\0"s);
  ASSERT_EQ(net_preceive_file_by_name(p.a, 0, f.c_str(), &size, &sum), 1);
  EXPECT_EQ(read_file(f), "<absent>");
}

TEST(NetFile, ReceiveFailures) {
  TempDir d;
  int size, sum;
  {
    Pair p;  // a size text that is no number
    p.put(
        std::string("\x03\0"
                    "1x2",
                    5));
    EXPECT_EQ(net_preceive_file_by_name(p.a, 0, (d.path() + "/f").c_str(), &size, &sum), -30);
  }
  {
    Pair p;  // a path that cannot be written
    p.put(
        std::string("\x01\0"
                    "3abc",
                    6));
    EXPECT_EQ(net_preceive_file_by_name(p.a, 0, (d.path() + "/no/f").c_str(), &size, &sum), -50);
  }
  {
    Pair p;  // the peer ends after part of the data: what came is kept
    p.put(
        std::string("\x02\0"
                    "10abcd",
                    8));
    p.close_far();
    std::string f = d.path() + "/part";
    EXPECT_EQ(net_preceive_file_by_name(p.a, 0, f.c_str(), &size, &sum), -10);
    EXPECT_EQ(size, 10);
    EXPECT_EQ(read_file(f), "");  // a piece is written once whole
  }
}

}  // namespace
