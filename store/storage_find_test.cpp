/*
 * Tests the store-wide searches against a plain walk over the store in cursor order. The title and
 * handle searches must give the walk's first match; the count must include Documents only.
 */
#include "store/storage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/obj.h"
#include "base/objset.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docfile_test_util.h"
#include "store/docrel.h"
#include "store/document.h"

using kxcomp::Field;

namespace {

class StorageSearch : public kxcomp::Store {
 protected:
  // The first key in walk order whose slot holds the text.
  static std::string walk(const char *slot, const char *text) {
    sys_objset_cursor *c = nullptr;
    std::string found;
    while (found.empty() && sys_objset_cursor_next(cst_storage(), &c)) {
      const char *v = sys_obj_slotvalue_get(sys_objset_obj_cget(c), slot);
      if (v && std::strcmp(v, text) == 0) found = sys_objset_key_cget(c);
    }
    sys_objset_cursor_rm(&c);
    return found;
  }
};

}  // namespace

TEST_F(StorageSearch, ByDescriptionFindsTheFirstInWalkOrder) {
  // Of 40 Documents, those at i = 0, 3, 6, ... are "assembly" and the rest "part", so both titles
  // have many matches to choose the first from.
  for (int i = 0; i < 40; ++i) cst_document_desc_set(doc().c_str(), i % 3 ? "part" : "assembly");
  char buf[CST_ID_BUFLEN];
  EXPECT_EQ(cst_storage_docfile_search_by_description("part", buf), 1);
  EXPECT_EQ(std::string(buf), walk("DESCRIPTION", "part"));
  EXPECT_EQ(cst_storage_docfile_search_by_description("assembly", buf), 1);
  EXPECT_EQ(std::string(buf), walk("DESCRIPTION", "assembly"));
  EXPECT_EQ(cst_storage_docfile_search_by_description("none", buf), 0);
  EXPECT_STREQ(buf, "");
  // "ROOT" lacks DESCRIPTION, yet an empty title must still find nothing.
  cst_root_obj();
  EXPECT_EQ(cst_storage_docfile_search_by_description("", buf), 0) << "no title is no match";
}

TEST_F(StorageSearch, ByModelHandle) {
  std::string d = doc();
  cst_root_obj();
  std::string a = doc(), b = doc();
  // Two objects with the same handle: the one first in walk order wins.
  cst_document_set(a.c_str(), "JMDLO", "7");
  cst_document_set(b.c_str(), "JMDLO", "7");
  char buf[CST_ID_BUFLEN];
  EXPECT_EQ(cst_storage_descid_search_by_jmdlo(7, buf), 1);
  EXPECT_EQ(std::string(buf), walk("JMDLO", "7"));
  // Handle 0 finds nothing, although "ROOT" and d lack JMDLO.
  EXPECT_EQ(cst_storage_descid_search_by_jmdlo(0, buf), 0) << "not \"ROOT\" or another object";
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(cst_storage_descid_search_by_jmdlo(-1, buf), 0);

  int handle = 7;
  Field out(10, "untouched");
  // Twin found: result 0 and the id blank-padded into the field.
  EXPECT_EQ(cst_storage_descid_by_jmdlo_f(&handle, &out.len, out.out()), 0);
  EXPECT_EQ(out.text(), Field(10, walk("JMDLO", "7")).text());
  handle = 8;
  Field keep(10, "untouched");
  EXPECT_EQ(cst_storage_descid_by_jmdlo_f(&handle, &keep.len, keep.out()), 1);
  // Not found: result 1 and the field as it was, padded to 10.
  EXPECT_EQ(keep.text(), "untouched ");
}

TEST_F(StorageSearch, CountsDocumentsOnly) {
  EXPECT_EQ(cst_storage_count_descid(), 0);
  std::string d = doc();
  doc();
  char id[CST_ID_BUFLEN];
  cst_docrel_create(id);
  // A relation, a component and "ROOT" are not counted, so two Documents give 2.
  cst_docfile_create(d.c_str(), id);
  cst_root_obj();
  int count = -1;
  cst_storage_count_descid_f(&count);
  EXPECT_EQ(count, 2);
}
