// Test support for the relation, component, model information and model
// group tests: a clean store, configuration and handle table per test, and
// dialog fields.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/objset.h"
#include "store/config.h"
#include "store/doccomp_search.h"
#include "store/dynhandle.h"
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

}  // namespace kxcomp
