/*
 * Checks appconn_eval against a table of cases, each giving lines, a marker and the expected
 * result, host and port; all are checked per case under a trace naming it. A second test covers a
 * null line array and null entries within it.
 */
#include "net/appconn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace appconn_test {

namespace {

struct Case {
  const char *what;
  std::vector<const char *> lines;
  const char *marker;
  int result;
  const char *host;  // null: no host
  int port;
};

TEST(AppconnEval, MarkedLines) {
  // In the "no closing marker" case the lone marker line yields nothing, so "4711" becomes the
  // host and no port follows. In the second case the third marked line is never reached, because
  // the scan stops after the port.
  const Case cases[] = {
      {"two marked lines",
       {"x@VUDODUDURUZ@host1@VUDODUDURUZ@", "@VUDODUDURUZ@4711@VUDODUDURUZ@"},
       nullptr,
       1,
       "host1",
       4711},
      {"unmarked lines between and after are skipped",
       {"starting", "@VUDODUDURUZ@h@VUDODUDURUZ@", "noise", "@VUDODUDURUZ@80@VUDODUDURUZ@",
        "@VUDODUDURUZ@third@VUDODUDURUZ@"},
       nullptr,
       1,
       "h",
       80},
      {"line ends from a pipe are not part of the value",
       {"@VUDODUDURUZ@h@VUDODUDURUZ@\r\n", "@VUDODUDURUZ@81@VUDODUDURUZ@\n"},
       nullptr,
       1,
       "h",
       81},
      {"one marked line", {"@VUDODUDURUZ@host1@VUDODUDURUZ@", "4711"}, nullptr, 0, "host1", 0},
      {"no closing marker is no value",
       {"@VUDODUDURUZ@host1", "@VUDODUDURUZ@", "@VUDODUDURUZ@4711@VUDODUDURUZ@"},
       nullptr,
       0,
       "4711",
       0},
      {"text after the closing marker is no value",
       {"@VUDODUDURUZ@h@VUDODUDURUZ@ trailing", "@VUDODUDURUZ@a@VUDODUDURUZ@",
        "@VUDODUDURUZ@82@VUDODUDURUZ@"},
       nullptr,
       1,
       "a",
       82},
      {"a marker of its own length is cut by that length", {"#h2#", "#4712#"}, "#", 1, "h2", 4712},
      {"an empty marker means the default",
       {"@VUDODUDURUZ@h@VUDODUDURUZ@", "@VUDODUDURUZ@83@VUDODUDURUZ@"},
       "",
       1,
       "h",
       83},
      {"no lines", {}, nullptr, 0, nullptr, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<char *> lines;
    // appconn_eval takes char **, so the literals are cast to match it.
    for (const char *l : c.lines) lines.push_back(const_cast<char *>(l));
    // Both start at values appconn_eval never produces, so every case shows they are reset,
    // including "no lines", where host must end up null.
    char *host = reinterpret_cast<char *>(1);
    int port = -1;
    EXPECT_EQ(appconn_eval(static_cast<int>(lines.size()), lines.data(), c.marker, &host, &port),
              c.result);
    if (c.host) {
      ASSERT_NE(host, nullptr);
      EXPECT_STREQ(host, c.host);
    } else {
      EXPECT_EQ(host, nullptr);
    }
    EXPECT_EQ(port, c.port);
  }
}

TEST(AppconnEval, NullLinesAndNullLineEntries) {
  char *host = nullptr;
  int port = 0;
  EXPECT_EQ(appconn_eval(3, nullptr, nullptr, &host, &port), 0);
  // Null entries are skipped, so the second and fourth entries give the host and port.
  char *lines[] = {nullptr, const_cast<char *>("@VUDODUDURUZ@h@VUDODUDURUZ@"), nullptr,
                   const_cast<char *>("@VUDODUDURUZ@84@VUDODUDURUZ@")};
  EXPECT_EQ(appconn_eval(4, lines, nullptr, &host, &port), 1);
  EXPECT_STREQ(host, "h");
  EXPECT_EQ(port, 84);
}

}  // namespace

}  // namespace appconn_test
