/*
 * Tests the dialog twins that build an id list, register it under an integer handle and return its
 * count, together with docdesc_all_id_index_f, which reads one element of a registered list into a
 * blank-padded field. Each test runs on the fixture tree of FixtureTree. A twin's handle and held
 * text are checked first, then the list is read back element by element. Beyond that, the tests
 * cover workplane modes, unknown ids, field lengths that differ from the id length, the relation
 * twins, and the parse work recorded by docdesc_state_work_get.
 */
#include "workbench/docdesc_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/obj.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/jobj.h"
#include "store/storage_info.h"
#include "store/dyn.h"
#include "workbench/docdesc.h"
#include "workbench/docdesc_state.h"
#include "workbench/docdesc_test_util.h"

using kxtree::Field;
using kxtree::FixtureTree;
using kxtree::held;
using kxtree::list;
using kxtree::or_null;

namespace {

// The list under the handle read back element by element as a dialog
// routine does, into a field of the given length.
std::vector<std::string> read_back(int handle, int count, int len = 30) {
  std::vector<std::string> out;
  // Indexes past the end still return 0 with a blank field, so count entries come back. A nonzero
  // status (an unknown or freed handle) stops the loop, which gives a shorter or empty vector.
  for (int i = 0; i < count; ++i) {
    Field field(len);
    if (docdesc_all_id_index_f(&handle, &i, &field.len, field.out()) != 0) break;
    out.push_back(field.trimmed());
  }
  return out;
}

class ListTwins : public FixtureTree {
 protected:
  // Count, handle and text of a twin taking a Document id.
  struct Handed {
    int count;
    int handle;
    std::string text;
  };
  // The handle starts at -7 so that a twin which never writes it shows up. The text is read only
  // for a handle of 0 or above, and is "" otherwise.
  static Handed hand(int (*twin)(const int *, const char *, int *), const std::string &id) {
    Field field(12, id);
    int handle = -7;
    int n = twin(&field.len, field.in(), &handle);
    return {n, handle, handle >= 0 ? held(handle) : ""};
  }
};

}  // namespace

TEST_F(ListTwins, ListsHandedOverAndReadBack) {
  struct Case {
    const char *what;
    int (*twin)(const int *, const char *, int *);
    std::string id;
    std::vector<std::string> ids;
  };
  // Each count must equal the expected ids' size. Depth first from R lists C and D before B, while
  // level order lists B right after A.
  const Case cases[] = {
      {"depth first", docdesc_all_ass_get_f, R, {R, A, C, D, B, E, F}},
      {"depth first below B", docdesc_all_ass_get_f, B, {B, E, F}},
      {"level order", docdesc_all_descid_get_f, R, {R, A, B, C, D, E, F}},
      {"components", docdesc_all_comid_get_f, A, {a, c, d}},
      {"instances of c", docdesc_all_comid_by_id_f, c, {c, d, f}},
      {"instances of a (no ID)", docdesc_all_comid_by_id_f, a, {r1, r2, a, c, d, b, e, f}},
      {"same description", docdesc_partlist_cr_by_edsc_f, A, {A}},
  };
  for (const Case &k : cases) {
    Handed h = hand(k.twin, k.id);
    EXPECT_EQ(h.count, static_cast<int>(k.ids.size())) << k.what;
    EXPECT_EQ(h.text, list(k.ids)) << k.what;
    EXPECT_EQ(read_back(h.handle, h.count), k.ids) << k.what;
  }
  // The count below R is 6, one fewer than the seven ids that the level-order list from R holds.
  // The count below A is 3, matching the three components listed for A.
  Field root(9, R), below(9, A);
  EXPECT_EQ(docdesc_all_sub_descid_count_f(&root.len, root.in()), 6);
  EXPECT_EQ(docdesc_all_sub_comid_count_f(&below.len, below.in()), 3);
}

TEST_F(ListTwins, WorkplaneModeOneLeavesTheRootsComponentsOut) {
  // In mode 1 the list is the six components without r1 and r2, which the "instances of a" case
  // lists first.
  cst_conf_wp_modus_opt_set(1);
  Handed h = hand(docdesc_all_comid_get_f, F);  // the id is not used in this mode
  EXPECT_EQ(h.count, 6);
  EXPECT_EQ(h.text, list({a, c, d, b, e, f}));

  // A root component listed twice changes neither the count nor the list.
  cst_document_set(R.c_str(), "doccoms", list({r1, r2, r1}).c_str());  // r1 listed twice
  h = hand(docdesc_all_comid_get_f, F);
  EXPECT_EQ(h.count, 6);
  EXPECT_EQ(h.text, list({a, c, d, b, e, f}));

  // A tree of the root's components only: count 0, nothing registered.
  reset();
  // A fresh tree whose only component belongs to the root, so mode 1 has nothing left to list.
  std::string root = doc();
  component(root);
  cst_storage_rootdocdesc_set(root.c_str());
  cst_conf_wp_modus_opt_set(1);
  h = hand(docdesc_all_comid_get_f, root);
  EXPECT_EQ(h.count, 0);
  EXPECT_EQ(h.handle, -1);
}

TEST_F(ListTwins, SubAssemblyDocumentsAndNoRoot) {
  cst_conf_wp_modus_opt_set(1);
  // In mode 1 the Document itself is the answer, so D yields only D.
  Handed h = hand(docdesc_all_docid_by_nha_get_f, D);
  EXPECT_EQ(h.count, 1);
  EXPECT_EQ(h.text, list({D}));
  cst_conf_wp_modus_opt_set(0);
  h = hand(docdesc_all_docid_by_nha_get_f, F);  // top B, below the root by N2
  EXPECT_EQ(h.count, 1);
  EXPECT_EQ(h.text, list({B}));

  Field field(9, F), result(9);
  EXPECT_EQ(docdesc_subass_id_get_f(&field.len, field.in(), &result.len, result.out()), 0);
  EXPECT_EQ(result.trimmed(), B);
  // With B as workplane, C is not below it, so the call returns 11 and blanks the whole
  // 9-character result.
  cst_storage_workplane_set(B.c_str());
  Field other(9, C);
  EXPECT_EQ(docdesc_subass_id_get_f(&other.len, other.in(), &result.len, result.out()), 11);
  EXPECT_EQ(result.text(), std::string(9, ' '));

  int level = -1;
  docdesc_descid_level_get_f(&field.len, field.in(), &level);
  EXPECT_EQ(level, 3);
  int status = -1;
  docdesc_main_part_f(&result.len, result.out(), &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(result.trimmed(), R);
  // Without a root the status is 1 and the field is blanked only within its own length.
  cst_storage_rootdocdesc_set("");
  docdesc_main_part_f(&result.len, result.out(), &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(result.text(), std::string(9, ' '));
  EXPECT_TRUE(result.guard_intact());
}

TEST_F(ListTwins, ElementReader) {
  Handed h = hand(docdesc_all_ass_get_f, R);
  struct Case {
    int index;
    std::string element;  // trimmed; "" for all blanks
  };
  // Index -1 reads the last element (F). Indexes -2, 7 and 1000 give blanks but still status 0.
  // Index 0 appears twice to show that a read consumes nothing.
  const Case cases[] = {{0, R}, {6, F}, {-1, F}, {3, D}, {0, R}, {7, ""}, {-2, ""}, {1000, ""}};
  for (const Case &k : cases) {
    Field field(12, "xxxxxxxxxxxx");
    EXPECT_EQ(docdesc_all_id_index_f(&h.handle, &k.index, &field.len, field.out()), 0) << k.index;
    EXPECT_EQ(field.trimmed(), k.element) << k.index;
    EXPECT_TRUE(field.guard_intact());
  }
  // Unknown handles: 1, field untouched, nothing logged.
  for (int handle : {-1, 99}) {
    // The field is filled with "keep" so that any write would show.
    Field field(4, "keep");
    int index = 0;
    EXPECT_EQ(docdesc_all_id_index_f(&handle, &index, &field.len, field.out()), 1);
    EXPECT_EQ(field.text(), "keep");
  }
  // A field shorter than the element is cut, never overrun.
  Field shorter(1);
  int index = 1;
  docdesc_all_id_index_f(&h.handle, &index, &shorter.len, shorter.out());
  EXPECT_EQ(shorter.text(), A.substr(0, 1));
  EXPECT_TRUE(shorter.guard_intact());

  // The handle's text replaced, freed, or the handle issued again: read afresh.
  dyn_databl_replace(h.handle, 2, "{p} {q}");
  EXPECT_EQ(read_back(h.handle, 3), (std::vector<std::string>{"p", "q", ""}));
  // Once the handle is freed, the first read fails, so nothing is read back.
  dyn_ele_free_f(&h.handle);
  EXPECT_EQ(read_back(h.handle, 1), std::vector<std::string>{});
  dyn_vlist_all_rm();
  // The new handle must show "{z}", not anything left over from the list that was removed.
  int again = dyn_databl_register(1, "{z}");
  EXPECT_EQ(read_back(again, 2), (std::vector<std::string>{"z", ""}));
  EXPECT_EQ(log(), "");
}

TEST_F(ListTwins, StatusInfoAndMultiPositionLists) {
  int handle = -7;
  // Without a status text, and with an empty one, the result is 0 and the handle is set to -1.
  EXPECT_EQ(docdesc_status_lines_f(&handle), 0);  // no cmd_status
  EXPECT_EQ(handle, -1);
  cst_storage_cmd_status_set("");
  handle = -7;
  EXPECT_EQ(docdesc_status_lines_f(&handle), 0);
  EXPECT_EQ(handle, -1);
  // Two braced lines give a count of 2, and the handle holds the text unchanged.
  cst_storage_cmd_status_set("{line one} {line two}");
  EXPECT_EQ(docdesc_status_lines_f(&handle), 2);
  EXPECT_EQ(held(handle), "{line one} {line two}");

  handle = -7;
  // With no MultiPosList on ROOT, the result is an empty list and handle -1.
  EXPECT_EQ(docdesc_modpos_list_f(&handle), 0);
  EXPECT_EQ(handle, -1);
  cst_docrel_set("ROOT", "MultiPosList", list({c, f}).c_str());
  EXPECT_EQ(docdesc_modpos_list_f(&handle), 2);
  EXPECT_EQ(held(handle), list({c, f}));

  // No INFO copy: 0 and the caller's handle untouched.
  Field com(9, c);
  handle = 42;
  int width = 30;
  // A width of 30 is given. The test expects the slot name in brackets, then its value indented by
  // four spaces.
  EXPECT_EQ(docdesc_info_lines_f(&com.len, com.in(), &handle, &width), 0);
  EXPECT_EQ(handle, 42);
  sys_obj *attrs = sys_obj_create();
  sys_obj_slot_set(attrs, "WEIGHT", "12.5");
  cst_storage_info_set(c.c_str(), attrs);
  sys_obj_rm(&attrs);
  EXPECT_EQ(docdesc_info_lines_f(&com.len, com.in(), &handle, &width), 2);
  EXPECT_EQ(read_back(handle, 2), (std::vector<std::string>{"[WEIGHT]", "    12.5"}));
}

TEST_F(ListTwins, UnknownIdsGiveEmptyLists) {
  for (auto twin :
       {docdesc_all_ass_get_f, docdesc_all_descid_get_f, docdesc_all_comid_get_f,
        docdesc_all_comid_by_id_f, docdesc_all_docid_by_nha_get_f, docdesc_partlist_cr_by_edsc_f}) {
    // The third id has text after the blanks, so it matches nothing even though it starts with R.
    for (const std::string &bad : {std::string("999"), std::string(""), R + "     x"}) {
      Handed h = hand(twin, bad);
      EXPECT_EQ(h.count, 0) << bad;
      EXPECT_EQ(h.handle, -1) << bad;
    }
  }
  Field bad(9, "999"), result(9, "unchanged");
  // For an unknown id, the sub-assembly call returns 11, the level is 0, and the info call leaves
  // the handle as it was.
  EXPECT_EQ(docdesc_subass_id_get_f(&bad.len, bad.in(), &result.len, result.out()), 11);
  int level = -1;
  docdesc_descid_level_get_f(&bad.len, bad.in(), &level);
  EXPECT_EQ(level, 0);
  int handle = 5;
  int width = 30;
  EXPECT_EQ(docdesc_info_lines_f(&bad.len, bad.in(), &handle, &width), 0);
  EXPECT_EQ(handle, 5);
}

// The result of docdesc_subass_id_get_f is as long as the id field, but a
// shorter result field is never written past its end.
TEST_F(ListTwins, SubAssemblyResultFieldLengths) {
  // The sub-assembly gets the 9-character id "123456789", so lengths of the result field can be
  // compared with it.
  std::string top = doc("", "123456789");
  link(R, top, "N");
  std::string part = doc();
  link(top, part, "N");
  struct Case {
    int idlen;
    int len;
    std::string written;
  };
  // The third case has an id field exactly as long as the part id. Only that many characters are
  // written, and the rest of the field keeps its dashes.
  const Case cases[] = {
      {20, 4, "1234"},           // result field shorter than the id field
      {20, 12, "123456789   "},  // longer: padded, only to its own length
      {static_cast<int>(part.size()), 12, std::string("123456789").substr(0, part.size())},
  };
  for (const Case &k : cases) {
    // The part id is padded with blanks out to idlen.
    std::string id = part + std::string(static_cast<size_t>(k.idlen) - part.size(), ' ');
    // Dashes fill the field so that any character written beyond the expected ones would show.
    Field result(k.len, std::string(static_cast<size_t>(k.len), '-'));
    EXPECT_EQ(docdesc_subass_id_get_f(&k.idlen, id.data(), &result.len, result.out()), 0);
    EXPECT_EQ(result.text().substr(0, k.written.size()), k.written) << k.idlen << "/" << k.len;
    EXPECT_EQ(result.text().substr(k.written.size()),
              std::string(static_cast<size_t>(k.len) - k.written.size(), '-'));
    EXPECT_TRUE(result.guard_intact());
  }
  // The id field cut to 9 characters.
  std::string longer = "123456789XYZ";
  // The 12-character text is cut to "123456789", which is top's id, so the depth-first list is top
  // and part, with count 2.
  int len = static_cast<int>(longer.size());
  int handle = -1;
  EXPECT_EQ(docdesc_all_ass_get_f(&len, longer.data(), &handle), 2);
  EXPECT_EQ(held(handle), list({top, part}));
}

TEST_F(ListTwins, RelationTwins) {
  Field parent(9, E), child(9, F), rel(12, "------------");
  std::string spare = doc();
  Field g(9, spare);
  // The relation id written into rel names the spare Document as lower, and the rest of the
  // 12-character field is blanked.
  docdesc_reldesc_set_by_docdoc_f(&parent.len, parent.in(), &g.len, g.in(), &rel.len, rel.out());
  std::string made = rel.trimmed();
  EXPECT_EQ(or_null(cst_docrel_get(made.c_str(), "lower")), spare);
  EXPECT_EQ(rel.text().substr(made.size()), std::string(12 - made.size(), ' '));

  Field none(9, "999");
  // With an unknown lower Document the whole field is blanked.
  docdesc_reldesc_set_by_docdoc_f(&parent.len, parent.in(), &none.len, none.in(), &rel.len,
                                  rel.out());
  EXPECT_EQ(rel.text(), std::string(12, ' '));

  std::string other = doc();
  Field o(9, other), relid(9, made);
  // This rewires the existing relation: other becomes upper and F becomes lower.
  docdesc_reldesc_set_docdoc_f(&o.len, o.in(), &child.len, child.in(), &relid.len, relid.in());
  EXPECT_EQ(or_null(cst_docrel_get(made.c_str(), "upper")), other);
  EXPECT_EQ(or_null(cst_docrel_get(made.c_str(), "lower")), F);

  for (const std::string &m : {c, d}) cst_jobj_jmdlo_append(3, m.c_str());
  int group = 3, value = 1;
  // Group 3 holds c and d. Afterwards the test expects the lookup to return 1 for c and 0 for d.
  docdesc_was_active_set_f(&group, &value);
  int v = 0;
  EXPECT_EQ(cst_docfile_was_active(c.c_str(), &v), 1);
  EXPECT_EQ(cst_docfile_was_active(d.c_str(), &v), 0);
}

// Many lists read in turn, one element of each at a time, as a panel that
// shows several lists side by side does: each list is still parsed once.
TEST_F(ListTwins, ManyListsReadInTurnAreEachParsedOnce) {
  // 40 lists of 500 elements means 20000 reads. If each read parsed its whole list again, the
  // count would approach 20000 × 500 elements.
  constexpr int kLists = 40, kElements = 500;
  std::vector<int> handles;
  for (int l = 0; l < kLists; ++l) {
    std::string text;
    for (int i = 0; i < kElements; ++i)
      text += (i ? " {" : "{") + std::to_string(l * 1000 + i) + "}";
    handles.push_back(dyn_databl_register(1, text.c_str()));
  }
  docdesc_work before;
  docdesc_state_work_get(&before);
  for (int i = 0; i < kElements; ++i) {
    for (int l = 0; l < kLists; ++l) {
      Field field(8);
      ASSERT_EQ(docdesc_all_id_index_f(&handles[l], &i, &field.len, field.out()), 0);
      ASSERT_EQ(field.trimmed(), std::to_string(l * 1000 + i));
    }
  }
  docdesc_work after;
  docdesc_state_work_get(&after);
  // The parse count may grow by at most one per element, which is each list parsed once.
  EXPECT_LE(after.elements - before.elements, static_cast<unsigned long long>(kLists * kElements));
}
