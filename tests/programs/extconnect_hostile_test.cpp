// Hostile senders towards the link module: the connector run with every
// kind of bad argument, and raw requests whose arguments are missing or of
// the wrong type, each against a stand-in CATIA session of its own. Whatever
// comes, the session goes on, nothing is stored for a bad port and no word
// of the request reaches a shell.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/programs/catia_session.h"

namespace extconnect_hostile_test {
namespace {

using kxtest::CatiaSessionProcess;
using kxtest::ConnectorEnv;
using kxtest::host_field;
using kxtest::port_bytes;

// What a run left behind when the shell had seen a word of it.
constexpr char kMarker[] = "kx_hostile_ran";

// The module read the host-and-port text from a buffer of 4095 characters.
const std::string kLongest(4095 - 5, 'a');  // with " 4711": 4095
const std::string kTooLong(4096 - 5, 'a');  // with " 4711": 4096

struct SenderCase {
  const char *name;
  std::vector<std::string> args;
  int status;        // the connector's
  int port;          // stored, 0 none
  std::string host;  // stored when a port is
  bool started;      // a package function queued
};

void PrintTo(const SenderCase &c, std::ostream *os) {
  *os << c.name;
}

const SenderCase kSenders[] = {
    // Arguments missing or mistyped.
    {"NoArguments", {}, 1, 0, "", false},
    {"OnlyTheWord", {"ASSEMBLY_READ"}, 1, 0, "", false},
    {"NoPort", {"ASSEMBLY_READ", "h"}, 1, 0, "", false},
    {"EmptyHost", {"ASSEMBLY_READ", "", "4711"}, 1, 0, "", false},
    {"EmptyPort", {"ASSEMBLY_READ", "h", ""}, 0, 0, "", false},
    {"PortWithTrailingJunk", {"ASSEMBLY_READ", "h", "4711x"}, 0, 4711, "h", true},
    {"PortInHex", {"ASSEMBLY_READ", "h", "0x10"}, 0, 0, "", false},
    // Ports out of range or no number: answered, nothing stored.
    {"Port0", {"ASSEMBLY_READ", "h", "0"}, 0, 0, "", false},
    {"PortMinus5", {"ASSEMBLY_READ", "h", "-5"}, 0, 0, "", false},
    {"Port65536", {"ASSEMBLY_READ", "h", "65536"}, 0, 0, "", false},
    {"Port70000", {"ASSEMBLY_READ", "h", "70000"}, 0, 0, "", false},
    {"PortAbc", {"ASSEMBLY_READ", "h", "abc"}, 0, 0, "", false},
    {"PortBeyondAnInt", {"ASSEMBLY_READ", "h", "99999999999999999999"}, 0, 0, "", false},
    {"PortBelowAnInt", {"ASSEMBLY_READ", "h", "-4294967297"}, 0, 0, "", false},
    // Hosts with blanks: not two words, no reply.
    {"HostWithABlank", {"ASSEMBLY_READ", "my host", "4711"}, 1, 0, "", false},
    {"HostOfBlanks", {"ASSEMBLY_READ", "   ", "4711"}, 1, 0, "", false},
    {"HostWithANewline", {"ASSEMBLY_READ", "h\nx", "4711"}, 1, 0, "", false},
    {"HostWithAnOpenBrace", {"ASSEMBLY_READ", "{h", "4711"}, 1, 0, "", false},
    {"HostEmptyBraces", {"ASSEMBLY_READ", "{}", "4711"}, 0, 0, "", false},
    // Hosts with shell characters: stored as they came, never run.
    {"HostCommandSubstitution",
     {"ASSEMBLY_READ", std::string("$(touch${IFS}") + kMarker + ")", "4711"},
     0,
     4711,
     std::string("$(touch${IFS}") + kMarker + ")",
     true},
    {"HostBackQuotes",
     {"ASSEMBLY_READ", std::string("`touch${IFS}") + kMarker + "`", "4711"},
     0,
     4711,
     std::string("`touch${IFS}") + kMarker + "`",
     true},
    {"HostSemicolon",
     {"ASSEMBLY_READ", std::string("h;touch${IFS}") + kMarker, "4711"},
     0,
     4711,
     std::string("h;touch${IFS}") + kMarker,
     true},
    {"HostQuotes", {"ASSEMBLY_READ", "'h'", "4711"}, 0, 4711, "'h'", true},
    // Command words: only the exact ones start something; host and port are
    // stored all the same.
    {"LowerCaseWord", {"assembly_read", "h", "4711"}, 0, 4711, "h", false},
    {"UnknownWord", {"ASSEMBLY_WRITE", "h", "4711"}, 0, 4711, "h", false},
    {"EmptyWord", {"", "h", "4711"}, 0, 4711, "h", false},
    {"WordWithShellCharacters",
     {std::string("ASSEMBLY_READ;touch ") + kMarker, "h", "4711"},
     0,
     4711,
     "h",
     false},
    {"Word4095", {std::string(4095, 'W'), "h", "4711"}, 0, 4711, "h", false},
    {"Word4096", {std::string(4096, 'W'), "h", "4711"}, 0, 4711, "h", false},
    // The host-and-port text at the most the module reads whole, and one
    // more: a text the module would read cut (its port 471) is not sent.
    {"Text4095", {"ASSEMBLY_READ", kLongest, "4711"}, 0, 4711, kLongest, true},
    {"Text4096", {"ASSEMBLY_READ", kTooLong, "4711"}, 1, 0, "", false},
};

class ExtconnectHostile : public ::testing::TestWithParam<SenderCase> {
 protected:
  void SetUp() override { unlink(kMarker); }
  void TearDown() override { unlink(kMarker); }

  CatiaSessionProcess session_{{"EXTLKMOD=" KX_EXTLINK_MODULE}};
  ConnectorEnv env_{session_};
  kxtest::ScopedEnv display_{"DISPLAY", "/nonexistent/display:0"};
};

TEST_P(ExtconnectHostile, SessionGoesOnAndStoresOnlyAGoodPort) {
  const SenderCase &c = GetParam();
  ASSERT_TRUE(session_.ready());
  kxtest::RunResult r = kxtest::run_extconnect(c.args);
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_EQ(r.err, "");
  // The session answers still: it took the request and went on.
  EXPECT_EQ(session_.ask("requests").rfind("requests ", 0), 0u);
  EXPECT_EQ(session_.area("EDMPORT "), c.port ? port_bytes(c.port) : "<none>");
  EXPECT_EQ(session_.area("EDMHOST "), c.port ? host_field(c.host) : "<none>");
  EXPECT_EQ(session_.queued(), c.started ? std::vector<std::string>{"14 WBDRIVE.CASREA  "}
                                         : std::vector<std::string>{});
  EXPECT_NE(access(kMarker, F_OK), 0) << "a word of the request was run";
}

INSTANTIATE_TEST_SUITE_P(Senders, ExtconnectHostile, ::testing::ValuesIn(kSenders),
                         [](const auto &info) { return std::string(info.param.name); });

// Requests put together by another program than the connector: arguments
// missing, of the wrong type, without a terminator or with bytes after it.
struct RequestCase {
  const char *name;
  std::vector<std::pair<int, catstand_xt0_arg>> args;
  bool answered;
  int port;  // stored, 0 none
  bool started;
};

void PrintTo(const RequestCase &c, std::ostream *os) {
  *os << c.name;
}

catstand_xt0_arg text(const std::string &bytes) {
  return {1, 1, bytes};
}

catstand_xt0_arg integer(int value) {
  return {2, 1, std::string(reinterpret_cast<const char *>(&value), sizeof value)};
}

const std::string kWord("ASSEMBLY_READ", 14);

const RequestCase kRequests[] = {
    {"NoArguments", {}, false, 0, false},
    {"NoText", {{1, text(kWord)}}, false, 0, false},
    {"NoWord", {{2, text(std::string("h 4711", 7))}}, false, 0, false},
    {"TextAnInteger", {{1, text(kWord)}, {2, integer(4711)}}, false, 0, false},
    {"WordAnInteger", {{1, integer(7)}, {2, text(std::string("h 4711", 7))}}, true, 4711, false},
    {"TextWithoutTerminator", {{1, text(kWord)}, {2, text("h 4711")}}, true, 4711, true},
    {"TextWithBytesAfterItsTerminator",
     {{1, text(kWord)}, {2, text(std::string("h 4711\0 9 9", 11))}},
     true,
     4711,
     true},
    {"EmptyText", {{1, text(kWord)}, {2, text("")}}, false, 0, false},
    {"ArgumentOfUnknownType",
     {{1, text(kWord)}, {2, {7, 1, std::string("h 4711", 7)}}},
     true,
     4711,
     true},
    {"TextOf64KiB", {{1, text(kWord)}, {2, text(std::string(65536, 'x'))}}, false, 0, false},
};

class ExtlinkHostileRequest : public ::testing::TestWithParam<RequestCase> {
 protected:
  CatiaSessionProcess session_{{"EXTLKMOD=" KX_EXTLINK_MODULE}};
  kxtest::ScopedEnv display_{"DISPLAY", "/nonexistent/display:0"};
};

TEST_P(ExtlinkHostileRequest, SessionGoesOnAndStoresOnlyAGoodPort) {
  const RequestCase &c = GetParam();
  ASSERT_TRUE(session_.ready());
  catstand_xt0_message request;
  request.application = "CATIA";
  request.module = "EXTLKMOD";
  for (const auto &[n, arg] : c.args) request.args[n] = arg;
  const std::string said = session_.ask("xt0 " + catstand_wire::encode(request));
  EXPECT_EQ(said.rfind(c.answered ? "sent\nreply 3 " : "sent\nnoreply", 0), 0u) << said;
  EXPECT_EQ(session_.ask("requests"), "requests 1");
  EXPECT_EQ(session_.area("EDMPORT "), c.port ? port_bytes(c.port) : "<none>");
  EXPECT_EQ(session_.queued().size(), c.started ? 1u : 0u);
  // A second, good request is taken as the first would have been.
  request.args.clear();
  request.args[1] = text(kWord);
  request.args[2] = text(std::string("good 815", 9));
  EXPECT_EQ(session_.ask("xt0 " + catstand_wire::encode(request)).rfind("sent\nreply 3 ", 0), 0u);
  EXPECT_EQ(session_.area("EDMPORT "), port_bytes(815));
  EXPECT_EQ(session_.area("EDMHOST "), host_field("good"));
}

INSTANTIATE_TEST_SUITE_P(Requests, ExtlinkHostileRequest, ::testing::ValuesIn(kRequests),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace extconnect_hostile_test
