// Test support for the store's record tests: a clean store, configuration
// and handle table per test, the small trees the tests build, and dialog
// fields.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/htab.h"
#include "base/objset.h"
#include "base/objset_walk_index.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docfile_index.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/storage.h"

namespace kxcomp {

class Store : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    cst_storage_rm();
    cst_docfile_index_drop();
    cst_conf_table_init();
    dyn_vlist_all_rm();
  }
  static int objects() { return sys_objset_obj_count(cst_storage()); }

  // A new Document.
  static std::string doc() {
    char id[CST_ID_BUFLEN];
    cst_document_create(id);
    return id;
  }
  // Links child below parent, both ways; returns the relation.
  static std::string link_below(const std::string &parent, const std::string &child) {
    char rel[CST_ID_BUFLEN];
    cst_docrel_create(rel);
    cst_document_docrel_add(parent.c_str(), rel);
    cst_docrel_set(rel, "lower", child.c_str());
    cst_document_set(child.c_str(), "higher", rel);
    return rel;
  }
  // A new Document below parent.
  static std::string child(const std::string &parent) {
    std::string c = doc();
    link_below(parent, c);
    return c;
  }
  // A new component of the Document, listed in its "doccoms".
  static std::string component(const std::string &document) {
    char id[CST_ID_BUFLEN];
    cst_docfile_create(document.c_str(), id);
    cst_document_docfile_add(document.c_str(), id);
    return id;
  }
};

// A blank-padded dialog field of a given length.
struct Field {
  explicit Field(int n, const std::string &text = "") : len(n), buf(static_cast<size_t>(n), ' ') {
    buf.replace(0, std::min(text.size(), buf.size()), text.substr(0, buf.size()));
  }
  const char *in() const { return buf.data(); }
  char *out() { return buf.data(); }
  std::string text() const { return buf; }
  int len;
  std::string buf;
};

inline std::string or_null(const char *text) {
  return text ? text : "<null>";
}

// What searches cost since it was made, counted instead of timed: walks of
// any table (the store's above all) and the search indexes' own steps.
struct SearchWork {
  sys_htab_walk_stats walk0 = sys_htab_walk_stats_get();
  sys_objset_walk_index_stats index0 = sys_objset_walk_index_stats_get();

  long long walks() const { return sys_htab_walk_stats_get().walks_started - walk0.walks_started; }
  long long visited() const {
    return sys_htab_walk_stats_get().entries_visited - walk0.entries_visited;
  }
  long long index_steps() const {
    const sys_objset_walk_index_stats &now = sys_objset_walk_index_stats_get();
    return (now.ids_checked - index0.ids_checked) + (now.chain_steps - index0.chain_steps) +
           (now.ids_refiled - index0.ids_refiled);
  }
};

}  // namespace kxcomp
