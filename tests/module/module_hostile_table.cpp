// A hostile workbench against the loaded module: READ, REREAD > RESYNC,
// UPDATE > ALL through the panel, DOCUMENT > CREATE and MULT CRE, each run by
// the stand-in's dialog engine against replies cut at every byte of a small
// valid one, a 105 where a tree is due, trees with cycles and dangling keys,
// ids that climb out of directories and values a shell would run.
//
// Every case: the command comes back (a watchdog ends a hang), no command
// runs, no file appears outside the exchange directory, the user sees the
// module message of that failure, and the store CATIA holds afterwards is
// whole (its image reads back as written) and is either the store the same
// command leaves with the valid reply or the one it leaves with no reply at
// all: never half of one.
//
// The module is loaded once per process (a copy is large under the
// sanitizers); each case starts a fresh stand-in CATIA session, enters the
// module again and hands it the session's store through application data,
// under another module's name, so that the command reloads it.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_drafting.h"
#include "standins/catia/catstand_engine.h"
#include "standins/catia/catstand_geometry.h"
#include "standins/catia/catstand_loader.h"
#include "standins/catia/catstand_models.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "base/state.h"
#include "standins/workbench/peer_frames.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/document.h"
#include "store/jobj.h"
#include "store/state.h"
#include "store/storage.h"
#include "dialogs/module/module_test_util.h"
#include "tests/support/appdata_image.h"
#include "tests/support/capture.h"
#include "tests/support/hostile_case.h"
#include "tests/support/standin_workbench.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace catstand_user;
using kxtest::replaced;

enum class Cmd { Read, Resync, UpdateAll, Create, MultCre };

// What a command asks and how the user drives it; the messages it shows
// when the link fails (11) and when the valid reply is merged.
struct Command {
  Cmd cmd;
  const char *name;
  const char *verb;  // the request the stand-in answers
  std::vector<int> refused, merged;
  bool look;            // message 1 in the message line before the refusal's number
  int reply_bytes;      // the valid reply on the wire: code and set frame
  bool framed = false;  // CREATE of a model with a drawing frame to fill
};

// The valid replies, the exchange directory written as @X@.
std::string valid_set(Cmd c) {
  switch (c) {
    case Cmd::Read:
    case Cmd::Resync:
      return "@ROOT\n{EDESC_ID} E0\n{DOCCOMS} {C0}\n{SUBASSRELATIONS} {L1}\n\n"
             "@C0\n{ID} W0\n{EXTERNAL_LOCATION} @X@/W0.model\n\n"
             "@L1\n{NHA_ID} N1\n{SUBASSRELATIONS} D1\n\n"
             "@D1\n{EDESC_ID} E1\n{DOCCOMS} {C1}\n\n"
             "@C1\n{ID} W1\n{EXTERNAL_LOCATION} @X@/W1.model\n\n";
    case Cmd::UpdateAll:
      return "@ROOT\n{STATS} {Assembly updated}\n\n";
    case Cmd::Create:
      return "@ROOT\n{DOCCOMS} {1}\n{STATS} {{document W9 created}}\n\n@1\n{ID} W9\n\n";
    case Cmd::MultCre:
      // The model the request sends and the file written for it.
      return "@ROOT\n{DOCCOMS} {K1}\n\n@K1\n{ID} MC1\n{JOBJ} 20\n{DESCRIPTION} loose part\n"
             "{EXTERNAL_LOCATION} @X@/loose\xB1part.model\n\n";
  }
  return "";
}

const Command kCommands[] = {
    {Cmd::Read, "Read", "ASSEMBLY_REREAD", {20765}, {20504}, true, 318},
    {Cmd::Resync, "Resync", "ASSEMBLY_REREAD", {20765}, {20504}, true, 318},
    {Cmd::UpdateAll, "UpdateAll", "ASSEMBLY_UPDATE", {20765}, {20506}, true, 43},
    {Cmd::Create, "Create", "DOCUMENT_CREATE", {20644}, {20502}, false, 78},
    {Cmd::MultCre, "MultCre", "DOCUMENT_MULTICREATE", {20765}, {20998}, false, 161},
    // Its own process: the frame options hold for the module's session.
    {Cmd::Create, "CreateFramed", "DOCUMENT_CREATE", {20644}, {20503, 20502}, false, 78, true},
};

// Every path below the directory.
std::set<std::string> listing(const std::string &dir) {
  std::set<std::string> out;
  for (const auto &e : fs::recursive_directory_iterator(dir)) out.insert(e.path().string());
  return out;
}

// What a run leaves that the user and the next command see.
struct Outcome {
  std::vector<int> shown;
  std::vector<std::string> message_line;
  std::string image;  // "EDMSTORA", "<none>" when there is none
  bool operator==(const Outcome &o) const {
    return shown == o.shown && message_line == o.message_line &&
           kxtest::canonical_image(image) == kxtest::canonical_image(o.image);
  }
};

std::ostream &operator<<(std::ostream &out, const Outcome &o) {
  out << "shown {";
  for (int n : o.shown) out << " " << n;
  out << " } line {";
  for (const std::string &t : o.message_line) out << " \"" << t << "\"";
  return out << " } image:\n" << kxtest::canonical_image(o.image);
}

class Hostile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A path of the length the table's offsets were counted with.
    top_dir_.emplace("/tmp/kxhostmod");
    top_ = top_dir_->path();
    ASSERT_FALSE(top_.empty());
    // Four levels down, so that the cases' ".." climbing out of it land in
    // top_, where a new file shows.
    exchange_ = top_ + "/a/b/c/d/exchange";
    fs::create_directories(exchange_);
    fs::create_directory(top_ + "/data");
    wb_ = new kxtest::StandinWorkbench;
    ASSERT_NE(wb_->start(), 0) << "the stand-in workbench did not come up";
    std::string comm = wb_->read("catiacomm");
    comm.pop_back();
    setenv("CATIACOMM", comm.c_str(), 1);
    setenv("KALVEX_CONN", "catiacomm", 1);
    setenv("KALVEX_EXCHANGEMAP", exchange_.c_str(), 1);
    setenv("KALVEX_RCFILE", (top_ + "/no-personal.obj").c_str(), 1);
    setenv("KALVEX_TMPAXIS", "0", 1);
    setenv("KALVEX_SCRIPTDIR", (top_ + "/data").c_str(), 1);
    for (const char *name : {"KALVEX_EXMAPDLNAME", "KALVEX_DEBUG", "CATIADEBUG"}) unsetenv(name);
    catstand_reset();
    const std::string copy = top_ + "/wbsync.so";
    fs::copy_file(kxtest::build_path("dialogs/wbsync.so"), copy);
    std::string message;
    ASSERT_EQ(1, catstand_load(copy.c_str(), &module_, &message)) << message;
    signal(SIGALRM, kxtest::on_hang_alarm);
  }
  static void TearDownTestSuite() {
    delete wb_;
    wb_ = nullptr;
    top_dir_.reset();
    catstand_reset();
  }

  void TearDown() override { alarm(0); }

  // A fresh CATIA session with the module started in it; the session's
  // store in application data under another module's name: a root holding
  // one component whose model (1) is loaded and changed; model 2, active,
  // is not in the store.
  void session(const Command &c) {
    fresh_session(c);
    if (c.cmd != Cmd::MultCre) return;
    // MULT CRE offers the models its store in memory does not hold, and
    // that store is what the command before left (MULT CRE does not claim
    // the store): a READ the link refuses first claims the session's store,
    // so that each case offers model 2 (object 20) alone, whatever case ran
    // before.
    reply(kCommands[0], "misbehave close\n", "");
    run(kCommands[0]);
    fresh_session(c);
  }

  void fresh_session(const Command &c) {
    // The module allocates its DD names at its first start: the first
    // session of the process sets up as every later one.
    static bool started = false;
    if (!started) {
      started = true;
      fresh_session(c);
    }
    // CATIA keeps the DD names a module allocated for the session; the
    // module allocated its own at its first start and knows them since.
    std::vector<std::pair<std::string, std::string>> allocated;
    for (int n = 1; n <= 9; ++n) {
      const std::string dd = "DYN0000" + std::to_string(n);
      const std::string dataset = catstand_dd_dataset(dd.c_str());
      if (!dataset.empty()) allocated.emplace_back(dd, dataset);
    }
    catstand_reset();
    for (const auto &[dd, dataset] : allocated)
      catstand_dd_add(dd.c_str(), dataset.c_str(), "MODEL", 1);
    catstand_module_enter(module_);
    if (c.framed) frame_options();
    for (const auto &e : fs::directory_iterator(exchange_)) fs::remove_all(e.path());
    catstand_dd_add("EXMAP", exchange_.c_str(), "MODEL", 1);
    for (const char *title : {"W0", "W1"})
      ASSERT_EQ(1, catstand_model_file_make("EXMAP", title, 2, 100));
    catstand_model_add(1, 10, 1);
    catstand_model_swap_set(1, 1);
    catstand_model_names_set(1, "EXMAP", "first");
    catstand_model_add(2, 20, 2);
    catstand_model_names_set(2, "EXMAP", "loose part");
    catstand_active_set(2);
    catstand_applications_set({"KALVEXAP"});
    if (c.framed) {
      // A draft of the model with the frame's view and detail; the title
      // block's one value comes from the document's attributes.
      const int view = catstand_view_add(catstand_draft_add(2, "BLATT 1"), "RAHMEN A", 0, 0);
      catstand_ditto_add(view, catstand_detail_add(2, "ZR DIN A3 Q"));
      wb_->write("DOCUMENT_ATTRS.reply", "code 100\nset attrs.set\n");
      wb_->write("attrs.set", "@ROOT\n{DRAWNO} 4711\n\n");
      wb_->write("DOCUMENT_UPDATE.reply", "code 100\nset update.set\n");
      wb_->write("update.set", "@ROOT\n\n");
    }
    std::string failure;
    kxtest::capture_stdout([&] { ASSERT_EQ(1, catstand_engine_start(&failure)) << failure; });

    sys_state_reset();
    cst_state_reset();
    char root[CST_ID_BUFLEN], com[CST_ID_BUFLEN];
    cst_document_create(root);
    cst_storage_rootdocdesc_set(root);
    cst_document_exdesc_set(root, "E0");
    cst_docfile_create(root, com);
    cst_document_docfile_add(root, com);
    cst_docfile_exlocation_set(com, (exchange_ + "/W-C1.model").c_str());
    cst_docfile_set(com, "ID", "W-C1");
    cst_docfile_set(com, "DESCRIPTION", "first");
    cst_docfile_ddname_set(com, "EXMAP");
    cst_docfile_jmdlo_set(com, 1);
    cst_docfile_jobj_set(com, 10);
    cst_jobj_jmdlo_append(10, com);
    cst_docfile_changeable_set(com, 1);
    const std::string image = kxtest::image_of_store();
    catstand_area_set("STORDLEN", kxtest::length_bytes(static_cast<int>(image.size())));
    catstand_area_set("EDMSTORA", image);
    catstand_area_set("MODULEID", "CUSTOLIB");
    std::ofstream(top_ + "/victim.model") << "keep";
    catstand_log_clear();
    before_ = listing(top_);
  }

  // The frame options, read by the module at its first start: one frame
  // whose title block shows the drawing number, public models updated.
  static void frame_options() {
    const std::string data = top_ + "/data";
    std::ofstream(data + "/rhvdrawingframe.sh")
        << "#!/bin/sh\necho '{string {No. @DRAWNO}} {xpos 300} {ypos 20}'\n";
    fs::permissions(data + "/rhvdrawingframe.sh", fs::perms::owner_all);
    std::ofstream(data + "/cleanbox.conf") << "@CLEANBOX\n\n";
    std::ofstream(data + "/appdefault.obj")
        << "@frame-option\n{frames} {ZR DIN A3 Q}\n{update-public-models} 1\n"
           "{redraw-default} yes\n\n@plot-option\n{plotformat} IBM-GL\n\n"
           "@general-options\n{plotmap_ddname} PLOTMAP\n\n";
  }

  // The reply to the command's request: the lines of VERB.reply, with the
  // set text (the exchange directory as @X@) in hostile.set.
  void reply(const Command &c, const std::string &lines, const std::string &set) {
    wb_->write("hostile.set", replaced(set, "@X@", exchange_));
    wb_->write(std::string(c.verb) + ".reply", lines);
  }

  // Runs the command as the user does, the status panel closed when it
  // comes; bounded.
  Outcome run(const Command &c) {
    catstand_script script;
    std::string code;
    switch (c.cmd) {
      case Cmd::Read:
        code = catstand_engine_menu_code({"READ"});
        script = {Yes()};
        break;
      case Cmd::Resync:
        code = catstand_engine_menu_code({"REREAD", "RESYNC"});
        script = {Yes()};
        break;
      case Cmd::UpdateAll:
        code = "CASUPD";
        script = {Yes(), Select({1}), Button("SAVE")};
        break;
      case Cmd::Create:
        code = "DBCEXE";
        script = {Yes()};
        break;
      case Cmd::MultCre:
        code = "DBMCRE";
        script = {Yes(), Button("SELALL"), Button("SAVE")};
        break;
    }
    script.push_back(Button("STATCNL"));
    std::string failure;
    int ran = 0;
    alarm(60);
    kxtest::capture_stdout([&] { ran = catstand_engine_command(code, script, &failure); });
    alarm(0);
    // The status panel comes only with status lines.
    if (!ran) {
      EXPECT_NE(std::string::npos, failure.find(": unused Button(\"STATCNL\")")) << failure;
    }
    Outcome o{catstand_shown(), catstand_message_line(), kxtest::area("EDMSTORA")};
    return o;
  }

  // What every case must show, whatever the reply.
  void harmless() {
    EXPECT_FALSE(fs::exists(top_ + "/ran")) << "a command ran";
    EXPECT_FALSE(fs::exists(exchange_ + "/ran")) << "a command ran";
    const std::set<std::string> now = listing(top_);
    for (const std::string &p : now)
      if (p.rfind(exchange_, 0) != 0) {
        EXPECT_TRUE(before_.count(p)) << p << " written outside";
      }
    // Nothing outside moved away or overwritten.
    for (const std::string &p : before_)
      if (p.rfind(exchange_, 0) != 0) {
        EXPECT_TRUE(now.count(p)) << p << " moved away";
      }
    std::stringstream victim;
    victim << std::ifstream(top_ + "/victim.model").rdbuf();
    EXPECT_EQ("keep", victim.str());
    // The image CATIA holds reads back as written.
    const std::string image = kxtest::area("EDMSTORA");
    ASSERT_NE("<none>", image);
    EXPECT_EQ(kxtest::objects_of(image), kxtest::objects_of(kxtest::image_read_back(image)));
    // Every model file the store names lies in the exchange directory (or
    // none is named): what a command later writes or loads stays there.
    kxtest::expect_models_inside(image, exchange_);
  }

  // The module keeps what it learnt of the CATIA session (its DD names, the
  // models it registered) across the stand-in's reset, as it would across
  // commands: a process runs the cases of one command (one ctest test per
  // command), and a case of another command is skipped.
  static bool other_command_ran(const Command &c) {
    static const Command *first = &c;
    return first != &c;
  }

  // What the command leaves with no reply at all, and with the whole valid
  // one; made once per command and test suite (each has a directory of its
  // own, which the store's locations name).
  struct References {
    Outcome none, whole;
  };
  const References &references(const Command &c) {
    static std::map<std::pair<Cmd, std::string>, References> made;
    auto found = made.find({c.cmd, top_});
    if (found != made.end()) return found->second;
    References r;
    session(c);
    reply(c, "misbehave close\n", "");
    r.none = run(c);
    EXPECT_EQ(c.refused, r.none.shown) << "no reply";
    const std::vector<std::string> look = {"Look upon your workbench !"};
    EXPECT_EQ(c.look ? look : std::vector<std::string>{}, r.none.message_line) << "no reply";
    session(c);
    reply(c, "code 100\nset hostile.set\n", valid_set(c.cmd));
    r.whole = run(c);
    EXPECT_EQ(c.merged, r.whole.shown) << "the valid reply";
    return made[{c.cmd, top_}] = r;
  }

  static catstand_module module_;
  static kxtest::StandinWorkbench *wb_;
  static inline std::optional<kxtest::TempDir> top_dir_;
  static std::string top_, exchange_;
  std::set<std::string> before_;
};

catstand_module Hostile::module_;
kxtest::StandinWorkbench *Hostile::wb_ = nullptr;
std::string Hostile::top_, Hostile::exchange_;

// --- Cut at every byte -----------------------------------------------------------------

struct Cut {
  const Command *command;
  int at;  // bytes sent before the close; reply_bytes: the whole reply
};

class CutReply : public Hostile, public ::testing::WithParamInterface<Cut> {};

TEST_P(CutReply, IsTheWholeReplyOrNone) {
  const Command &c = *GetParam().command;
  const int at = GetParam().at;
  if (other_command_ran(c)) GTEST_SKIP() << "one command per process";
  const References &r = references(c);
  session(c);
  reply(c, "code 100\nset hostile.set\nlimit " + std::to_string(at) + "\n", valid_set(c.cmd));
  EXPECT_EQ(at < c.reply_bytes ? r.none : r.whole, run(c)) << "cut at " << at;
  harmless();
}

// The table's offsets cover the valid reply to its last byte: its bytes on
// the wire as the stand-in sends them.
TEST(HostileTable, OffsetsCoverEachReply) {
  // The exchange path as long as the suite's.
  const std::string exchange = "/tmp/kxhostmodXXXXXX/a/b/c/d/exchange";
  for (const Command &c : kCommands) {
    SCOPED_TRACE(c.name);
    kxtest::TempDir tmp;
    const std::string path = tmp.path("hostile_reply.set");
    std::ofstream(path) << replaced(valid_set(c.cmd), "@X@", exchange);
    sys_objset *set = sys_objset_create();
    sys_objset_file_read1(set, path.c_str());
    wbpeer::Pieces pieces;
    wbpeer::put_code(pieces, 100, "");
    wbpeer::put_objset(pieces, set);
    wbpeer::finish(pieces);
    sys_objset_rm(&set);
    size_t bytes = 0;
    for (const std::string &p : pieces) bytes += p.size();
    EXPECT_EQ(static_cast<size_t>(c.reply_bytes), bytes);
  }
}

// --- Hostile trees ----------------------------------------------------------------------

// A reply in the shape every command takes something from: ROOT with a
// component (an ID and, for MULT CRE, the model object), a relation and a
// status line. @X@ is the exchange directory, @T@ the folder above it that
// must stay as it was.
struct Tree {
  const char *name;
  const char *lines;  // of VERB.reply
  const char *set;
  // What the user sees, per command in the order of kCommands: a 105 is
  // "done" to READ, REREAD and UPDATE, "exists" to CREATE and a failure to
  // MULT CRE; models that cannot be loaded show 20641; CREATE names the
  // model file after the workbench id mapped as every model file is, and
  // MULT CRE fails for a document whose model object or file the request
  // did not send.
  std::vector<std::vector<int>> shown;
  // A malformed reply: the command leaves what it leaves with no reply.
  bool malformed = false;
  // The session made ready for the case (the exchange directory given).
  void (*setup)(const std::string &exchange) = nullptr;
};

const Tree kTrees[] = {
    {"AnswerWithoutTree", "code 105\n", "", {{20504}, {20504}, {20506}, {20502}, {20765}}},
    {"RelationToAnAncestor",
     "code 100\nset hostile.set\n",
     "@ROOT\n{EDESC_ID} E0\n{DOCCOMS} {C0}\n{SUBASSRELATIONS} {L1}\n{STATS} {{cycle}}\n\n"
     "@C0\n{ID} W0\n{JOBJ} 20\n{EXTERNAL_LOCATION} @X@/W0.model\n\n"
     "@L1\n{NHA_ID} N1\n{SUBASSRELATIONS} D1\n\n"
     "@D1\n{EDESC_ID} E1\n{DOCCOMS} {C0}\n{SUBASSRELATIONS} {L2}\n\n"
     "@L2\n{NHA_ID} N2\n{SUBASSRELATIONS} ROOT\n\n",
     {{20504}, {20504}, {20506}, {20502}, {20765}}},
    {"KeysNamingNoObject",
     "code 100\nset hostile.set\n",
     "@ROOT\n{EDESC_ID} E0\n{DOCCOMS} {C0} {NOPE}\n{SUBASSRELATIONS} {L1} {GONE}\n\n"
     "@C0\n{ID} W0\n{JOBJ} 20\n{MODEL_INFO} LOST\n{EXTERNAL_LOCATION} @X@/W0.model\n\n"
     "@L1\n{NHA_ID} N1\n{SUBASSRELATIONS} MISSING\n\n",
     {{20504}, {20504}, {20506}, {20502}, {20765}}},
    {"IdsClimbingOut",
     "code 100\nset hostile.set\n",
     "@ROOT\n{EDESC_ID} ../../etc\n{DOCCOMS} {C0}\n{STATS} {../../up}\n\n"
     "@C0\n{ID} ../../../up\n{JOBJ} 20\n{DESCRIPTION} ../../../../up\n{DDNAME} ../x\n"
     "{DLNAME} ../../up\n{EXTERNAL_LOCATION} @X@/../../up/../x.model\n\n",
     {{20641}, {20641}, {20506}, {20502}, {20765}}},
    {"ValuesAShellWouldRun",
     "code 100\nset hostile.set\n",
     "@ROOT\n{EDESC_ID} $(touch @T@/ran)\n{DOCCOMS} {C0}\n"
     "{STATS} {{`touch @T@/ran`} {';touch @T@/ran;'}}\n\n"
     "@C0\n{ID} $(touch @T@/ran)\n{JOBJ} 20\n{DESCRIPTION} a'b\"c;touch @T@/ran\n"
     "{DLNAME} `touch @T@/ran`\n{PROJECT} \";touch @T@/ran;\"\n"
     "{EXTERNAL_LOCATION} @X@/`touch @T@/ran`;$(touch @T@/ran).model\n\n",
     {{20641}, {20641}, {20506}, {20502}, {20765}}},
    // A text holding a zero byte would be cut at it ("W-\0X" kept as "W-",
    // another document's id): the reply is malformed.
    {"ZeroByteInAnId",
     "code 100\nset hostile.set\nbyte @0@ 00\n",
     "@ROOT\n{EDESC_ID} E0\n{DOCCOMS} {C0}\n{STATS} {{zero}}\n\n"
     "@C0\n{ID} W-@0@X\n{JOBJ} 20\n{EXTERNAL_LOCATION} @X@/W0.model\n\n",
     {{20765}, {20765}, {20765}, {20644}, {20765}},
     true},
    // A location whose file name holds a line break and a variable: the
    // expansion's last line would be the variable's value, a path elsewhere.
    // It is not taken: the component has no location, and its model is not
    // found (20924 for the blank location, then CATIA's refusal of it).
    {"LineBreakInALocation",
     "code 100\nset hostile.set\nbyte @NL@ 0a\n",
     "@ROOT\n{EDESC_ID} E0\n{DOCCOMS} {C0}\n\n"
     "@C0\n{ID} W0\n{JOBJ} 20\n{EXTERNAL_LOCATION} @X@/x@NL@$HOME\n\n",
     {{20924, 7001, 20641}, {20924, 7001, 20641}, {20506}, {20502}, {20765}}},
    // A model object the request did not send (10, the known component's
    // model) with the file of the one it sent, and the model it sent (20)
    // with a file outside the exchange directory: MULT CRE takes neither,
    // moves and renames nothing.
    {"ModelObjectAndFileNotSent",
     "code 100\nset hostile.set\n",
     "@ROOT\n{EDESC_ID} E0\n{DOCCOMS} {C0} {C1}\n\n"
     "@C0\n{ID} W0\n{JOBJ} 10\n{EXTERNAL_LOCATION} @X@/loose\xB1part.model\n\n"
     "@C1\n{ID} W1\n{JOBJ} 20\n{EXTERNAL_LOCATION} @T@/victim.model\n\n",
     {{20641}, {20641}, {20506}, {20502}, {20765}}},
    // A new model titled like the file of a component in the store: MULT CRE
    // leaves it out rather than overwrite that file.
    {"TitleOfAComponentsFile",
     "code 100\nset hostile.set\n",
     "@ROOT\n{EDESC_ID} E0\n{DOCCOMS} {C0}\n\n"
     "@C0\n{ID} W-C1\n{JOBJ} 20\n{EXTERNAL_LOCATION} @X@/W-C1.model\n\n",
     // READ loads the file the test made, which is no model.
     {{20641}, {20504}, {20506}, {20502}, {20998}},
     false,
     [](const std::string &exchange) {
       std::ofstream(exchange + "/W-C1.model") << "the model of W-C1";
       catstand_model_names_set(2, "EXMAP", "W-C1");
     }},
    // Ids with a blank and "/": the new model files are named as every
    // model file is (0xB1, 0xB4), inside the exchange directory.
    {"IdsWithBlankAndSlash",
     "code 100\nset hostile.set\n",
     "@ROOT\n{EDESC_ID} E0\n{DOCCOMS} {C0}\n\n"
     "@C0\n{ID} W BRACKET/2\n{JOBJ} 20\n{EXTERNAL_LOCATION} @X@/loose\xB1part.model\n\n",
     {{20641}, {20641}, {20506}, {20502}, {20998}}},
    // The workbench names the new document like a component in the store:
    // the model written for it is not moved over that component's file.
    {"IdOfAComponentsFile",
     "code 100\nset hostile.set\n",
     "@ROOT\n{EDESC_ID} E0\n{DOCCOMS} {C0}\n\n"
     "@C0\n{ID} W-C1\n{JOBJ} 20\n{EXTERNAL_LOCATION} @X@/loose\xB1part.model\n\n",
     {{20641}, {20504}, {20506}, {20502}, {20765}},
     false,
     [](const std::string &exchange) {
       std::ofstream(exchange + "/W-C1.model") << "the model of W-C1";
     }},
};

struct Hostility {
  const Command *command;
  const Tree *tree;
};

class HostileTree : public Hostile, public ::testing::WithParamInterface<Hostility> {};

// The command takes the reply or refuses it, with the message of that
// outcome; either way nothing runs and nothing lands outside.
TEST_P(HostileTree, IsTakenOrRefusedHarmlessly) {
  const Command &c = *GetParam().command;
  const Tree &t = *GetParam().tree;
  if (other_command_ran(c)) GTEST_SKIP() << "one command per process";
  const Outcome none = t.malformed ? references(c).none : Outcome{};
  session(c);
  if (t.setup) t.setup(exchange_);
  reply(c, t.lines, replaced(t.set, "@T@", top_));
  const Outcome o = run(c);
  if (c.cmd == Cmd::MultCre) {
    // A model the request did not send is not renamed, nor one whose
    // document is not taken, and a file the store names is not overwritten.
    EXPECT_EQ("first", catstand_model_title(1));
    if (t.set == kTrees[7].set) {
      EXPECT_EQ("loose part", catstand_model_title(2));
    }
    if (t.setup) {
      std::stringstream kept;
      kept << std::ifstream(exchange_ + "/W-C1.model").rdbuf();
      EXPECT_EQ("the model of W-C1", kept.str());
    }
  }
  if (t.set == kTrees[9].set && (c.cmd == Cmd::Create || c.cmd == Cmd::MultCre)) {
    EXPECT_TRUE(fs::exists(exchange_ + "/W\xB1"
                                       "BRACKET\xB4"
                                       "2.model"))
        << o;
  }
  EXPECT_EQ(t.shown.at(static_cast<size_t>(&c - kCommands)), o.shown) << o;
  if (t.malformed) {
    EXPECT_EQ(none, o);
  }
  // The texts are kept as the workbench sent them, not run.
  if (t.set == kTrees[4].set && c.cmd != Cmd::Create && c.cmd != Cmd::MultCre) {
    EXPECT_NE(std::string::npos, o.image.find("`touch " + top_ + "/ran`")) << o;
  }
  harmless();
}

std::vector<Hostility> every_tree() {
  std::vector<Hostility> out;
  for (const Command &c : kCommands)
    for (const Tree &t : kTrees)
      if (!c.framed) out.push_back({&c, &t});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Hostile, HostileTree, ::testing::ValuesIn(every_tree()),
                         [](const ::testing::TestParamInfo<Hostility> &info) {
                           return std::string(info.param.command->name) + "_" +
                                  info.param.tree->name;
                         });

// --- Hostile attribute values in a drawing frame ---------------------------------------

// The document's attributes fill the frame's title block after the
// creation: values a shell would run stay text. (Braces that would add keys
// to a text's definition are the frame texts' own tests and fuzz target.)
struct FrameValue {
  const char *name;
  const char *value;  // of DRAWNO, @T@ the folder above the exchange directory
  const char *shown;  // the title block's text as it must read
};

const FrameValue kFrameValues[] = {
    {"ShellWords", "$(touch @T@/ran);`touch @T@/ran`'\"",
     "No. $(touch @T@/ran);`touch @T@/ran`'\""},
};

class HostileFrame : public Hostile, public ::testing::WithParamInterface<const FrameValue *> {};

TEST_P(HostileFrame, FillsTheTitleBlockAsText) {
  const Command &c = kCommands[5];
  if (other_command_ran(c)) GTEST_SKIP() << "one command per process";
  session(c);
  reply(c, "code 100\nset hostile.set\n", valid_set(c.cmd));
  wb_->write("attrs.set", "@ROOT\n{DRAWNO} " + replaced(GetParam()->value, "@T@", top_) + "\n\n");
  const Outcome o = run(c);
  EXPECT_EQ(c.merged, o.shown) << o;
  std::vector<std::string> texts;
  for (int e : catstand_texts(2)) texts.push_back(catstand_text_string(e));
  EXPECT_NE(texts.end(),
            std::find(texts.begin(), texts.end(), replaced(GetParam()->shown, "@T@", top_)))
      << ::testing::PrintToString(texts);
  harmless();
}

INSTANTIATE_TEST_SUITE_P(Frame, HostileFrame, ::testing::ValuesIn([] {
                           std::vector<const FrameValue *> out;
                           for (const FrameValue &v : kFrameValues) out.push_back(&v);
                           return out;
                         }()),
                         [](const ::testing::TestParamInfo<const FrameValue *> &info) {
                           return std::string("CreateFramed_") + info.param->name;
                         });

std::vector<Cut> every_offset() {
  std::vector<Cut> out;
  for (const Command &c : kCommands)
    for (int at = 0; at <= c.reply_bytes && !c.framed; ++at) out.push_back({&c, at});
  return out;
}

INSTANTIATE_TEST_SUITE_P(EveryByte, CutReply, ::testing::ValuesIn(every_offset()),
                         [](const ::testing::TestParamInfo<Cut> &info) {
                           std::string at = std::to_string(info.param.at);
                           return std::string(info.param.command->name) + "_" +
                                  std::string(3 - std::min<size_t>(3, at.size()), '0') + at;
                         });

}  // namespace
