// Plot sheets and plot file names against the stand-in CATIA host: the
// sheet size of a frame, the PlotFile recorded for the component, the sheet
// made, and the failures on the way.
#include "dialogs/drawings/plot_sheets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dialogs/module/dialog_state.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_drafting.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/plotfile.h"
#include "workbench/catia_test_util.h"

namespace {

// Each test starts from a loaded component of model 1, made active and named DDMOD/MODEL7, with
// exchange directory "/ex", format "IBM-GL" and model file base "model7", so a plot file name
// comes out as "/ex/model7.hpgl.<title>".
class PlotSheets : public kxcatia::Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    comid_ = loaded(doc("ED"), 1, 1, 1, "WD");
    cst_docfile_exlocation_set(comid_.c_str(), "/wb/files/model7.model");
    catstand_active_set(1);
    catstand_model_names_set(1, "DDMOD", "MODEL7");
    cst_conf_edbexmap_opt_set("/ex");
    cst_conf_plottyp_opt_set("IBM-GL");
    cst_conf_plotmap_ddname_set("PLOTMAP");
    dialog_state_reset();
  }

  // Builds ysheet's calling convention: the frame padded with blanks to its 80-character field,
  // len the unpadded length, model 1. IER starts at -1 so a run that never sets it fails the
  // check. The return value is expected to be 0 in every case; errors arrive only in IER.
  int sheet(const std::string &frame, double x = 0, double y = 0) {
    std::string field = frame;
    field.resize(80, ' ');
    int model = 1, len = static_cast<int>(frame.size()), ier = -1;
    double position[2] = {x, y};
    EXPECT_EQ(ysheet(&model, &len, field.data(), position, &ier), 0);
    return ier;
  }
  // The last PlotFile of the component; "" when none.
  std::string last_plotfile() const {
    // With no PlotFile yet, "" is returned rather than reading from an empty list, so a row can
    // compare before and after even on the first run.
    if (cst_docfile_plotfile_count_get(comid_.c_str()) == 0) return "";
    char id[CST_ID_BUFLEN];
    cst_docfile_plotfile_get(comid_.c_str(), -1, id);
    return id;
  }
  // Component id and title are padded to their 30-character fields. The output is prefilled with
  // 255 '#' so an untouched buffer stays recognisable. The trailing blank padding is trimmed, e.g.
  // "/ex/model7.hpgl.7" followed by blanks gives "/ex/model7.hpgl.7".
  static std::string name(const std::string &comid, const std::string &title, int *ier) {
    std::string id = comid, t = title;
    id.resize(30, ' ');
    t.resize(30, ' ');
    std::string out(255, '#');
    plngen(id.data(), out.data(), t.data(), ier);
    return out.substr(0, out.find_last_not_of(' ') + 1);
  }

  // Component returned by loaded; it owns the PlotFiles and is plngen's component id.
  std::string comid_;
};

TEST_F(PlotSheets, SheetSizes) {
  // Sizes are matched to frame entries by position: "500 {}" gives 500 to "ZR DIN A3 Q" and an
  // empty size to "ZR FREE".
  cst_conf_framefrnames_opt_set("{ZR DIN A3 Q} {ZR FREE}");
  cst_conf_plot_sizeX_opt_set("500 {}");
  cst_conf_plot_sizeY_opt_set("300 {}");
  struct Row {
    const char *frame;
    int orientation;
    double width, height;
    int ier;
    bool message14;
  } rows[] = {
      {"RAHMEN DIN A3 Q", 0, 297, 420, 0, false},
      {"DIN A4", 0, 210, 297, 0, false},
      {"DIN A0", 0, 1189, 841, 0, false},
      {"DIN A2 H", 0, 420, 594, 0, false},
      {"ZR DIN A3 Q", 0, 500, 300, 0, false},  // configured sizes win
      {"ZR DIN A3 Q", 1, 300, 500, 0, false},
      {"ZR FREE", 0, 0, 0, 20901, false},  // an empty size is none
      {"DIN A7", 0, 0, 0, 20901, true},
      {"DIN A", 0, 0, 0, 20901, true},
      {"RAHMEN A3", 0, 0, 0, 20901, false},
  };
  // The log is cleared for each row, so catstand_shown holds only that row's messages. The sheet
  // count is taken first so that exactly one new sheet can be checked.
  for (const Row &r : rows) {
    SCOPED_TRACE(std::string(r.frame) + " " + std::to_string(r.orientation));
    catstand_log_clear();
    cst_conf_plot_ori_opt_set(r.orientation);
    size_t sheets = catstand_sheets().size();
    std::string before = last_plotfile();
    EXPECT_EQ(sheet(r.frame, 1000, 1000), r.ier);
    size_t lines = catstand_message_line().size();
    // True only when the first message line is the missing-plot-format text; of the failing rows,
    // only "DIN A7" and "DIN A" set it, while "RAHMEN A3" and "ZR FREE" fail silently apart from
    // IER.
    bool message14 = lines > 0 && catstand_message_line()[0] == "NO PLOTFORMAT WAS FOUND";
    EXPECT_EQ(message14, r.message14);
    // On failure IER is shown exactly once and the component's last PlotFile is unchanged.
    if (r.ier) {
      EXPECT_EQ(catstand_shown(), std::vector<int>{r.ier});
      EXPECT_EQ(last_plotfile(), before);
      continue;
    }
    std::string id = last_plotfile();
    // The PlotFile keeps the sheet width and height as text under XVAL and YVAL, so they are
    // parsed before being compared.
    EXPECT_EQ(std::strtod(cst_plotfile_get(id.c_str(), "XVAL"), nullptr), r.width);
    EXPECT_EQ(std::strtod(cst_plotfile_get(id.c_str(), "YVAL"), nullptr), r.height);
    ASSERT_EQ(catstand_sheets().size(), sheets + 1);
    const catstand_sheet_window &w = catstand_sheets().back().windows.at(0);
    EXPECT_EQ(w.size[0], r.width);
    // The window is centred on the position: for "DIN A4" (210 x 297) at (1000, 1000) the corner
    // is (895, 1148.5).
    EXPECT_EQ(w.corner[0], 1000 - r.width / 2);
    EXPECT_EQ(w.corner[1], 1000 + r.height / 2);
  }
}

TEST_F(PlotSheets, PlotFileNames) {
  // A 72-character base is exactly the base-name limit; the 300-character directory is over the
  // limit of 150.
  std::string long_base(72, 'm'), long_map = "/" + std::string(299, 'e');
  struct Row {
    const char *format;
    std::string exmap, exloc, title;
    std::string want;  // the name, or "" for none written
    int ier;
  } rows[] = {
      {"IBM-GL", "/ex", "/wb/model7.model", "7", "/ex/model7.hpgl.7", 0},
      {"HP IBM-GL", "/ex", "/wb/model7.model", "7", "/ex/model7.hpgl.7", 0},
      {"HPGL2", "/ex", "/wb/model7.model", "12", "/ex/model7.hpgl2.12", 0},
      {"TIFF", "/ex", "/wb/model7.model", "3", "/ex/model7.tif.3", 0},
      {"PDF", "/ex", "/wb/model7.model", "3", "", 20900},
      {"hpgl2", "/ex", "/wb/model7.model", "3", "", 20900},
      {"HPGL2", "/ex ", "/wb/model7.model", "12", "/ex/model7.hpgl2.12", 0},
      {"HPGL2", long_map, "/wb/" + long_base + ".model", std::string(30, 't'),
       (long_map.substr(0, 150) + "/" + long_base + ".hpgl2." + std::string(30, 't'))
           .substr(0, 255),
       20900},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(std::string(r.format) + " " + r.exmap.substr(0, 20));
    catstand_log_clear();
    cst_conf_plottyp_opt_set(r.format);
    cst_conf_edbexmap_opt_set(r.exmap.c_str());
    cst_docfile_exlocation_set(comid_.c_str(), r.exloc.c_str());
    int ier = -1;
    std::string got = name(comid_, r.title, &ier);
    EXPECT_EQ(ier, r.ier);
    // An empty want means plngen left the buffer untouched, so it is still all '#'.
    EXPECT_EQ(got, r.want.empty() ? std::string(255, '#') : r.want);
    EXPECT_EQ(catstand_shown(), r.ier ? std::vector<int>{r.ier} : std::vector<int>{});
  }
}

// Each routine named in fail returns 4711 once. Failures up to GISHET leave no sheet; from GISCRE
// on, the sheet already exists. Failures of GIFRES and GIFALL are ignored and the run ends with 0.
TEST_F(PlotSheets, Failures) {
  struct Row {
    const char *what;
    const char *fail;    // a routine failing once with 4711
    const char *format;  // plot option "plotformat"
    int active;          // the active model's handle
    int ier;
    std::vector<int> shown;
    bool recorded;  // a PlotFile
    size_t sheets;
  } rows[] = {
      {"no plot file name", nullptr, "PDF", 1, 20900, {20900}, true, 0},
      {"no component", nullptr, "IBM-GL", 2, 20636, {20636}, false, 0},
      {"no active model",
       nullptr,
       "IBM-GL",
       0,
       CATSTAND_ERR_NO_ACTIVE,
       {CATSTAND_ERR_NO_ACTIVE},
       false,
       0},
      {"model names", "GIMNAM", "IBM-GL", 1, 4711, {4711}, true, 0},
      {"sheet start", "GISHET", "IBM-GL", 1, 4711, {4711}, true, 0},
      {"sheet creation", "GISCRE", "IBM-GL", 1, 4711, {4711}, true, 1},
      {"window", "GISWAD", "IBM-GL", 1, 4711, {4711}, true, 1},
      {"sheet end", "GISEND", "IBM-GL", 1, 4711, {4711}, true, 1},
      {"released names are not checked", "GIFRES", "IBM-GL", 1, 0, {}, true, 1},
      {"allocation is not checked", "GIFALL", "IBM-GL", 1, 0, {}, true, 1},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    catstand_reset();
    catstand_install();
    catstand_model_add(1, 1, 1);
    catstand_model_add(2, 2, 2);
    catstand_model_names_set(1, "DDMOD", "MODEL7");
    catstand_active_set(r.active);
    cst_conf_plottyp_opt_set(r.format);
    // Counted as a difference so that PlotFiles left by earlier rows do not count.
    int before = cst_docfile_plotfile_count_get(comid_.c_str());
    if (r.fail) catstand_fail(r.fail, 4711);
    EXPECT_EQ(sheet("DIN A4"), r.ier);
    EXPECT_EQ(catstand_shown(), r.shown);
    EXPECT_EQ(cst_docfile_plotfile_count_get(comid_.c_str()) - before, r.recorded ? 1 : 0);
    EXPECT_EQ(catstand_sheets().size(), r.sheets);
    // A failing sheet step asks for the model's names back.
    bool sheet_step = r.fail && std::string(r.fail).rfind("GIS", 0) == 0;
    EXPECT_EQ(catstand_call_count("GIONAM") > 0, sheet_step);
    if (r.recorded) {
      std::string id = last_plotfile();
      const char *file = cst_plotfile_filename(id.c_str());
      // Plot file names use the PlotFile id as the title. A row ending in 20900 keeps the PlotFile
      // with no name, read here as "".
      EXPECT_EQ(std::string(file ? file : ""), r.ier == 20900 ? "" : "/ex/model7.hpgl." + id);
    }
  }
}

}  // namespace

namespace {

// Parts of a plot file name longer than their fields, sheet sizes that are
// no sizes.
class PlotSheetEdges : public PlotSheets {
 protected:
  void SetUp() override {
    PlotSheets::SetUp();
    cst_docfile_changeable_set(comid_.c_str(), 1);
  }
  std::string name(const std::string &title, int *ier) const {
    return PlotSheets::name(comid_, title, ier);
  }
};

// A part cut by its own field would name another directory or file; the
// name is then as unusable as one over 255 characters.
TEST_F(PlotSheetEdges, PlotFileNamePartsAtTheirLimits) {
  // map150 is exactly the 150-character directory limit; map151 is one character over.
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
    catstand_log_clear();
    cst_conf_edbexmap_opt_set(r.exmap.c_str());
    cst_docfile_exlocation_set(comid_.c_str(), ("/wb/" + r.base + ".model").c_str());
    int ier = -1;
    std::string got = name(r.title, &ier);
    EXPECT_EQ(ier, r.ier);
    EXPECT_EQ(catstand_shown(), r.ier ? std::vector<int>{r.ier} : std::vector<int>{});
    // The uncut join of all parts, which must equal the result whenever it is accepted.
    std::string whole = r.exmap + "/" + r.base + ".hpgl." + r.title;
    if (r.ier == 0) {
      EXPECT_EQ(got, whole);
    }
    // Even a refused name never exceeds the 255-character field.
    EXPECT_LE(got.size(), 255u);
  }
}

TEST_F(PlotSheetEdges, SheetSizesThatAreNoSizes) {
  // Size lists have three entries matched by position; a size that is zero, negative or not a
  // number falls back to the DIN A size in the name, e.g. 297 x 420 for "ZR DIN A3 Q".
  cst_conf_framefrnames_opt_set("{ZR DIN A3 Q} {ZR DIN AX} {ZR FREE}");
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
    // len is taken before padding, so it is the frame's own length, e.g. 11 for "ZR DIN A3 Q".
    int model = 1, len = static_cast<int>(field.size()), ier = -1;
    field.resize(80, ' ');
    double position[2] = {0, 0};
    size_t sheets = catstand_sheets().size();
    // Unlike sheet(), the return value is not checked here; only IER and the sheets made are
    // compared.
    ysheet(&model, &len, field.data(), position, &ier);
    EXPECT_EQ(ier, r.ier);
    if (r.ier) {
      EXPECT_EQ(catstand_sheets().size(), sheets);
      continue;
    }
    ASSERT_EQ(catstand_sheets().size(), sheets + 1);
    const catstand_sheet_window &w = catstand_sheets().back().windows.at(0);
    EXPECT_EQ(w.size[0], r.width);
    EXPECT_EQ(w.size[1], r.height);
  }
}

}  // namespace
