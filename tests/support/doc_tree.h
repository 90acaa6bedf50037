// Test and benchmark support: a generated document tree in the session
// store, shaped like a large assembly.
#pragma once

#include <string>
#include <vector>

#include "store/root_state.h"
#include "store/store_record.h"

namespace kxtest {

struct DocTree {
  std::vector<std::string> docs;         // in the order made: level by level
  std::vector<std::string> depth_first;  // the Documents in depth-first order
  std::vector<std::string> components;   // one per Document, in the same order as docs
};

// Fills the (empty) session store with n Documents, the first the root and
// each one placing up to `fanout` children, made level by level. Each
// relation carries nha_id "N<k>" (k the child's position below its parent)
// and MATRIX_INDEX "<k mod 2>"; each Document has edesc_id "E<i mod 97>" and
// one component with ID "W<i mod 101>".
inline DocTree make_doc_tree(int n, int fanout = 30) {
  DocTree t;
  auto object = [](const char *type) {
    sys_obj *obj = nullptr;
    std::string id = cst_record::create(nullptr, &obj);
    cst_record::set(id.c_str(), "type", type);
    return id;
  };
  std::vector<std::vector<size_t>> children(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    std::string doc = object("Document");
    cst_record::set(doc.c_str(), "edesc_id", ("E" + std::to_string(i % 97)).c_str());
    std::string com = object("DocComponent");
    cst_record::set(com.c_str(), "father", doc.c_str());
    cst_record::set(com.c_str(), "ID", ("W" + std::to_string(i % 101)).c_str());
    cst_record::append(doc.c_str(), "doccoms", com.c_str());
    if (i > 0) {
      size_t parent = static_cast<size_t>(i - 1) / static_cast<size_t>(fanout);
      int k = (i - 1) % fanout;
      std::string rel = object("RelDescriptor");
      cst_record::set(rel.c_str(), "nha_id", ("N" + std::to_string(k)).c_str());
      cst_record::set(rel.c_str(), "MATRIX_INDEX", std::to_string(k % 2).c_str());
      cst_record::set(rel.c_str(), "upper", t.docs[parent].c_str());
      cst_record::set(rel.c_str(), "lower", doc.c_str());
      cst_record::append(t.docs[parent].c_str(), "rels", rel.c_str());
      cst_record::set(doc.c_str(), "higher", rel.c_str());
      children[parent].push_back(static_cast<size_t>(i));
    }
    t.docs.push_back(doc);
    t.components.push_back(com);
  }
  if (n > 0) {
    cst_storage_rootdocdesc_set(t.docs[0].c_str());
    std::vector<size_t> stack{0};
    while (!stack.empty()) {
      size_t i = stack.back();
      stack.pop_back();
      t.depth_first.push_back(t.docs[i]);
      for (auto it = children[i].rbegin(); it != children[i].rend(); ++it) stack.push_back(*it);
    }
  }
  return t;
}

}  // namespace kxtest
