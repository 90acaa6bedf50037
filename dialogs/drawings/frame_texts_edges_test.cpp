// Edges of the frame texts and clean boxes: numbers at the ends of int,
// definitions whose values or fonts do not survive the written form
// unchanged, corners that are no number, and CATIA failing at every call
// of the text erasure.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/strutil.h"
#include "catbind/catia_routines.h"
#include "dialogs/drawings/cleanbox.h"
#include "dialogs/drawings/frame_texts.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_drafting.h"
#include "store/storage_frame.h"
#include "workbench/catia_test_util.h"

namespace {

// Fixture for frame definitions read back through frame_text_attrs_parse.
class FrameEdges : public kxcatia::Session {
 protected:
  // The attributes these tests compare. has_string and has_font tell an absent string or font (a
  // null out) apart from an empty one.
  struct Parsed {
    std::string string, font;
    bool has_string = false, has_font = false;
    double xpos = 0, ypos = 0, size = 0;
    int color = 0;
  };
  // Passes an out pointer for every attribute, then copies the heap string and font and frees
  // them, so a test sees only std::string values.
  static Parsed parse(const sys_obj *frame, int text) {
    Parsed p;
    char *s = nullptr, *f = nullptr;
    double ypos, width, slant, space, thickness;
    int orientation, linetype, justification;
    frame_text_attrs_parse(frame, text, &s, &p.xpos, &ypos, &f, &orientation, &p.color, &p.size,
                           &width, &slant, &space, &linetype, &thickness, &justification);
    p.ypos = ypos;
    p.has_string = s != nullptr;
    p.has_font = f != nullptr;
    p.string = s ? s : "";
    p.font = f ? f : "";
    sys_string_free(&s);
    sys_string_free(&f);
    return p;
  }
};

}  // namespace

// Frame and text numbers at the ends of int reach no text and overflow
// nothing.
TEST_F(FrameEdges, NumbersAtTheEndsOfInt) {
  // Frame index 0, text slot 0 are reached as frame number 1, text number 1, because numbers are
  // 1-based and indexes 0-based.
  storage_frame_object_create(0);
  storage_frame_object_val_set(0, 0, "{string a} {xpos 4}");
  // None of these numbers is 1. As a frame number each names no object, and as a text number each
  // names no slot of frame 1.
  for (int n : {INT_MIN, INT_MIN + 1, -1, 0, INT_MAX}) {
    SCOPED_TRACE(n);
    int count = -1;
    frame_frmetan_opt_f(&n, &count);
    EXPECT_EQ(count, 0);
    int one = 1, len = 4, flen = 2, orientation, color, linetype, justification;
    char string[4], font[2];
    double xpos = -1, ypos, size, width, slant, space, thickness;
    // Each number is tried once as the frame with text 1 and once as a text of frame 1. Either way
    // the string comes back as four blanks and xpos as the default 0.0, not the stored 4.
    for (auto [frame, text] : {std::pair{&n, &one}, std::pair{&one, &n}}) {
      frame_frmeta_opt_f(frame, text, &len, string, &xpos, &ypos, &flen, font, &orientation, &color,
                         &size, &width, &slant, &space, &linetype, &thickness, &justification);
      EXPECT_EQ(std::string(string, 4), "    ");
      EXPECT_EQ(xpos, 0.0);
      EXPECT_EQ(storage_frame_object_val_get_f(frame, text, &len, string), 1);
    }
    // For numbers below 1, the actualizer returns 1 and runs no script.
    if (n <= 1) {  // an existing frame is kept (no script run), the others name none
      int refresh = 0, idlen = 0;
      EXPECT_EQ(edb_framedata_actualize_f(&n, &refresh, &idlen, ""), n == 1 ? 0 : 1);
    }
  }
  // Index -1 has no object. Removing INT_MIN, or setting slot INT_MIN of INT_MAX, leaves frame 0
  // in place.
  EXPECT_EQ(storage_frame_object_lookup(-1), nullptr);
  storage_frame_object_rm(INT_MIN);
  storage_frame_object_val_set(INT_MAX, INT_MIN, "x");
  EXPECT_NE(storage_frame_object_lookup(0), nullptr);
}

// Whatever the script printed and the values hold, a rewritten definition
// reads back with the string made and every other attribute as it was.
TEST_F(FrameEdges, RewrittenDefinitionsReadBack) {
  struct Row {
    const char *what;
    const char *raw;
    const char *value;  // of @V
    const char *string, *font;
    bool has_font;
  } rows[] = {
      {"a blank in the font", "{string x} {font {Times New}} {xpos 3} {color 4}", "", "x",
       "Times New", true},
      {"a brace in the font", "{string x} {font {a}b}} {xpos 3} {color 4}", "", "x", "a}b", true},
      {"a blank and a brace in the string", "{string \"a {b\"} {xpos 3} {color 4}", "", "a {b", "",
       false},
      {"a backslash and a brace in the string", "{string {a \\} b}} {xpos 3} {color 4}", "",
       "a \\} b", "", false},
      {"an open brace in the font", "{string x} {font {{a}} {xpos 3} {color 4}", "", "x", " a",
       true},
      {"a quote at the start of the font", "{string x} {font {\"a}} {xpos 3} {color 4}", "", "x",
       " a", true},
      {"backslashes in a font with a blank", "{string x} {font {a\\ }} {xpos 3} {color 4}", "", "x",
       "a\\ ", true},
      {"an open brace in the string", "{string {a {b c}} {xpos 3} {color 4}", "", "a {b c", "",
       false},
      {"a trailing backslash in the string", "{string {a\\ }} {xpos 3} {color 4}", "", "a\\ ", "",
       false},
      {"a value that closes the list", "{string {<@V >}} {xpos 3} {color 4}", "x}} {size 500",
       "<x    size 500 >", "", false},
      {"a value with a placeholder", "{string {@V @V}} {xpos 3} {color 4}", "@V", "@V @V", "",
       false},
      {"a value of backslashes", "{string {@V}} {xpos 3} {color 4}", "\\\\\\", "\\\\ ", "", false},
      {"a value of a quote and braces", "{string {@V}} {xpos 3} {color 4}", "\"{ a", "\"  a", "",
       false},
      {"a quoted string whose braces cannot stand in braces",
       "{string \"a x{}\"} {xpos 3} {color 4}", "", "a x  ", "", false},
  };
  // A font such as "{a" or "\"a" that would not read back loses its brace or quote to a blank,
  // hence " a".
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    sys_obj *frame = sys_obj_create();
    sys_obj *values = sys_obj_create();
    sys_obj_slot_set(frame, "0", r.raw);
    sys_obj_slot_set(values, "V", r.value);
    // values holds V for every row, empty in the rows without a placeholder.
    frame_texts_rewrite(frame, values);
    Parsed p = parse(frame, 0);
    EXPECT_EQ(p.string, r.string) << sys_obj_slotvalue_get(frame, "0");
    EXPECT_EQ(p.font, r.font) << sys_obj_slotvalue_get(frame, "0");
    EXPECT_EQ(p.has_font, r.has_font);
    EXPECT_EQ(p.xpos, 3.0);
    EXPECT_EQ(p.color, 4);
    EXPECT_EQ(p.size, 5.0);
    // A second rewrite changes nothing.
    std::string once = sys_obj_slotvalue_get(frame, "0");
    frame_texts_rewrite(frame, values);
    EXPECT_EQ(once, sys_obj_slotvalue_get(frame, "0"));
    sys_obj_rm(&frame);
    sys_obj_rm(&values);
  }
}

// Names end only at a blank, tab or newline, so "@A@B" is one name "A@B" and "@@A" is the name
// "@A". A lone "@" names nothing and is dropped, so "a @ b @" becomes "a  b ". A value of " " is
// pasted as it is, and an empty value removes its placeholder, as "E." does in "1\t".
TEST_F(FrameEdges, PlaceholdersAtTheEdges) {
  struct Row {
    const char *string;
    std::vector<std::string> names;
    const char *filled;
  } rows[] = {
      {"@A", {"A"}, "1"},
      {"x@A", {"A"}, "x1"},
      {"@A@B", {"A@B"}, " "},
      {"@", {}, ""},
      {"@@A", {"@A"}, " "},
      {"a @ b @", {}, "a  b "},
      {"@A\t@E.", {"A", "E."}, "1\t"},
      {"@A @A @A", {"A"}, "1 1 1"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.string);
    sys_obj *frame = sys_obj_create();
    sys_obj_slot_set(frame, "0", (std::string("{string {") + r.string + "}}").c_str());
    sys_obj *names = frame_placeholders_collect(frame);
    std::vector<std::string> got;
    sys_obj_cursor *c = nullptr;
    while (sys_obj_slot_cursor_next(names, &c)) {
      got.push_back(sys_obj_slotname_cget(c));
      EXPECT_STREQ(sys_obj_slotvalue_cget(c), " ");
    }
    // Sorted, so the comparison does not depend on the order the cursor gives.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, r.names);
    // Only collected names are set: A gets "1" and E. an empty value.
    if (sys_obj_slot_exists(names, "A")) sys_obj_slot_set(names, "A", "1");
    if (sys_obj_slot_exists(names, "E.")) sys_obj_slot_set(names, "E.", "");
    frame_texts_rewrite(frame, names);
    EXPECT_EQ(parse(frame, 0).string, r.filled);
    sys_obj_rm(&names);
    sys_obj_rm(&frame);
  }
}

// A key with no value reads 0, not its default: "{xpos}" and a bare "xpos" both give 0. Words
// after the first value are ignored. On overflow, strtod gives plus or minus infinity, and int_of
// clamps the color to INT_MAX or INT_MIN. "nan" reads as NaN and "0x10" as 16, since strtod takes
// both. A definition whose braces do not balance keeps every default, as the empty one does.
TEST_F(FrameEdges, MalformedAttributes) {
  struct Row {
    const char *def;
    double xpos, size;
    int color;
  } rows[] = {
      {"{xpos} {size} {color}", 0, 0, 0},
      {"xpos size color", 0, 0, 0},
      {"{xpos 1 2 3} {size 7 8}", 1, 7, 1},
      {"{color 99999999999999999999} {xpos 1e999}", INFINITY, 5, INT_MAX},
      {"{color -99999999999999999999} {xpos -1e999}", -INFINITY, 5, INT_MIN},
      {"{xpos nan} {size 0x10}", NAN, 16, 1},
      {"{xpos {1 2}", 0, 5, 1},
      {"", 0, 5, 1},
      {"{} {{}} {{xpos} 3}", 3, 5, 1},  // a braced key is still the key
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.def);
    sys_obj *frame = sys_obj_create();
    sys_obj_slot_set(frame, "0", r.def);
    Parsed p = parse(frame, 0);
    // NaN never equals itself, so it is checked with isnan.
    if (std::isnan(r.xpos)) {
      EXPECT_TRUE(std::isnan(p.xpos));
    } else {
      EXPECT_EQ(p.xpos, r.xpos);
    }
    EXPECT_EQ(p.size, r.size);
    EXPECT_EQ(p.color, r.color);
    // Rewriting with no values still writes every key, and the color must survive the written
    // form.
    frame_texts_rewrite(frame, nullptr);
    Parsed q = parse(frame, 0);
    EXPECT_EQ(q.color, r.color);
    sys_obj_rm(&frame);
  }
}

// Definitions read through the accessor are the store's own: they live
// until their slot is set again, and other frames do not touch them.
TEST_F(FrameEdges, StoredTextsAcrossOtherFrames) {
  // def points into the store's own text of frame 0, slot 0.
  storage_frame_object_create(0);
  storage_frame_object_val_set(0, 0, "{string zero}");
  const char *def = nullptr;
  ASSERT_EQ(storage_frame_object_val_get(0, 0, &def), 1);
  // Forty-nine more frames are made, half of them are removed, and 299 more slots go into frame 0,
  // all to move the store around the text def points at.
  for (int i = 1; i < 50; ++i) {
    storage_frame_object_create(i);
    storage_frame_object_val_set(i, 0, std::string(1000, 'x').c_str());
  }
  for (int i = 1; i < 50; i += 2) storage_frame_object_rm(i);
  for (int i = 1; i < 300; ++i) storage_frame_object_val_set(0, i, std::string(i, 'y').c_str());
  EXPECT_STREQ(def, "{string zero}");
  // The same text handed back as the new value of its own slot.
  storage_frame_object_val_set(0, 0, def);
  ASSERT_EQ(storage_frame_object_val_get(0, 0, &def), 1);
  EXPECT_STREQ(def, "{string zero}");
}

namespace {

class TextErasure : public kxcatia::Session {
 protected:
  // Model 1 is added and made active for every erasure test.
  void SetUp() override {
    Session::SetUp();
    catstand_model_add(1, 1, 1);
    catstand_active_set(1);
  }
  // The stack the erasure selected, as GUSINF was asked about it.
  static int stack_asked() {
    int id = 0;
    for (const catstand_call &c : catstand_calls())
      if (c.routine == "GUSINF") id = std::stoi(c.args);
    return id;
  }
};

}  // namespace

// Each row fails one routine of the erasure with 4711, over two texts inside the box. txdel0 must
// return 1, keep 4711 as ier, and report through GILERR once, however many calls failed.
TEST_F(TextErasure, EachCallFailing) {
  const char *const routines[] = {"GIRTOL", "GUMSEL", "GUSINF", "GUSREA", "GIRTPS",
                                  "GYRPTX", "GIRTXD", "GICSHO", "GUSEND"};
  for (const char *routine : routines) {
    SCOPED_TRACE(routine);
    catstand_reset();
    catstand_install();
    catstand_model_add(1, 1, 1);
    catstand_active_set(1);
    int t98 = catstand_text_add(1, 98, 5, 5, "a");
    int t99 = catstand_text_add(1, 99, 6, 6, "b");
    // GUSREA gets -1 as the third argument; the others get 1.
    catstand_fail(routine, 4711, std::string(routine) == "GUSREA" ? -1 : 1);
    const double box[4] = {0, 0, 10, 10};
    int model = 1, count = 1, ier = 0, flag = 0;
    EXPECT_EQ(txdel0(&model, &count, box, &ier, &flag), 1);
    EXPECT_EQ(ier, 4711) << "the first error is kept";
    EXPECT_EQ(catstand_call_count("GILERR"), 1);
    // Turns the failure off again, so the stack can be queried afterwards.
    catstand_fail(routine, 0, 0);
    // A stack that was asked about must be freed by the time txdel0 returns. When GUSEND is the
    // failing routine, this is not checked.
    if (int id = stack_asked()) {
      int n = 0, err = 0;
      gusinf(&id, &n, &err);
      if (std::string(routine) != "GUSEND") {
        EXPECT_EQ(err, CATSTAND_ERR_NO_STACK) << "the stack is freed";
      }
    }
    EXPECT_GE(catstand_text_erased(t98), 0);
    EXPECT_GE(catstand_text_erased(t99), 0);
  }
}

// A failing GIERAS is no error: txdel0 returns 0, the text stays, and GICSHO is not called.
TEST_F(TextErasure, GierasFailingIsNoError) {
  int t = catstand_text_add(1, 98, 5, 5, "a");
  catstand_fail("GIERAS", 17);
  const double box[4] = {0, 0, 10, 10};
  int model = 1, count = 1, ier = 0, flag = 0;
  EXPECT_EQ(txdel0(&model, &count, box, &ier, &flag), 0);
  EXPECT_EQ(catstand_text_erased(t), 0);
  EXPECT_EQ(catstand_call_count("GICSHO"), 0);
}

TEST_F(TextErasure, NoBoxesAndCornersThatAreNoNumber) {
  std::vector<int> ids = {catstand_text_add(1, 98, 0, 5, "a"), catstand_text_add(1, 99, 5, 0, "b"),
                          catstand_text_add(1, 98, 10, 10, "c")};
  int model = 1, count = 0, ier = 0, flag = 0;
  // With no boxes, a count of 0 and a null box array return 0, and so does a negative count.
  EXPECT_EQ(txdel0(&model, &count, nullptr, &ier, &flag), 0);
  int minus = -5;
  const double any[4] = {-100, -100, 100, 100};
  EXPECT_EQ(txdel0(&model, &minus, any, &ier, &flag), 0);
  for (int id : ids) EXPECT_EQ(catstand_text_erased(id), 0);
  // A NaN corner in any place: the box holds nothing, whichever corner
  // came first.
  const double nan = std::nan("");
  const double boxes[][4] = {{0, 0, nan, 10},  {nan, 0, 0, 10},      {0, 0, 10, nan},
                             {0, nan, 10, 0},  {nan, nan, nan, nan}, {10, 10, nan, 10},
                             {nan, 10, 10, 10}};
  // One box per call from here on.
  count = 1;
  for (const auto &b : boxes) {
    SCOPED_TRACE(testing::Message() << b[0] << " " << b[1] << " " << b[2] << " " << b[3]);
    std::vector<int> fresh = {catstand_text_add(1, 98, 0, 5, "a"),
                              catstand_text_add(1, 99, 10, 10, "c")};
    EXPECT_EQ(txdel0(&model, &count, b, &ier, &flag), 0);
    for (int id : fresh) EXPECT_EQ(catstand_text_erased(id), 0);
  }
}

// strlim gives the 1-based positions of the first and last non-blank within length, both 0 when
// there is none or the length is negative. A NUL counts as non-blank, so "a\0 " gives 1 and 2. An
// "x" at position 71 lies past a length of 70 and is not seen.
TEST(StrlimEdges, Limits) {
  struct Row {
    std::string text;
    int length, first, last;
  } rows[] = {
      {"x", 1, 1, 1},
      {" ", 1, 0, 0},
      {"x    ", -3, 0, 0},
      {std::string("a\0 ", 3), 3, 1, 2},
      {std::string(70, ' ') + "x", 70, 0, 0},
      {"x" + std::string(69, ' '), 70, 1, 1},
      {std::string(69, ' ') + "x", 70, 70, 70},
  };
  for (const Row &r : rows) {
    int first = -1, last = -1;
    strlim(r.text.data(), &first, &last, &r.length);
    EXPECT_EQ(first, r.first) << r.length;
    EXPECT_EQ(last, r.last) << r.length;
  }
  int first = -1, last = -1, len = 3;
  // A null text gives first + last of 0, and null outputs are accepted.
  strlim(nullptr, &first, &last, &len);
  EXPECT_EQ(first + last, 0);
  strlim("abc", nullptr, nullptr, &len);
}
