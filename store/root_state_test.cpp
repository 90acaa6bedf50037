/*
 * Tests the session store's root object and the states kept on it: its creation on first access,
 * the text states (root document descriptor, workplane, first command id), the integer states, the
 * command status and the stored transformations. States are read and set in a C form and in a
 * field form (suffix _f) that takes a length and a blank-padded field. For the text and integer
 * getters here, the C form returns 1 when a value is present and the field form returns 0. The
 * fixture removes the store around every test, so each one starts with no root.
 */
#include "store/storage.h"

#include <gtest/gtest.h>

#include <string>

#include "base/obj.h"
#include "base/objset.h"
#include "store/dialog_field.h"
#include "tests/support/capture.h"

namespace {

// cst_storage_rm frees the store, its backup and the block room, so every test creates the store
// and its root afresh on first access, whatever the test before it left behind.
class RootState : public ::testing::Test {
 protected:
  void SetUp() override { cst_storage_rm(); }
  void TearDown() override { cst_storage_rm(); }
};

// Builds n words of 9 characters each: "w", a letter cycling from a to z, and "3456789". They are
// joined by single blanks, so the text is 10n-1 long and word i starts at offset 10i; for n = 30
// that is 299 characters.
std::string nine_words_of(int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s += (i ? " w" : "w") + std::string(1, static_cast<char>('a' + i % 26)) + "3456789";
  return s;
}

}  // namespace

TEST_F(RootState, FirstAccessCreatesRootAndKeepsItsType) {
  EXPECT_FALSE(sys_objset_obj_exists(cst_storage(), "ROOT"));
  // This read is the first access: with no root it gives 0, and the next lines find a root of type
  // ROOT in the store afterwards.
  EXPECT_EQ(cst_storage_wp_modus(), 0);
  sys_obj *root = sys_objset_obj_get(cst_storage(), "ROOT");
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(sys_obj_slotvalue_get(root, "type"), "ROOT");
  // The type is overwritten on purpose: cst_root_obj still returns the same object, and afterwards
  // its type reads ROOT again.
  sys_obj_slot_set(root, "type", "Document");
  EXPECT_EQ(cst_root_obj(), root);
  EXPECT_STREQ(sys_obj_slotvalue_get(root, "type"), "ROOT");
}

TEST_F(RootState, RootAndWorkplane) {
  char buf[CST_ID_BUFLEN];
  // With nothing set, the C getter returns 0 with an empty buffer, while the field getters below
  // return 1 and fill all 10 places with blanks.
  EXPECT_EQ(cst_storage_rootdocdesc(buf), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(cst_storage_workplane(buf), 0);
  char field[10];
  int len = 10;
  EXPECT_EQ(cst_storage_rootdocdesc_f(&len, field), 1);
  EXPECT_EQ(std::string(field, 10), "          ");
  EXPECT_EQ(cst_storage_workplane_f(&len, field), 1);

  int idlen = 12;
  // The 12 characters passed come out as the 9 characters "123456789".
  cst_storage_rootdocdesc_set_f(&idlen, "1234567890  ");  // cut to 9
  EXPECT_EQ(cst_storage_rootdocdesc(buf), 1);
  EXPECT_STREQ(buf, "123456789");
  EXPECT_EQ(cst_storage_workplane(buf), 1);  // the root serves
  EXPECT_STREQ(buf, "123456789");
  cst_storage_workplane_set("42");
  // The field form pads the text to the length given: "42" plus 8 blanks fills the 10 places.
  EXPECT_EQ(cst_storage_workplane_f(&len, field), 0);
  EXPECT_EQ(std::string(field, 10), "42        ");
  EXPECT_EQ(cst_storage_rootdocdesc_f(&len, field), 0);
  EXPECT_EQ(std::string(field, 10), "123456789 ");

  EXPECT_EQ(cst_storage_fst_comid_f(&len, field), 1);
  int cl = 3;
  // A length of 3 with "77 " stores "77", as the C read below shows.
  cst_storage_fst_comid_set_f(&cl, "77 ");
  EXPECT_EQ(cst_storage_fst_comid(buf), 1);
  EXPECT_STREQ(buf, "77");
  EXPECT_EQ(cst_storage_fst_comid_f(&len, field), 0);
}

TEST_F(RootState, IntegerStates) {
  int h = -1;
  // An absent integer state reads as 0 through the C form, which also returns 0, overwriting the
  // -1 the test preset.
  EXPECT_EQ(cst_storage_selected_model(&h), 0);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(cst_storage_active_model_f(&h), 1);
  int v = 5;
  cst_storage_swap_model_set_f(&v);
  EXPECT_EQ(cst_storage_swap_model(&h), 1);
  EXPECT_EQ(h, 5);
  EXPECT_EQ(cst_storage_swap_model_f(&h), 0);
  cst_storage_active_model_set(9);
  cst_storage_selected_model_set(-3);
  EXPECT_EQ(cst_storage_selected_model_f(&h), 0);
  EXPECT_EQ(h, -3);
  v = 2;
  cst_storage_read_modus_set_f(&v);
  cst_storage_wp_modus_set_f(&v);
  cst_storage_model_to_drop_set(11);
  int m = 0;
  cst_storage_read_modus_f(&m);
  EXPECT_EQ(m, 2);
  cst_storage_wp_modus_f(&m);
  EXPECT_EQ(m, 2);
  cst_storage_model_to_drop_f(&m);
  EXPECT_EQ(m, 11);
  // Integer states sit on the root as decimal text: the 9 set above reads back as "9" from the
  // slot active_model_id.
  EXPECT_STREQ(sys_obj_slotvalue_get(cst_root_obj(), "active_model_id"), "9");
}

TEST_F(RootState, StatusLines) {
  struct Case {
    const char *what;
    std::string status;
    const char *want;  // cmd_status afterwards; null: absent
  } cases[] = {
      {"two lines", "{a b@EOL@c d}", "{a b} {c d}"},
      {"a trailing marker", "{a b@EOL@c d@EOL@}", "{a b} {c d}"},
      {"marker at the very end", "{a b@EOL@", "{a b}"},
      {"one line", "{x   y}", "{x y}"},
      {"blank lines add nothing", "{ @EOL@ }", nullptr},
      {"no braces around several lines", "a b@EOL@c d", nullptr},
      {"30 words of 9 characters", "{" + nine_words_of(30) + "}", nullptr},  // checked below
  };
  // Each case starts from an absent status, so what remains afterwards is what that one add
  // produced: @EOL@ splits the braced text into elements, each braced on its own, runs of blanks
  // collapse to one, blank lines add nothing and text without braces adds nothing.
  for (auto &c : cases) {
    cst_storage_cmd_status_rm();
    kxtest::capture_stdout([&] { cst_storage_cmd_status_add(c.status.c_str()); });
    const char *got = cst_storage_cmd_status();
    // The 299 characters come back as four elements at word boundaries: offsets 0 to 88 (9 words,
    // 89 characters), then 90 to 178 and 180 to 268, each skipping the blank between, and the last
    // 29 characters (3 words) from offset 270.
    if (std::string(c.what) == "30 words of 9 characters") {
      ASSERT_NE(got, nullptr);
      std::string all = nine_words_of(30);
      std::string want = "{" + all.substr(0, 89) + "} {" + all.substr(90, 89) + "} {" +
                         all.substr(180, 89) + "} {" + all.substr(270) + "}";
      EXPECT_EQ(got, want);
      continue;
    }
    if (c.want)
      EXPECT_STREQ(got, c.want) << c.what;
    else
      EXPECT_EQ(got, nullptr) << c.what;
  }
  // Nothing is removed first; appended elements follow.
  cst_storage_cmd_status_rm();
  // append adds its text as one element, and the field form drops the trailing blanks of "last  "
  // given length 6; set then replaces all the elements.
  cst_storage_cmd_status_append("first one");
  cst_storage_cmd_status_add("{a@EOL@b}");
  int len = 6;
  cst_storage_cmd_status_append_f(&len, "last  ");
  EXPECT_STREQ(cst_storage_cmd_status(), "{first one} {a} {b} {last}");
  cst_storage_cmd_status_set("{x}");
  EXPECT_STREQ(cst_storage_cmd_status(), "{x}");
  cst_storage_cmd_status_rm();
  EXPECT_EQ(cst_storage_cmd_status(), nullptr);
}

// 5000 elements are kept in full: the result starts with the first element and ends with the last
// one, whose 21 characters are "{part4999 is missing}".
TEST_F(RootState, StatusOfManyLinesIsNotCut) {
  std::string status = "{";
  for (int i = 0; i < 5000; ++i) status += "part" + std::to_string(i) + " is missing@EOL@";
  status += "}";
  cst_storage_cmd_status_add(status.c_str());
  const char *got = cst_storage_cmd_status();
  ASSERT_NE(got, nullptr);
  std::string s = got;
  EXPECT_EQ(s.substr(0, 20), "{part0 is missing} {");
  EXPECT_EQ(s.substr(s.size() - 21), "{part4999 is missing}");
}

TEST_F(RootState, StoredTransformations) {
  double m[12];
  int status = -1;
  // An absent last transformation reads as the identity with status 1: the nine entries of a 3x3
  // identity followed by three zeros.
  cst_storage_last_trafo_f(m, &status);
  EXPECT_EQ(status, 1);
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(m[i], identity[i]);

  // Copying with no last transformation reports status 1 and stores nothing.
  cst_storage_store_trafo_copy_f(&status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(cst_storage_store_trafo(), nullptr);

  double t[12] = {0, -1, 0, 1, 0, 0, 0, 0, 1, 10.5, -2.25, 1e-7};
  cst_storage_last_trafo_set_f(t);
  // The text form writes each of the 12 numbers in exponent notation with 16 digits after the
  // point, with a blank or a minus in front, and a wider gap after each third number. 1e-7 appears
  // as the nearest double, 9.9999999999999995e-08, and still reads back equal below.
  EXPECT_STREQ(
      cst_storage_last_trafo(),
      " 0.0000000000000000e+00 -1.0000000000000000e+00  0.0000000000000000e+00"
      "                1.0000000000000000e+00  0.0000000000000000e+00  0.0000000000000000e+00"
      "                0.0000000000000000e+00  0.0000000000000000e+00  1.0000000000000000e+00"
      "                1.0500000000000000e+01 -2.2500000000000000e+00  9.9999999999999995e-08");
  cst_storage_last_trafo_f(m, &status);
  EXPECT_EQ(status, 0);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(m[i], t[i]);

  // Copy, copy again, restore: the stored one before the last copy returns.
  const std::string first = cst_storage_last_trafo();
  EXPECT_EQ(cst_storage_store_trafo_copy(), 1);
  EXPECT_EQ(cst_storage_store_trafo(), first);
  // The first copy leaves no old_store_trafo slot, so the restore below finds nothing to bring
  // back.
  EXPECT_EQ(sys_obj_slotvalue_get(cst_root_obj(), "old_store_trafo"), nullptr);
  cst_storage_store_trafo_restore();  // no old copy: nothing
  EXPECT_EQ(cst_storage_store_trafo(), first);
  cst_storage_last_trafo_set(CST_TRAFO_IDENTITY);
  cst_storage_store_trafo_copy_f(&status);
  EXPECT_EQ(status, 0);
  EXPECT_STREQ(cst_storage_store_trafo(), CST_TRAFO_IDENTITY);
  // The second copy kept the first stored value as the old copy, so one restore returns it, and a
  // further restore leaves it unchanged.
  cst_storage_store_trafo_restore();
  EXPECT_EQ(cst_storage_store_trafo(), first);
  cst_storage_store_trafo_restore();
  EXPECT_EQ(cst_storage_store_trafo(), first);
  cst_storage_store_trafo_f(m, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(m[9], 10.5);

  cst_storage_store_trafo_set("1 2 3");  // malformed: the identity, status 1
  cst_storage_store_trafo_f(m, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(m[0], 1.0);
  EXPECT_EQ(m[1], 0.0);
}

namespace root_state_test {

// A slot of 12 elements that are not all finite numbers counts as absent,
// as a wrong count does: status 1 and the identity.
TEST_F(RootState, StoredTransformationOfNonNumbersIsAbsent) {
  // Each text is either eleven numbers, thirteen, or eleven followed by a twelfth that is not a
  // finite number (nan, inf, a word, an exponent with no digits, braces), or blanks only.
  const std::string eleven = "1 0 0 0 1 0 0 0 1 0 0";
  for (const std::string &text :
       {eleven, eleven + " 0 7", eleven + " nan", eleven + " inf", eleven + " x", eleven + " 1e",
        eleven + " {}", std::string("   ")}) {
    SCOPED_TRACE(text);
    cst_storage_store_trafo_set(text.c_str());
    double m[12] = {};
    // m[9] is preset to 5 so that the check below shows the identity was written over the whole
    // array.
    m[9] = 5.0;
    int status = 0;
    cst_storage_store_trafo_f(m, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(m[0], 1.0);
    EXPECT_EQ(m[9], 0.0);
  }
  // A twelfth number in exponent form is accepted: -2.5e+01 gives -25 in the last place, with
  // status 0.
  cst_storage_store_trafo_set((eleven + " -2.5e+01").c_str());
  double m[12] = {};
  int status = 1;
  cst_storage_store_trafo_f(m, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(m[11], -25.0);
}

}  // namespace root_state_test
