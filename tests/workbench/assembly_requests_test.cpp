// The requests on the assembly against the stand-in workbench (a process of
// its own, which records every request and checks what its verb carries)
// and the stand-in CATIA host (for the merges): what goes on the wire, how
// each verb reads its reply codes, and what the store holds afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "base/strlist_reader.h"
#include "base/strutil.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/storage.h"
#include "store/storage_added_id.h"
#include "store/storage_info.h"
#include "tests/support/objset_content.h"
#include "tests/support/standin_workbench.h"
#include "workbench/catia_test_util.h"
#include "workbench/comm.h"

namespace {

using kxtest::Content;
using kxtest::Slots;
using kxtree::or_null;

using kxtest::set_text;
// The items of a string list.
std::vector<std::string> items(const std::string &list) {
  std::vector<std::string> out;
  sys_strlist_reader *r = sys_strlist_reader_create(list.c_str());
  char *item = nullptr;
  while (sys_strlist_reader_next(r, &item) == 1) out.push_back(item ? item : "");
  sys_strlist_reader_free(&r);
  return out;
}

std::string slot(const Content &c, const std::string &key, const std::string &name) {
  auto o = c.find(key);
  if (o == c.end()) return "<no object>";
  auto s = o->second.find(name);
  return s == o->second.end() ? "<null>" : s->second;
}

// The key named by a slot holding one key ("{k}" or "k").
std::string named(const Content &c, const std::string &key, const std::string &name) {
  std::vector<std::string> keys = items(slot(c, key, name));
  return keys.size() == 1 ? keys[0] : "<" + std::to_string(keys.size()) + " keys>";
}

// Keys the writers chose themselves are numbers; the others are the verb's.
std::set<std::string> fixed_keys(const Content &c) {
  std::set<std::string> out;
  for (const auto &[key, slots] : c) {
    if (key.find_first_not_of("0123456789") != std::string::npos) out.insert(key);
  }
  return out;
}

const char *const kTree =
    "@ROOT\n{EDESC_ID} ER2\n{DOCCOMS} {K1}\n{STATS} {line one@EOL@line two@EOL@}\n\n"
    "@K1\n{ID} W1\n\n";

class Assembly : public kxcatia::Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    ASSERT_NE(wb_.start(), 0) << "the stand-in workbench did not come up";
    wb_.write("tree.set", kTree);
    options();
    build();
  }
  void TearDown() override {
    commEnd();
    Session::TearDown();
  }
  // The session a fixture starts from.
  virtual void build() {}
  // A fresh store, configuration and CATIA session, with the same stand-in.
  void again() {
    TearDown();
    Session::SetUp();
    options();
    build();
  }
  void options() {
    cst_conf_edbconnfile_opt_set(wb_.path("qellis.inf").c_str());
    cst_conf_edbconnect_opt_set("file");
    cst_conf_edbexmap_opt_set(wb_.dir().c_str());
    cst_conf_session_mgr_set(4096);
    cst_conf_max_act_idx_set(300);
    cst_conf_max_act_data_set(2000);
    cst_conf_glob_ext_data_set(7);
    cst_conf_total_ovl_idx_set(-12);
  }

  // The reply to the verb: a code (with the tree of tree.set for 100 to
  // 103), or 0 for a workbench that closes without replying.
  void reply(const char *verb, int code, const std::string &set = "tree.set") {
    std::string text = code == 0 ? "misbehave close\n" : "code " + std::to_string(code) + "\n";
    if (code >= 100 && code <= 103) text += "set " + set + "\n";
    wb_.write(std::string(verb) + ".reply", text);
  }
  // One session around fn; the request it sent, as the stand-in recorded
  // it, which the stand-in must have found complete.
  Content exchange(const std::function<void()> &fn) {
    EXPECT_EQ(commInit(), 1);
    fn();
    commEnd();
    std::string n = std::to_string(++sent_);
    std::string text = wb_.await("request-" + n + ".obj");
    EXPECT_EQ(wb_.read("request-" + n + ".bad"), "");
    wb_.write("last.obj", text);
    sys_objset *set = sys_objset_create();
    sys_objset_file_read1(set, wb_.path("last.obj").c_str());
    Content c = kxtest::content(set);
    sys_objset_rm(&set);
    return c;
  }
  static std::string store() { return set_text(cst_storage()); }

  Slots memory_block() const {
    return {{"EXMAP", wb_.dir()},          {"SESSION_MANAGER_KBYTES", "4096"},
            {"MAX_ACTIVE_INDEX", "300"},   {"MAX_ACTIVE_DATA", "2000"},
            {"GLOBAL_EXTENDED_DATA", "7"}, {"TOTAL_OVERLAY_INDEX", "-12"}};
  }
  static Slots command(const std::string &verb, Slots more = {}) {
    more["COMMAND"] = "REQUEST_" + verb;
    more["QELVERSION"] = "93";
    return more;
  }

  kxtest::StandinWorkbench wb_;
  int sent_ = 0;
};

// The tree the update and the relation requests write:
//
//   R (ER)  r1 W1 (was_active 1, UPDPOS 1)
//   +- rA (N1, updass 1)  A (EA)  a W2 (was_active 0, UPDPOS 0)
//      +- rC (N3)  C (EC)  c W3
class Tree : public Assembly {
 protected:
  void build() override {
    R = doc("ER");
    A = doc("EA");
    C = doc("EC");
    rA = link(R, A, "N1");
    rC = link(A, C, "N3");
    r1 = component(R, "W1");
    a = component(A, "W2");
    c = component(C, "W3");
    cst_storage_rootdocdesc_set(R.c_str());
    cst_docfile_set(r1.c_str(), "was_active", "1");
    cst_docfile_set(r1.c_str(), "UPDPOS", "1");
    cst_docfile_set(a.c_str(), "was_active", "0");
    cst_docfile_set(a.c_str(), "UPDPOS", "0");
    cst_docrel_updass_set(1, rA.c_str());
  }
  std::string R, A, C, rA, rC, r1, a, c;
};

TEST_F(Tree, UpdateTypesOnTheWire) {
  struct Case {
    int type;
    const char *r1_active, *r1_updpos, *a_active, *updass;
  } cases[] = {
      {0, "1", "1", "0", "1"},  // as the store has them
      {1, "0", "1", "0", "1"},  // POSITION: no geometry goes
      {2, "1", "0", "0", "0"},  // GEOMETRY: no position goes
  };
  for (const Case &k : cases) {
    SCOPED_TRACE("type " + std::to_string(k.type));
    reply("ASSEMBLY_UPDATE", 105);
    std::string before = store();
    Content req = exchange([&] { EXPECT_EQ(commRequestAssemblyUpdate(k.type), 0); });
    EXPECT_EQ(before, store());  // the marks on the wire are not the store's
    EXPECT_EQ(req["COMMAND"], command("ASSEMBLY_UPDATE", {{"DOCUMENT", "ROOT"}}));
    EXPECT_EQ(fixed_keys(req), (std::set<std::string>{"COMMAND", "ROOT"}));
    EXPECT_EQ("V4_4.6.0", slot(req, "ROOT", "QELVER"));
    // The whole tree: R, r1, rA, A, a, rC, C, c and COMMAND.
    EXPECT_EQ(9u, req.size());
    std::string k1 = named(req, "ROOT", "DOCCOMS"), l1 = named(req, "ROOT", "SUBASSRELATIONS");
    std::string dA = named(req, l1, "SUBASSRELATIONS"), ka = named(req, dA, "DOCCOMS");
    std::string l3 = named(req, dA, "SUBASSRELATIONS"), dC = named(req, l3, "SUBASSRELATIONS");
    EXPECT_EQ("W1", slot(req, k1, "ID"));
    EXPECT_EQ(k.r1_active, slot(req, k1, "was_active"));
    EXPECT_EQ(k.r1_updpos, slot(req, k1, "UPDPOS"));
    EXPECT_EQ(k.a_active, slot(req, ka, "was_active"));
    EXPECT_EQ(k.updass, slot(req, l1, "UPDASS"));
    EXPECT_EQ("W3", slot(req, named(req, dC, "DOCCOMS"), "ID"));
  }
}

TEST_F(Tree, UpdateEchoesTheTicketOrSendsNone) {
  reply("ASSEMBLY_UPDATE", 105);
  Content req = exchange([] { EXPECT_EQ(commRequestAssemblyUpdate(0), 0); });
  EXPECT_EQ(0u, req.count("TICKET"));
  sys_obj *ticket = nullptr;
  sys_objset_obj_create(cst_storage(), "TICKET", &ticket);
  sys_obj_slot_set(ticket, "T1", "x y");
  sys_obj_slot_set(ticket, "T2", "");
  req = exchange([] { EXPECT_EQ(commRequestAssemblyUpdate(0), 0); });
  EXPECT_EQ(req["TICKET"], (Slots{{"T1", "x y"}, {"T2", ""}}));
}

TEST_F(Tree, UpdateReplyCodes) {
  struct Case {
    int code, result;
  } cases[] = {{100, 0}, {101, 1},  {102, 11}, {103, 12}, {105, 0},
               {110, 1}, {120, 11}, {130, 12}, {0, 11}};
  for (const Case &k : cases) {
    reply("ASSEMBLY_UPDATE", k.code);
    cst_storage_cmd_status_rm();
    std::string before = store();
    exchange([&] { EXPECT_EQ(commRequestAssemblyUpdate(0), k.result) << k.code; });
    // Status lines come with a tree only; without one the store is as it was.
    bool tree = k.code >= 100 && k.code <= 103;
    if (!tree) {
      EXPECT_EQ(before, store()) << k.code;
    }
    EXPECT_EQ(tree ? "{line one} {line two}" : "<null>", or_null(cst_storage_cmd_status()))
        << k.code;
  }
}

TEST_F(Tree, UpdateHandsTheWorkbenchIdsOverWhenNormpartsAreOn) {
  // r1 was added in CATIA under a provisional id; the reply names its
  // workbench id.
  cst_docfile_id_set(r1.c_str(), r1.c_str());
  cst_storage_added_id_set(r1.c_str());
  wb_.write("ids.set", "@ROOT\n{EDESC_ID} ER\n\n@9\n{ADDED_ID} " + r1 + "\n{ID} W9\n\n");
  reply("ASSEMBLY_UPDATE", 100, "ids.set");
  exchange([] { EXPECT_EQ(commRequestAssemblyUpdate(0), 0); });
  EXPECT_EQ(r1, or_null(cst_docfile_get(r1.c_str(), "ID")));
  cst_conf_normpart_support_opt_set("1");
  exchange([] { EXPECT_EQ(commRequestAssemblyUpdate(0), 0); });
  EXPECT_EQ("W9", or_null(cst_docfile_get(r1.c_str(), "ID")));
  EXPECT_EQ(0, cst_storage_added_id_exists(r1.c_str()));
}

TEST_F(Assembly, UpdateWithoutRootSendsNothing) {
  ASSERT_EQ(commInit(), 1);
  EXPECT_EQ(commRequestAssemblyUpdate(0), 11);
  commEnd();
  EXPECT_EQ(std::string::npos, log().find("SENDING"));
}

// The file mode: the request goes into files for the other side's reader.
class FileMode : public Tree {
 protected:
  void build() override {
    Tree::build();
    mkdir(wb_.path("transfer").c_str(), 0755);
    cst_conf_module_name_opt_set("S_QEL1");
    cst_conf_edbtransmap_opt_set(wb_.path("transfer").c_str());
    cst_docfile_set(r1.c_str(), "DLNAME", "dl1");
    cst_docfile_set(r1.c_str(), "DDNAME", "dd1");
    cst_docfile_set(r1.c_str(), "EXTERNAL_LOCATION", "/models/x/part1.model");
    cst_docfile_set(a.c_str(), "DLNAME", "dl2");
    cst_docfile_set(a.c_str(), "EXTERNAL_LOCATION", "/models/y/part2.model");
  }
  Content file(const std::string &name) {
    sys_objset *set = sys_objset_create();
    sys_objset_file_read1(set, wb_.path(name).c_str());
    Content c = kxtest::content(set);
    sys_objset_rm(&set);
    return c;
  }
};

TEST_F(FileMode, ExpallWritesBothFiles) {
  cst_conf_function_name_opt_set("EXPALL");
  wb_.write("victim", "keep\n");
  ASSERT_EQ(0, symlink(wb_.path("victim").c_str(), wb_.path("S-QEL-EXMAP.str").c_str()));
  EXPECT_EQ(commRequestAssemblyUpdate(0), 0);
  EXPECT_EQ("keep\n", wb_.read("victim"));  // the planted link was replaced
  EXPECT_EQ(std::string::npos, log().find("SENDING"));

  Content f = file("S-QEL-EXMAP.str");
  EXPECT_EQ(fixed_keys(f), std::set<std::string>{"ROOT"});
  std::string k1 = named(f, "ROOT", "DOCCOMS"), l1 = named(f, "ROOT", "SUBASSRELATIONS");
  std::string ka = named(f, named(f, l1, "SUBASSRELATIONS"), "DOCCOMS");
  // r1 was active: its geometry changed, its position too.
  EXPECT_EQ("<null>", slot(f, k1, "was_active"));
  EXPECT_EQ("1", slot(f, k1, "S_QEL_CHANGED_GEO"));
  EXPECT_EQ("1", slot(f, k1, "S_QEL_CHANGED_POS"));
  EXPECT_EQ("<null>", slot(f, k1, "UPDPOS"));
  EXPECT_EQ("<null>", slot(f, k1, "DLNAME"));
  EXPECT_EQ("<null>", slot(f, k1, "DDNAME"));
  EXPECT_EQ("part1.model", slot(f, k1, "EXTERNAL_LOCATION"));
  // a was not: it keeps was_active 0, DLNAME and its position mark.
  EXPECT_EQ("0", slot(f, ka, "was_active"));
  EXPECT_EQ("dl2", slot(f, ka, "DLNAME"));
  EXPECT_EQ("0", slot(f, ka, "UPDPOS"));
  EXPECT_EQ("part2.model", slot(f, ka, "EXTERNAL_LOCATION"));
  EXPECT_EQ("1", slot(f, l1, "S_QEL_CHANGED_POS"));
  EXPECT_EQ("<null>", slot(f, l1, "UPDASS"));

  // The structure file is the same set without any DLNAME.
  std::string exmap = wb_.read("S-QEL-EXMAP.str"), without;
  for (size_t at = 0; at < exmap.size();) {
    size_t end = exmap.find('\n', at) + 1;
    std::string line = exmap.substr(at, end - at);
    if (line.rfind("{DLNAME}", 0) != 0) without += line;
    at = end;
  }
  EXPECT_NE(exmap, without);
  EXPECT_EQ(without, wb_.read("transfer/sQELstructure"));

  // The change marks stay in the store.
  EXPECT_EQ("1", or_null(cst_docfile_get(r1.c_str(), "S_QEL_CHANGED_GEO")));
  EXPECT_EQ("1", or_null(cst_docfile_get(r1.c_str(), "S_QEL_CHANGED_POS")));
  EXPECT_EQ("<null>", or_null(cst_docfile_get(a.c_str(), "S_QEL_CHANGED_GEO")));
  EXPECT_EQ("1", or_null(cst_docrel_get(rA.c_str(), "S_QEL_CHANGED_POS")));
  EXPECT_EQ("<null>", or_null(cst_docrel_get(rC.c_str(), "S_QEL_CHANGED_POS")));
}

// The change marks are for the records of the tree. An INFO copy holding
// an answer with a component's own slots ("was_active", "UPDPOS") is no
// record: it keeps the answer's slots and no more, as the INFO panel lists
// them.
TEST_F(FileMode, ChangeMarksLeaveInfoCopiesAsAnswered) {
  cst_conf_function_name_opt_set("EXPALL");
  sys_obj *answer = sys_obj_create();
  for (const char *slot : {"was_active", "UPDPOS", "updass"}) sys_obj_slot_set(answer, slot, "1");
  sys_obj_slot_set(answer, "WEIGHT", "3");
  cst_storage_info_set(a.c_str(), answer);
  sys_obj_rm(&answer);
  char copy[CST_ID_BUFLEN];
  ASSERT_EQ(1, cst_storage_info(a.c_str(), copy));
  EXPECT_EQ(commRequestAssemblyUpdate(0), 0);
  EXPECT_EQ("<null>", or_null(cst_docfile_get(copy, "S_QEL_CHANGED_GEO")));
  EXPECT_EQ("<null>", or_null(cst_docfile_get(copy, "S_QEL_CHANGED_POS")));
  EXPECT_EQ(4, sys_obj_slot_count(sys_objset_obj_get(cst_storage(), copy)));
}

TEST_F(FileMode, OtherFunctionsWriteTheExchangeFileOnly) {
  cst_conf_function_name_opt_set("EXPSEL");
  EXPECT_EQ(commRequestAssemblyUpdate(0), 0);
  EXPECT_EQ(std::string::npos, log().find("SENDING"));
  Content f = file("S-QEL-EXMAP.str");
  std::string k1 = named(f, "ROOT", "DOCCOMS");
  for (const auto &[key, slots] : f) EXPECT_EQ(0u, slots.count("was_active")) << key;
  EXPECT_EQ("<null>", slot(f, k1, "S_QEL_CHANGED_GEO"));
  EXPECT_EQ("1", slot(f, k1, "S_QEL_CHANGED_POS"));
  EXPECT_EQ("dl1", slot(f, k1, "DLNAME"));
  EXPECT_EQ("/models/x/part1.model", slot(f, k1, "EXTERNAL_LOCATION"));
  EXPECT_EQ(-1, access(wb_.path("transfer/sQELstructure").c_str(), F_OK));
  EXPECT_EQ("<null>", or_null(cst_docfile_get(r1.c_str(), "S_QEL_CHANGED_GEO")));
  // No connection was made: the next request is the stand-in's first.
  reply("ASSEMBLY_WP_CHANGE", 105);
  Content req = exchange([] { commRequestWorkplaneSet(); });
  EXPECT_EQ("REQUEST_ASSEMBLY_WP_CHANGE", slot(req, "COMMAND", "COMMAND"));
}

TEST_F(FileMode, AFileThatCannotBeWrittenFails) {
  cst_conf_edbexmap_opt_set(wb_.path("no/such/dir").c_str());
  EXPECT_EQ(commRequestAssemblyUpdate(0), 11);
  EXPECT_NE(std::string::npos, log().find("can't write"));
}

// The read and the rereads: one request, merged by mode.
class Selection : public Assembly {
 protected:
  void build() override {
    // A root whose component's model is the active one: only RESYNC and
    // POSITION take such a model over.
    R = doc("ER");
    cst_storage_rootdocdesc_set(R.c_str());
    r1 = loaded(R, 11, 110, 1, "W1");
    catstand_active_set(11);
    catstand_model_swap_set(11, 1);
    cst_storage_active_model_set(11);
  }
  std::string R, r1;
};

TEST_F(Selection, ModesAndTheirVerbs) {
  struct Case {
    int mode;
    const char *verb;
    const char *jmdlo;  // what the new W1 component took over
  } cases[] = {{5, "CREATE_REREAD", "11"},       {0, "ASSEMBLY_REREAD", "<null>"},
               {1, "ASSEMBLY_REREAD", "<null>"}, {2, "ASSEMBLY_REREAD", "11"},
               {3, "ASSEMBLY_REREAD", "11"},     {4, "ASSEMBLY_REREAD", "<null>"}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.mode);
    if (k.mode != 5) again();
    cst_storage_cmd_status_append("before the command");
    reply(k.verb, 100);
    char root[CST_ID_BUFLEN] = "junk";
    Content req = exchange([&] { EXPECT_EQ(commRequestAssemblySelection(root, k.mode), 0); });
    EXPECT_EQ(req["COMMAND"], command(k.verb, memory_block()));
    EXPECT_EQ(fixed_keys(req), std::set<std::string>{"COMMAND"});
    EXPECT_EQ(1u, req.size());
    EXPECT_EQ("ER2", or_null(cst_document_exdesc_get(root)));
    char k1[CST_ID_BUFLEN];
    cst_document_docfile_get(root, 0, k1);
    EXPECT_EQ(k.jmdlo, or_null(cst_docfile_get(k1, "JMDLO")));
    // The reply's status lines, after the merge that started the store anew.
    EXPECT_EQ("{line one} {line two}", or_null(cst_storage_cmd_status()));
  }
}

TEST_F(Selection, ReplyCodes) {
  struct Case {
    int code, result;
    bool merged;
  } cases[] = {{100, 0, true},  {101, 0, true},   {102, 0, true},  {103, 0, true}, {105, 0, false},
               {110, 1, false}, {120, 11, false}, {130, 0, false}, {0, 11, false}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.code);
    again();
    reply("ASSEMBLY_REREAD", k.code);
    std::string before = store();
    char root[CST_ID_BUFLEN] = "junk";
    exchange([&] { EXPECT_EQ(commRequestAssemblySelection(root, 3), k.result); });
    if (k.merged) {
      EXPECT_EQ("ER2", or_null(cst_document_exdesc_get(root)));
      EXPECT_EQ("{line one} {line two}", or_null(cst_storage_cmd_status()));
    } else {
      EXPECT_STREQ("", root);
      EXPECT_EQ(before, store());
    }
  }
}

// ADD TMP: one copy of the selected sub-assembly below each instance of
// the workplane's document.
//
//   R (ER)
//   +- (N1,1) A1 (EA)  <- the workplane
//   +- (N1,2) A2 (EA)
//
// The reply's sub-assembly holds a Document of the same description (EA):
// the targets are taken before anything is added, so it gets no copy.
class AddTmp : public Assembly {
 protected:
  void build() override {
    R = doc("ER");
    A1 = doc("EA");
    A2 = doc("EA");
    link(R, A1, "N1", "1");
    link(R, A2, "N1", "2");
    cst_storage_rootdocdesc_set(R.c_str());
    cst_storage_workplane_set(A1.c_str());
    wb_.write("sub.set",
              "@ROOT\n{EDESC_ID} ES\n{DOCCOMS} {K1}\n{SUBASSRELATIONS} {L1}\n\n"
              "@K1\n{ID} W7\n\n@L1\n{NHA_ID} N9\n{SUBASSRELATIONS} D1\n\n@D1\n{EDESC_ID} EA\n\n");
  }
  std::string R, A1, A2;
};

TEST_F(AddTmp, ACopyBelowEveryInstance) {
  reply("ASSEMBLY_TMP_SELECTION", 100, "sub.set");
  char *ids = nullptr;
  Content req = exchange([&] { EXPECT_EQ(commRequestAssemblyAddTmp(&ids), 0); });
  EXPECT_EQ(req["COMMAND"], command("ASSEMBLY_TMP_SELECTION", memory_block()));
  EXPECT_EQ(1u, req.size());
  std::vector<std::string> added = items(or_null(ids));
  sys_string_free(&ids);
  ASSERT_EQ(2u, added.size());
  int n = 0;
  for (const std::string &target : {A1, A2}) {
    const std::string &top = added[n++];
    SCOPED_TRACE(target);
    ASSERT_EQ(1, cst_document_docrel_count_get(target.c_str()));
    char rel[CST_ID_BUFLEN], child[CST_ID_BUFLEN], below[CST_ID_BUFLEN], k1[CST_ID_BUFLEN];
    cst_document_docrel_get(target.c_str(), 0, rel);
    cst_docrel_document_son_get(rel, child);
    EXPECT_EQ(top, child);
    EXPECT_EQ("ES", or_null(cst_document_exdesc_get(child)));
    EXPECT_EQ(1, cst_document_tmpflag(child));
    cst_document_docfile_get(child, 0, k1);
    EXPECT_EQ("W7", or_null(cst_docfile_get(k1, "ID")));
    cst_document_docrel_get(child, 0, rel);
    cst_docrel_document_son_get(rel, below);
    EXPECT_EQ("EA", or_null(cst_document_exdesc_get(below)));
    EXPECT_EQ(1, cst_document_tmpflag(below));
    EXPECT_EQ(0, cst_document_docrel_count_get(below));  // no copy below the copies
  }
  EXPECT_EQ(0, cst_document_tmpflag(A1.c_str()));
}

TEST_F(AddTmp, AWorkplaneWithoutDescriptionTakesTheOneCopy) {
  cst_document_set(A1.c_str(), "edesc_id", "");
  reply("ASSEMBLY_TMP_SELECTION", 103, "sub.set");
  char *ids = nullptr;
  exchange([&] { EXPECT_EQ(commRequestAssemblyAddTmp(&ids), 0); });
  EXPECT_EQ(1u, items(or_null(ids)).size());
  sys_string_free(&ids);
  EXPECT_EQ(1, cst_document_docrel_count_get(A1.c_str()));
  EXPECT_EQ(0, cst_document_docrel_count_get(A2.c_str()));
}

TEST_F(AddTmp, ReplyCodesAndNoWorkplane) {
  struct Case {
    int code, result;
  } cases[] = {{105, 0}, {130, 0}, {110, 1}, {120, 11}, {0, 11}};
  for (const Case &k : cases) {
    reply("ASSEMBLY_TMP_SELECTION", k.code);
    std::string before = store();
    char *ids = nullptr;
    exchange([&] { EXPECT_EQ(commRequestAssemblyAddTmp(&ids), k.result) << k.code; });
    EXPECT_EQ("", or_null(ids)) << k.code;
    sys_string_free(&ids);
    EXPECT_EQ(before, store()) << k.code;
  }
  cst_storage_clear();
  log();
  char *ids = nullptr;
  ASSERT_EQ(commInit(), 1);
  EXPECT_EQ(commRequestAssemblyAddTmp(&ids), 11);
  commEnd();
  sys_string_free(&ids);
  std::string logged = log();
  EXPECT_NE(std::string::npos, logged.find("keine RootDocDescriptorId uergeben!"));
  EXPECT_EQ(std::string::npos, logged.find("SENDING"));
}

TEST_F(Tree, WorkplaneFromTheWorkbench) {
  wb_.write("wp.set", "@ROOT\n{NHA_ID_LIST} {N3}\n{EDESC_ID} EC\n\n");
  wb_.write("nowp.set", "@ROOT\n{NHA_ID_LIST} {N8}\n{EDESC_ID} EC\n\n");
  struct Case {
    int code;
    const char *set;
    int result;
    bool moved;
  } cases[] = {{105, "", 99, false}, {110, "", 1, false},          {120, "", 11, false},
               {0, "", 11, false},   {100, "nowp.set", 99, false}, {102, "wp.set", 0, true}};
  for (const Case &k : cases) {
    reply("ASSEMBLY_WP_CHANGE", k.code, k.set);
    Content req = exchange([&] { EXPECT_EQ(commRequestWorkplaneSet(), k.result) << k.code; });
    EXPECT_EQ(req, (Content{{"COMMAND", command("ASSEMBLY_WP_CHANGE")}}));
    char wp[CST_ID_BUFLEN];
    cst_storage_workplane(wp);
    EXPECT_EQ(k.moved ? C : R, std::string(wp)) << k.code;
  }
  EXPECT_EQ(1, cst_document_workplane_get(C.c_str()));
}

// The relation requests: the parent, the relation and the child, each
// without the tree below.
TEST_F(Tree, RelationRequestsCarryTheRelation) {
  struct Case {
    const char *verb;
    bool memory;
    std::function<void()> run;
  } cases[] = {
      {"ASSEMBLY_RELATIONSHIP_DROP", false,
       [&] { EXPECT_EQ(commRequestRelationshipDrop(rA.c_str()), 0); }},
      {"ASSEMBLY_RELATIONSHIP_REPLACE", true,
       [&] { EXPECT_EQ(commRequestRelationshipReplace(rA.c_str()), 0); }},
      {"ASSEMBLY_RELATIONSHIP_UPDATE", false,
       [&] { EXPECT_EQ(commRequestRelationshipUpdate(rA.c_str()), 0); }},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.verb);
    reply(k.verb, 105);
    Content req = exchange(k.run);
    Slots more = {{"DOCUMENT1", "ROOT"}, {"RELATIONSHIP", "REL"}, {"DOCUMENT2", "DOC2"}};
    if (k.memory) more.merge(memory_block());
    EXPECT_EQ(req["COMMAND"], command(k.verb, more));
    EXPECT_EQ(fixed_keys(req), (std::set<std::string>{"COMMAND", "DOC2", "REL", "ROOT"}));
    // ... and the components of the two documents, nothing of C.
    EXPECT_EQ(6u, req.size());
    EXPECT_EQ("ER", slot(req, "ROOT", "EDESC_ID"));
    EXPECT_EQ("V4_4.6.0", slot(req, "ROOT", "QELVER"));
    EXPECT_EQ("W1", slot(req, named(req, "ROOT", "DOCCOMS"), "ID"));
    EXPECT_EQ("N1", slot(req, "REL", "NHA_ID"));
    EXPECT_EQ("1", slot(req, "REL", "UPDASS"));
    EXPECT_EQ("EA", slot(req, "DOC2", "EDESC_ID"));
    EXPECT_EQ("<null>", slot(req, "DOC2", "QELVER"));
    EXPECT_EQ("W2", slot(req, named(req, "DOC2", "DOCCOMS"), "ID"));
    for (const char *key : {"ROOT", "REL", "DOC2"})
      EXPECT_EQ("<null>", slot(req, key, "SUBASSRELATIONS")) << key;
  }
}

TEST_F(Tree, DropAndUpdateSucceedOn105Only) {
  struct Case {
    int code, result;
  } cases[] = {{105, 0}, {100, 11}, {103, 11}, {110, 1}, {120, 11}, {130, 11}, {0, 11}};
  for (const Case &k : cases) {
    std::string before = store();
    reply("ASSEMBLY_RELATIONSHIP_DROP", k.code);
    exchange([&] {
      commRequestRelationshipDrop(rA.c_str());
      EXPECT_EQ(commReturnRelationship(rA.c_str()), k.result) << k.code;
    });
    reply("ASSEMBLY_RELATIONSHIP_UPDATE", k.code);
    exchange([&] { EXPECT_EQ(commRequestRelationshipUpdate(rA.c_str()), k.result) << k.code; });
    EXPECT_EQ(before, store()) << k.code;
  }
}

TEST_F(Tree, ADropAboveTheRootStillSendsSoTheReplyCanCome) {
  // The root has no relation above it: the request carries what there is,
  // and the workbench's refusal is read rather than waited for forever.
  ASSERT_EQ(commInit(), 1);
  EXPECT_EQ(commRequestRelationshipDrop(""), 0);
  EXPECT_EQ(commReturnRelationship(""), 11);
  commEnd();
  EXPECT_EQ("no object ROOT\nno object REL\nno object DOC2\n", wb_.await("request-1.bad"));
}

TEST_F(Tree, ReplaceMergesAnyTree) {
  struct Case {
    int code, result;
    bool merged;
  } cases[] = {{100, 0, true},  {102, 0, true},   {103, 0, true},   {105, 0, false},
               {110, 1, false}, {120, 11, false}, {130, 12, false}, {0, 11, false}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.code);
    again();
    reply("ASSEMBLY_RELATIONSHIP_REPLACE", k.code);
    std::string before = store();
    char root[CST_ID_BUFLEN] = "junk";
    exchange([&] {
      EXPECT_EQ(commRequestRelationshipReplace(rA.c_str()), 0);
      EXPECT_EQ(commReturnDocumentData(root), k.result);
    });
    if (k.merged) {
      EXPECT_EQ("ER2", or_null(cst_document_exdesc_get(root)));
    } else {
      EXPECT_STREQ("", root);
      EXPECT_EQ(before, store());
    }
  }
}

}  // namespace
