// A workbench that stalls half-way through its reply, or hangs up half-way
// through a request, against the loaded module: each transfer command ends
// with its failure once the idle limit (a second here) has run out, leaves
// the store image and the exchange directory as a workbench that refuses at
// once leaves them, and the same command then goes through in full. The
// session's watchdog (a minute a step) ends a command that never comes back.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/scenario/module_session.h"
#include "tests/support/appdata_image.h"
#include "tests/support/scoped_env.h"

namespace {

namespace fs = std::filesystem;
using kxsession::Outcome;
using kxsession::Session;
using Numbers = std::vector<int>;
using Lines = std::vector<std::string>;

// Every file below the directory with its bytes.
std::map<std::string, std::string> files_of(const std::string &dir) {
  std::map<std::string, std::string> out;
  for (const auto &e : fs::recursive_directory_iterator(dir))
    out[e.path().string()] = e.is_regular_file() ? kxsession::slurp(e.path().string()) : "";
  return out;
}

const kxsession::Step &step(const std::string &title) {
  for (const kxsession::Step &s : Session::steps())
    if (title == s.title) return s;
  static const kxsession::Step none{};
  return none;
}

// What a failed run left where the user and the workbench find it, the
// session's own directory written as @S@ (runs in two sessions compare).
struct Left {
  kxtest::ImageObjects image;
  std::map<std::string, std::string> exchange;
};

std::string relative(std::string text, const std::string &dir) {
  for (size_t at = text.find(dir); at != std::string::npos; at = text.find(dir, at))
    text.replace(at, dir.size(), "@S@");
  return text;
}

Left left(Session &s) {
  const std::string dir = s.workbench().dir();
  Left l;
  for (const auto &[key, slots] : kxtest::objects_of(Session::image()))
    for (const auto &[name, value] : slots) l.image[key][name] = relative(value, dir);
  for (const auto &[path, bytes] : files_of(s.exchange()))
    l.exchange[relative(path, dir)] = relative(bytes, dir);
  return l;
}

size_t count(const std::string &text, const std::string &line) {
  size_t n = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
  return n;
}

struct Command {
  const char *title;                      // the session's step
  const char *verb;                       // its first request, the one the workbench spoils
  std::function<void(Session &)> before;  // the steps that lead to it
  std::function<Outcome(Session &)> spoilt, again;
  Numbers failed;  // what the user sees when the link fails
  bool look;       // "Look upon your workbench !" on the message line
  // Whether a failed run leaves the store image, and the exchange
  // directory, as they were before it. The writing commands write the
  // models they send, and UPDATE ALL its panel's marks, before the request.
  bool image_kept, exchange_kept;
};

void started_and_read(Session &s) {
  ASSERT_TRUE(s.start().ran);
  ASSERT_EQ(s.read().shown, Numbers{20504});
}

const Command kCommands[] = {
    {"READ",
     "ASSEMBLY_REREAD",
     [](Session &s) { ASSERT_TRUE(s.start().ran); },
     &Session::read,
     &Session::read,
     {20765},
     true,
     true,
     true},
    {"REREAD RESYNC",
     "ASSEMBLY_REREAD",
     started_and_read,
     &Session::resync,
     &Session::resync,
     {20765},
     true,
     true,
     true},
    {"UPDATE ALL",
     "ASSEMBLY_UPDATE",
     [](Session &s) {
       started_and_read(s);
       ASSERT_TRUE(s.edit().ran);
     },
     &Session::update_all,
     &Session::update_all,
     {20765},
     true,
     false,
     false},
    // The bracket and its drawing made once; the user runs CREATE again.
    {"CREATE",
     "DOCUMENT_CREATE",
     [](Session &s) {
       started_and_read(s);
       s.bracket();
     },
     [](Session &s) {
       s.write_reply("DOCUMENT_CREATE", "code 100\nset DOCUMENT_CREATE.set\n");
       return s.host({"menu DOCUMENT/CREATE yes"});
     },
     [](Session &s) {
       s.write_reply("DOCUMENT_CREATE", "code 100\nset DOCUMENT_CREATE.set\n");
       return s.host({"menu DOCUMENT/CREATE yes button:STATCNL"});
     },
     {20644},
     false,
     true,
     false},
    {"MULT CRE",
     "DOCUMENT_MULTICREATE",
     [](Session &s) {
       started_and_read(s);
       ASSERT_EQ(s.create().shown, step("CREATE").shown);
     },
     &Session::mult_cre,
     [](Session &s) {
       return s.host({"menu \"DOCUMENT/MULT CRE\" yes button:SELALL button:SAVE"});
     },
     {20765},
     false,
     true,
     false},
};

struct Fault {
  const char *name;
  const char *reply;    // reply file lines for the command's request
  const char *request;  // request.fault
  const char *logged;   // the link's Error in the module's log
};

const Fault kFaults[] = {
    {"stalls mid-reply", "misbehave midstall\n", nullptr,
     "the workbench sent or took nothing for 1 seconds"},
    {"hangs up mid-request", nullptr, "hangup 20\n", "receive failed (code -10)"},
};

void expect_failed(const Command &c, const Outcome &o) {
  EXPECT_TRUE(o.ran) << o.failure << "\n" << o.account;
  EXPECT_EQ(o.shown, c.failed) << o.account;
  EXPECT_EQ(o.message_line, c.look ? Lines{"Look upon your workbench !"} : Lines{});
}

// Each command in a session of its own: first against a workbench that
// refuses at once, which tells what a failed run leaves; then against each
// fault.
TEST(ModuleStall, EachCommandEndsAndTheNextGoesThroughInFull) {
  kxtest::ScopedEnv idle("KALVEX_WBIDLE", "1");
  for (const Command &c : kCommands) {
    SCOPED_TRACE(c.title);
    Left refused;
    {
      Session s;
      ASSERT_TRUE(s.up()) << s.why();
      c.before(s);
      if (HasFatalFailure()) return;
      const Left before = left(s);
      s.misbehave(c.verb, "misbehave close\n");
      expect_failed(c, c.spoilt(s));
      refused = left(s);
      if (c.image_kept) {
        EXPECT_EQ(refused.image, before.image);
      }
      if (c.exchange_kept) {
        EXPECT_EQ(refused.exchange, before.exchange);
      }
    }
    for (const Fault &f : kFaults) {
      SCOPED_TRACE(std::string("the workbench ") + f.name);
      Session s;
      ASSERT_TRUE(s.up()) << s.why();
      c.before(s);
      if (HasFatalFailure()) return;
      const std::string log = s.data() + "/kalvex.log";
      const size_t logged = count(kxsession::slurp(log), f.logged);

      s.misbehave(c.verb, f.reply ? f.reply : "");
      if (f.request) s.workbench().write("request.fault", f.request);
      expect_failed(c, c.spoilt(s));
      const Left spoilt = left(s);
      EXPECT_EQ(spoilt.image, refused.image);
      EXPECT_EQ(spoilt.exchange, refused.exchange);
      EXPECT_EQ(count(kxsession::slurp(log), f.logged), logged + 1) << kxsession::slurp(log);

      s.misbehave(c.verb, "");
      std::remove(s.workbench().path("request.fault").c_str());
      std::remove(s.workbench().path(std::string(c.verb) + ".reply").c_str());
      const Outcome o = c.again(s);
      EXPECT_TRUE(o.ran) << o.failure << "\n" << o.account;
      EXPECT_EQ(o.shown, step(c.title).shown) << o.account;
      EXPECT_EQ(o.verbs, step(c.title).verbs);
    }
  }
}

}  // namespace
