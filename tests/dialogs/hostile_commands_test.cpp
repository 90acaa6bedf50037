// A hostile workbench against the commands that edit the assembly or ask
// about its models: DROP, REPLACE, ADD TMP, MOVE WP > IN WORKB, HL IN WB,
// INFO and E-PLOT, each run as the user runs it, against replies cut at
// every byte of a small valid one, trees with a cycle and with keys that
// name no object, a value of 65,535 bytes, ids that climb out of
// directories, values a shell would run, and a workbench that keeps silent.
//
// Every case: the command comes back (a watchdog ends a hang), shows the
// number of its outcome, runs nothing and leaves nothing outside the
// exchange directory. A request that fails leaves what the same command
// leaves when the workbench hangs up at once: the same numbers, message
// line, window moves, store and store image (REPLACE: the store byte for
// byte as it was when the request went out).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "base/objset.h"
#include "base/objset_file.h"
#include "dialogs/editing/add_tmp_command.h"
#include "dialogs/editing/editing_fixture.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/help.h"
#include "dialogs/module/module_start.h"
#include "dialogs/module/status_panel.h"
#include "standins/catia/catstand_drafting.h"
#include "standins/catia/catstand_geometry.h"
#include "standins/workbench/peer_frames.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "tests/support/appdata_image.h"
#include "tests/support/hostile_case.h"

namespace hostile_commands_test {

namespace {

namespace fs = std::filesystem;
using namespace kxediting;
using kxtest::replaced;

enum class Cmd { Drop, Replace, AddTmp, InWorkb, HlInWb, Info, Eplot };

// A command, the request it makes, its small valid reply and what the user
// sees when the request fails and when it goes through.
struct Command {
  Cmd cmd;
  const char *name;
  const char *verb;
  int code;         // of the valid reply
  const char *set;  // its set ("" for a code alone), @X@ the exchange directory
  std::vector<int> failed, done;
  bool look;  // "Look upon your workbench !" in the message line on failure
};

const Command kCommands[] = {
    {Cmd::Drop, "Drop", "ASSEMBLY_RELATIONSHIP_DROP", 105, "", {20507, 20765}, {20507}, true},
    {Cmd::Replace,
     "Replace",
     "ASSEMBLY_RELATIONSHIP_REPLACE",
     100,
     "@ROOT\n{EDESC_ID} ER2\n{DOCCOMS} {K1}\n\n"
     "@K1\n{ID} W1\n{DDNAME} EXMAP\n{EXTERNAL_LOCATION} @X@/w1.model\n\n",
     {20765},
     {20504},
     true},
    {Cmd::AddTmp,
     "AddTmp",
     "ASSEMBLY_TMP_SELECTION",
     100,
     "@ROOT\n{EDESC_ID} ET\n{DOCCOMS} {K1}\n\n"
     "@K1\n{ID} W1\n{DDNAME} EXMAP\n{EXTERNAL_LOCATION} @X@/w1.model\n\n",
     {20765},
     {20505},
     true},
    {Cmd::InWorkb,
     "InWorkb",
     "ASSEMBLY_WP_CHANGE",
     100,
     "@ROOT\n{NHA_ID_LIST} {N2}\n{EDESC_ID} EB\n\n",
     {20911},
     {},
     false},
    // A failed show request is told to nobody: only the windows differ.
    {Cmd::HlInWb, "HlInWb", "MODEL_SHOW", 105, "", {}, {}, false},
    {Cmd::Info,
     "Info",
     "MODEL_INFO",
     100,
     "@ROOT\n{PART_NO} 4711\n{TITLE} bracket\n\n",
     {20801},
     {},
     false},
    {Cmd::Eplot,
     "Eplot",
     "MODEL_EPLOT",
     100,
     "@ROOT\n{STATS} {{sheets taken}}\n\n",
     {20765},
     {20759},
     false},
};

// The store when the request took its copy (REPLACE); empty when none was
// taken. And the frame steps of the run, as words.
std::string &copied() {
  static std::string store;
  return store;
}
std::string &frames() {
  static std::string steps;
  return steps;
}
void step(const char *what) {
  frames() += (frames().empty() ? "" : " ") + std::string(what);
}

// What a run leaves that the user, the workbench and the next command see.
struct Outcome {
  std::vector<int> shown;
  std::vector<std::string> message_line;
  std::string frames;
  // The store and its image in CATIA's application data, each with the
  // generated keys by rank (the key counter numbers on from run to run).
  std::string store, image;
  std::string raw;  // the store as object-set text, keys as they are
  bool operator==(const Outcome &o) const {
    return shown == o.shown && message_line == o.message_line && frames == o.frames &&
           store == o.store && image == o.image;
  }
};

std::ostream &operator<<(std::ostream &out, const Outcome &o) {
  out << "shown {";
  for (int n : o.shown) out << " " << n;
  out << " } line {";
  for (const std::string &t : o.message_line) out << " \"" << t << "\"";
  return out << " } frames {" << o.frames << "} store:\n" << o.store.substr(0, 2000);
}

class Hostile : public Editing {
 protected:
  void SetUp() override {
    Editing::SetUp();
    // Three levels down, so that ids climbing out of the exchange directory
    // land in top_, where a new file shows.
    top_ = wb_.path("top");
    exchange_ = top_ + "/b/c/exchange";
    fs::create_directories(exchange_);
    signal(SIGALRM, kxtest::on_hang_alarm);
  }
  void TearDown() override {
    alarm(0);
    Editing::TearDown();
  }

  // A fresh session: R (model 11, the workplane) holds A (12, nha id N1)
  // with B (13, N2) below it, and C (14, N3). The store is in application
  // data as the command before left it; the exchange directory holds the
  // model file w1 the valid replies name.
  void session(const Command &c) {
    fresh();
    for (const auto &e : fs::directory_iterator(exchange_)) fs::remove_all(e.path());
    ASSERT_EQ(1, catstand_model_file_make("EXMAP", "w1", 2, 100));
    // A reply that stops half-way ends the request after a second.
    cst_conf_wb_idle_timeout_opt_set(1);
    static const edb_frame_steps steps = {
        [] {
          step("copy");
          copied() = kxentry::store_text();
          cst_storage_backup();
        },
        [] {
          step("swap");
          cst_storage_reset();
        },
        [] {
          step("open");
          return commInit();
        },
        [] {
          step("close");
          commEnd();
        },
        [](int raise) {
          step(raise ? "catia-up" : "catia-down");
          return 1;
        },
        [](int raise) {
          step(raise ? "wb-up" : "wb-down");
          return 1;
        },
    };
    edb_frame_steps_set(&steps);
    const std::string R = doc("ER"), A = doc("EA"), B = doc("EB"), C = doc("EC");
    link(R, A, "N1");
    link(A, B, "N2");
    link(R, C, "N3");
    cst_storage_rootdocdesc_set(R.c_str());
    cst_storage_workplane_set(R.c_str());
    cst_document_workplane_set(R.c_str());
    int handle = 11;
    for (const std::string &d : {R, A, B, C}) {
      const std::string com =
          loaded(d, handle, handle * 10, handle - 10, "W" + std::to_string(handle));
      cst_docfile_set(com.c_str(), "DESCRIPTION", ("model " + std::to_string(handle)).c_str());
      ++handle;
    }
    if (c.cmd == Cmd::Eplot) {
      // The root's model active, with one drawing frame on its draft.
      catstand_applications_set({"KALVEXAP"});
      catstand_active_set(11);
      cst_conf_framefrnames_opt_set("{ZR DIN A3}");
      const int view = catstand_view_add(catstand_draft_add(11, "BLATT 1"), "RAHMEN A", 0, 0);
      catstand_ditto_add(view, catstand_detail_add(11, "ZR DIN A3 Q"));
    }
    int error = 0;
    storwr(&error);
    ASSERT_EQ(0, error);
    before_ = listing();
  }

  // The next request of the command is answered by the lines of its reply
  // file, with the set text given (@X@ the exchange directory, @T@ the
  // folder above it that must stay as it is, @BIG@ a value of 65,535 bytes).
  void reply(const Command &c, const std::string &lines, const std::string &set) {
    std::string text = replaced(replaced(set, "@X@", exchange_), "@T@", top_);
    wb_.write("hostile.set", replaced(text, "@BIG@", std::string(65535, 'v')));
    wb_.write(std::string(c.verb) + ".reply", lines);
  }
  static std::string valid_lines(const Command &c) {
    return "code " + std::to_string(c.code) + "\n" + (*c.set ? "set hostile.set\n" : "");
  }

  // Runs the command as the user does: DROP and REPLACE pick B's model (the
  // sub-assembly A), HL IN WB and INFO pick A's.
  Outcome run(const Command &c) {
    frames().clear();
    copied().clear();
    alarm(60);
    switch (c.cmd) {
      case Cmd::Drop:
        command("CASDRP", {Pick(13), Yes("YES:DROP"), Button("YES")});
        break;
      case Cmd::Replace:
        command("CASRPL", {Pick(13), Yes("YES:REPLACE")});
        break;
      case Cmd::AddTmp:
        // As the dialog runs it; the status panel, when there is one to
        // wait for, is closed at once.
        kxtest::capture_stdout([] {
          addini();
          assrdt();
          statli();
          if (isstat() == 0) statcn();
          comexi();
        });
        break;
      case Cmd::InWorkb:
        command("CASSWP", {Yes("YES:CHANGE WORKPLANE")});
        break;
      case Cmd::HlInWb:
        command("CHLTWB", {Pick(12)});
        break;
      case Cmd::Info:
        command("CMINFO", {Pick(12), Choose("INFOCNL", "YES")});
        break;
      case Cmd::Eplot:
        command("CDEPLO", {Yes("YES:EPLOT")});
        break;
    }
    alarm(0);
    return {catstand_shown(),
            catstand_message_line(),
            frames(),
            kxtest::canonical_image(kxtest::image_of_store()),
            kxtest::canonical_image(written_image()),
            kxentry::store_text()};
  }

  // Every path below top_ but the exchange directory's contents.
  std::set<std::string> listing() const {
    std::set<std::string> out;
    for (const auto &e : fs::recursive_directory_iterator(top_)) {
      const std::string p = e.path().string();
      if (p.rfind(exchange_ + "/", 0) != 0) out.insert(p);
    }
    return out;
  }
  // Nothing ran, nothing landed outside the exchange directory, and the
  // workbench had no reason to refuse what it was to send. Every model file
  // the store names lies in the exchange directory, so what a command later
  // writes or loads stays there; the image in CATIA reads back as written.
  // (Last of a case: the image is read back into the store.)
  void harmless() {
    EXPECT_EQ(before_, listing());
    for (const auto &e : fs::recursive_directory_iterator(wb_.dir())) {
      EXPECT_NE("ran", e.path().filename().string()) << e.path();
      EXPECT_NE(".refused", e.path().extension().string()) << e.path();
    }
    const std::string image = written_image();
    kxtest::expect_models_inside(image, exchange_);
    EXPECT_EQ(kxtest::objects_of(image), kxtest::objects_of(kxtest::image_read_back(image)));
  }

  // What the command leaves when the workbench hangs up without a word, and
  // with the whole valid reply.
  struct References {
    Outcome none, whole;
  };
  References references(const Command &c) {
    References r;
    session(c);
    reply(c, "misbehave close\n", "");
    r.none = run(c);
    EXPECT_EQ(c.failed, r.none.shown) << "no reply";
    const std::vector<std::string> &line = r.none.message_line;
    EXPECT_EQ(c.look, !line.empty() && line.back() == "Look upon your workbench !") << "no reply";
    if (c.cmd == Cmd::Replace) {
      EXPECT_EQ(copied(), r.none.raw) << "no reply";
    }
    session(c);
    reply(c, valid_lines(c), c.set);
    r.whole = run(c);
    EXPECT_EQ(c.done, r.whole.shown) << "the valid reply";
    harmless();
    return r;
  }

  // The valid reply's bytes on the wire, code and set frame, as the stand-in
  // encodes them.
  size_t reply_bytes(const Command &c) {
    wbpeer::Pieces pieces;
    wbpeer::put_code(pieces, c.code, "");
    if (*c.set) {
      sys_objset *set = sys_objset_create();
      reply(c, valid_lines(c), c.set);
      sys_objset_file_read1(set, wb_.path("hostile.set").c_str());
      wbpeer::put_objset(pieces, set);
      sys_objset_rm(&set);
    }
    wbpeer::finish(pieces);
    size_t bytes = 0;
    for (const std::string &p : pieces) bytes += p.size();
    return bytes;
  }

  std::string top_;
  std::set<std::string> before_;
};

// --- Cut at every byte ---------------------------------------------------------------

class CutReply : public Hostile, public ::testing::WithParamInterface<const Command *> {};

// Short of its last byte the reply is no reply; whole, it is the reply.
TEST_P(CutReply, IsTheWholeReplyOrNone) {
  const Command &c = *GetParam();
  const References r = references(c);
  const size_t bytes = reply_bytes(c);
  ASSERT_GT(bytes, 0u);
  for (size_t at = 0; at <= bytes; ++at) {
    SCOPED_TRACE("cut at " + std::to_string(at) + " of " + std::to_string(bytes));
    session(c);
    reply(c, valid_lines(c) + "limit " + std::to_string(at) + "\n", c.set);
    const Outcome o = run(c);
    EXPECT_EQ(at < bytes ? r.none : r.whole, o);
    if (c.cmd == Cmd::Replace && at < bytes) {
      EXPECT_EQ(copied(), o.raw);
    }
    harmless();
  }
}

INSTANTIATE_TEST_SUITE_P(Hostile, CutReply, ::testing::ValuesIn([] {
                           std::vector<const Command *> out;
                           for (const Command &c : kCommands) out.push_back(&c);
                           return out;
                         }()),
                         [](const ::testing::TestParamInfo<const Command *> &info) {
                           return std::string(info.param->name);
                         });

// --- Hostile trees and a silent workbench ---------------------------------------------

// What a case must leave: as no reply ('n'), as the valid reply ('w'), or
// (0) the numbers given, with nothing run and nothing outside.
struct Expect {
  char as = 0;
  std::vector<int> shown = {};
};
const Expect kNone{'n'}, kWhole{'w'};

// A reply in the shape every command takes something from: ROOT with a
// workplane path and edesc id, a component with its model file, a relation
// and status lines. Without a set, the command's own valid reply with the
// lines added.
struct Case {
  const char *name;
  const char *lines;           // of the reply file
  const char *set;             // null: the command's valid reply
  std::vector<Expect> expect;  // per command, in the order of kCommands
};

const Case kCases[] = {
    {"RelationToAnAncestor",
     "code 100\nset hostile.set\n",
     "@ROOT\n{EDESC_ID} EB\n{NHA_ID_LIST} {N2}\n{DOCCOMS} {K1}\n{SUBASSRELATIONS} {L1}\n"
     "{STATS} {{cycle}}\n\n"
     "@K1\n{ID} W1\n{DDNAME} EXMAP\n{EXTERNAL_LOCATION} @X@/w1.model\n\n"
     "@L1\n{NHA_ID} N8\n{SUBASSRELATIONS} D1\n\n"
     "@D1\n{EDESC_ID} E1\n{DOCCOMS} {K1}\n{SUBASSRELATIONS} {L2}\n\n"
     "@L2\n{NHA_ID} N9\n{SUBASSRELATIONS} ROOT\n\n",
     {kNone, {0, {20504}}, {0, {20505}}, kWhole, kWhole, {0, {}}, {0, {20759}}}},
    {"KeysNamingNoObject",
     "code 100\nset hostile.set\n",
     "@ROOT\n{EDESC_ID} EB\n{NHA_ID_LIST} {N2} {GONE}\n{DOCCOMS} {K1} {NOPE}\n"
     "{SUBASSRELATIONS} {L1} {GONE}\n{STATS} {{keys}}\n\n"
     "@K1\n{ID} W1\n{DDNAME} EXMAP\n{MODEL_INFO} LOST\n{EXTERNAL_LOCATION} @X@/w1.model\n\n"
     "@L1\n{NHA_ID} N8\n{SUBASSRELATIONS} MISSING\n\n",
     {kNone, {0, {20504}}, {0, {20505}}, kNone, kWhole, {0, {}}, {0, {20759}}}},
    {"ValueOf65535Bytes",
     "code 100\nset hostile.set\n",
     "@ROOT\n{EDESC_ID} @BIG@\n{NHA_ID_LIST} {N2}\n{DOCCOMS} {K1}\n{STATS} @BIG@\n\n"
     "@K1\n{ID} W1\n{DDNAME} EXMAP\n{DESCRIPTION} @BIG@\n{EXTERNAL_LOCATION} @X@/w1.model\n\n",
     {kNone, {0, {20504}}, {0, {20505}}, kNone, kWhole, {0, {}}, {0, {20759}}}},
    {"IdsClimbingOut",
     "code 100\nset hostile.set\n",
     "@ROOT\n{EDESC_ID} ../../../up\n{NHA_ID_LIST} {../N2} {/}\n{DOCCOMS} {K1}\n"
     "{STATS} {../../../up}\n\n"
     "@K1\n{ID} ../../../up\n{DESCRIPTION} ../../up\n{DDNAME} ../x\n{DLNAME} ../../up\n"
     "{EXTERNAL_LOCATION} @X@/../../up/../x.model\n\n",
     {kNone, {0, {20641}}, {0, {20641, 20505}}, kNone, kWhole, {0, {}}, {0, {20759}}}},
    {"ValuesAShellWouldRun",
     "code 100\nset hostile.set\n",
     "@ROOT\n{EDESC_ID} $(touch @T@/ran)\n{NHA_ID_LIST} {`touch @T@/ran`} {';touch @T@/ran;'}\n"
     "{DOCCOMS} {K1}\n{STATS} {{`touch @T@/ran`} {';touch @T@/ran;'}}\n\n"
     "@K1\n{ID} $(touch @T@/ran)\n{DESCRIPTION} a'b\"c;touch @T@/ran\n{DLNAME} `touch @T@/ran`\n"
     "{EXTERNAL_LOCATION} @X@/`touch @T@/ran`;$(touch @T@/ran).model\n\n",
     {kNone, {0, {20641}}, {0, {20641, 20505}}, kNone, kWhole, {0, {}}, {0, {20759}}}},
    // The user may be choosing in the workbench's window: the wait for the
    // reply's code outlasts the idle limit (a second here).
    {"AnswersAfterALongSilence",
     "misbehave silence 1300\n",
     nullptr,
     {kWhole, kWhole, kWhole, kWhole, kWhole, kWhole, kWhole}},
    // A workbench that never answers and at last hangs up.
    {"NeverAnswersThenHangsUp",
     "misbehave silence 1300\nlimit 0\n",
     nullptr,
     {kNone, kNone, kNone, kNone, kNone, kNone, kNone}},
    // The code, half the set, then silence: the idle limit ends the request.
    // A code alone is a whole reply.
    {"StallsMidReply",
     "misbehave midstall\n",
     nullptr,
     {kWhole, kNone, kNone, kNone, kWhole, kNone, kNone}},
};

struct Hostility {
  const Command *command;
  const Case *hostile;
};

class HostileReply : public Hostile, public ::testing::WithParamInterface<Hostility> {};

TEST_P(HostileReply, GivesTheCommandsOutcomeHarmlessly) {
  const Command &c = *GetParam().command;
  const Case &k = *GetParam().hostile;
  const Expect &e = k.expect.at(static_cast<size_t>(&c - kCommands));
  const References r = references(c);
  session(c);
  if (k.set)
    reply(c, k.lines, k.set);
  else
    reply(c, valid_lines(c) + k.lines, c.set);
  const Outcome o = run(c);
  if (e.as == 'n') {
    EXPECT_EQ(r.none, o);
    if (c.cmd == Cmd::Replace) {
      EXPECT_EQ(copied(), o.raw);
    }
  } else if (e.as == 'w') {
    EXPECT_EQ(r.whole, o);
  } else {
    EXPECT_EQ(e.shown, o.shown) << o;
  }
  harmless();
}

INSTANTIATE_TEST_SUITE_P(Hostile, HostileReply, ::testing::ValuesIn([] {
                           std::vector<Hostility> out;
                           for (const Command &c : kCommands)
                             for (const Case &k : kCases) out.push_back({&c, &k});
                           return out;
                         }()),
                         [](const ::testing::TestParamInfo<Hostility> &info) {
                           return std::string(info.param.command->name) + "_" +
                                  info.param.hostile->name;
                         });

}  // namespace

}  // namespace hostile_commands_test
