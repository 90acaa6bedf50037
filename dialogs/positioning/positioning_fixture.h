// Test support for the positioning commands: one assembly with every case a
// move meets, its models loaded in the stand-in session where the assembly
// load puts them, a check that every model still sits there, a snapshot of
// the store and the models to compare before and after, and the selection
// set up as the selection step leaves it.
//
//   R (root)  r1 (11), gR (12)                       workplane mode 0
//   +- rW (N1)      W  workplane; w1 (21), gW (22)
//   |  +- rS1 (NS)    S1  s1 (31)
//   |  |  +- rP1 (NP)   P1  p1 (41), p2 (42)         MATRIX of p1 and p2 differ
//   |  +- rT (NT)     T  temporary; t1 (51)
//   +- rB (N2)      B  b1 (61), gB (62)
//      +- rS2 (NS)    S2  s2 (71)                     S again: one nha id
//      |  +- rP2 (NP)   P2  p3 (81), p4 (82)
//      +- rQ (NQ)     Q  q1 (91)
//
// Model handles in brackets; a model's session number is its handle less
// 10 (the active model's is 0). gR, gW and gB share ID "WG" and DOCREL_ID
// "GG" (one geometry). "MultiPosList" holds rS1 and rQ (different fathers).
// The relations are rotated and shifted, three levels deep. The store
// records 11 as the active model and 99 (outside the tree) as the swap
// model; CATIA's active model is 99, as after the selection step.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/positioning/positioning_internal.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/storage.h"
#include "tests/support/capture.h"
#include "workbench/catia_test_util.h"
#include "workbench/docdesc_list.h"
#include "workbench/docdesc_matrix.h"
#include "workbench/docdesc_spart.h"

namespace kxpos {

using P12 = std::vector<double>;

inline P12 identity() {
  return {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
}
// A rotation by `degrees` about axis 0 (x), 1 (y) or 2 (z), then a shift.
inline P12 turned(int axis, double degrees, double tx = 0, double ty = 0, double tz = 0) {
  const double a = degrees * 3.141592653589793 / 180.0, c = std::cos(a), s = std::sin(a);
  P12 m = identity();
  const int u = (axis + 1) % 3, v = (axis + 2) % 3;
  // Column u goes to c*e_u + s*e_v, column v to -s*e_u + c*e_v.
  m[3 * u + u] = c;
  m[3 * u + v] = s;
  m[3 * v + u] = -s;
  m[3 * v + v] = c;
  m[9] = tx;
  m[10] = ty;
  m[11] = tz;
  return m;
}
inline P12 shifted(double tx, double ty, double tz) {
  return turned(2, 0, tx, ty, tz);
}
// Apply a, then b (gumat4).
inline P12 then(const P12 &a, const P12 &b) {
  P12 c(12);
  gumat4(a.data(), b.data(), c.data());
  return c;
}
inline P12 inverse(const P12 &a) {
  P12 c(12);
  const int zero = 0;
  int error = 0;
  gumin3(a.data(), &zero, c.data(), &error);
  return c;
}
// A point carried by the placement.
inline std::vector<double> carried(const P12 &m, double x, double y, double z) {
  return {m[0] * x + m[3] * y + m[6] * z + m[9], m[1] * x + m[4] * y + m[7] * z + m[10],
          m[2] * x + m[5] * y + m[8] * z + m[11]};
}
inline double determinant(const P12 &m) {
  return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[3] * (m[1] * m[8] - m[2] * m[7]) +
         m[6] * (m[1] * m[5] - m[2] * m[4]);
}
// "" when the two agree to 1e-9 in every number, else where they differ.
inline std::string differs(const std::vector<double> &a, const std::vector<double> &b) {
  if (a.size() != b.size())
    return "sizes " + std::to_string(a.size()) + "/" + std::to_string(b.size());
  for (size_t i = 0; i < a.size(); ++i)
    if (!(std::fabs(a[i] - b[i]) <= 1e-9))
      return "[" + std::to_string(i) + "] " + std::to_string(a[i]) + " vs " + std::to_string(b[i]);
  return "";
}

// What the undo would take back, as text.
inline std::string undo_level_text() {
  const positioning::UndoLevel &level = positioning::undo_level();
  std::string out = std::to_string(static_cast<int>(level.path)) + " " + level.picked + " moved:";
  for (const std::string &c : level.moved) out += " " + c;
  for (const auto &entry : level.entries) {
    out += " entry " + entry.relation + ":";
    for (const std::string &d : entry.documents) out += " " + d;
  }
  for (const auto &[c, updpos] : level.components) out += " " + c + "=" + std::to_string(updpos);
  return out;
}

// Every slot of every store object, and where each model sits.
struct Snapshot {
  std::map<std::string, std::string> slots;  // "key.slot" -> text
  std::map<int, P12> models;

  static Snapshot take() {
    Snapshot s;
    sys_objset_cursor *objects = nullptr;
    while (sys_objset_cursor_next(cst_storage(), &objects)) {
      const std::string key = sys_objset_key_cget(objects);
      sys_obj_cursor *slot = nullptr;
      while (sys_obj_slot_cursor_next(sys_objset_obj_cget(objects), &slot)) {
        const char *value = sys_obj_slotvalue_cget(slot);
        s.slots[key + "." + sys_obj_slotname_cget(slot)] = value ? value : "<null>";
      }
    }
    for (int handle : {11, 12, 21, 22, 31, 41, 42, 51, 61, 62, 71, 81, 82, 91, 99}) {
      P12 at(12);
      if (catstand_model_placement(handle, at.data())) s.models[handle] = at;
    }
    return s;
  }
  // The differences from an earlier snapshot, one a line; numbers count as
  // equal within `tolerance`. Empty when none.
  std::string against(const Snapshot &before, double tolerance = 1e-9) const {
    std::string out;
    std::map<std::string, std::string> all = before.slots;
    for (const auto &[k, v] : slots) all.emplace(k, v);
    for (const auto &[k, unused] : all) {
      auto a = before.slots.find(k), b = slots.find(k);
      const std::string x = a == before.slots.end() ? "<absent>" : a->second;
      const std::string y = b == slots.end() ? "<absent>" : b->second;
      if (x != y && !same_numbers(x, y, tolerance)) out += k + ": " + x + " -> " + y + "\n";
    }
    for (const auto &[h, at] : models) {
      auto it = before.models.find(h);
      if (it == before.models.end() || !differs(it->second, at).empty())
        out += "model " + std::to_string(h) + " moved\n";
    }
    return out;
  }
  static bool same_numbers(const std::string &x, const std::string &y, double tolerance) {
    std::vector<double> a, b;
    if (!numbers(x, &a) || !numbers(y, &b) || a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!(std::fabs(a[i] - b[i]) <= tolerance)) return false;
    return true;
  }
  static bool numbers(const std::string &text, std::vector<double> *out) {
    const char *p = text.c_str();
    char *end = nullptr;
    for (;;) {
      while (*p == ' ' || *p == '{' || *p == '}') ++p;
      if (!*p) return !out->empty();
      const double v = std::strtod(p, &end);
      if (end == p) return false;
      out->push_back(v);
      p = end;
    }
  }
};

class Assembly : public kxcatia::Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    dialog_state_reset();
    tree();
  }
  // The assembly as a READ leaves it, into the store as it is (the ids
  // anew each time).
  void tree() {
    R = doc("ER");
    W = doc("EW");
    S1 = doc("ES");
    P1 = doc("EP");
    T = doc("ET");
    B = doc("EB");
    S2 = doc("ES");
    P2 = doc("EP");
    Q = doc("EQ");
    cst_storage_rootdocdesc_set(R.c_str());
    rW = placed(R, W, "N1", turned(2, 90, 100, 0, 0));
    rS1 = placed(W, S1, "NS", turned(0, 90, 0, 10, 0));
    rP1 = placed(S1, P1, "NP", turned(1, 30, 1, 2, 3));
    rT = placed(W, T, "NT", shifted(5, 5, 5));
    rB = placed(R, B, "N2", turned(1, -45, 0, 200, 0));
    rS2 = placed(B, S2, "NS", turned(0, 90, 0, 10, 0));
    rP2 = placed(S2, P2, "NP", turned(1, 30, 1, 2, 3));
    rQ = placed(B, Q, "NQ", turned(2, 180, 0, 0, 7));
    cst_document_tmpflag_set(T.c_str(), 1);
    docdesc_abs_matrix_set_all(R.c_str(), identity().data());

    r1 = model(R, 11, shifted(0, 0, 1));
    gR = model(R, 12, shifted(3, 0, 0), "WG", "GG");
    w1 = model(W, 21, identity());
    gW = model(W, 22, shifted(3, 0, 0), "WG", "GG");
    s1 = model(S1, 31, shifted(0, 1, 0));
    p1 = model(P1, 41, shifted(1, 0, 0));
    p2 = model(P1, 42, turned(2, 90, 0, 3, 0));
    t1 = model(T, 51, identity());
    b1 = model(B, 61, identity());
    gB = model(B, 62, shifted(3, 0, 0), "WG", "GG");
    s2 = model(S2, 71, shifted(0, 1, 0));
    p3 = model(P2, 81, shifted(1, 0, 0));
    p4 = model(P2, 82, turned(2, 90, 0, 3, 0));
    q1 = model(Q, 91, turned(0, 45, 0, 0, 2));

    cst_storage_workplane_set(W.c_str());
    cst_document_workplane_set(W.c_str());
    set_mode(0);
    sys_obj_slot_set(cst_root_obj(), "MultiPosList", ("{" + rS1 + "} {" + rQ + "}").c_str());
    if (!catstand_model_loaded(99)) catstand_model_add(99, 990, 89);
    cst_storage_swap_model_set(99);
    cst_storage_active_model_set(11);
    catstand_active_set(99);
  }
  void TearDown() override {
    if (edbglo.sameRelList >= 0) dyn_ele_free_f(&edbglo.sameRelList);
    if (edbglo.sameGeoList >= 0) dyn_ele_free_f(&edbglo.sameGeoList);
    Session::TearDown();
  }

  // A fresh assembly for the next case of a table.
  void fresh() {
    TearDown();
    SetUp();
  }
  // Picks the element and runs the routine.
  static void at(int element, int (*routine)()) {
    catstand_picked_set(element);
    kxtest::capture_stdout([&] { routine(); });
  }
  // The differences an undo leaves by design: the saved matrices, the move
  // recorded as the last one, and a mark written 0 where there was none
  // (the same to the workbench).
  static std::string kept(const std::string &diff) {
    std::string out, line;
    for (char ch : diff) {
      if (ch != '\n') {
        line += ch;
        continue;
      }
      const bool saved = line.find("old_matrix") != std::string::npos ||
                         line.find("old_abs_matrix") != std::string::npos ||
                         line.find("OLD_MATRIX") != std::string::npos ||
                         line.find("last_trafo") != std::string::npos ||
                         line.find(": <absent> -> 0") != std::string::npos;
      if (!saved) out += line + "\n";
      line.clear();
    }
    return out;
  }
  static void set_mode(int mode) { cst_conf_wp_modus_opt_set_f(&mode); }
  static int mode() {
    int m = -1;
    cst_conf_wp_modus_opt_f(&m);
    return m;
  }
  static std::string workplane() {
    char id[CST_ID_BUFLEN];
    return cst_storage_workplane(id) ? id : "";
  }

  // The selection step's result for a picked component: its document and
  // it, and by the workplane mode the same-relation list (modes 0, 1) or the
  // same-geometry list (mode 2).
  void select(const std::string &document, const std::string &component) {
    const int len = 30;
    std::memcpy(edbglo.curDocId, field30(document).data(), 30);
    std::memcpy(edbglo.curComId, field30(component).data(), 30);
    if (mode() == 2) {
      if (edbglo.sameGeoList >= 0) dyn_ele_free_f(&edbglo.sameGeoList);
      edbglo.sameGeoList = -1;
      edbglo.sameGeoCount =
          cst_docfile_all_by_geo_id_get_f(&len, edbglo.curComId, &edbglo.sameGeoList);
    } else {
      if (edbglo.sameRelList >= 0) dyn_ele_free_f(&edbglo.sameRelList);
      edbglo.sameRelList = -1;
      edbglo.sameRelCount =
          docdesc_all_docid_by_nha_get_f(&len, edbglo.curDocId, &edbglo.sameRelList);
    }
  }
  // Multiselection: the part list below the root with the parts of these
  // documents marked.
  void mark_parts(const std::vector<std::string> &documents) {
    const int len = 30;
    edbovm.lstCount = docdesc_spart_list_f(&len, field30(R).data(), &edbovm.lstHandle);
    for (const std::string &d : documents)
      docdesc_spart_reg_sel_part_f(&len, field30(d).data(), &edbovm.lstHandle,
                                   &edbovm.lstFlagsHandle);
  }

  // Where every loaded model of the tree should sit, and where it does:
  // one line per model that is not at abs(relation above its document) x
  // MATRIX. Empty when all are.
  static std::string misplaced() {
    std::string out;
    sys_objset_cursor *objects = nullptr;
    while (sys_objset_cursor_next(cst_storage(), &objects)) {
      const std::string key = sys_objset_key_cget(objects);
      const char *type = sys_obj_slotvalue_get(sys_objset_obj_cget(objects), "type");
      if (!type || std::string(type) != "DocComponent") continue;
      const int handle = sys_obj_slotvalue_get_int(sys_objset_obj_cget(objects), "JMDLO");
      P12 at(12), matrix(12);
      if (!catstand_model_placement(handle, at.data())) continue;
      cst_docfile_D12matrix_get(key.c_str(), matrix.data());
      const char *document = cst_docfile_document_get(key.c_str());
      if (!document) continue;
      if (const std::string d = differs(at, then(matrix, absolute(document))); !d.empty())
        out += "model " + std::to_string(handle) + ": " + d + "\n";
    }
    return out;
  }
  // The absolute placement of a document: its relation's, the identity for
  // the root.
  static P12 absolute(const std::string &document) {
    P12 m = identity();
    const char *rel = cst_document_get(document.c_str(), "higher");
    if (rel && *rel) cst_docrel_D12abs_matrix_get(rel, m.data());
    return m;
  }
  static P12 relative(const std::string &rel) {
    P12 m(12);
    cst_docrel_D12matrix_get(rel.c_str(), m.data());
    return m;
  }
  static P12 matrix(const std::string &component) {
    P12 m(12);
    cst_docfile_D12matrix_get(component.c_str(), m.data());
    return m;
  }
  static P12 model_at(int handle) {
    P12 m(12);
    catstand_model_placement(handle, m.data());
    return m;
  }
  static int updass(const std::string &rel) {
    return cst_docrel_updass_f(&kLen, field30(rel).data());
  }
  static int updpos(const std::string &component) {
    int v = 0;
    cst_docfile_pos_changed_f(&kLen, field30(component).data(), &v);
    return v;
  }
  static bool store_written() {
    std::string image;
    return catstand_area("EDMSTORA", &image) != 0;
  }
  static std::string last_trafo() {
    const char *t = cst_storage_last_trafo();
    return t ? t : "";
  }
  // The handle of the model the last G7MMOV call moved.
  static int last_moved() {
    int handle = 0;
    for (const catstand_call &c : catstand_calls())
      if (c.routine == "G7MMOV") handle = std::atoi(c.args.c_str());
    return handle;
  }

  static constexpr int kLen = 30;

 public:  // named by member in tables of cases
  std::string R, W, S1, P1, T, B, S2, P2, Q;
  std::string rW, rS1, rP1, rT, rB, rS2, rP2, rQ;
  std::string r1, gR, w1, gW, s1, p1, p2, t1, b1, gB, s2, p3, p4, q1;

 protected:
  static std::string placed(const std::string &parent, const std::string &child,
                            const std::string &nha, const P12 &m) {
    std::string rel = link(parent, child, nha);
    cst_docrel_D12matrix_set(rel.c_str(), m.data());
    return rel;
  }
  // A component loaded in CATIA at abs(its document) x MATRIX.
  static std::string model(const std::string &document, int handle, const P12 &m,
                           const std::string &id = "", const std::string &georel = "") {
    std::string c = loaded(document, handle, handle * 10, handle - 10, id);
    if (!georel.empty()) cst_docfile_georel_id_set(c.c_str(), georel.c_str());
    cst_docfile_D12matrix_set(c.c_str(), m.data());
    const P12 at = then(m, absolute(document));
    catstand_model_placement_set(handle, at.data());
    return c;
  }
};

}  // namespace kxpos
