// A hostile workbench: replies cut at every byte, trees with cycles and
// dangling keys, values at and over what the wire can say, ids that climb
// out of directories and values that would run commands in a shell. Each
// reply answers a RESYNC (the READ entry point, mode 3) of a worked session
// (a generated assembly with models loaded in the stand-in CATIA host). For every one: the request
// returns, no command runs, no file appears outside the exchange directory,
// and the session store holds the reply merged or, for a reply the link
// refuses, is exactly as before, with CATIA not called at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "standins/workbench/asmgen.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/jobj.h"
#include "store/storage.h"
#include "tests/support/files.h"
#include "tests/support/standin_workbench.h"
#include "workbench/catia_test_util.h"
#include "workbench/comm.h"
#include "workbench/comm_reread.h"
#include "workbench/edb.h"

namespace {

namespace fs = std::filesystem;

std::string store_text() {
  FILE *f = std::tmpfile();
  sys_objset_file_write1_stream(cst_storage(), f);
  std::string out = kxtest::read_stream(f);
  std::fclose(f);
  return out;
}

// The store's objects of a type.
std::vector<const sys_obj *> of_type(const char *type) {
  std::vector<const sys_obj *> out;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c)) {
    const char *t = sys_obj_slotvalue_get(sys_objset_obj_cget(c), "type");
    if (t && std::string(t) == type) out.push_back(sys_objset_obj_cget(c));
  }
  return out;
}

std::string value(const sys_obj *o, const char *slot) {
  const char *v = o ? sys_obj_slotvalue_get(o, slot) : nullptr;
  return v ? v : "<null>";
}

// Every path below the directory.
std::set<std::string> listing(const std::string &dir) {
  std::set<std::string> out;
  for (const auto &e : fs::recursive_directory_iterator(dir)) out.insert(e.path().string());
  return out;
}

// The small reply the truncation cases cut: ROOT with one component and one
// relation to D1, which has one component. Its bytes on the wire, code and
// set frame: kReplyBytes.
const char *const kSmallReply =
    "@ROOT\n{EDESC_ID} E0\n{DOCCOMS} {C0}\n{SUBASSRELATIONS} {L1}\n\n"
    "@C0\n{ID} W0\n\n"
    "@L1\n{NHA_ID} N1\n{SUBASSRELATIONS} D1\n\n"
    "@D1\n{EDESC_ID} E1\n{DOCCOMS} {C1}\n\n"
    "@C1\n{ID} W1\n\n";
constexpr int kReplyBytes = 182;

// A session of a generated assembly of 40 Documents, every third model
// loaded in CATIA; an exchange directory of its own in a folder that holds
// nothing else, so a file written outside it shows.
class Hostile : public kxcatia::Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    ASSERT_TRUE(wb_) << "the stand-in workbench did not come up";
    char t[] = "/tmp/kxhostileXXXXXX";
    ASSERT_TRUE(mkdtemp(t));
    top_ = t;
    exchange_ = top_ + "/exchange";
    fs::create_directory(exchange_);
    cst_conf_edbconnfile_opt_set(wb_->path("qellis.inf").c_str());
    cst_conf_edbconnect_opt_set("file");
    cst_conf_edbexmap_opt_set(exchange_.c_str());
    // No X server here: the window moves of the entry points do nothing.
    static const edb_frame_steps steps = {nullptr, nullptr, nullptr, nullptr,
                                          [](int) { return 1; }, [](int) { return 1; }};
    edb_frame_steps_set(&steps);

    sys_objset *tree = asmgen_tree(40);
    char root[CST_ID_BUFLEN];
    commRereadAssembly(tree, root, 4);
    sys_objset_rm(&tree);
    int handle = 0;
    std::vector<const sys_obj *> comps = of_type("DocComponent");
    for (size_t i = 0; i < comps.size(); i += 3) {
      ++handle;
      load(sys_objset_objkey_get(cst_storage(), comps[i]), handle, 500 + handle, handle);
    }
    catstand_log_clear();
    before_ = store_text();
    files_ = listing(top_);
  }
  void TearDown() override {
    edb_frame_steps_set(nullptr);
    fs::remove_all(top_);
    Session::TearDown();
  }

  // The reply to the RESYNC: the lines of ASSEMBLY_REREAD.reply, with the
  // set in reply.set.
  void reply(const std::string &lines, const sys_objset *set) {
    sys_objset_file_write1(set, wb_->path("reply.set").c_str());
    wb_->write("ASSEMBLY_REREAD.reply", lines);
  }
  void reply(const std::string &lines, const std::string &text) {
    wb_->write("reply.set", text);
    wb_->write("ASSEMBLY_REREAD.reply", lines);
  }
  // The READ entry point in mode m; 3 RESYNC.
  static int read(int m = 3) {
    const int len = 10;
    char field[len];
    std::fill(field, field + len, ' ');
    return edb_rrd_ass_f(&len, field, &m);
  }
  static int resync() { return read(3); }
  // What every case must show, refused or merged.
  void harmless() {
    EXPECT_FALSE(fs::exists(top_ + "/ran")) << "a command ran";
    std::set<std::string> now = listing(top_);
    for (const std::string &p : now) {
      if (p.rfind(exchange_, 0) != 0) {
        EXPECT_TRUE(files_.count(p)) << p << " written outside";
      }
    }
  }
  void refused_unchanged() {
    EXPECT_EQ(before_, store_text()) << "a refused reply changed the store";
    EXPECT_EQ(0, catstand_call_count(nullptr)) << "a refused reply reached CATIA";
    harmless();
  }

  // One stand-in serves the whole suite: a case costs a connection, not a
  // process start.
  static void SetUpTestSuite() {
    wb_ = new kxtest::StandinWorkbench;
    if (wb_->start() == 0) {
      delete wb_;
      wb_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete wb_;
    wb_ = nullptr;
  }
  // The stand-in's files whose names end so.
  static int files_ending(const std::string &end) {
    int n = 0;
    for (const auto &e : fs::directory_iterator(wb_->dir())) {
      std::string name = e.path().filename().string();
      if (name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0)
        ++n;
    }
    return n;
  }

  static kxtest::StandinWorkbench *wb_;
  std::string top_, exchange_, before_;
  std::set<std::string> files_;
};

kxtest::StandinWorkbench *Hostile::wb_ = nullptr;

// --- Cut at every byte ------------------------------------------------------------------

class Truncated : public Hostile, public ::testing::WithParamInterface<int> {};

TEST_P(Truncated, RefusedUnlessWhole) {
  const int at = GetParam();
  reply("code 100\nset reply.set\nlimit " + std::to_string(at) + "\n", kSmallReply);
  int result = resync();
  if (at < kReplyBytes) {
    EXPECT_EQ(11, result);
    refused_unchanged();
  } else {
    EXPECT_EQ(0, result);
    EXPECT_EQ(2, cst_storage_count_descid());
    EXPECT_EQ(2u, of_type("DocComponent").size());
    harmless();
  }
}

INSTANTIATE_TEST_SUITE_P(EveryByte, Truncated, ::testing::Range(0, kReplyBytes + 1));

// --- Malformed and unreadable replies ---------------------------------------------------

TEST_F(Hostile, RefusedRepliesLeaveTheStoreAsItWas) {
  std::string over(65536, 'v');
  sys_objset *big = sys_objset_create();
  sys_obj *root = nullptr;
  sys_objset_obj_create(big, "ROOT", &root);
  sys_obj_slot_set(root, "EDESC_ID", over.c_str());
  struct Case {
    const char *name;
    std::string lines;
    const sys_objset *set;
  } cases[] = {
      {"without ROOT", "code 100\nset reply.set\nmisbehave noroot\n", nullptr},
      {"a byte that opens no frame", "code 100\nset reply.set\nmisbehave badtag\n", nullptr},
      {"half a frame", "code 100\nset reply.set\nmisbehave midframe\n", nullptr},
      {"closed without a reply", "misbehave close\n", nullptr},
      {"a value of 65,536 bytes", "code 100\nset reply.set\n", big},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    if (k.set)
      reply(k.lines, k.set);
    else
      reply(k.lines, kSmallReply);
    const int refused = files_ending(".refused");
    EXPECT_EQ(11, resync());
    refused_unchanged();
    // The stand-in, as any sender, refuses an over-long value rather than
    // wrap its length.
    EXPECT_EQ(refused + (k.set == big ? 1 : 0), files_ending(".refused"));
  }
  sys_objset_rm(&big);
}

// The link's own sender refuses a value over 65535 bytes just the same: the
// update fails, and the workbench never gets a whole request.
TEST_F(Hostile, AnOverlongValueIsNotSent) {
  const sys_obj *c = of_type("DocComponent")[0];
  std::string id = sys_objset_objkey_get(cst_storage(), c);
  cst_docfile_set(id.c_str(), "DESCRIPTION", std::string(65536, 'v').c_str());
  wb_->write("ASSEMBLY_UPDATE.reply", "code 105\n");
  const int requests = files_ending(".obj");
  const int all = 0;
  EXPECT_EQ(11, edb_upd_ass_f(&all));
  EXPECT_EQ(requests, files_ending(".obj"));
  harmless();
}

// --- Hostile trees, merged --------------------------------------------------------------

sys_obj *add(sys_objset *set, const char *key) {
  sys_obj *o = nullptr;
  sys_objset_obj_create(set, key, &o);
  return o;
}

TEST_F(Hostile, HostileTreesMergeAsTheyShould) {
  const std::string ran = top_ + "/ran";
  struct Case {
    const char *name;
    std::function<void(sys_objset *)> build;
    std::function<void()> check;
  } cases[] = {
      {"a relation whose child is an ancestor",
       [](sys_objset *s) {
         sys_obj *r = add(s, "ROOT");
         sys_obj_slot_set(r, "EDESC_ID", "E0");
         sys_obj_slot_set(r, "SUBASSRELATIONS", "{L1}");
         sys_obj_slot_set(add(s, "L1"), "SUBASSRELATIONS", "D1");
         sys_obj *d = add(s, "D1");
         sys_obj_slot_set(d, "EDESC_ID", "E1");
         sys_obj_slot_set(d, "SUBASSRELATIONS", "{L2}");
         sys_obj_slot_set(add(s, "L2"), "SUBASSRELATIONS", "ROOT");
       },
       [] {
         // The relation back to the root is not read.
         EXPECT_EQ(2, cst_storage_count_descid());
         EXPECT_EQ(1u, of_type("RelDescriptor").size());
       }},
      {"keys that name no object",
       [](sys_objset *s) {
         sys_obj *r = add(s, "ROOT");
         sys_obj_slot_set(r, "DOCCOMS", "{C0} {NOPE}");
         sys_obj_slot_set(r, "SUBASSRELATIONS", "{L1} {GONE}");
         sys_obj_slot_set(add(s, "L1"), "SUBASSRELATIONS", "MISSING");
         sys_obj_slot_set(add(s, "C0"), "ID", "W0");
       },
       [] {
         EXPECT_EQ(1, cst_storage_count_descid());
         EXPECT_EQ(1u, of_type("RelDescriptor").size());
         EXPECT_EQ(1u, of_type("DocComponent").size());
       }},
      {"a value of 65,535 bytes",
       [](sys_objset *s) {
         sys_obj_slot_set(add(s, "ROOT"), "DOCCOMS", "{C0}");
         sys_obj *c = add(s, "C0");
         sys_obj_slot_set(c, "ID", "W0");
         sys_obj_slot_set(c, "DESCRIPTION", std::string(65535, 'd').c_str());
       },
       [] {
         ASSERT_EQ(1u, of_type("DocComponent").size());
         EXPECT_EQ(std::string(65535, 'd'), value(of_type("DocComponent")[0], "DESCRIPTION"));
       }},
      {"ids with / and ..",
       [](sys_objset *s) {
         sys_obj *r = add(s, "ROOT");
         sys_obj_slot_set(r, "EDESC_ID", "../../etc");
         sys_obj_slot_set(r, "DOCCOMS", "{C0}");
         sys_obj *c = add(s, "C0");
         sys_obj_slot_set(c, "ID", "../up");
         sys_obj_slot_set(c, "EXTERNAL_LOCATION", "../../up/../x.model");
       },
       [this] {
         ASSERT_EQ(1u, of_type("DocComponent").size());
         const sys_obj *c = of_type("DocComponent")[0];
         EXPECT_EQ("../up", value(c, "ID"));
         EXPECT_EQ(exchange_ + "/x.model", value(c, "EXTERNAL_LOCATION"));
         EXPECT_EQ("../../etc", value(of_type("Document")[0], "edesc_id"));
       }},
      {"values a shell would run",
       [ran](sys_objset *s) {
         sys_obj_slot_set(add(s, "ROOT"), "DOCCOMS", "{C0}");
         sys_obj *c = add(s, "C0");
         sys_obj_slot_set(c, "ID", "W0");
         sys_obj_slot_set(c, "DESCRIPTION", ("a'b\"c;touch " + ran).c_str());
         sys_obj_slot_set(c, "DLNAME", ("$(touch " + ran + ")").c_str());
         sys_obj_slot_set(c, "EXTERNAL_LOCATION", "`touch ran`;$(touch ran).model");
         sys_obj_slot_set(c, "PROJECT", "';touch ran;'");
       },
       [this, ran] {
         ASSERT_EQ(1u, of_type("DocComponent").size());
         const sys_obj *c = of_type("DocComponent")[0];
         EXPECT_EQ("a'b\"c;touch " + ran, value(c, "DESCRIPTION"));
         EXPECT_EQ("$(touch " + ran + ")", value(c, "DLNAME"));
         EXPECT_EQ(exchange_ + "/`touch ran`;$(touch ran).model", value(c, "EXTERNAL_LOCATION"));
         EXPECT_EQ("';touch ran;'", value(c, "PROJECT"));
       }},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    sys_objset *set = sys_objset_create();
    k.build(set);
    reply("code 100\nset reply.set\n", set);
    sys_objset_rm(&set);
    ASSERT_EQ(0, resync());
    k.check();
    harmless();
    // The next case starts from the same worked session.
    TearDown();
    SetUp();
  }
}

// --- The generated assembly as a fixture ----------------------------------------------

// asmgen's file, served by the stand-in, reads whole: every Document and
// component of the tree, and no list longer than the fan-out.
TEST_F(Hostile, AGeneratedAssemblyReadsWhole) {
  const int n = 1000;
  std::string path = wb_->path("generated.set");
  std::string command = std::string("'") + KX_ASMGEN + "' " + std::to_string(n) + " '" + path + "'";
  ASSERT_EQ(0, std::system(command.c_str()));
  wb_->write("ASSEMBLY_REREAD.reply", "code 100\nset generated.set\n");
  EXPECT_EQ(0, read(4));
  EXPECT_EQ(n, cst_storage_count_descid());
  EXPECT_EQ(static_cast<size_t>(asmgen_component_count(n)), of_type("DocComponent").size());
  EXPECT_EQ(static_cast<size_t>(n - 1), of_type("RelDescriptor").size());
  size_t leaves = 0;
  for (const sys_obj *d : of_type("Document")) {
    std::string coms = value(d, "doccoms");
    if (std::count(coms.begin(), coms.end(), ' ') == 2) ++leaves;
  }
  EXPECT_EQ(n - 34u, leaves);  // Documents 0 to 33 place the others
}

}  // namespace
