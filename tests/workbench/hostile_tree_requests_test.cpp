// A hostile workbench's trees, answering the READ entry point of a worked
// session (tests/workbench/worked_session.h): relations whose child is an
// ancestor, keys that name no object, ids that climb out of directories,
// values a shell would run, objects named twice or naming themselves, one
// object in two roles, a ticket posing as a store object, a chain deeper
// than any stack. Each merges into one tree whose links agree in both
// directions, no model is left without a component, and the next requests
// work on it.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "standins/workbench/asmgen.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/storage.h"
#include "store/storage_search.h"
#include "tests/support/log_capture.h"
#include "tests/workbench/worked_session.h"

namespace {

using kxtest::add;
using kxtest::count_of;
using kxtest::of_type;
using kxtest::put;
using kxtest::slot_text;
using kxtest::tree_problems;

// --- Merged as they should --------------------------------------------------------------

class HostileTrees : public kxtest::HostileSession {};

TEST_F(HostileTrees, MergeAsTheyShould) {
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
         EXPECT_EQ(std::string(65535, 'd'), slot_text(of_type("DocComponent")[0], "DESCRIPTION"));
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
         EXPECT_EQ("../up", slot_text(c, "ID"));
         EXPECT_EQ(exchange_ + "/x.model", slot_text(c, "EXTERNAL_LOCATION"));
         EXPECT_EQ("../../etc", slot_text(of_type("Document")[0], "edesc_id"));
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
         EXPECT_EQ("a'b\"c;touch " + ran, slot_text(c, "DESCRIPTION"));
         EXPECT_EQ("$(touch " + ran + ")", slot_text(c, "DLNAME"));
         EXPECT_EQ(exchange_ + "/`touch ran`;$(touch ran).model",
                   slot_text(c, "EXTERNAL_LOCATION"));
         EXPECT_EQ("';touch ran;'", slot_text(c, "PROJECT"));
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

class TreeShapes : public kxtest::AssemblySession {};

// Forty levels, each placing the next twice: 2^40 placements of the last.
// The reply is refused whole before anything is merged, and at once.
TEST_F(HostileTrees, ADiamondOfFortyLevelsIsRefusedWhole) {
  sys_objset *set = sys_objset_create();
  for (int i = 0; i <= 40; ++i) {
    std::string d = i == 0 ? "ROOT" : "D" + std::to_string(i), next = "D" + std::to_string(i + 1);
    put(set, d.c_str(), "EDESC_ID", "E" + std::to_string(i));
    put(set, d.c_str(), "DOCCOMS", "{C}");
    if (i == 40) continue;
    put(set, d.c_str(), "SUBASSRELATIONS", "{A" + next + "} {B" + next + "}");
    for (const char *side : {"A", "B"}) {
      put(set, (side + next).c_str(), "NHA_ID", std::string("N") + side);
      put(set, (side + next).c_str(), "SUBASSRELATIONS", next);
    }
  }
  put(set, "C", "ID", "W0");
  reply("code 100\nset reply.set\n", set);
  sys_objset_rm(&set);
  for (int m : {4, 3}) {
    SCOPED_TRACE(m);
    std::string logged = kxtest::capture_log([&] { EXPECT_EQ(11, read(m)); });
    EXPECT_NE(std::string::npos, logged.find("reply tree too large: more than 10000000 objects"))
        << logged;
    refused_unchanged();
  }
}

// --- Trees that name objects twice or themselves ------------------------------------

// The workbench id of a component whose model is loaded.
std::string loaded_id() {
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c)) {
    const sys_obj *o = sys_objset_obj_cget(c);
    if (slot_text(o, "type") == "DocComponent" && sys_obj_slotvalue_get_int(o, "JMDLO") > 0) {
      sys_objset_cursor_rm(&c);
      return slot_text(o, "ID");
    }
  }
  return "";
}

TEST_F(TreeShapes, TreesThatNameObjectsTwiceLeaveOneTree) {
  struct Case {
    const char *name;
    std::function<void(sys_objset *, const std::string &)> build;
    int documents, relations, components;
  } cases[] = {
      {"a component named twice by one Document and once by another",
       [](sys_objset *s, const std::string &w) {
         put(s, "ROOT", "DOCCOMS", "{C0} {C0}");
         put(s, "ROOT", "SUBASSRELATIONS", "{L1}");
         put(s, "L1", "SUBASSRELATIONS", "D1");
         put(s, "D1", "DOCCOMS", "{C0}");
         put(s, "C0", "ID", w);
       },
       2, 1, 3},
      {"a relation named twice",
       [](sys_objset *s, const std::string &) {
         put(s, "ROOT", "SUBASSRELATIONS", "{L1} {L1}");
         put(s, "L1", "SUBASSRELATIONS", "D1");
         put(s, "D1", "EDESC_ID", "E1");
       },
       // Two placements of D1.
       3, 2, 0},
      {"a Document placed by two relations",
       [](sys_objset *s, const std::string &) {
         put(s, "ROOT", "SUBASSRELATIONS", "{L1} {L2}");
         put(s, "L1", "SUBASSRELATIONS", "D1");
         put(s, "L2", "SUBASSRELATIONS", "D1");
         put(s, "D1", "DOCCOMS", "{C1}");
         put(s, "C1", "ID", "W1");
       },
       3, 2, 2},
      {"a relation whose child is its parent",
       [](sys_objset *s, const std::string &) {
         put(s, "ROOT", "SUBASSRELATIONS", "{L1}");
         put(s, "L1", "SUBASSRELATIONS", "ROOT");
       },
       // The relation back to the root is not read.
       1, 0, 0},
      {"objects that name themselves",
       [](sys_objset *s, const std::string &) {
         put(s, "ROOT", "SUBASSRELATIONS", "{ROOT} {L1}");
         put(s, "ROOT", "DOCCOMS", "{ROOT}");
         put(s, "L1", "SUBASSRELATIONS", "L1");
       },
       // ROOT as a relation of itself is not read, nor is L1 below the
       // Document L1; L1 as a relation of ROOT is.
       2, 1, 1},
      {"a relation and a Document named as components",
       [](sys_objset *s, const std::string &) {
         put(s, "ROOT", "SUBASSRELATIONS", "{L1}");
         put(s, "ROOT", "DOCCOMS", "{L1} {D1}");
         put(s, "L1", "SUBASSRELATIONS", "D1");
         put(s, "D1", "DOCCOMS", "{ROOT}");
       },
       2, 1, 3},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    std::string w = loaded_id();
    ASSERT_NE("", w);
    sys_objset *set = sys_objset_create();
    k.build(set, w);
    reply("code 100\nset reply.set\n", set);
    sys_objset_rm(&set);
    for (int m : {3, 0, 4}) {
      SCOPED_TRACE(m);
      ASSERT_EQ(0, read(m));
      EXPECT_EQ(k.documents, count_of("Document"));
      EXPECT_EQ(k.relations, count_of("RelDescriptor"));
      EXPECT_EQ(k.components, count_of("DocComponent"));
      EXPECT_EQ("", tree_problems());
      update_and_reread();
    }
    TearDown();
    SetUp();
  }
}

// A loaded model is taken over by one component only, however often the
// reply names its component object.
TEST_F(TreeShapes, AComponentNamedTwiceTakesTheModelOnce) {
  std::string w = loaded_id();
  sys_objset *set = sys_objset_create();
  put(set, "ROOT", "DOCCOMS", "{C0} {C0} {C0}");
  put(set, "C0", "ID", w);
  reply("code 100\nset reply.set\n", set);
  sys_objset_rm(&set);
  ASSERT_EQ(0, read(3));
  int holders = 0;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c))
    if (sys_obj_slotvalue_get_int(sys_objset_obj_cget(c), "JMDLO") > 0) ++holders;
  EXPECT_EQ(1, holders);
}

// The models CATIA still holds that no component of the store holds and
// that the store does not name to drop later.
std::string orphans() {
  std::string out;
  const int to_drop = cst_storage_model_to_drop();
  for (int handle = 1; handle <= 60; ++handle) {
    if (!catstand_model_loaded(handle) || handle == to_drop) continue;
    if (!cst_storage_search_first_jmdlo(handle)) out += std::to_string(handle) + " ";
  }
  return out;
}

// A wire object named in two roles, as a relation of ROOT and as the child
// of another relation: the Document it is as a child is read with its
// components, and a model handed to one of them is held by that component,
// not left loaded with no component naming it.
TEST_F(TreeShapes, AnObjectInTwoRolesLeavesNoModelWithoutAComponent) {
  std::string w = loaded_id();
  ASSERT_NE("", w);
  sys_objset *set = sys_objset_create();
  put(set, "ROOT", "SUBASSRELATIONS", "{X} {L1}");
  put(set, "L1", "SUBASSRELATIONS", "X");
  put(set, "X", "DOCCOMS", "{C0}");
  put(set, "X", "EDESC_ID", "EX");
  put(set, "C0", "ID", w);
  reply("code 100\nset reply.set\n", set);
  sys_objset_rm(&set);
  ASSERT_EQ(0, read(3));
  EXPECT_EQ("", tree_problems());
  EXPECT_EQ("", orphans());
  EXPECT_EQ(1, count_of("DocComponent"));
}

// A component the project filter leaves out takes no model over: the model
// it would have taken is dropped with the others no component needs.
TEST_F(TreeShapes, AComponentOfAnotherProjectLeavesNoModelWithoutAComponent) {
  std::string w = loaded_id();
  ASSERT_NE("", w);
  cst_conf_project_opt_set("P1");
  sys_objset *set = sys_objset_create();
  put(set, "ROOT", "DOCCOMS", "{C0} {C1}");
  put(set, "C0", "ID", w);
  put(set, "C0", "PROJECT", "P2");
  put(set, "C1", "ID", "W1");
  reply("code 100\nset reply.set\n", set);
  sys_objset_rm(&set);
  ASSERT_EQ(0, read(3));
  EXPECT_EQ(1, count_of("DocComponent"));
  EXPECT_EQ("", orphans());
  cst_conf_project_opt_set("UNKNOWN");
}

// A TICKET whose slots read as a store object's (a type, links, a model
// handle): it is copied as it came, and the next requests still read, merge
// and send the tree, the ticket with it.
TEST_F(TreeShapes, ATicketThatPosesAsAStoreObject) {
  for (const char *type : {"Document", "DocComponent", "RelDescriptor"}) {
    SCOPED_TRACE(type);
    sys_objset *set = asmgen_tree(4);
    for (const auto &[slot, v] :
         std::vector<std::pair<const char *, std::string>>{{"type", type},
                                                           {"doccoms", "{1} {TICKET}"},
                                                           {"rels", "{TICKET}"},
                                                           {"lower", "TICKET"},
                                                           {"upper", "TICKET"},
                                                           {"higher", "TICKET"},
                                                           {"father", "TICKET"},
                                                           {"JMDLO", "1"},
                                                           {"JOBJ", "501"},
                                                           {"ID", "W0"},
                                                           {"edesc_id", "E1"},
                                                           {"ADDED_ID", "A1"}})
      put(set, "TICKET", slot, v);
    reply("code 100\nset reply.set\n", set);
    sys_objset_rm(&set);
    for (int m : {4, 3, 0}) {
      SCOPED_TRACE(m);
      ASSERT_EQ(0, read(m));
      update_and_reread();
    }
    TearDown();
    SetUp();
  }
}

// --- Deeper than any stack --------------------------------------------------------------

// Runs the steps on a thread with 1 MB of stack: code that recursed once per
// level of a tree would run out of it long before the bottom of the chain.
void on_small_stack(const std::function<void()> &steps) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 1 << 20);
  pthread_t thread;
  auto run = [](void *p) -> void * {
    (*static_cast<const std::function<void()> *>(p))();
    return nullptr;
  };
  int made = pthread_create(&thread, &attr, run, const_cast<std::function<void()> *>(&steps));
  pthread_attr_destroy(&attr);
  ASSERT_EQ(0, made);
  pthread_join(thread, nullptr);
}

TEST_F(TreeShapes, AChainOfFiveThousandLevels) {
  const int n = 5000;
  sys_objset *set = sys_objset_create();
  for (int i = 0; i < n; ++i) {
    std::string d = i == 0 ? "ROOT" : "D" + std::to_string(i);
    put(set, d.c_str(), "EDESC_ID", "E" + std::to_string(i));
    put(set, d.c_str(), "DOCCOMS", "{C" + std::to_string(i) + "}");
    put(set, ("C" + std::to_string(i)).c_str(), "ID", "W" + std::to_string(i));
    if (i + 1 < n) {
      std::string l = "L" + std::to_string(i + 1);
      put(set, d.c_str(), "SUBASSRELATIONS", "{" + l + "}");
      put(set, l.c_str(), "NHA_ID", "N" + std::to_string(i + 1));
      put(set, l.c_str(), "SUBASSRELATIONS", "D" + std::to_string(i + 1));
    }
  }
  reply("code 100\nset reply.set\n", set);
  sys_objset_rm(&set);
  on_small_stack([&] {
    ASSERT_EQ(0, read(4));
    EXPECT_EQ(n, count_of("Document"));
    // The workplane at the bottom: a RESYNC looks for it again all the way.
    sys_objset_cursor *c = nullptr;
    while (sys_objset_cursor_next(cst_storage(), &c)) {
      if (slot_text(sys_objset_obj_cget(c), "edesc_id") == "E" + std::to_string(n - 1)) {
        cst_storage_workplane_set(sys_objset_key_cget(c));
        sys_objset_cursor_rm(&c);
        break;
      }
    }
    ASSERT_EQ(0, read(3));
    EXPECT_EQ(n, count_of("Document"));
    char wp[CST_ID_BUFLEN] = "";
    ASSERT_TRUE(cst_storage_workplane(wp));
    EXPECT_EQ("E" + std::to_string(n - 1),
              slot_text(sys_objset_obj_get(cst_storage(), wp), "edesc_id"));
    update_and_reread();
  });
  EXPECT_EQ("", tree_problems());
}

}  // namespace
