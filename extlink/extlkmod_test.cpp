// The link module's acceptance of a hand-over, run by the stand-in session
// for each request of the connect exchange made in this process: the areas
// written, the function queued, what CATIA showed.
#include "extlink/extlkmod.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "extlink/cxt_connect.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_session_fixture.h"
#include "standins/catia/catstand_xt0.h"
#include "tests/support/capture.h"
#include "tests/support/scoped_env.h"

namespace {

std::string area(const char *name) {
  std::string bytes;
  return catstand_area(name, &bytes) ? bytes : "<none>";
}

std::string port_bytes(int port) {
  return std::string(reinterpret_cast<const char *>(&port), sizeof port);
}

std::string host_field(const std::string &host) {
  std::string f = host.substr(0, 80);
  return f + std::string(80 - f.size(), ' ');
}

// The session runs the module for each request and, as the session
// process does, writes an area over.
class HandOver : public kxtest::CatiaSession {
 protected:
  void SetUp() override {
    kxtest::CatiaSession::SetUp();
    fresh();
  }
  void fresh() {
    catstand_reset();
    catstand_install();
    catstand_area_write_over(true);
    catstand_xt0_module("EXTLKMOD", [] { xt0_req_accept(); });
  }
  // The connector's exchange with the text as argument 2: whether it was
  // accepted.
  int hand_over(const char *command, const char *text) {
    int accepted = 0, code = 0;
    char *answer = nullptr;
    cxt_app_catia_connect("EXTLKMOD", command, text, &accepted, &code, &answer);
    return accepted;
  }
  std::vector<std::string> queued() {
    std::vector<std::string> out;
    for (const catstand_queued &q : catstand_queued_functions())
      out.push_back(std::to_string(q.length) + " " + q.field);
    return out;
  }
  // No CATIA window is raised from here: no X server to reach.
  kxtest::ScopedEnv display_{"DISPLAY", "/nonexistent/display:0"};
};

TEST_F(HandOver, EachCommandWordStartsItsFunction) {
  struct Word {
    const char *word;
    const char *function;
  } words[] = {
      {"DOCUMENT_READ", "CASREA"},
      {"ASSEMBLY_READ", "CASREA"},
      {"ASSEMBLY_WP_SET", "CWPSET"},
      {"ASSEMBLY_REREAD", "CASRRD"},
      {"ASSEMBLY_DROP", "CASDRP"},
      {"ASSEMBLY_ADD_TMP", "CADTMP"},
      {"ASSEMBLY_HIGHLIGHT_MODEL", "CHLTMD"},
      {"ASSEMBLY_HIGHLIGHT_SET_OF_MODELS", "CHLTSM"},
  };
  struct Package {
    const char *value;  // null: unset
    std::string name;
  } packages[] = {{nullptr, "WBDRIVE"}, {"PKG", "PKG"}, {"", "WBDRIVE"}};
  for (const Package &p : packages) {
    SCOPED_TRACE(p.value ? std::string("KALVEX_XT0PACK=") + p.value : "unset");
    kxtest::ScopedEnv env("KALVEX_XT0PACK", p.value);
    for (const Word &w : words) {
      SCOPED_TRACE(w.word);
      fresh();
      EXPECT_EQ(hand_over(w.word, "myhost 4711"), 1);
      std::string name = p.name + "." + w.function;
      const int length = static_cast<int>(p.name.size()) + 7;
      EXPECT_EQ(queued(), std::vector<std::string>{std::to_string(length) + " " + name +
                                                   std::string(16 - name.size(), ' ')});
      EXPECT_EQ(area("EDMPORT "), port_bytes(4711));
      EXPECT_EQ(area("EDMHOST "), host_field("myhost"));
    }
  }
}

TEST_F(HandOver, OnlyTheExactWordsStartSomething) {
  for (const char *word :
       {"assembly_read", "ASSEMBLY_READ ", "ASSEMBLY", "NULL", "", "ASSEMBLY_READX"}) {
    SCOPED_TRACE(word);
    fresh();
    EXPECT_EQ(hand_over(word, "myhost 4711"), 1);
    EXPECT_TRUE(queued().empty());
    // Host and port are stored all the same.
    EXPECT_EQ(area("EDMPORT "), port_bytes(4711));
    EXPECT_EQ(area("EDMHOST "), host_field("myhost"));
  }
}

TEST_F(HandOver, HostAndPortTexts) {
  struct Case {
    std::string text;
    int accepted;
    bool stored;
    std::string host;
    int port;
  } cases[] = {
      {"h 4711", 1, true, "h", 4711},
      {"h", 0, false, "", 0},
      {"h 1 2", 0, false, "", 0},
      {"h abc", 1, false, "", 0},
      {"h 70000", 1, false, "", 0},
      {"h 65535", 1, true, "h", 65535},
      {"h 0", 1, false, "", 0},
      {"h -5", 1, false, "", 0},
      {"{} 4711", 1, false, "", 0},
      {"{ } 4711", 1, false, "", 0},
      {"{  } 7", 1, false, "", 0},
      {"10.1.2.3 1", 1, true, "10.1.2.3", 1},
      {std::string(100, 'a') + " 4711", 1, true, std::string(100, 'a'), 4711},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    fresh();
    EXPECT_EQ(hand_over("ASSEMBLY_READ", c.text.c_str()), c.accepted);
    if (c.stored) {
      EXPECT_EQ(area("EDMPORT "), port_bytes(c.port));
      EXPECT_EQ(area("EDMHOST "), host_field(c.host));  // a longer host is cut at 80
      EXPECT_EQ(queued().size(), 1u);
    } else {
      EXPECT_EQ(area("EDMPORT "), "<none>");
      EXPECT_EQ(area("EDMHOST "), "<none>");
      EXPECT_TRUE(queued().empty());
    }
  }
}

TEST_F(HandOver, ASecondHandOverReplacesBothAreas) {
  EXPECT_EQ(hand_over("ASSEMBLY_READ", "first 4711"), 1);
  EXPECT_EQ(hand_over("ASSEMBLY_REREAD", "second 815"), 1);
  EXPECT_EQ(area("EDMPORT "), port_bytes(815));
  EXPECT_EQ(area("EDMHOST "), host_field("second"));
  EXPECT_EQ(queued().size(), 2u);
  // The guarded read of 8 bytes finds the 80 of the host but not the 4 of
  // the port: only the host's old area is deleted before its write.
  EXPECT_EQ(catstand_call_count("GIADEL"), 1);
  EXPECT_TRUE(catstand_shown().empty());
  EXPECT_EQ(catstand_error_mode(), 1);

  // Where CATIA refuses to write over an area, the port's old area stays
  // and its write fails: shown, nothing more stored or started.
  catstand_area_write_over(false);
  catstand_log_clear();
  EXPECT_EQ(hand_over("ASSEMBLY_READ", "third 4711"), 1);
  EXPECT_EQ(catstand_shown(), std::vector<int>{CATSTAND_ERR_AREA_EXISTS});
  EXPECT_EQ(area("EDMPORT "), port_bytes(815));
  EXPECT_EQ(area("EDMHOST "), host_field("second"));
  EXPECT_EQ(queued().size(), 2u);
}

TEST_F(HandOver, FailedAreaCallsStopTheHandOver) {
  struct Case {
    const char *routine;
    const char *area;
    bool port_written;
  } cases[] = {
      {"GIAPER", "EDMPORT ", false},
      {"GIAWRI", "EDMPORT ", false},
      {"GIAPER", "EDMHOST ", true},
      {"GIAWRI", "EDMHOST ", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.routine) + " " + c.area);
    fresh();
    catstand_area_fail(c.routine, c.area, 4242);
    EXPECT_EQ(hand_over("ASSEMBLY_READ", "myhost 4711"), 1);  // answered before
    EXPECT_EQ(catstand_shown(), std::vector<int>{4242});
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(area("EDMPORT "), c.port_written ? port_bytes(4711) : "<none>");
    EXPECT_EQ(area("EDMHOST "), "<none>");
  }
}

TEST_F(HandOver, CommstTracesAtLevel45) {
  kxtest::ScopedEnv debug("KALVEX_DEBUG", "45");
  const int port = 4711;
  int ier = -1;
  std::string out = kxtest::capture_stdout([&] { commst(&port, host_field("h").c_str(), &ier); });
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(out,
            "COMMST START\n"
            "COMMST before GIAWRI port\n"
            "COMMST before GIAWRI host\n"
            "COMMST END\n");
}

TEST_F(HandOver, CommstQuietBelow45) {
  const int port = 1;
  int ier = -1;
  std::string out = kxtest::capture_stdout([&] { commst(&port, host_field("h").c_str(), &ier); });
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(out, "");
}

TEST_F(HandOver, NoRequestNoAreas) {
  // The module run without a request (CATIA started it by hand): nothing
  // is read, answered or stored.
  std::string out = kxtest::capture_stdout([] { xt0_req_accept(); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(area("EDMPORT "), "<none>");
  EXPECT_TRUE(queued().empty());
  EXPECT_TRUE(catstand_xt0_replies().empty());
}

}  // namespace
