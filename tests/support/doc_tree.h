// Test and benchmark support: a generated document tree in the session
// store, shaped like a large assembly.
#pragma once

#include <string>
#include <vector>

#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/storage.h"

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
  std::vector<std::vector<size_t>> children(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    char id[CST_ID_BUFLEN];
    cst_document_create(id);
    std::string doc = id;
    cst_document_set(id, "edesc_id", ("E" + std::to_string(i % 97)).c_str());
    char com[CST_ID_BUFLEN];
    cst_docfile_create(id, com);
    cst_docfile_id_set(com, ("W" + std::to_string(i % 101)).c_str());
    cst_document_docfile_add(id, com);
    if (i > 0) {
      size_t parent = static_cast<size_t>(i - 1) / static_cast<size_t>(fanout);
      int k = (i - 1) % fanout;
      char rel[CST_ID_BUFLEN];
      cst_docrel_create(rel);
      cst_docrel_nha_id_set(rel, ("N" + std::to_string(k)).c_str());
      cst_docrel_matrix_index_set(rel, std::to_string(k % 2).c_str());
      cst_document_docrel_add(t.docs[parent].c_str(), rel);
      cst_docrel_set(rel, "lower", doc.c_str());
      cst_document_set(doc.c_str(), "higher", rel);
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
