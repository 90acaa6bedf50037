// Test support for the tree walks: a clean store, configuration, handle
// table and walk state per test with the log captured, trees built slot by
// slot, dialog fields, and lists written out as the walks write them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/storage.h"
#include "tests/support/log_capture.h"
#include "workbench/docdesc_state.h"

namespace kxtree {

class Tree : public ::testing::Test {
 protected:
  void SetUp() override {
    reset();
    log_.emplace();
  }
  void TearDown() override {
    log_.reset();
    reset();
  }
  static void reset() {
    cst_storage_rm();
    cst_conf_table_init();
    dyn_vlist_all_rm();
    docdesc_state_reset();
  }
  std::string log() { return log_->take(); }

  // A Document under a generated key, or under the given one (an object
  // made there and given the type).
  static std::string doc(const std::string &edesc = "", const std::string &key = "") {
    std::string id = key;
    if (key.empty()) {
      char buf[CST_ID_BUFLEN];
      cst_document_create(buf);
      id = buf;
    } else {
      sys_obj *obj = nullptr;
      sys_objset_obj_create(cst_storage(), key.c_str(), &obj);
      cst_document_set(id.c_str(), "type", "Document");
    }
    if (!edesc.empty()) cst_document_set(id.c_str(), "edesc_id", edesc.c_str());
    return id;
  }
  // A relation from parent to child, linked both ways.
  static std::string link(const std::string &parent, const std::string &child,
                          const std::string &nha = "", const std::string &index = "") {
    char rel[CST_ID_BUFLEN];
    cst_docrel_create(rel);
    cst_docrel_nha_id_set(rel, nha.c_str());
    if (!index.empty()) cst_docrel_matrix_index_set(rel, index.c_str());
    cst_document_docrel_add(parent.c_str(), rel);
    cst_docrel_set(rel, "lower", child.c_str());
    cst_document_set(child.c_str(), "higher", rel);
    return rel;
  }
  // A component of the Document, listed in its doccoms.
  static std::string component(const std::string &document, const std::string &wbid = "") {
    char id[CST_ID_BUFLEN];
    cst_docfile_create(document.c_str(), id);
    if (!wbid.empty()) cst_docfile_id_set(id, wbid.c_str());
    cst_document_docfile_add(document.c_str(), id);
    return id;
  }

  std::optional<kxtest::LogCapture> log_;
};

// The fixture tree, depth 3, with its relation ids (nha_id, MATRIX_INDEX):
//
//   R  components r1 r2
//   +- (N1)      A  component a
//   |  +- (N3,1)   C  component c (ID W1)
//   |  +- (N3,2)   D  component d (ID W1)
//   +- (N2)      B  component b
//      +- (N5)     E  component e
//         +- (N3,1)  F  component f (ID W1)
//
// C and F stand at the same placement (one sub-assembly placed twice); C and
// D share a relation id told apart by the matrix index. C, D, F share a
// description.
class FixtureTree : public Tree {
 protected:
  void SetUp() override {
    Tree::SetUp();
    R = doc("ER");
    A = doc("EA");
    B = doc("EB");
    C = doc("EP");
    D = doc("EP");
    E = doc("EE");
    F = doc("EP");
    rA = link(R, A, "N1");
    rC = link(A, C, "N3", "1");
    rD = link(A, D, "N3", "2");
    rB = link(R, B, "N2");
    rE = link(B, E, "N5");
    rF = link(E, F, "N3", "1");
    r1 = component(R);
    r2 = component(R);
    a = component(A);
    c = component(C, "W1");
    d = component(D, "W1");
    b = component(B);
    e = component(E);
    f = component(F, "W1");
    cst_storage_rootdocdesc_set(R.c_str());
  }
  std::string R, A, B, C, D, E, F;
  std::string rA, rB, rC, rD, rE, rF;
  std::string r1, r2, a, b, c, d, e, f;
};

// A list as the walks write it: "{a} {b} {c}".
inline std::string list(std::initializer_list<std::string> ids) {
  std::string out;
  for (const std::string &id : ids) out += (out.empty() ? "{" : " {") + id + "}";
  return out;
}
inline std::string list(const std::vector<std::string> &ids) {
  std::string out;
  for (const std::string &id : ids) out += (out.empty() ? "{" : " {") + id + "}";
  return out;
}

inline std::string or_null(const char *text) {
  return text ? text : "<null>";
}

// A blank-padded dialog field with guard bytes after it, so a write past its
// length shows.
struct Field {
  explicit Field(int n, const std::string &text = "")
      : len(n), buf(static_cast<size_t>(n) + kGuard, '#') {
    std::fill_n(buf.begin(), n, ' ');
    buf.replace(0, std::min(text.size(), static_cast<size_t>(n)), text.substr(0, n));
  }
  const char *in() const { return buf.data(); }
  char *out() { return buf.data(); }
  std::string text() const { return buf.substr(0, static_cast<size_t>(len)); }
  // The field's text without trailing blanks.
  std::string trimmed() const {
    std::string t = text();
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
  }
  bool guard_intact() const {
    return buf.substr(static_cast<size_t>(len)) == std::string(kGuard, '#');
  }
  static constexpr size_t kGuard = 8;
  int len;
  std::string buf;
};

// The text registered under a handle; "<none>" when it is not in the table.
inline std::string held(int handle) {
  const char *text = nullptr;
  if (dyn_databl_stamp(handle) == 0) return "<none>";
  dyn_databl_get(handle, &text);
  return text ? text : "<null>";
}

}  // namespace kxtree
