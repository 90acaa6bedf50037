#include "store/storage_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "base/strlist.h"
#include "base/strutil.h"
#include "store/dialog_field.h"
#include "store/docfile_test_util.h"
#include "store/document.h"
#include "store/storage.h"

namespace {

class InfoCopy : public kxcomp::Store {
 protected:
  static std::string list(const std::string &id, int width, int *elements = nullptr) {
    char *text = nullptr;
    int n = cst_storage_info_list(id.c_str(), &text, width);
    if (elements) *elements = n;
    std::string out = text ? text : "<null>";
    sys_string_free(&text);
    return out;
  }
};

}  // namespace

TEST_F(InfoCopy, SetReplacesTheFormerCopy) {
  std::string d = doc();
  sys_obj *attrs = sys_obj_create();
  sys_obj_slot_set(attrs, "WEIGHT", "12");
  cst_storage_info_set(d.c_str(), attrs);
  char first[CST_ID_BUFLEN], second[CST_ID_BUFLEN];
  ASSERT_EQ(cst_storage_info(d.c_str(), first), 1);
  int count = objects();
  sys_obj_slot_set(attrs, "COMMENT", "c");
  cst_storage_info_set(d.c_str(), attrs);
  ASSERT_EQ(cst_storage_info(d.c_str(), second), 1);
  EXPECT_STRNE(first, second);
  EXPECT_EQ(objects(), count) << "exactly one copy stays";
  EXPECT_EQ(sys_objset_obj_exists(cst_storage(), first), 0);
  EXPECT_STREQ(sys_obj_slotvalue_get(sys_objset_obj_get(cst_storage(), second), "COMMENT"), "c");

  // Copying the present copy onto itself, and a damaged INFO naming the
  // object itself or a Document: nothing but the copy is ever deleted.
  cst_storage_info_set(d.c_str(), sys_objset_obj_get(cst_storage(), second));
  char third[CST_ID_BUFLEN];
  ASSERT_EQ(cst_storage_info(d.c_str(), third), 1);
  EXPECT_STREQ(sys_obj_slotvalue_get(sys_objset_obj_get(cst_storage(), third), "WEIGHT"), "12");
  std::string other = doc();
  cst_document_set(d.c_str(), "INFO", other.c_str());
  cst_storage_info_set(d.c_str(), attrs);
  EXPECT_EQ(cst_document_exists(other.c_str()), 1);
  cst_document_set(d.c_str(), "INFO", d.c_str());
  cst_storage_info_set(d.c_str(), attrs);
  EXPECT_EQ(cst_document_exists(d.c_str()), 1);
  sys_obj_rm(&attrs);

  char none[CST_ID_BUFLEN] = "x";
  EXPECT_EQ(cst_storage_info(other.c_str(), none), 0);
  EXPECT_STREQ(none, "");
  int before = objects();
  cst_storage_info_set("999", nullptr);
  EXPECT_EQ(objects(), before);
}

TEST_F(InfoCopy, ListCutsValuesToTheWidth) {
  sys_obj *obj = nullptr;
  sys_objset_obj_create(cst_storage(), "I", &obj);
  std::string long_value(45, 'a');
  long_value[20] = 'b';
  long_value[40] = 'c';
  sys_obj_slot_set(obj, "LONG", long_value.c_str());
  sys_obj_slot_set(obj, "EMPTY", "");
  sys_obj_slot_set(obj, "S", "short");

  int n = 0;
  std::string text = list("I", 24, &n);
  std::string expect;
  // Walk order of the object's slots decides; build the expectation from it.
  for (int i = 0; i < sys_obj_slot_count(obj); ++i) {
    std::string name = sys_obj_slotname_iget(obj, i);
    if (name == "LONG")
      expect += " {[LONG]} {    " + long_value.substr(0, 20) + "} {    " +
                long_value.substr(20, 20) + "} {    " + long_value.substr(40) + "}";
    else if (name == "S")
      expect += " {[S]} {    short}";
  }
  EXPECT_EQ(text, expect.substr(1));
  EXPECT_EQ(n, 6);
  EXPECT_EQ(sys_strlist_len(text.c_str()), 6);
  EXPECT_STREQ(sys_strlist_index(text.c_str(), 1), ("    " + long_value.substr(0, 20)).c_str());

  // No room for a piece: each value whole, and the call ends.
  for (int width : {4, 0, -3}) {
    std::string whole = list("I", width, &n);
    EXPECT_EQ(n, 4) << width;
    EXPECT_NE(whole.find("{    " + long_value + "}"), std::string::npos) << width;
  }
  // A value of exactly width - 4 characters is one piece.
  sys_obj_slot_set(obj, "LONG", std::string(20, 'x').c_str());
  list("I", 24, &n);
  EXPECT_EQ(n, 4);

  sys_objset_obj_create(cst_storage(), "BLANK", &obj);
  sys_obj_slot_set(obj, "E", "");
  EXPECT_EQ(list("BLANK", 24), "<null>");
  EXPECT_EQ(list("absent", 24), "<null>");
}

// The workbench's values may hold braces, quotes and backslashes, also where
// a value is cut: every line reads back as it was built.
TEST_F(InfoCopy, ListLinesReadBackWhateverTheValue) {
  struct Case {
    const char *name, *value;
    std::vector<std::string> lines;  // at width 24
  } cases[] = {
      {"A", "a} b", {"[A]", "    a} b"}},
      {"B{", "{x", {"[B{]", "    {x"}},
      {"C", "cccccccccccccccccc {d} e", {"[C]", "    cccccccccccccccccc {", "    d} e"}},
      {"D", "\"q\" {", {"[D]", "    \"q\" {"}},
      {"E", "path\\", {"[E]", "    path\\ "}},  // the blank reads the same in a field
      {"F", "path\\\\", {"[F]", "    path\\\\"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    sys_obj *obj = nullptr;
    sys_objset_obj_create(cst_storage(), "I", &obj);
    sys_obj_slot_set(obj, c.name, c.value);
    int n = 0;
    const std::string text = list("I", 24, &n);
    ASSERT_EQ(n, static_cast<int>(c.lines.size())) << text;
    ASSERT_EQ(sys_strlist_len(text.c_str()), n) << text;
    for (int i = 0; i < n; ++i) {
      EXPECT_STREQ(sys_strlist_index(text.c_str(), i), c.lines[static_cast<size_t>(i)].c_str())
          << text;
    }
    sys_objset_obj_rm(cst_storage(), "I", 1);
  }
}
