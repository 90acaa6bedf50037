// The texts of a drawing frame: the definition script run for a frame name,
// the placeholders filled from the stand-in workbench (a process of its
// own, found through CATIACOMM) or from the plot attribute file, and the
// definitions read back as the drawing routines read them.
#include "dialogs/drawings/frame_texts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "base/strlist.h"
#include "base/strutil.h"
#include "store/conf.h"
#include "store/storage.h"
#include "store/storage_frame.h"
#include "tests/support/scoped_env.h"
#include "tests/support/standin_workbench.h"
#include "workbench/catia_test_util.h"
#include "workbench/comm.h"

namespace frame_texts_test {

namespace {

// Prints the definitions of a frame and notes each run in "runs".
const char *const kScript = R"SH(#!/bin/sh
d=$(dirname "$0")
echo run >> "$d/runs"
case "$1" in
"ZR A3")
  echo '{string {No. @DRAWNO / @SHEET}} {xpos 10}'
  echo '{string {@TITLE}} {xpos 20} \'
  echo '   {ypos 7} {font SIMPLEX}'
  echo '{string {@ Rev @SHEET. end@}} {size 2.5}'
  ;;
broken) echo '{string {abc} {xpos 3' ;;
long) printf '{string {%s@DRAWNO}}\n' "$(head -c 20000 /dev/zero | tr '\0' x)" ;;
*) echo "{string {other $1}}" ;;
esac
)SH";

// The first script line as stored with its placeholders still in place, which is what a frame
// holds when no values reached it.
const char *const kRaw0 = "{string {No. @DRAWNO / @SHEET}} {xpos 10}";
// The first text after filling. DRAWNO became 4711 and the empty SHEET left nothing. Every
// attribute is written out in a fixed order with its default, numbers carry six decimals, and a
// double blank follows size.
const char *const kFilled0 =
    "{string {No. 4711 / }} {xpos 10.000000} {ypos 0.000000} {font } {orientation 0} {color 1} "
    "{size 5.000000}  {width 3.500000} {slant 0.000000} {space 1.000000} {linetype 1} "
    "{thickness 1.000000} {justification 0} ";
// The continued second and third script lines read as one text. TITLE is absent from the answer
// set, so it became one blank, while ypos 7 and font SIMPLEX are kept.
const char *const kFilled1 =
    "{string { }} {xpos 20.000000} {ypos 7.000000} {font SIMPLEX} {orientation 0} {color 1} "
    "{size 5.000000}  {width 3.500000} {slant 0.000000} {space 1.000000} {linetype 1} "
    "{thickness 1.000000} {justification 0} ";

// The fixture gives each test a data directory holding the script and three configured frame
// names. It also starts the workbench process wb_, points CATIACOMM at it, and sets a root
// document with a component whose id actualize passes. The default answer is code 100 with DRAWNO
// 4711 and an empty SHEET.
class FrameTexts : public kxcatia::Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    // The blank in the directory name checks that the script path reaches the shell as one word.
    data_ = tmp_.path("data dir");  // a blank in the path
    mkdir(data_.c_str(), 0755);
    write(data_ + "/rhvdrawingframe.sh", kScript);
    // Without the execute bit the script cannot be started, which is the case
    // ScriptNotStartableLeavesNoTexts sets up differently.
    chmod((data_ + "/rhvdrawingframe.sh").c_str(), 0755);
    cst_conf_datadir_opt_set(data_.c_str());
    // The names form a list: the braced "ZR A3" is frame 1, "broken" frame 2 and "long" frame 3.
    // The script's case branches match these exact names, and any other name falls to its "other"
    // branch.
    cst_conf_framefrnames_opt_set("{ZR A3} broken long");
    // start returns 0 when the process did not come up, and no later step can work without it.
    ASSERT_NE(wb_.start(), 0) << "the stand-in workbench did not come up";
    // env_ is optional so that TearDown can restore the environment and a test can point CATIACOMM
    // elsewhere by emplacing again.
    env_.emplace("CATIACOMM", wb_.read("catiacomm").c_str());
    cst_conf_edbconnect_opt_set("catiacomm");
    std::string d = doc("ED");
    comid_ = component(d, "WD");
    cst_storage_rootdocdesc_set(d.c_str());
    // This is the default answer; rows of SourcesOfTheValues replace it before they call
    // actualize.
    answer(100, "@ROOT\n{DRAWNO} 4711\n{SHEET}\n{OTHER} x\n\n");
  }
  void TearDown() override {
    // The connection is ended while CATIACOMM still holds the test's value; the environment is
    // restored only afterwards.
    commEnd();
    env_.reset();
    Session::TearDown();
  }

  // Binary mode writes the text byte for byte with no newline translation.
  static void write(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // Prepares the workbench's reply to the next attribute request: a reply file with the code and
  // the name of the set file holding "@ROOT" followed by "{NAME} value" lines. In the tests, code
  // 100 fills the texts, while 110 and 120 leave them raw.
  void answer(int code, const std::string &set) {
    wb_.write("DOCUMENT_ATTRS.set", set);
    wb_.write("DOCUMENT_ATTRS.reply",
              "code " + std::to_string(code) + "\nset DOCUMENT_ATTRS.set\n");
  }
  // The component id is padded with 30 blanks and passed with its length as a fixed-width field.
  // All arguments go by pointer. A refresh of 1 runs the script again even for a frame already
  // filled.
  int actualize(int frame, int refresh = 1) {
    std::string field = comid_ + std::string(30, ' ');
    int len = static_cast<int>(field.size());
    return edb_framedata_actualize_f(&frame, &refresh, &len, field.c_str());
  }
  // The script appends one line to "runs" each time it starts, so the line count is the number of
  // runs.
  int runs() const {
    std::ifstream f(data_ + "/runs");
    std::string line;
    int n = 0;
    while (std::getline(f, line)) ++n;
    return n;
  }
  // Counts request-1.obj, request-2.obj and so on up to the first one that is empty or missing.
  // The count is cumulative over the whole test.
  int requests() const {
    int n = 0;
    while (!wb_.read("request-" + std::to_string(n + 1) + ".obj").empty()) ++n;
    return n;
  }
  // The frame here is the store's index, one below the frame number actualize takes: actualize(1)
  // fills index 0.
  static std::string text(int frame, int i) {
    const char *def = nullptr;
    storage_frame_object_val_get(frame, i, &def);
    return def ? def : "<none>";
  }
  static int count(int frame_number) {
    // Starting at -1 shows whether frame_frmetan_opt_f wrote a count at all.
    int n = -1;
    frame_frmetan_opt_f(&frame_number, &n);
    return n;
  }

  kxtest::TempDir tmp_;
  std::string data_;
  kxtest::StandinWorkbench wb_;
  std::optional<kxtest::ScopedEnv> env_;
  std::string comid_;
};

}  // namespace

// The first actualize runs the script once and stores its three texts under index 0.
TEST_F(FrameTexts, ScriptTextsFilledFromTheWorkbench) {
  EXPECT_EQ(count(1), 0) << "a frame never filled has no texts";
  EXPECT_EQ(actualize(1), 0);
  EXPECT_EQ(runs(), 1);
  ASSERT_EQ(count(1), 3);
  EXPECT_EQ(text(0, 0), kFilled0);
  EXPECT_EQ(text(0, 1), kFilled1) << "continued line; TITLE not delivered is one blank";
  // A lone "@" goes, its blank stays; "SHEET." is a name of its own.
  std::string s(12, '#');
  // slen and flen are the widths of the fixed output fields, which come back padded with blanks.
  // third selects the third text.
  int frame = 1, third = 3, slen = 12, flen = 4, o, c, lt, j;
  char font[4];
  double x, y, size, w, sl, sp, th;
  frame_frmeta_opt_f(&frame, &third, &slen, s.data(), &x, &y, &flen, font, &o, &c, &size, &w, &sl,
                     &sp, &lt, &th, &j);
  // Trace of "@ Rev @SHEET. end@": the first "@" goes, giving " Rev ". The undelivered "SHEET."
  // adds one blank and " end" follows. The final "@" goes, leaving 10 characters, and blanks pad
  // them to 12.
  EXPECT_EQ(s, " Rev   end  ");
  // The third text has no font, so the whole field is blanks.
  EXPECT_EQ(std::string(font, 4), "    ");
  EXPECT_EQ(size, 2.5);

  // The request named every placeholder, and the component.
  std::string sent = wb_.await("request-1.obj");
  for (const char *name : {"{DRAWNO}", "{SHEET}", "{TITLE}", "{SHEET.}"})
    EXPECT_NE(sent.find(name), std::string::npos) << name;
  EXPECT_EQ(sent.find("{ of}"), std::string::npos);
  EXPECT_EQ(wb_.read("request-1.bad"), "");

  // Filled texts are kept unless refreshed.
  EXPECT_EQ(actualize(1, 0), 0);
  EXPECT_EQ(runs(), 1);
  EXPECT_EQ(actualize(1, 1), 0);
  EXPECT_EQ(runs(), 2);
}

// Each row points the values at a different source and checks the result code, the number of new
// workbench requests, and whether the first text was filled or left raw.
TEST_F(FrameTexts, SourcesOfTheValues) {
  std::string attrs = tmp_.path("attrs.obj");
  std::string port = wb_.read("catiacomm");
  // Turns plot batch on and makes PLOTINFO name the attribute file; a null content leaves the file
  // absent.
  auto plot = [&](const std::string &file, const char *content) {
    cst_conf_plot_batch_opt_set(1);
    sys_obj *info = nullptr;
    sys_objset_obj_create(cst_storage(), "PLOTINFO", &info);
    sys_obj_slot_set(info, "PLOTATTRFILE", file.c_str());
    if (content) write(file, content);
  };
  struct Row {
    const char *what;
    std::function<void()> setup;
    int result;
    bool filled;
    int asked;        // requests the workbench had
    const char *log;  // an Info line expected
  } rows[] = {
      {"plot batch", [&] { plot(attrs, "@ATTRS\n{DRAWNO} 4711\n{SHEET}\n{X} y\n\n"); }, 0, true, 0,
       nullptr},
      {"no attribute file", [&] { plot(tmp_.path("none.obj"), nullptr); }, 1, false, 0,
       "could not read Attribute File "},
      {"no ATTRS", [&] { plot(attrs, "@OTHER\n{DRAWNO} 1\n\n"); }, 1, false, 0,
       "Object ATTRS not found!"},
      {"DF_UPDATE FALSE", [&] { answer(100, "@ROOT\n{DRAWNO} 1\n{DF_UPDATE} FALSE\n\n"); }, 1,
       false, 1, nullptr},
      {"cancelled", [&] { answer(110, ""); }, 1, false, 1, nullptr},
      {"failed", [&] { answer(120, ""); }, 1, false, 1, nullptr},
      {"closed port", [&] { env_.emplace("CATIACOMM", "127.0.0.1 1"); }, 1, false, 0, nullptr},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    // Each row first resets the plot batch, PLOTINFO, CATIACOMM and the answer, so the setup of
    // one row does not carry into the next.
    cst_conf_plot_batch_opt_set(0);
    cst_storage_obj_rm("PLOTINFO");
    env_.emplace("CATIACOMM", port.c_str());
    answer(100, "@ROOT\n{DRAWNO} 4711\n{SHEET}\n\n");
    r.setup();
    int before = requests();
    // This call clears the log collected so far, so the later log() holds only this row's lines.
    log();
    EXPECT_EQ(actualize(1), r.result);
    EXPECT_EQ(requests() - before, r.asked);
    // All three texts are stored whether or not values arrived; a result of 1 marks that they stay
    // in their raw form.
    EXPECT_EQ(count(1), 3);
    EXPECT_EQ(text(0, 0), r.filled ? kFilled0 : kRaw0);
    std::string logged = log();
    if (r.log) {
      EXPECT_NE(logged.find(r.log), std::string::npos) << logged;
    }
  }
}

// With debug on, the first actualize finds no frame object yet, and the second, with refresh 0,
// finds the one the first created.
TEST_F(FrameTexts, DebugLines) {
  cst_conf_debug_opt_set(1);
  actualize(1);
  actualize(1, 0);
  std::string logged = log();
  for (const char *line :
       {"storage_frame_object_get 0, vFrObj=NULL", "drawingframe ZR A3, exitStatus = TRUE",
        "storage_frame_object_get 0, vFrObj=exists"})
    EXPECT_NE(logged.find(line), std::string::npos) << line << "\n" << logged;
}

// A script that cannot be started still leads to one value request and a result of 0, but no texts
// are stored.
TEST_F(FrameTexts, ScriptNotStartableLeavesNoTexts) {
  cst_conf_frame_script_opt_set("missing.sh");
  EXPECT_EQ(actualize(1), 0) << "the values are still asked for";
  EXPECT_EQ(count(1), 0);
  EXPECT_EQ(requests(), 1);
}

// Before each parse, x and c are set to values that no default has, so the checks show the
// defaults were written.
TEST_F(FrameTexts, BadInputGivesDefinedResults) {
  // Unbalanced braces from the script: the text reads as the defaults.
  EXPECT_EQ(actualize(2), 0);
  // The broken line still counts as one text. Its parse yields no string, x 0 and color 1.
  ASSERT_EQ(count(2), 1);
  char *string = nullptr, *font = nullptr;
  double x = -1, y, size, w, sl, sp, th;
  int o, c = -1, lt, j;
  frame_text_attrs_parse(storage_frame_object_get(1), 0, &string, &x, &y, &font, &o, &c, &size, &w,
                         &sl, &sp, &lt, &th, &j);
  EXPECT_EQ(string, nullptr);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(c, 1);

  // A 20,000-character definition is filled whole.
  EXPECT_EQ(actualize(3), 0);
  frame_text_attrs_parse(storage_frame_object_get(2), 0, &string, &x, &y, &font, &o, &c, &size, &w,
                         &sl, &sp, &lt, &th, &j);
  ASSERT_NE(string, nullptr);
  EXPECT_EQ(std::string(string), std::string(20000, 'x') + "4711");
  sys_string_free(&string);

  // A frame name with quotes and command substitutions runs nothing and
  // reaches the script whole.
  std::string name = "Z\"$(touch " + tmp_.path("M") + ")`touch " + tmp_.path("N") + "`'";
  // The braces make the whole name one list element, which becomes frame 1.
  cst_conf_framefrnames_opt_set(("{" + name + "}").c_str());
  EXPECT_EQ(actualize(1), 0);
  struct stat st;
  EXPECT_NE(stat(tmp_.path("M").c_str(), &st), 0);
  EXPECT_NE(stat(tmp_.path("N").c_str(), &st), 0);
  frame_text_attrs_parse(storage_frame_object_get(0), 0, &string, &x, &y, &font, &o, &c, &size, &w,
                         &sl, &sp, &lt, &th, &j);
  EXPECT_STREQ(string, ("other " + name).c_str());
  sys_string_free(&string);
}

namespace {

std::string parsed(const char *definition) {
  sys_obj *frame = sys_obj_create();
  if (definition) sys_obj_slot_set(frame, "0", definition);
  char *string = nullptr, *font = nullptr;
  double x, y, size, w, sl, sp, th;
  int o, c, lt, j;
  frame_text_attrs_parse(frame, 0, &string, &x, &y, &font, &o, &c, &size, &w, &sl, &sp, &lt, &th,
                         &j);
  std::ostringstream out;
  out << (string ? string : "<none>") << "|" << x << "|" << y << "|" << (font ? font : "<none>")
      << "|" << o << "|" << c << "|" << size << "|" << w << "|" << sl << "|" << sp << "|" << lt
      << "|" << th << "|" << j;
  sys_string_free(&string);
  sys_string_free(&font);
  sys_obj_rm(&frame);
  return out.str();
}

}  // namespace

// Keys match only exactly, so "colour" and "Color" are ignored, and a later key wins (color 7). A
// non-numeric value reads as 0, "2.5mm" as 2.5, and a key with no value as 0. Empty and null
// definitions give the same defaults.
TEST(FrameTextParse, Definitions) {
  struct Row {
    const char *definition;
    const char *want;
  } rows[] = {
      {"{string {No. @DRAWNO / @SHEET}} {xpos 10}",
       "No. @DRAWNO / @SHEET|10|0|<none>|0|1|5|3.5|0|1|1|1|0"},
      {"{colour 3} {Color 4}", "<none>|0|0|<none>|0|1|5|3.5|0|1|1|1|0"},
      {"{color 3} {size 2} {color 7}", "<none>|0|0|<none>|0|7|2|3.5|0|1|1|1|0"},
      {"{size abc} {width 2.5mm} {linetype}", "<none>|0|0|<none>|0|1|0|2.5|0|1|0|1|0"},
      {"", "<none>|0|0|<none>|0|1|5|3.5|0|1|1|1|0"},
      {nullptr, "<none>|0|0|<none>|0|1|5|3.5|0|1|1|1|0"},
      {"{font SIMPLEX} {orientation 1} {justification 4} {ypos -2.25}",
       "<none>|0|-2.25|SIMPLEX|1|1|5|3.5|0|1|1|1|4"},
  };
  for (const Row &r : rows) EXPECT_EQ(parsed(r.definition), r.want) << r.definition;
}

// Values the list syntax cannot hold where they are pasted: their braces and
// a trailing backslash become blanks, and no value adds a key.
TEST(FrameTextRewrite, ValuesNeverBreakTheDefinition) {
  struct Row {
    const char *value;
    const char *want;
  } rows[] = {
      {"x}} {size 500", "No. x    size 500 / "},
      {"a\\", "No. a  / "},
      {"{ok} as is", "No. {ok} as is / "},
      {"a{b}", "No. a b  / "},
      {"", "No.  / "},
      {"@B twice", "No. @B twice / "},
  };
  for (const Row &r : rows) {
    sys_obj *frame = sys_obj_create();
    sys_obj_slot_set(frame, "0", "{string {No. @A / @B}} {size 2}");
    sys_obj *values = frame_placeholders_collect(frame);
    // Collecting finds the two names A and B, and only their values are set.
    EXPECT_EQ(sys_obj_slot_count(values), 2);
    sys_obj_slot_set(values, "A", r.value);
    sys_obj_slot_set(values, "B", "");
    frame_texts_rewrite(frame, values);
    EXPECT_EQ(parsed(sys_obj_slotvalue_get(frame, "0")),
              std::string(r.want) + "|0|0|<none>|0|1|2|3.5|0|1|1|1|0")
        << r.value;
    sys_obj_rm(&values);
    sys_obj_rm(&frame);
  }
}

// The rewrite of frame text definitions against white space the list
// reader splits on beyond blank, tab and newline.
// A font holding a carriage return, vertical tab or form feed (a frame
// script's line with CRLF inside a braced font) stays one value: it adds
// no element to its pair and reads back whole.
TEST(FrameTextsRewriteEdges, FontWithOtherWhiteSpaceStaysOneValue) {
  // The values object is empty, so only the font's handling is tested. The rewrite writes all 13
  // pairs, and argv[3] is the font pair after string, xpos and ypos; a length of 2 means the white
  // space did not split it.
  for (const char *font : {"Times\rNew", "Times\vNew", "Times\fNew", "Times\r"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(font)));
    sys_obj *frame = sys_obj_create();
    sys_obj *values = sys_obj_create();
    sys_obj_slot_set(frame, "0",
                     (std::string("{string x} {font {") + font + "}} {color 4}").c_str());
    frame_texts_rewrite(frame, values);
    const std::string def = sys_obj_slotvalue_get(frame, "0");
    int argc = 0;
    char **argv = nullptr;
    ASSERT_EQ(1, sys_strlist_split(def.c_str(), &argc, &argv));
    ASSERT_EQ(13, argc);
    EXPECT_STREQ("font", sys_strlist_index(argv[3], 0));
    EXPECT_EQ(2, sys_strlist_len(argv[3])) << def;
    sys_strlist_split_free(argc, argv);

    char *s = nullptr, *f = nullptr;
    int color = 0;
    // Outputs that are not wanted are passed as null.
    frame_text_attrs_parse(frame, 0, &s, nullptr, nullptr, &f, nullptr, &color, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(font, f);
    EXPECT_EQ(4, color);
    sys_string_free(&s);
    sys_string_free(&f);
    sys_obj_rm(&frame);
    sys_obj_rm(&values);
  }
}

// Frame texts at their edges: numbers at the ends of int, definitions whose
// values or fonts do not survive the written form unchanged.
namespace {

// Parsed keeps whether the string and font came back non-null, apart from their text, so an empty
// value and a missing one stay distinct.
class FrameEdges : public kxcatia::Session {
 protected:
  struct Parsed {
    std::string string, font;
    bool has_string = false, has_font = false;
    double xpos = 0, ypos = 0, size = 0;
    int color = 0;
  };
  // Copies the C strings into Parsed and frees them, so callers own nothing.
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
  // Only index 0 holds a text, and none of the numbers in the loop maps to it.
  storage_frame_object_create(0);
  storage_frame_object_val_set(0, 0, "{string a} {xpos 4}");
  for (int n : {INT_MIN, INT_MIN + 1, -1, 0, INT_MAX}) {
    SCOPED_TRACE(n);
    int count = -1;
    frame_frmetan_opt_f(&n, &count);
    EXPECT_EQ(count, 0);
    int one = 1, len = 4, flen = 2, orientation, color, linetype, justification;
    char string[4], font[2];
    double xpos = -1, ypos, size, width, slant, space, thickness;
    // Each number is tried once as the frame with text 1, and once as the text of frame 1.
    for (auto [frame, text] : {std::pair{&n, &one}, std::pair{&one, &n}}) {
      frame_frmeta_opt_f(frame, text, &len, string, &xpos, &ypos, &flen, font, &orientation, &color,
                         &size, &width, &slant, &space, &linetype, &thickness, &justification);
      // With no text found, the string field comes back blank-filled and xpos is reset from -1 to
      // 0.
      EXPECT_EQ(std::string(string, 4), "    ");
      EXPECT_EQ(xpos, 0.0);
      EXPECT_EQ(storage_frame_object_val_get_f(frame, text, &len, string), 1);
    }
    if (n <= 1) {  // an existing frame is kept (no script run), the others name none
      int refresh = 0, idlen = 0;
      // An empty component id of length 0 is passed.
      EXPECT_EQ(edb_framedata_actualize_f(&n, &refresh, &idlen, ""), n == 1 ? 0 : 1);
    }
  }
  // Removing at INT_MIN and setting at INT_MAX and INT_MIN must leave frame 0 in place.
  EXPECT_EQ(storage_frame_object_lookup(-1), nullptr);
  storage_frame_object_rm(INT_MIN);
  storage_frame_object_val_set(INT_MAX, INT_MIN, "x");
  EXPECT_NE(storage_frame_object_lookup(0), nullptr);
}

// Whatever the script printed and the values hold, a rewritten definition
// reads back with the string made and every other attribute as it was.
TEST_F(FrameEdges, RewrittenDefinitionsReadBack) {
  // Worked cases: "{{a}" as a font reads " a", because the stray open brace becomes a blank. A
  // value of three backslashes reads as two followed by a blank. In "\"{ a", the brace becomes a
  // blank and the quote stays. Every row also checks that xpos, color and the default size
  // survive.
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
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    sys_obj *frame = sys_obj_create();
    sys_obj *values = sys_obj_create();
    sys_obj_slot_set(frame, "0", r.raw);
    sys_obj_slot_set(values, "V", r.value);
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

// Every collected name starts with the value " ", which is why an undelivered placeholder fills as
// one blank. A name runs up to white space, so "@A@B" names "A@B" and "@@A" names "@A". A lone "@"
// names nothing and goes, and the tab in "@A\t@E." stays.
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
    // The names are sorted because no order of the cursor is relied on.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, r.names);
    // Values are set only for names that were collected, so the rewrite sees no extra names.
    if (sys_obj_slot_exists(names, "A")) sys_obj_slot_set(names, "A", "1");
    if (sys_obj_slot_exists(names, "E.")) sys_obj_slot_set(names, "E.", "");
    frame_texts_rewrite(frame, names);
    EXPECT_EQ(parse(frame, 0).string, r.filled);
    sys_obj_rm(&names);
    sys_obj_rm(&frame);
  }
}

// A key present without a value reads 0, while an absent key keeps its default (size 5, color 1).
// Only the first of several values counts. Overflowing colors clamp to the ends of int, 1e999
// reads as infinity, "0x10" as 16, and unbalanced braces give all defaults.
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
    // NaN never compares equal to itself, so it is checked with isnan.
    if (std::isnan(r.xpos)) {
      EXPECT_TRUE(std::isnan(p.xpos));
    } else {
      EXPECT_EQ(p.xpos, r.xpos);
    }
    EXPECT_EQ(p.size, r.size);
    EXPECT_EQ(p.color, r.color);
    // A rewrite with no values must still keep the color as it was read.
    frame_texts_rewrite(frame, nullptr);
    Parsed q = parse(frame, 0);
    EXPECT_EQ(q.color, r.color);
    sys_obj_rm(&frame);
  }
}

// Definitions read through the accessor are the store's own: they live
// until their slot is set again, and other frames do not touch them.
TEST_F(FrameEdges, StoredTextsAcrossOtherFrames) {
  // The pointer taken from frame 0 must stay valid through 49 new frames, the removal of every
  // second one, and 299 other slots set on frame 0.
  storage_frame_object_create(0);
  storage_frame_object_val_set(0, 0, "{string zero}");
  const char *def = nullptr;
  ASSERT_EQ(storage_frame_object_val_get(0, 0, &def), 1);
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

}  // namespace frame_texts_test
