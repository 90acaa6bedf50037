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
#include "store/storage_added_id.h"
#include "store/storage_search.h"
#include "store/storage_test_util.h"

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
  // object itself or a record of the tree: nothing but the copy is ever
  // deleted.
  cst_storage_info_set(d.c_str(), sys_objset_obj_get(cst_storage(), second));
  char third[CST_ID_BUFLEN];
  ASSERT_EQ(cst_storage_info(d.c_str(), third), 1);
  EXPECT_STREQ(sys_obj_slotvalue_get(sys_objset_obj_get(cst_storage(), third), "WEIGHT"), "12");
  cst_storage_rootdocdesc_set(d.c_str());
  std::string other = child(d);
  char rel[CST_ID_BUFLEN];
  cst_document_docrel_higher_get(other.c_str(), rel);
  std::string part = component(other);
  for (const std::string &record : {other, std::string(rel), part}) {
    SCOPED_TRACE(record);
    cst_document_set(d.c_str(), "INFO", record.c_str());
    cst_storage_info_set(d.c_str(), attrs);
    EXPECT_EQ(sys_objset_obj_exists(cst_storage(), record.c_str()), 1);
  }
  cst_document_set(other.c_str(), "INFO", d.c_str());  // the root
  cst_storage_info_set(other.c_str(), attrs);
  EXPECT_EQ(cst_document_exists(d.c_str()), 1);
  cst_document_set(d.c_str(), "INFO", d.c_str());
  cst_storage_info_set(d.c_str(), attrs);
  EXPECT_EQ(cst_document_exists(d.c_str()), 1);
  sys_obj_rm(&attrs);

  char none[CST_ID_BUFLEN] = "x";
  EXPECT_EQ(cst_storage_info(part.c_str(), none), 0);
  EXPECT_STREQ(none, "");
  int before = objects();
  cst_storage_info_set("999", nullptr);
  EXPECT_EQ(objects(), before);
}

// However many answers, and whatever slots they hold ("type" of any kind,
// the component's own "JMDLO", "ID", title and ids, an "INFO" naming an
// object of the store): the component keeps exactly one INFO copy, the last
// answer's, and no search or walk by kind takes the copy for a record. A
// store loaded back from its image knows its copies the same way.
TEST_F(InfoCopy, AnAnswersSlotsNeverMakeTheCopyARecord) {
  const std::string root = doc();
  cst_storage_rootdocdesc_set(root.c_str());
  const std::string c = component(root), other = component(root);
  cst_docfile_id_set(c.c_str(), "W-C");
  cst_docfile_desc_set(c.c_str(), "T");
  cst_docfile_jmdlo_set(c.c_str(), 11);
  cst_storage_added_id_set(c.c_str());
  cst_docfile_set(c.c_str(), "MODEL_INFO", "77");
  cst_document_exdesc_set(root.c_str(), "E");
  sys_obj *earlier = sys_obj_create();
  sys_obj_slot_set(earlier, "type", "DocComponent");
  sys_obj_slot_set(earlier, "JMDLO", "12");
  cst_storage_info_set(other.c_str(), earlier);  // another component's copy
  sys_obj_rm(&earlier);
  char other_copy[CST_ID_BUFLEN];
  ASSERT_EQ(cst_storage_info(other.c_str(), other_copy), 1);

  using Slots = std::vector<std::pair<std::string, std::string>>;
  const Slots record = {{"JMDLO", "11"},  {"ID", "W-C"},        {"DESCRIPTION", "T"},
                        {"ADDED_ID", c},  {"MODEL_INFO", "77"}, {"edesc_id", "E"},
                        {"father", root}, {"upper", root},      {"doccoms", c}};
  struct Answer {
    const char *name;
    Slots slots;
  } answers[] = {
      {"a component", {{"type", "DocComponent"}}},
      {"a Document", {{"type", "Document"}}},
      {"a relation", {{"type", "RelDescriptor"}}},
      {"naming the component", {{"type", "DocComponent"}, {"INFO", c}}},
      {"naming another", {{"type", "DocComponent"}, {"INFO", other}}},
      {"naming another's copy", {{"type", "Document"}, {"INFO", other_copy}}},
      {"no type", {{"WEIGHT", "3"}}},
  };
  const int base = objects() + 1;
  auto check = [&](const Slots &slots, const char *when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(objects(), base) << "one copy of the component stays";
    char copy[CST_ID_BUFLEN];
    ASSERT_EQ(cst_storage_info(c.c_str(), copy), 1);
    EXPECT_EQ(cst_storage_info_is_copy(copy), 1);
    EXPECT_EQ(cst_storage_info_is_copy(other_copy), 1);
    for (const std::string &r : {root, c, other}) EXPECT_EQ(cst_storage_info_is_copy(r.c_str()), 0);
    const sys_obj *held = sys_objset_obj_get(cst_storage(), copy);
    ASSERT_EQ(sys_obj_slot_count(held), static_cast<int>(slots.size()));
    for (const auto &[name, value] : slots)
      EXPECT_STREQ(sys_obj_slotvalue_get(held, name.c_str()), value.c_str()) << name;

    using Ids = std::vector<std::string>;
    EXPECT_EQ(cst_storage_search_all(CST_SEARCH_JMDLO, "11"), Ids{c});
    EXPECT_EQ(cst_storage_search_all(CST_SEARCH_JMDLO, "12"), Ids{});
    EXPECT_EQ(cst_storage_search_all(CST_SEARCH_DESCRIPTION, "T"), Ids{c});
    EXPECT_EQ(cst_storage_search_all(CST_SEARCH_ADDED_ID, c.c_str()), Ids{c});
    EXPECT_EQ(cst_storage_search_all(CST_SEARCH_MODEL_INFO, "77"), Ids{c});
    EXPECT_EQ(cst_storage_search_all(CST_SEARCH_EDESC_ID, "E"), Ids{root});
    char found[CST_ID_BUFLEN];
    ASSERT_EQ(cst_storage_descid_search_by_jmdlo(11, found), 1);
    EXPECT_EQ(found, c);
    EXPECT_EQ(cst_storage_count_descid(), 1);
    char *geo = cst_docfile_all_by_geo_id_get(c.c_str());
    EXPECT_EQ(sys_strlist_len(geo), 1) << or_null(geo);
  };
  for (const Answer &a : answers) {
    Slots slots = record;
    slots.insert(slots.begin(), a.slots.begin(), a.slots.end());
    sys_obj *attrs = sys_obj_create();
    for (const auto &[name, value] : slots) sys_obj_slot_set(attrs, name.c_str(), value.c_str());
    for (int run = 0; run < 2; ++run) {
      cst_storage_info_set(c.c_str(), attrs);
      check(slots, a.name);
    }
    kxtest::StoreLoad loaded = kxtest::load_store(kxtest::store_image());
    ASSERT_EQ(loaded.result, 0);
    check(slots, (std::string(a.name) + ", loaded").c_str());
    cst_storage_info_set(c.c_str(), attrs);
    check(slots, (std::string(a.name) + ", loaded and asked again").c_str());
    sys_obj_rm(&attrs);
  }

  // The copy goes with its component.
  cst_docfile_remove(c.c_str());
  EXPECT_EQ(objects(), base - 2);
  EXPECT_EQ(cst_storage_search_all(CST_SEARCH_JMDLO, "11"), std::vector<std::string>{});
}

// Only the INFO of a record of the tree names a copy. An "INFO" among the
// slots of any other object (the workbench's ticket, a model information
// record with customer attributes merged in, a plot file, a frame text)
// is a text: the component it happens to name stays a record, and such an
// object gets no copy of its own. A "type" given later decides anew.
TEST_F(InfoCopy, OnlyARecordsInfoNamesACopy) {
  const std::string root = doc();
  cst_storage_rootdocdesc_set(root.c_str());
  const std::string c = component(root);
  cst_docfile_jmdlo_set(c.c_str(), 11);
  sys_obj *answer = sys_obj_create();
  sys_obj_slot_set(answer, "WEIGHT", "3");
  using Ids = std::vector<std::string>;
  struct Holder {
    const char *key, *type;  // type null: none
  } holders[] = {
      {"TICKET", nullptr}, {nullptr, "ModelInfo"}, {nullptr, "PlotFile"}, {"FRAME-1", nullptr}};
  for (const Holder &h : holders) {
    SCOPED_TRACE(h.type ? h.type : h.key);
    sys_obj *obj = nullptr;
    const std::string key = sys_objset_obj_create(cst_storage(), h.key, &obj);
    cst_storage_search_note_obj(key.c_str());
    if (h.type) cst_docfile_set(key.c_str(), "type", h.type);
    cst_docfile_set(key.c_str(), "INFO", c.c_str());
    for (int loaded = 0; loaded < 2; ++loaded) {
      EXPECT_EQ(cst_storage_info_is_copy(c.c_str()), 0);
      EXPECT_EQ(cst_storage_search_all(CST_SEARCH_JMDLO, "11"), Ids{c});
      if (!loaded) ASSERT_EQ(kxtest::load_store(kxtest::store_image()).result, 0);
    }
    const int before = objects();
    cst_storage_info_set(key.c_str(), answer);
    EXPECT_EQ(objects(), before);
    EXPECT_STREQ(sys_obj_slotvalue_get(sys_objset_obj_get(cst_storage(), key.c_str()), "INFO"),
                 c.c_str());
    cst_storage_obj_rm(key.c_str());
  }
  // The object becomes a record: what its INFO names is a copy.
  sys_obj *obj = nullptr;
  const std::string key = sys_objset_obj_create(cst_storage(), nullptr, &obj);
  cst_storage_search_note_obj(key.c_str());
  cst_docfile_set(key.c_str(), "INFO", c.c_str());
  EXPECT_EQ(cst_storage_search_all(CST_SEARCH_JMDLO, "11"), Ids{c});
  cst_docfile_set(key.c_str(), "type", "Document");
  EXPECT_EQ(cst_storage_info_is_copy(c.c_str()), 1);
  EXPECT_EQ(cst_storage_search_all(CST_SEARCH_JMDLO, "11"), Ids{});
  cst_docfile_set(key.c_str(), "type", "JOBJ");
  EXPECT_EQ(cst_storage_info_is_copy(c.c_str()), 0);
  EXPECT_EQ(cst_storage_search_all(CST_SEARCH_JMDLO, "11"), Ids{c});
  sys_obj_rm(&answer);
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
