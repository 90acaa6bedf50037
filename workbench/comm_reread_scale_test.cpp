// The reply merge of large assemblies: a READ and then a RESYNC of generated
// replies of n and 4n Documents, with the work counted (objects visited,
// index lookups, CATIA calls) growing linearly. The test run takes 2,500 and
// 10,000 Documents (the sanitized debug build merges a few hundred Documents
// a second under a loaded test run); KX_MERGE_SCALE_FULL=1 in the environment
// takes 25,000 and 100,000.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/jobj.h"
#include "store/storage.h"
#include "workbench/catia_test_util.h"
#include "workbench/comm_reread.h"
#include "workbench/docdesc_state.h"

namespace {

using kxcatia::Session;

const int kFanout = 30;

// A reply of n document objects, each placing up to 30 children; a leaf has
// three components, every other Document one. Relation k of a parent
// carries NHA_ID "N<k>" and MATRIX_INDEX "<k mod 2>"; components share 101
// workbench ids and 3 geometry relations. With more placements each child
// is placed that many times (relation p of child k: NHA_ID "N<k>",
// MATRIX_INDEX "<p>"), all naming the one document object.
sys_objset *make_reply(int n, int placements = 1) {
  sys_objset *set = sys_objset_create();
  auto key = [](int i) { return i == 0 ? std::string("ROOT") : "D" + std::to_string(i); };
  for (int i = 0; i < n; ++i) {
    sys_obj *d = nullptr;
    sys_objset_obj_create(set, key(i).c_str(), &d);
    sys_obj_slot_set(d, "EDESC_ID", ("E" + std::to_string(i)).c_str());
    int first = i * kFanout + 1;
    bool leaf = first >= n;
    std::string rels, coms;
    for (int c = first; c < n && c < first + kFanout; ++c) {
      for (int p = 0; p < placements; ++p) {
        std::string l = "L" + std::to_string(c) + (p == 0 ? "" : "_" + std::to_string(p));
        rels += (rels.empty() ? "{" : " {") + l + "}";
        sys_obj *r = nullptr;
        sys_objset_obj_create(set, l.c_str(), &r);
        int k = (c - 1) % kFanout;
        sys_obj_slot_set(r, "NHA_ID", ("N" + std::to_string(k)).c_str());
        sys_obj_slot_set(r, "MATRIX_INDEX", std::to_string(placements == 1 ? k % 2 : p).c_str());
        sys_obj_slot_set(r, "SUBASSRELATIONS", key(c).c_str());
      }
    }
    for (int j = 0; j < (leaf ? 3 : 1); ++j) {
      std::string k = "C" + std::to_string(i) + "_" + std::to_string(j);
      coms += (coms.empty() ? "{" : " {") + k + "}";
      sys_obj *o = nullptr;
      sys_objset_obj_create(set, k.c_str(), &o);
      sys_obj_slot_set(o, "ID", ("W" + std::to_string((i * 3 + j) % 101)).c_str());
      sys_obj_slot_set(o, "DOCREL_ID", ("G" + std::to_string(j)).c_str());
      sys_obj_slot_set(o, "DESCRIPTION", k.c_str());
    }
    sys_obj_slot_set(d, "DOCCOMS", coms.c_str());
    if (!rels.empty()) sys_obj_slot_set(d, "SUBASSRELATIONS", rels.c_str());
  }
  return set;
}

// The Documents a READ of make_reply(n, placements) holds.
long placements_of(int n, int placements) {
  std::vector<long> below(static_cast<size_t>(n), 1);
  for (int i = n - 1; i > 0; --i)
    below[static_cast<size_t>((i - 1) / kFanout)] += placements * below[static_cast<size_t>(i)];
  return below[0];
}

struct Work {
  docdesc_work read, resync;
  long catia;
};

class MergeScale : public Session {
 protected:
  Work run(int n, int placements = 1) {
    TearDown();
    SetUp();
    Work w{};
    const long documents = placements_of(n, placements);
    sys_objset *reply = make_reply(n, placements);
    char root[CST_ID_BUFLEN];
    docdesc_state_reset();
    commRereadAssembly(reply, root, 4);
    docdesc_state_work_get(&w.read);
    sys_objset_rm(&reply);
    EXPECT_EQ(documents, cst_storage_count_descid());

    // Every third component's model is loaded, every seventh has a changed
    // position, every relation of Documents placed fifth a changed matrix.
    int handle = 0;
    sys_objset_cursor *c = nullptr;
    std::vector<std::string> comps, rels;
    while (sys_objset_cursor_next(cst_storage(), &c)) {
      const char *type = sys_obj_slotvalue_get(sys_objset_obj_cget(c), "type");
      std::string t = type ? type : "";
      if (t == "DocComponent") comps.push_back(sys_objset_key_cget(c));
      if (t == "RelDescriptor") rels.push_back(sys_objset_key_cget(c));
    }
    for (size_t i = 0; i < comps.size(); ++i) {
      if (i % 3 == 0) {
        ++handle;
        load(comps[i], handle, 100000 + handle, handle);
      }
      if (i % 7 == 0) {
        cst_docfile_matrix_set(comps[i].c_str(), "MC");
        cst_docfile_pos_changed_set(comps[i].c_str(), 1);
      }
    }
    for (size_t i = 0; i < rels.size(); i += 5) {
      cst_docrel_matrix_set(rels[i].c_str(), "MR");
      cst_docrel_updass_set(1, rels[i].c_str());
    }
    reply = make_reply(n, placements);
    catstand_log_clear();
    docdesc_state_reset();
    commRereadAssembly(reply, root, 3);
    docdesc_state_work_get(&w.resync);
    w.catia = catstand_call_count(nullptr);
    sys_objset_rm(&reply);
    EXPECT_EQ(documents, cst_storage_count_descid());
    // Every loaded model was taken over: nothing dropped.
    EXPECT_EQ(0, catstand_call_count("GIODRP"));
    return w;
  }
};

TEST_F(MergeScale, ReadAndResyncGrowLinearly) {
  const bool full = std::getenv("KX_MERGE_SCALE_FULL") != nullptr;
  const int n = full ? 25000 : 2500;
  Work small = run(n);
  Work large = run(4 * n);
  // A quadratic step would multiply the large tree's work by 16, not 4.
  auto ratio = [](unsigned long long a, unsigned long long b) {
    return static_cast<double>(a) / static_cast<double>(b);
  };
  const auto un = static_cast<unsigned long long>(n);
  EXPECT_GT(small.read.objects, un);
  EXPECT_LE(ratio(large.read.objects, small.read.objects), 4.5);
  EXPECT_GE(ratio(large.read.objects, small.read.objects), 3.5);
  EXPECT_GT(small.resync.lookups, un);
  EXPECT_LE(ratio(large.resync.lookups, small.resync.lookups), 4.5);
  EXPECT_LE(ratio(large.resync.objects, small.resync.objects), 4.5);
  EXPECT_LE(ratio(large.resync.elements, small.resync.elements), 4.5);
  EXPECT_GT(small.catia, n);
  EXPECT_LE(ratio(static_cast<unsigned long long>(large.catia),
                  static_cast<unsigned long long>(small.catia)),
            4.5);
  if (full)
    std::printf(
        "merge work at %d / %d Documents: read objects %llu / %llu; resync objects %llu / "
        "%llu, lookups %llu / %llu, list elements %llu / %llu, CATIA calls %ld / %ld\n",
        n, 4 * n, small.read.objects, large.read.objects, small.resync.objects,
        large.resync.objects, small.resync.lookups, large.resync.lookups, small.resync.elements,
        large.resync.elements, small.catia, large.catia);
}

// Every sub-assembly placed twice, so the reply names each document object
// from two relations: a READ holds a Document per placement, and the work
// per placement is what the work per Document of a tree without shared
// sub-assemblies is.
TEST_F(MergeScale, SharedSubAssembliesCostInProportionToTheirPlacements) {
  const long documents = std::getenv("KX_MERGE_SCALE_FULL") != nullptr ? 25000 : 2500;
  int n = 1;
  while (placements_of(n, 2) < documents) ++n;
  const long placed = placements_of(n, 2);
  ASSERT_LT(n, placed / 3);  // most Documents are second placements
  Work plain = run(static_cast<int>(placed));
  Work twice = run(n, 2);
  auto per_placement = [](unsigned long long a, unsigned long long b) {
    return static_cast<double>(a) / static_cast<double>(b);
  };
  for (auto [name, a, b] :
       {std::tuple{"read objects", twice.read.objects, plain.read.objects},
        std::tuple{"resync objects", twice.resync.objects, plain.resync.objects},
        std::tuple{"resync lookups", twice.resync.lookups, plain.resync.lookups},
        std::tuple{"resync list elements", twice.resync.elements, plain.resync.elements},
        std::tuple{"CATIA calls", static_cast<unsigned long long>(twice.catia),
                   static_cast<unsigned long long>(plain.catia)}}) {
    EXPECT_LE(per_placement(a, b), 1.5) << name << ": " << a << " against " << b;
    EXPECT_GE(per_placement(a, b), 0.67) << name << ": " << a << " against " << b;
  }
}

}  // namespace
