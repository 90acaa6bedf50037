// Edges of the plot file names, sheet sizes and frame texts: parts of a
// name longer than their fields, sizes that are no sizes, and the session
// mode after a failure late in a frame view.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "catbind/catia_routines.h"
#include "dialogs/drawings/drawing_frames.h"
#include "dialogs/drawings/plot_sheets.h"
#include "dialogs/module/dialog_state.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_drafting.h"
#include "standins/catia/catstand_geometry.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/plotfile.h"
#include "workbench/catia_test_util.h"

namespace {

const char *const kApp = "KALVEXAP";

// Each test starts with one changeable model document loaded, model 1 active with the names DDMOD
// and MODEL7, the plot options set and the dialog state reset. Rows inside a test therefore change
// only what they name.
class FrameSheetEdges : public kxcatia::Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    catstand_applications_set({kApp});
    // loaded must come first, because the docfile setters on the next lines and name() all key on
    // the component id it returns.
    comid_ = loaded(doc("ED"), 1, 1, 1, "WD");
    cst_docfile_changeable_set(comid_.c_str(), 1);
    cst_docfile_exlocation_set(comid_.c_str(), "/wb/files/model7.model");
    catstand_active_set(1);
    catstand_model_names_set(1, "DDMOD", "MODEL7");
    // Sets the plot directory "/ex" and the plot type. With this type, the first test's expected
    // names carry ".hpgl." between the model name and the title.
    cst_conf_edbexmap_opt_set("/ex");
    cst_conf_plottyp_opt_set("IBM-GL");
    cst_conf_plotmap_ddname_set("PLOTMAP");
    // The reset comes last, after every option is in place, so no test sees dialog state left by
    // another.
    dialog_state_reset();
  }

  // Calls plngen as its fixed-field callers would: id and title are padded or cut to 30 characters
  // with blanks, and the output is a 255-character buffer. The result is the buffer up to its last
  // non-blank. An all-blank buffer gives npos + 1 = 0, an empty string, and any '#' that plngen
  // left unwritten stays in.
  std::string name(const std::string &title, int *ier) const {
    std::string id = comid_, t = title;
    id.resize(30, ' ');
    t.resize(30, ' ');
    std::string out(255, '#');
    plngen(id.data(), out.data(), t.data(), ier);
    return out.substr(0, out.find_last_not_of(' ') + 1);
  }

  // The component id of the loaded document, set once per test in SetUp.
  std::string comid_;
};

// A part cut by its own field would name another directory or file; the
// name is then as unusable as one over 255 characters.
TEST_F(FrameSheetEdges, PlotFileNamePartsAtTheirLimits) {
  // map150 is "/" and 149 letters, 150 characters; map151 is one more. The last two rows add up to
  // 150 + "/" + 68 + ".hpgl." (6) + a 30-character title = 255, and a 69-letter model name gives
  // 256.
  const std::string map150 = "/" + std::string(149, 'e'), map151 = "/" + std::string(150, 'e');
  struct Row {
    const char *what;
    std::string exmap, base, title;
    int ier;
  } rows[] = {
      {"directory of 150", map150, "model7", "7", 0},
      {"directory of 151", map151, "model7", "7", 20900},
      {"model name of 72", "/ex", std::string(72, 'm'), "7", 0},
      {"model name of 73", "/ex", std::string(73, 'm'), "7", 20900},
      {"exactly 255", map150, std::string(68, 'm'), std::string(30, 't'), 0},
      {"256", map150, std::string(69, 'm'), std::string(30, 't'), 20900},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    // Cleared per row, so catstand_shown lists only what this row's call showed.
    catstand_log_clear();
    cst_conf_edbexmap_opt_set(r.exmap.c_str());
    // Only the base name of this location shows in the expected name; its directory "/wb" does
    // not.
    cst_docfile_exlocation_set(comid_.c_str(), ("/wb/" + r.base + ".model").c_str());
    int ier = -1;
    std::string got = name(r.title, &ier);
    EXPECT_EQ(ier, r.ier);
    // A failing row shows its code exactly once; a passing row shows nothing.
    EXPECT_EQ(catstand_shown(), r.ier ? std::vector<int>{r.ier} : std::vector<int>{});
    std::string whole = r.exmap + "/" + r.base + ".hpgl." + r.title;
    if (r.ier == 0) EXPECT_EQ(got, whole);
    // For failing rows only this bound is checked, not the content.
    EXPECT_LE(got.size(), 255u);
  }
}

TEST_F(FrameSheetEdges, SheetSizesThatAreNoSizes) {
  // Three frame names: a DIN A3 frame, one whose "DIN A" is followed by a letter, and one with no
  // DIN A size at all.
  cst_conf_framefrnames_opt_set("{ZR DIN A3 Q} {ZR DIN AX} {ZR FREE}");
  // In the first three rows, an X or Y size that is zero, negative or NaN is passed over, and the
  // DIN A3 measures from the name, 297 by 420, come out with no error. Without a DIN A size, or
  // with a letter after it, ysheet fails with 20901 and makes no sheet.
  struct Row {
    const char *what, *frame, *size_x, *size_y;
    double width, height;
    int ier;
  } rows[] = {
      {"zero width", "ZR DIN A3 Q", "0 {} {}", "300 {} {}", 297, 420, 0},
      {"negative height", "ZR DIN A3 Q", "500 {} {}", "-300 {} {}", 297, 420, 0},
      {"not a number", "ZR DIN A3 Q", "nan {} {}", "300 {} {}", 297, 420, 0},
      {"zero and no DIN A", "ZR FREE", "{} {} 0", "{} {} 0", 0, 0, 20901},
      {"DIN A and a letter", "ZR DIN AX", "", "", 0, 0, 20901},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    catstand_log_clear();
    cst_conf_plot_sizeX_opt_set(r.size_x);
    cst_conf_plot_sizeY_opt_set(r.size_y);
    std::string field = r.frame;
    // len is the name's own length, taken before the field is padded to 80 blanks; ysheet gets
    // both.
    int model = 1, len = static_cast<int>(field.size()), ier = -1;
    field.resize(80, ' ');
    double position[2] = {0, 0};
    // Counted before the call, so a failing row can be checked to add no sheet and a passing row
    // exactly one.
    size_t sheets = catstand_sheets().size();
    ysheet(&model, &len, field.data(), position, &ier);
    EXPECT_EQ(ier, r.ier);
    if (r.ier) {
      EXPECT_EQ(catstand_sheets().size(), sheets);
      continue;
    }
    ASSERT_EQ(catstand_sheets().size(), sheets + 1);
    // The size lands on the first window of the sheet just added.
    const catstand_sheet_window &w = catstand_sheets().back().windows.at(0);
    EXPECT_EQ(w.size[0], r.width);
    EXPECT_EQ(w.size[1], r.height);
  }
}

TEST_F(FrameSheetEdges, TextSizesThatAreNoSizes) {
  // One draft with one view named "RAHMEN A". gicbpl and gmappl must both answer 0 before strfpnt
  // is called.
  int sheet = catstand_draft_add(1, "BLATT 1");
  int view = catstand_view_add(sheet, "RAHMEN A", 0, 0);
  int one = 1, error = 0;
  ASSERT_EQ(gicbpl(&one, &view, &error), 0);
  ASSERT_EQ(gmappl(kApp, &error), 0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // NaN and either infinity as the text size must each still draw with no error, with size
  // attribute "1" and height mode "1".
  for (double size : {nan, inf, -inf}) {
    SCOPED_TRACE(size);
    // Eighty characters in the hundred of the field, all drawn.
    std::string string(80, 'S'), font(16, ' ');
    string.resize(100, ' ');
    double x = 1, y = 2, width = 1.5, slant = 0, space = 1, thickness = 0.6;
    int orientation = 0, color = 3, linetype = 1, justification = 1, ier = -1;
    strfpnt(string.data(), &x, &y, &orientation, &color, &size, &width, &slant, &space, font.data(),
            &linetype, &thickness, &justification, &ier);
    EXPECT_EQ(ier, 0);
    // The newest text of the view is the one this call made.
    int t = catstand_view_texts(view).back();
    EXPECT_EQ(catstand_text_string(t), std::string(80, 'S'));
    EXPECT_EQ(catstand_text_attribute(t, "size"), "1");
    EXPECT_EQ(catstand_text_attribute(t, "height_mode"), "1");
  }
}

// A failure late in a frame view, after the first sheet was made: the
// session mode is off afterwards whichever way strfrm ended.
TEST_F(FrameSheetEdges, LateFailuresLeaveTheSessionModeOff) {
  struct Row {
    const char *routine;
    // Each row names the routine that fails late and the ier strfrm must give. GICSCR's 4711 comes
    // back as 21008, GICAXM's comes back unchanged, and GUSPOP's and GIRDDI's do not come back at
    // all.
    int ier;
  } rows[] = {{"GICSCR", 21008}, {"GICAXM", 4711}, {"GUSPOP", 0}, {"GIRDDI", 0}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.routine);
    catstand_reset();
    catstand_install();
    catstand_applications_set({kApp});
    catstand_model_add(1, 1, 1);
    catstand_active_set(1);
    catstand_model_names_set(1, "DDMOD", "MODEL7");
    catstand_screen two_views;
    two_views.count = 2;
    catstand_screen_set(two_views);
    cst_conf_framefrnames_opt_set("{ZR DIN A3 Q}");
    int sheet = catstand_draft_add(1, "BLATT 1");
    int view = catstand_view_add(sheet, "RAHMEN A", 0, 0);
    catstand_ditto_add(view, catstand_detail_add(1, "ZR DIN A3 Q"));
    catstand_ditto_add(view, catstand_detail_add(1, "ZR DIN A3 Q"));
    dialog_state_reset();
    std::string routine = r.routine;
    // Armed on GISHET, so the row's routine fails only from the sheet step on. The name is copied
    // into the lambda.
    catstand_on_call("GISHET", [routine] { catstand_fail(routine.c_str(), 4711); });
    int ier = -1;
    unsigned char detected = 0;
    strfrm(&ier, &detected);
    EXPECT_EQ(ier, r.ier);
    // A frame view that ends in an error counts for nothing.
    EXPECT_EQ(detected != 0, r.ier != 4711);
    // The sheet made before the failure stays.
    EXPECT_GE(catstand_sheets().size(), 1u);
    EXPECT_EQ(catstand_session_mode(), 0);
  }
}

// Frame names that contain each other each apply; view names are tested on
// their first 30 characters like draft names.
TEST_F(FrameSheetEdges, NestedFrameNamesAndLongViewNames) {
  // Both non-empty names are contained in the detail name "ZR DIN A3 Q", so a view with that ditto
  // gives a sheet for each. The empty name adds no sheet.
  cst_conf_framefrnames_opt_set("{DIN A3} {} {ZR DIN A3 Q}");
  int sheet = catstand_draft_add(1, "BLATT 1");
  // 24 digits and "RAHMEN" make 30 characters, so "RAHMEN" lies inside the compared first 30. View
  // b's 25 digits push it to 31, and its cut name ends in "RAHME", so only view a is a frame view.
  int a = catstand_view_add(sheet, "123456789012345678901234RAHMEN", 0, 0);
  catstand_ditto_add(a, catstand_detail_add(1, "ZR DIN A3 Q"));
  int b = catstand_view_add(sheet, "1234567890123456789012345RAHMEN", 0, 0);
  catstand_ditto_add(b, catstand_detail_add(1, "ZR DIN A3 Q"));
  int ier = -1;
  unsigned char detected = 0;
  strfrm(&ier, &detected);
  EXPECT_EQ(ier, 0);
  EXPECT_TRUE(detected);
  ASSERT_EQ(catstand_sheets().size(), 2u);  // both frames of the first view only
  int messages = 0;
  // However many sheets are made, the detection is reported in one message line.
  for (const std::string &l : catstand_message_line())
    messages += l.find("SHEET(S) DETECTED") != std::string::npos;
  EXPECT_EQ(messages, 1);
  // The last view's name, cut to 30.
  EXPECT_EQ(std::string(edbglo.frame_view_name, 31), "1234567890123456789012345RAHME ");
  EXPECT_EQ(catstand_session_mode(), 0);
}

// Every CATIA routine of the scan failing at every call in turn: no crash,
// an error shown whenever one is answered, the session mode off.
TEST_F(FrameSheetEdges, EveryRoutineFailingAlways) {
  for (const char *routine :
       {"GMAPPL", "GIRCDR", "GIRSCR", "GICSCR", "GISDRF", "GIRIDE", "GISVI1", "GIRVIE", "GICBPL",
        "GICAXM", "GUMSEL", "GUSPOP", "GUSEND", "GIRDDI", "GMDRDS", "GIERAS", "GIISTP", "GUEACT",
        "GICDRF", "GIMNAM", "GIFRES", "GIFALL", "GISHET", "GISCRE", "GISWAD", "GISEND"}) {
    SCOPED_TRACE(routine);
    catstand_reset();
    catstand_install();
    catstand_applications_set({kApp});
    catstand_model_add(1, 1, 1);
    catstand_active_set(1);
    catstand_model_names_set(1, "DDMOD", "MODEL7");
    catstand_screen two_views;
    two_views.count = 2;
    catstand_screen_set(two_views);
    cst_conf_framefrnames_opt_set("{ZR DIN A3 Q}");
    int sheet = catstand_draft_add(1, "BLATT 1");
    int view = catstand_view_add(sheet, "RAHMEN A", 0, 0);
    catstand_ditto_add(view, catstand_detail_add(1, "ZR DIN A3 Q"));
    dialog_state_reset();
    catstand_fail(routine, 4711, -1);
    int ier = -1;
    unsigned char detected = 0;
    strfrm(&ier, &detected);
    // A failure may end with ier 0; only a nonzero ier must come with a shown message.
    if (ier != 0) EXPECT_FALSE(catstand_shown().empty());
    EXPECT_EQ(catstand_session_mode(), 0);
  }
}

}  // namespace
