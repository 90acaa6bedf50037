// Line exchange and the FTP login probe against a text peer: a forked child
// listening on loopback that plays a script of lines to send and lines it
// expects, byte for byte.
#include "net/telnet.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "net/connect.h"
#include "net/frame.h"
#include "net/ftplogin.h"
#include "net/telnet_internal.h"
#include "tests/support/capture.h"
#include "tests/support/log_capture.h"
#include "tests/support/loopback.h"

namespace {

struct Step {
  enum Kind { kSend, kExpect, kPause, kClose } kind;
  std::string text;  // kSend: bytes to send; kExpect: the line, "\n" included
  int ms = 0;        // kPause
};
Step send(std::string text) {
  return {Step::kSend, std::move(text)};
}
Step expect(std::string line) {
  return {Step::kExpect, std::move(line)};
}
Step pause(int ms) {
  return {Step::kPause, "", ms};
}
Step close_now() {
  return {Step::kClose, ""};
}

// Exit status of the child: 0 when the script ran as written, 1 + the number
// of the step that went wrong otherwise.
class TextPeer {
 public:
  explicit TextPeer(std::vector<Step> script) {
    int lsock = kxtest::loopback_socket(&port_, 1);
    if (lsock < 0) {
      ADD_FAILURE() << "peer cannot listen";
      return;
    }
    pid_ = fork();
    if (pid_ == 0) _exit(play(lsock, script));
    close(lsock);
  }
  ~TextPeer() {
    if (pid_ > 0) finish();
  }
  int port() const { return port_; }
  // Waits for the child; its exit status.
  int finish() {
    int st = 0;
    waitpid(pid_, &st, 0);
    pid_ = -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }

 private:
  static int play(int lsock, const std::vector<Step> &script) {
    int c = accept(lsock, nullptr, nullptr);
    close(lsock);
    if (c < 0) return 100;
    for (size_t i = 0; i < script.size(); ++i) {
      const Step &s = script[i];
      int fail = static_cast<int>(i) + 1;
      switch (s.kind) {
        case Step::kSend:
          if (write(c, s.text.data(), s.text.size()) != static_cast<ssize_t>(s.text.size())) {
            return fail;
          }
          break;
        case Step::kExpect: {
          std::string line;
          char ch;
          while (line.size() < 1000 && read(c, &ch, 1) == 1) {
            line += ch;
            if (ch == '\n') break;
          }
          if (line != s.text) return fail;
          break;
        }
        case Step::kPause:
          std::this_thread::sleep_for(std::chrono::milliseconds(s.ms));
          break;
        case Step::kClose:
          close(c);
          return 0;
      }
    }
    // Stay until the other side closes.
    char ch;
    while (read(c, &ch, 1) == 1) {
    }
    close(c);
    return 0;
  }

  int port_ = 0;
  pid_t pid_ = -1;
};

int connect_to(const TextPeer &peer) {
  int sock = 0;
  EXPECT_EQ(clnt_server_connect("127.0.0.1", peer.port(), &sock), 1);
  return sock;
}

TEST(LineExchange, ReplyCodeAndText) {
  struct Case {
    const char *reply;
    int result, code;
    const char *text;
  } cases[] = {
      {"220 ready\r\n", 1, 220, "ready\r\n"},
      {"220-first line\r\n220 second\r\n", 1, 220, "line\r\n220 second\r\n"},
      {"331 \n", 1, 331, "\n"},
      {"nothing-to-split\r\n", -30, 0, "nothing-to-split\r\n"},
      {"abc def\n", 1, 0, "def\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.reply);
    TextPeer peer({send(c.reply)});
    int sock = connect_to(peer);
    int code = -1;
    char *text = nullptr;
    EXPECT_EQ(net_telnet_receive_code(sock, 5, &code, &text), c.result);
    EXPECT_EQ(code, c.code);
    EXPECT_STREQ(text, c.text);
    clnt_server_disconnect(&sock);
    EXPECT_EQ(peer.finish(), 0);
  }
}

TEST(LineExchange, SilenceTimesOut) {
  TextPeer peer({});
  int sock = connect_to(peer);
  int code = -1;
  char *text = nullptr;
  const net_telnet_wait_stats before = net_telnet_wait_stats_get();
  EXPECT_EQ(net_telnet_receive_code(sock, 1, &code, &text), -20);
  // One wait of the whole second, and it ran out.
  const net_telnet_wait_stats &after = net_telnet_wait_stats_get();
  EXPECT_EQ(after.waits - before.waits, 1);
  EXPECT_EQ(after.run_out - before.run_out, 1);
  EXPECT_EQ(after.last_ms, 1000);
  EXPECT_EQ(code, 0);
  EXPECT_STREQ(text, "");
  clnt_server_disconnect(&sock);
}

TEST(LineExchange, ClosedPeer) {
  TextPeer peer({close_now()});
  int sock = connect_to(peer);
  char *text = nullptr;
  EXPECT_EQ(net_telnet_receive(sock, 5, &text), 1);
  EXPECT_STREQ(text, "");
  int code = -1;
  EXPECT_EQ(net_telnet_receive_code(sock, 5, &code, &text), -30);
  EXPECT_EQ(code, 0);
  // Writing to it fails -- once the peer's reset is back -- instead of the
  // broken-pipe signal ending the process.
  int result = 1;
  for (int i = 0; i < 50 && result == 1; ++i) {
    result = net_telnet_send(sock, "still there?");
    if (result == 1) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(result, -10);
  clnt_server_disconnect(&sock);
  EXPECT_EQ(net_telnet_send(-1, "x"), -10);
  char *t = nullptr;
  EXPECT_EQ(net_telnet_receive(-1, 0, &t), -10);
}

TEST(LineExchange, LinesEndInALineFeedOnly) {
  TextPeer peer({expect("CCI GET 42 http://h/\n"), expect("\n"), send("200 ok\n")});
  int sock = connect_to(peer);
  EXPECT_EQ(net_telnet_send(sock, "CCI GET %d %s", 42, "http://h/"), 1);
  EXPECT_EQ(net_telnet_send(sock, nullptr), 1);
  char *text = nullptr;
  EXPECT_EQ(net_telnet_receive(sock, 5, &text), 1);
  EXPECT_STREQ(text, "200 ok\n");
  clnt_server_disconnect(&sock);
  EXPECT_EQ(peer.finish(), 0);
}

TEST(LineExchange, ReplyReadAheadByTheFramingIsNotLost) {
  // One burst: a counted string, then a text reply. Receiving the string
  // reads ahead; the line receive must get the rest.
  const std::string burst = std::string{'\x03', '\0'} + "abc" + "220 ready\n";
  TextPeer peer({send(burst)});
  int sock = connect_to(peer);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  char *text = nullptr;
  ASSERT_EQ(net_preceive_string(sock, 5, &text), 1);
  EXPECT_STREQ(text, "abc");
  int code = 0;
  EXPECT_EQ(net_telnet_receive_code(sock, 5, &code, &text), 1);
  EXPECT_EQ(code, 220);
  EXPECT_STREQ(text, "ready\n");
  clnt_server_disconnect(&sock);
}

// The FTP probe: one server script per answer. The wait for more greeting
// replies is shortened from its 3 seconds, still longer than the pauses of
// the scripts.
constexpr int kGreetingMoreMs = 300;

TEST(FtpLogin, AcceptedOnlyForPasswordThenLoggedIn) {
  std::vector<Step> accepted = {send("220-Welcome to the test\r\n"),
                                pause(100),
                                send("220 ready\r\n"),
                                expect("USER bob\n"),
                                send("220 late greeting line\r\n"),
                                pause(100),
                                send("331 password please\r\n"),
                                expect("PASS s3cret\n"),
                                send("230 logged in\r\n"),
                                expect("QUIT\n"),
                                send("221 bye\r\n")};
  TextPeer peer(accepted);
  int result = 0;
  std::string out = kxtest::capture_stdout([&] {
    result = clnt_ftplogin_check_port_wait("127.0.0.1", peer.port(), "bob", "s3cret", 2,
                                           kGreetingMoreMs);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(out, "");  // nothing printed, the password least of all
  EXPECT_EQ(peer.finish(), 0);
}

struct FtpCase {
  const char *what;
  std::vector<Step> script;
  const char *password;
  int result;
};

class FtpAnswers : public ::testing::TestWithParam<FtpCase> {};

TEST_P(FtpAnswers, RefusedOrUnexpected) {
  const FtpCase &c = GetParam();
  TextPeer peer(c.script);
  EXPECT_EQ(clnt_ftplogin_check_port_wait("127.0.0.1", peer.port(), "bob", c.password, 1,
                                          kGreetingMoreMs),
            c.result);
  EXPECT_EQ(peer.finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    FtpLogin, FtpAnswers,
    ::testing::Values(FtpCase{"PasswordRefused",
                              {send("220 ok\r\n"), expect("USER bob\n"), send("331 pw\r\n"),
                               expect("PASS bad\n"), send("530 Login incorrect\r\n"),
                               expect("QUIT\n"), send("221 bye\r\n")},
                              "bad",
                              -100},
                      FtpCase{"UserRefused",
                              {send("220 ok\r\n"), expect("USER bob\n"), send("530 not you\r\n"),
                               expect("QUIT\n"), send("221 bye\r\n")},
                              "pw",
                              -100},
                      FtpCase{"NoPasswordAskedFor",
                              {send("220 ok\r\n"), expect("USER bob\n"), send("230 welcome\r\n"),
                               expect("QUIT\n"), send("221 bye\r\n")},
                              "pw",
                              -100},
                      FtpCase{"PasswordAskedForNoneGiven",
                              {send("220 ok\r\n"), expect("USER bob\n"), send("331 pw\r\n"),
                               expect("QUIT\n"), send("221 bye\r\n")},
                              nullptr,
                              -100},
                      FtpCase{"NoAnswerToTheUserName",
                              {send("220 ok\r\n"), expect("USER bob\n"), pause(1500),
                               expect("QUIT\n"), send("221 bye\r\n")},
                              "pw",
                              -120}),
    [](const ::testing::TestParamInfo<FtpCase> &info) { return std::string(info.param.what); });

TEST(FtpLogin, NoServer) {
  // A port that was just free: nothing listens there.
  const int closed = kxtest::closed_loopback_port();
  ASSERT_GT(closed, 0);
  EXPECT_EQ(clnt_ftplogin_check_port("127.0.0.1", closed, "bob", "pw", 1), -12);
  EXPECT_EQ(clnt_ftplogin_check(nullptr, "bob", "pw", 1), -100);
  EXPECT_EQ(clnt_ftplogin_check("127.0.0.1", nullptr, "pw", 1), -100);
  EXPECT_EQ(clnt_ftplogin_check("", "bob", "pw", 1), -12);
}

// A line break in the user name or password would end the command early
// and send the rest as commands of its own: such a login is refused before
// any connection is made.
TEST(FtpLogin, LineBreaksInUserOrPasswordSendNothing) {
  int port = 0;
  int lsock = kxtest::loopback_socket(&port, 4);
  ASSERT_GE(lsock, 0);
  struct {
    const char *user, *password;
  } cases[] = {{"bob\nDELE x", "pw"}, {"bob\r", "pw"}, {"bob", "pw\r\nDELE x"}, {"bob", "\npw"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.user) + "/" + c.password);
    int result = 0;
    std::string log = kxtest::capture_log(
        [&] { result = clnt_ftplogin_check_port("127.0.0.1", port, c.user, c.password, 1); });
    EXPECT_EQ(result, -1);
    EXPECT_NE(log.find("Error: "), std::string::npos) << log;
    EXPECT_EQ(log.find("pw"), std::string::npos) << log;  // the password is never shown
    pollfd p{lsock, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 0), 0) << "a connection was made";
  }
  close(lsock);
}

}  // namespace
