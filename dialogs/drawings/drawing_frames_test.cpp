// Drawing frames against the stand-in CATIA host: the drafts and views that
// are drawing sheets, the frame's old texts erased and new ones drawn and
// marked, the plot sheet made, and screen, draft and session mode given back.
// The frame's values come from the plot attribute file (plot batch), so no
// workbench is needed.
#include "dialogs/drawings/drawing_frames.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_state.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_drafting.h"
#include "standins/catia/catstand_geometry.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/plotfile.h"
#include "store/storage.h"
#include "tests/support/scoped_env.h"
#include "workbench/catia_test_util.h"
#include "workbench/ctest.h"

namespace {

// The application name that frame texts are marked under; each scene registers it with
// catstand_applications_set so marked data can be set on texts and read back.
const char *const kApp = "KALVEXAP";

// Two texts for the frame: the first with size 0 and justification 0, the
// second with its own font and line type 2.
const char *const kScript = R"SH(#!/bin/sh
echo '{string {No. @DRAWNO}} {xpos 300} {ypos 20} {size 0} {justification 0} {color 3}'
echo '{string {TITLE}} {xpos 320} {ypos 30} {font SIMPLEX} {linetype 2} {thickness 0.7} {color 5}'
)SH";

// A fresh session: model 1 active on two screen views, one sheet whose view
// "RAHMEN A" holds a ditto of the configured frame. The view.
int frame_view_scene() {
  // The host is reset and installed before anything is added, so every loop row that calls this
  // starts from an empty model with no texts, sheets or logged calls.
  catstand_reset();
  catstand_install();
  catstand_applications_set({kApp});
  catstand_model_add(1, 1, 1);
  catstand_active_set(1);
  catstand_model_names_set(1, "DDMOD", "MODEL7");
  catstand_screen two_views;
  two_views.count = 2;
  // Two screen views are not the standard single view, so setview mode 2 switches the screen and
  // mode 3 must give it back.
  catstand_screen_set(two_views);
  // The braces make "ZR DIN A3 Q" one frame name even though it holds blanks.
  cst_conf_framefrnames_opt_set("{ZR DIN A3 Q}");
  int sheet = catstand_draft_add(1, "BLATT 1");
  int view = catstand_view_add(sheet, "RAHMEN A", 0, 0);
  // The detail's name contains the configured frame name, so by the containment rule this view is
  // a frame view.
  catstand_ditto_add(view, catstand_detail_add(1, "ZR DIN A3 Q"));
  return view;
}

class DrawingFrames : public kxcatia::Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    catstand_applications_set({kApp});  // the model carries the frames' application
    std::string data = dir_.path("data");
    // The data directory holds the frame script and the clean box file; it is passed to the
    // configuration as the data directory at 139.
    mkdir(data.c_str(), 0755);
    // The script prints one braced record per frame text; the @DRAWNO placeholder is filled from
    // the attribute file written at 149, which gives "No. 4711" in the first test.
    write(data + "/rhvdrawingframe.sh", kScript);
    // The script is made executable so it can be run as a program.
    chmod((data + "/rhvdrawingframe.sh").c_str(), 0755);
    // The clean box of frame "ZR DIN A3 Q" spans x 100 to 200 and y 0 to 50. A hand text at (150,
    // 25) lies inside it and is erased. A text at (400, 300) lies outside and stays.
    write(data + "/cleanbox.conf",
          "@CLEANBOX\n{ZR DIN A3 Q/X1} 100\n{ZR DIN A3 Q/Y1} 0\n{ZR DIN A3 Q/X2} 200\n"
          "{ZR DIN A3 Q/Y2} 50\n\n");
    cst_conf_datadir_opt_set(data.c_str());
    cst_conf_framefrnames_opt_set("{ZR DIN A3 Q}");
    cst_conf_edbexmap_opt_set(dir_.path("ex").c_str());
    // With this plot type, the first test expects the plot file name to end in ".hpgl." followed
    // by the id.
    cst_conf_plottyp_opt_set("IBM-GL");
    // This library name is expected as the library of every plot sheet made.
    cst_conf_plotmap_ddname_set("PLOTMAP");
    // The values from the plot attribute file.
    cst_conf_plot_batch_opt_set(1);
    sys_obj *info = nullptr;
    // The PLOTINFO object in storage names the attribute file. With plot batch on, the frame's
    // values are read from that file.
    sys_objset_obj_create(cst_storage(), "PLOTINFO", &info);
    sys_obj_slot_set(info, "PLOTATTRFILE", dir_.path("attrs.obj").c_str());
    write(dir_.path("attrs.obj"), "@ATTRS\n{DRAWNO} 4711\n\n");

    // comid_ identifies the loaded document. The tests use it to switch the changeable flag and to
    // read the plot files recorded for it.
    comid_ = loaded(doc("ED"), 1, 1, 1, "WD");
    cst_docfile_changeable_set(comid_.c_str(), 1);
    // The base name of this location, "model7", becomes the first part of the plot file name under
    // the ex directory.
    cst_docfile_exlocation_set(comid_.c_str(), "/wb/files/model7.model");
    // Model 1 is set as active again after loading, because strfrm always works on model 1, the
    // active one.
    catstand_active_set(1);
    catstand_model_names_set(1, "DDMOD", "MODEL7");
    dialog_state_reset();
  }
  void TearDown() override {
    // Plot batch is a configuration option set in SetUp, so it is switched off here and does not
    // carry into other fixtures.
    cst_conf_plot_batch_opt_set(0);
    Session::TearDown();
  }

  static void write(const std::string &path, const std::string &text) {
    // Binary mode writes the text byte for byte. The temporary stream closes at the end of the
    // statement, so the file is complete before anything reads it.
    std::ofstream(path, std::ios::binary) << text;
  }

  // The frame view of the fixture: a ditto of the frame detail, an old
  // marked text, a hand text inside the clean box and one outside.
  struct View {
    // The view's id and the ids of its three old texts.
    int view, marked, boxed, free;
  };
  // x and y place the view. They move the plot window: a view at (500, 400) gives the window
  // corner (500 - 148.5, 400 + 210).
  static View frame_view(int draft, const char *name, double x, double y) {
    View v{};
    v.view = catstand_view_add(draft, name, x, y);
    catstand_ditto_add(v.view, catstand_detail_add(1, "ZR DIN A3 Q"));
    auto text = [&](double tx, double ty) {
      // Every fixture text reads "old", which lets drawn() tell them apart from texts the fill
      // drew.
      int t = catstand_text_add(1, 99, tx, ty, "old");
      catstand_text_view_set(t, v.view);
      return t;
    };
    v.marked = text(300, 300);
    // Only this text carries the frame mark, so only it is erased for its mark rather than for its
    // place.
    catstand_text_data_set(v.marked, kApp, FRAME_TEXT_MARK, 1);
    v.boxed = text(150, 25);
    v.free = text(400, 300);
    return v;
  }

  // ier starts at -1 so a run that never sets it shows up. detected goes through a local so
  // callers may pass null.
  static int run(unsigned char *detected = nullptr) {
    int ier = -1;
    unsigned char d = 0;
    strfrm(&ier, &d);
    if (detected) *detected = d;
    return ier;
  }

  // The texts of the view that the fill drew.
  static std::vector<int> drawn(int view) {
    std::vector<int> out;
    // Keeps the view's texts whose string is not "old", which are the texts drawn by strfrm.
    for (int t : catstand_view_texts(view))
      if (catstand_text_string(t) != "old") out.push_back(t);
    return out;
  }

  static int count(const std::vector<std::string> &lines, const std::string &text) {
    int n = 0;
    // Counts lines that contain the text. "DRAWING SHEET(S) DETECTED" would therefore also count
    // lines reading "NO DRAWING SHEET(S) DETECTED".
    for (const std::string &l : lines) n += l.find(text) != std::string::npos;
    return n;
  }

  // A temporary directory per test; it holds the data, ex and attribute files.
  kxtest::TempDir dir_;
  std::string comid_;
};

TEST_F(DrawingFrames, FillsTheTitleBlockAndMakesThePlotSheet) {
  int sheet = catstand_draft_add(1, "BLATT 1");
  View v = frame_view(sheet, "RAHMEN A", 500, 400);
  int other = catstand_draft_add(1, "ENTWURF");
  int one = 1, error = 0;
  // Making "ENTWURF" current lets 272 prove that strfrm gives back the draft it found, not the
  // last sheet it visited.
  ASSERT_EQ(gicdrf(&one, &other, &error), 0);
  catstand_screen two_views;
  two_views.count = 2;
  // Distinct values in the saved screen, so the equality at 271 proves the whole screen came back
  // and not just the view count.
  two_views.first[0] = 2;
  two_views.second[1] = 77;
  two_views.arrays[5] = 9.5;
  catstand_screen_set(two_views);
  // The log is cleared so the GICSCR count at 270 covers only this run.
  catstand_log_clear();

  unsigned char detected = 0;
  EXPECT_EQ(run(&detected), 0);
  EXPECT_TRUE(detected);

  // The marked text is erased for its mark, the boxed text for lying in the clean box; the free
  // text keeps.
  EXPECT_EQ(catstand_text_erased(v.marked), 1);
  EXPECT_EQ(catstand_text_erased(v.boxed), 1);
  EXPECT_EQ(catstand_text_erased(v.free), 0);
  std::vector<int> texts = drawn(v.view);
  ASSERT_EQ(texts.size(), 2u);
  for (int t : texts) EXPECT_EQ(catstand_text_data(t, kApp, FRAME_TEXT_MARK), 1);
  EXPECT_EQ(catstand_text_string(texts[0]), "No. 4711");
  EXPECT_EQ(catstand_text_string(texts[1]), "TITLE");
  // This is the text with size 0 and justification 0 from the script.
  EXPECT_EQ(catstand_text_attribute(texts[0], "standard"), "DIN");
  EXPECT_EQ(catstand_text_attribute(texts[1], "font"), "SIMPLEX");
  EXPECT_EQ(catstand_text_attribute(texts[1], "thickness3"), "0.7");
  EXPECT_EQ(catstand_text_attribute(texts[1], "colour3"), "5");

  const auto &line = catstand_message_line();
  EXPECT_EQ(count(line, "DRAWING SHEET(S) DETECTED"), 1);
  // The message number after a detected sheet; 330 expects 18 when no sheet is found.
  EXPECT_EQ(edbglo.nextMsgNo, 13);

  ASSERT_EQ(cst_docfile_plotfile_count_get(comid_.c_str()), 1);
  char id[CST_ID_BUFLEN];
  cst_docfile_plotfile_get(comid_.c_str(), 0, id);
  // The name is the ex directory, "/", the model's base name, ".hpgl." and the id.
  EXPECT_EQ(std::string(cst_plotfile_filename(id)), dir_.path("ex") + "/model7.hpgl." + id);
  EXPECT_EQ(std::strtod(cst_plotfile_get(id, "XVAL"), nullptr), 297.0);
  EXPECT_EQ(std::strtod(cst_plotfile_get(id, "YVAL"), nullptr), 420.0);
  EXPECT_STREQ(cst_plotfile_draft(id), "BLATT 1");
  EXPECT_STREQ(cst_plotfile_view(id), "RAHMEN A");
  EXPECT_STREQ(cst_plotfile_detail(id), "ZR DIN A3 Q");
  EXPECT_EQ(count(line, std::string("PLOT SHEET WAS CREATED ") + id), 1);

  const auto &sheets = catstand_sheets();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].library, "PLOTMAP");
  EXPECT_EQ(sheets[0].title, id);
  EXPECT_TRUE(sheets[0].ended);
  ASSERT_EQ(sheets[0].windows.size(), 1u);
  // The corner is the view's x minus half of XVAL (297 / 2 = 148.5) and its y plus half of YVAL
  // (420 / 2 = 210).
  EXPECT_EQ(sheets[0].windows[0].corner[0], 500 - 148.5);
  EXPECT_EQ(sheets[0].windows[0].corner[1], 400 + 210.0);

  // The standard screen while drawing, the user's afterwards.
  EXPECT_EQ(catstand_call_count("GICSCR"), 2);
  EXPECT_TRUE(catstand_screen_get() == two_views);
  EXPECT_EQ(catstand_current_draft(), other);
  EXPECT_EQ(catstand_session_mode(), 0);
  // A successful run shows no error through gueror.
  EXPECT_TRUE(catstand_shown().empty());
}

TEST_F(DrawingFrames, SecondFrameViewKeepsTheFirstViewsTexts) {
  int sheet = catstand_draft_add(1, "BLATT 1");
  View a = frame_view(sheet, "RAHMEN A", 0, 0);
  View b = frame_view(sheet, "RAHMEN B", 1000, 0);
  unsigned char detected = 0;
  EXPECT_EQ(run(&detected), 0);
  EXPECT_TRUE(detected);
  EXPECT_EQ(drawn(a.view).size(), 2u);
  EXPECT_EQ(drawn(b.view).size(), 2u);
  EXPECT_EQ(catstand_text_erased(b.marked), 1);
  EXPECT_EQ(catstand_sheets().size(), 2u);
  EXPECT_EQ(count(catstand_message_line(), "DRAWING SHEET(S) DETECTED"), 2);

  // A second fill replaces the marked texts of both views, nothing more.
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(drawn(a.view).size(), 2u);
  EXPECT_EQ(drawn(b.view).size(), 2u);
}

// A lone draft counts as a sheet whatever its name. With two or more drafts, a draft counts only
// when BLATT appears within its first 30 characters.
TEST_F(DrawingFrames, WhichDraftsAreSheets) {
  struct Row {
    const char *what;
    std::vector<const char *> drafts;  // the frame view in the first
    bool detected;
  } rows[] = {
      {"a single draft without the indicator", {"LAYOUT"}, true},
      {"a single unnamed draft", {""}, true},
      {"two drafts without it", {"LAYOUT", "SCHNITT"}, false},
      {"the indicator behind position 30", {"123456789012345678901234567890BLATT", "X"}, false},
      {"the indicator at positions 26 to 30", {"1234567890123456789012345BLATT", "X"}, true},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    catstand_reset();
    catstand_install();
    catstand_applications_set({kApp});
    catstand_model_add(1, 1, 1);
    catstand_active_set(1);
    catstand_model_names_set(1, "DDMOD", "MODEL7");
    std::vector<int> drafts;
    for (const char *name : r.drafts) drafts.push_back(catstand_draft_add(1, name));
    // The frame view always goes into the first draft, so detection depends only on whether that
    // draft is a sheet.
    frame_view(drafts[0], "RAHMEN A", 0, 0);
    unsigned char detected = 0;
    EXPECT_EQ(run(&detected), 0);
    EXPECT_EQ(detected != 0, r.detected);
    EXPECT_EQ(catstand_sheets().size(), r.detected ? 1u : 0u);
    // frame_draw_name holds the last draft visited, cut or padded to 30. "X" gives "X" and 29
    // blanks; the 35-character name keeps its first 30.
    EXPECT_EQ(std::string(edbglo.frame_draw_name, 30),
              std::string(r.drafts.back())
                  .substr(0, 30)
                  .append(30 - std::min<size_t>(30, std::string(r.drafts.back()).size()), ' '));
  }
}

TEST_F(DrawingFrames, ViewWithoutAConfiguredFrame) {
  int sheet = catstand_draft_add(1, "BLATT 1");
  int view = catstand_view_add(sheet, "RAHMEN A", 0, 0);
  // "ZR DIN A4" does not contain "ZR DIN A3 Q", so this ditto matches no frame.
  catstand_ditto_add(view, catstand_detail_add(1, "ZR DIN A4"));
  catstand_view_add(sheet, "RAHMEN B", 0, 0);  // no ditto at all
  unsigned char detected = 1;
  EXPECT_EQ(run(&detected), 0);
  EXPECT_FALSE(detected);
  // Both views, the unmatched one and the one without dittos, report that no sheet was detected.
  EXPECT_EQ(count(catstand_message_line(), "NO DRAWING SHEET(S) DETECTED"), 2);
  EXPECT_EQ(edbglo.nextMsgNo, 18);
  EXPECT_EQ(catstand_session_mode(), 0);
}

TEST_F(DrawingFrames, EveryConfiguredFrameIsTaken) {
  std::string frames;
  // 149 names come before the real frame, making it the 150th. The test shows the list of names is
  // not cut off at any smaller count.
  for (int i = 1; i < 150; ++i) frames += " F" + std::to_string(i) + "X";
  cst_conf_framefrnames_opt_set((frames + " {ZR DIN A3 Q}").c_str());
  int sheet = catstand_draft_add(1, "BLATT 1");
  frame_view(sheet, "RAHMEN A", 0, 0);
  unsigned char detected = 0;
  EXPECT_EQ(run(&detected), 0);
  EXPECT_TRUE(detected);
  ASSERT_EQ(catstand_sheets().size(), 1u);
  char id[CST_ID_BUFLEN];
  cst_docfile_plotfile_get(comid_.c_str(), 0, id);
  EXPECT_STREQ(cst_plotfile_detail(id), "ZR DIN A3 Q");
}

TEST_F(DrawingFrames, CatiaFailures) {
  // Each failure once; what strfrm answers and shows. A failing sheet step
  // is shown by the plot sheet alone and does not stop the scan.
  struct Row {
    const char *routine;
    int ier;                 // what strfrm gives
    std::vector<int> shown;  // gueror's numbers
    bool detected;
    size_t sheets;
  } rows[] = {
      {"GMAPPL", 4711, {4711}, false, 0},
      {"GIRCDR", 4711, {4711}, false, 0},
      {"GIRSCR", 21008, {4711, 21008}, false, 0},
      {"GICSCR", 21008, {4711, 21008, 21008}, false, 0},
      {"GISDRF", 4711, {4711}, false, 0},
      {"GIRIDE", 4711, {4711}, false, 0},
      {"GISVI1", 4711, {4711}, false, 0},
      {"GIRVIE", 4711, {4711, 4711}, false, 0},
      {"GICBPL", 4711, {4711, 4711}, false, 0},
      {"GICAXM", 4711, {4711, 4711}, false, 0},
      {"GUMSEL", 0, {}, false, 0},
      {"GUSPOP", 0, {}, false, 0},
      {"GIRDDI", 0, {}, false, 0},
      {"GMDRDS", 4711, {4711, 4711}, false, 0},
      {"GIERAS", 4711, {4711, 4711}, false, 0},
      {"GICDRF", 4711, {4711}, true, 1},
      {"GYCTTC", 0, {}, true, 1},
      {"GMDWRI", 0, {}, true, 1},
      {"GISHET", 0, {4711}, true, 0},
  };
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
    int sheet = catstand_draft_add(1, "BLATT 1");
    frame_view(sheet, "RAHMEN A", 0, 0);
    dialog_state_reset();
    // One failure with the injected code; the third argument at 623 makes the failure repeat.
    catstand_fail(r.routine, 4711);
    unsigned char detected = 0;
    EXPECT_EQ(run(&detected), r.ier);
    EXPECT_EQ(catstand_shown(), r.shown);
    EXPECT_EQ(detected != 0, r.detected);
    EXPECT_EQ(catstand_sheets().size(), r.sheets);
    EXPECT_EQ(catstand_session_mode(), 0);
  }
}

TEST_F(DrawingFrames, NothingToDo) {
  int sheet = catstand_draft_add(1, "BLATT 1");
  frame_view(sheet, "RAHMEN A", 0, 0);
  struct Row {
    const char *what;
    void (*setup)(const std::string &comid);
  } rows[] = {
      {"model not changeable",
       [](const std::string &c) { cst_docfile_changeable_set(c.c_str(), 0); }},
      {"no frames", [](const std::string &) { cst_conf_framefrnames_opt_set(""); }},
      {"blank view indicator", [](const std::string &) { cst_conf_frameview_opt_set(" "); }},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    // Each row first restores the three settings, so one row's change does not leak into the next.
    cst_docfile_changeable_set(comid_.c_str(), 1);
    cst_conf_framefrnames_opt_set("{ZR DIN A3 Q}");
    cst_conf_frameview_opt_set("RAHMEN");
    r.setup(comid_);
    unsigned char detected = 1;
    EXPECT_EQ(run(&detected), 0);
    EXPECT_FALSE(detected);
    // GISDRF is never called, so each of these cases ends before any draft is made current.
    EXPECT_EQ(catstand_call_count("GISDRF"), 0);
  }
}

TEST_F(DrawingFrames, OneTextsAttributes) {
  int sheet = catstand_draft_add(1, "BLATT 1");
  int view = catstand_view_add(sheet, "RAHMEN A", 0, 0);
  int one = 1, error = 0;
  // The current view and the application are set directly, so strfpnt is tested without strfrm.
  ASSERT_EQ(gicbpl(&one, &view, &error), 0);
  ASSERT_EQ(gmappl(kApp, &error), 0);
  struct Row {
    const char *what;
    const char *string, *font;
    double size;
    int orientation, linetype, justification;
    // expected attributes
    const char *size_set, *height_mode, *orientation_set, *justification_set, *font_set,
        *thickness3, *colour3;
  } rows[] = {
      {"plain", "A", "SIMPLEX", 3.5, 0, 1, 5, "3.5", "2", "4 3 2", "5", "SIMPLEX", "0.25", "7"},
      {"size 0", "A", "SIMPLEX", 0.0, 0, 1, 9, "1", "1", "4 3 2", "9", "SIMPLEX", "0.25", "7"},
      {"justification 0", "A", "SIMPLEX", 2, 0, 1, 0, "2", "2", "4 3 2", "2", "SIMPLEX", "0.25",
       "7"},
      {"justification 10", "A", "SIMPLEX", 2, 1, 1, 10, "2", "2", "4 4 2", "2", "SIMPLEX", "0.25",
       "7"},
      {"orientation 1, blank font", "A", "", 2, 1, 1, 1, "2", "2", "4 4 2", "1", "CHR_DSFT", "0.25",
       "7"},
      {"line type 2", "A", "SIMPLEX", 2, 0, 2, 1, "2", "2", "4 3 2", "1", "SIMPLEX", "0.6", "3"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    std::string string = r.string, font = r.font;
    // Fields are padded to their widths, 100 and 16, as the calling convention requires.
    string.resize(100, ' ');
    font.resize(16, ' ');
    double x = 10, y = 20, width = 1.5, slant = 0, space = 1, thickness = 0.6;
    int color = 3, ier = -1;
    // Each row must add exactly one text to the view.
    size_t before = catstand_view_texts(view).size();
    EXPECT_EQ(strfpnt(string.data(), &x, &y, &r.orientation, &color, &r.size, &width, &slant,
                      &space, font.data(), &r.linetype, &thickness, &r.justification, &ier),
              0);
    EXPECT_EQ(ier, 0);
    std::vector<int> texts = catstand_view_texts(view);
    ASSERT_EQ(texts.size(), before + 1);
    int t = texts.back();
    EXPECT_EQ(catstand_text_data(t, kApp, FRAME_TEXT_MARK), 1);
    EXPECT_EQ(catstand_text_attribute(t, "size"), r.size_set);
    EXPECT_EQ(catstand_text_attribute(t, "height_mode"), r.height_mode);
    EXPECT_EQ(catstand_text_attribute(t, "orientation"), r.orientation_set);
    EXPECT_EQ(catstand_text_attribute(t, "justification"), r.justification_set);
    EXPECT_EQ(catstand_text_attribute(t, "font"), r.font_set);
    EXPECT_EQ(catstand_text_attribute(t, "thickness"), "0.6");
    EXPECT_EQ(catstand_text_attribute(t, "thickness3"), r.thickness3);
    EXPECT_EQ(catstand_text_attribute(t, "colour"), "3");
    EXPECT_EQ(catstand_text_attribute(t, "colour3"), r.colour3);
    EXPECT_EQ(catstand_text_attribute(t, "group"), "0 0 1 1");
    EXPECT_EQ(catstand_text_attribute(t, "width"), "1.5");
  }

  // A blank string draws nothing, says so at any trace level, and is no error.
  std::string blank(100, ' '), font(16, ' ');
  double v = 1;
  int i = 1, ier = -1;
  size_t before = catstand_view_texts(view).size();
  // stdout is captured so the message printed for a blank string can be checked even at trace
  // level 0.
  testing::internal::CaptureStdout();
  ctest.trace_unit = 6;
  ctest.trace_level = 0;
  strfpnt(blank.data(), &v, &v, &i, &i, &v, &v, &v, &v, font.data(), &i, &v, &i, &ier);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(catstand_view_texts(view).size(), before);
  EXPECT_NE(out.find("STRFPNT no TEXT defined"), std::string::npos) << out;
}

// A model without any drawing: nothing found, nothing shown, and the
// current draft CATIA reported (none) made current again.
TEST_F(DrawingFrames, ModelWithoutDrafts) {
  unsigned char detected = 1;
  EXPECT_EQ(run(&detected), 0);
  EXPECT_FALSE(detected);
  EXPECT_EQ(catstand_shown(), std::vector<int>{});
  // GICDRF runs once even with no drafts, to make the reported current draft current again.
  EXPECT_EQ(catstand_call_count("GICDRF"), 1);
}

}  // namespace

namespace {

// Text sizes that are no sizes, and the session mode after a failure late in
// a frame view.
class FrameViewEdges : public kxcatia::Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    // This fixture writes no attribute or script files; its tests call strfpnt directly or build
    // scenes with frame_view_scene.
    catstand_applications_set({kApp});
    const std::string comid = loaded(doc("ED"), 1, 1, 1, "WD");
    cst_docfile_changeable_set(comid.c_str(), 1);
    cst_docfile_exlocation_set(comid.c_str(), "/wb/files/model7.model");
    catstand_active_set(1);
    catstand_model_names_set(1, "DDMOD", "MODEL7");
    cst_conf_edbexmap_opt_set("/ex");
    cst_conf_plottyp_opt_set("IBM-GL");
    cst_conf_plotmap_ddname_set("PLOTMAP");
    dialog_state_reset();
  }
};

TEST_F(FrameViewEdges, TextSizesThatAreNoSizes) {
  int sheet = catstand_draft_add(1, "BLATT 1");
  int view = catstand_view_add(sheet, "RAHMEN A", 0, 0);
  int one = 1, error = 0;
  ASSERT_EQ(gicbpl(&one, &view, &error), 0);
  ASSERT_EQ(gmappl(kApp, &error), 0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // NaN and both infinities are treated like size 0: size 1 with height mode 1.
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
    int t = catstand_view_texts(view).back();
    EXPECT_EQ(catstand_text_string(t), std::string(80, 'S'));
    EXPECT_EQ(catstand_text_attribute(t, "size"), "1");
    EXPECT_EQ(catstand_text_attribute(t, "height_mode"), "1");
  }
}

// A failure late in a frame view, after the first sheet was made: the
// session mode is off afterwards whichever way strfrm ended.
TEST_F(FrameViewEdges, LateFailuresLeaveTheSessionModeOff) {
  struct Row {
    const char *routine;
    int ier;
  } rows[] = {{"GICSCR", 21008}, {"GICAXM", 4711}, {"GUSPOP", 0}, {"GIRDDI", 0}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.routine);
    int view = frame_view_scene();
    // A second ditto of the frame, so the view gives work after the first sheet.
    catstand_ditto_add(view, catstand_detail_add(1, "ZR DIN A3 Q"));
    dialog_state_reset();
    std::string routine = r.routine;
    // When GISHET is first called, the hook arms the failure, so the routine fails only once plot
    // sheet work has begun. The name is copied into the lambda.
    catstand_on_call("GISHET", [routine] { catstand_fail(routine.c_str(), 4711); });
    int ier = -1;
    unsigned char detected = 0;
    strfrm(&ier, &detected);
    EXPECT_EQ(ier, r.ier);
    // A frame view that ends in an error counts for nothing.
    EXPECT_EQ(detected != 0, r.ier != 4711);
    EXPECT_GE(catstand_sheets().size(), 1u);
    EXPECT_EQ(catstand_session_mode(), 0);
  }
}

// Frame names that contain each other each apply; view names are tested on
// their first 30 characters like draft names.
TEST_F(FrameViewEdges, NestedFrameNamesAndLongViewNames) {
  // "DIN A3" and "ZR DIN A3 Q" are both contained in the detail's name, so view a gives two
  // sheets.
  cst_conf_framefrnames_opt_set("{DIN A3} {} {ZR DIN A3 Q}");
  int sheet = catstand_draft_add(1, "BLATT 1");
  // RAHMEN ends at position 30, so this view is tested as a frame view.
  int a = catstand_view_add(sheet, "123456789012345678901234RAHMEN", 0, 0);
  catstand_ditto_add(a, catstand_detail_add(1, "ZR DIN A3 Q"));
  // RAHMEN ends at position 31, so the first 30 characters hold only "RAHME" and this view is not
  // a frame view.
  int b = catstand_view_add(sheet, "1234567890123456789012345RAHMEN", 0, 0);
  catstand_ditto_add(b, catstand_detail_add(1, "ZR DIN A3 Q"));
  int ier = -1;
  unsigned char detected = 0;
  strfrm(&ier, &detected);
  EXPECT_EQ(ier, 0);
  EXPECT_TRUE(detected);
  ASSERT_EQ(catstand_sheets().size(), 2u);  // both frames of the first view only
  int messages = 0;
  for (const std::string &l : catstand_message_line())
    messages += l.find("SHEET(S) DETECTED") != std::string::npos;
  EXPECT_EQ(messages, 1);
  // The last view's name, cut to 30.
  EXPECT_EQ(std::string(edbglo.frame_view_name, 31), "1234567890123456789012345RAHME ");
  EXPECT_EQ(catstand_session_mode(), 0);
}

// Every CATIA routine of the scan failing at every call in turn: no crash,
// an error shown whenever one is answered, the session mode off.
TEST_F(FrameViewEdges, EveryRoutineFailingAlways) {
  for (const char *routine :
       {"GMAPPL", "GIRCDR", "GIRSCR", "GICSCR", "GISDRF", "GIRIDE", "GISVI1", "GIRVIE", "GICBPL",
        "GICAXM", "GUMSEL", "GUSPOP", "GUSEND", "GIRDDI", "GMDRDS", "GIERAS", "GIISTP", "GUEACT",
        "GICDRF", "GIMNAM", "GIFRES", "GIFALL", "GISHET", "GISCRE", "GISWAD", "GISEND"}) {
    SCOPED_TRACE(routine);
    // The scene resets the host, so each routine fails in a fresh session.
    frame_view_scene();
    dialog_state_reset();
    catstand_fail(routine, 4711, -1);
    int ier = -1;
    unsigned char detected = 0;
    strfrm(&ier, &detected);
    // Only a nonzero answer must come with a shown error, since some failures answer 0.
    if (ier != 0) {
      EXPECT_FALSE(catstand_shown().empty());
    }
    EXPECT_EQ(catstand_session_mode(), 0);
  }
}

}  // namespace
