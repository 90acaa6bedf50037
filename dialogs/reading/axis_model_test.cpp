// The temporary axis model against the stand-in CATIA session.
#include "dialogs/reading/axis_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "catbind/catbind_state.h"
#include "dialogs/module/catia_fixture.h"
#include "dialogs/module/dialog_state.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/storage.h"
#include "tests/support/capture.h"
#include "workbench/ctest.h"

namespace axis_model_test {

namespace {

// Cuts the text to the width and fills it with blanks, so the result always has exactly that many
// characters and the subtraction cannot wrap; pad("EXMAP", 8) gives "EXMAP" followed by three
// blanks.
std::string pad(const std::string &text, size_t width) {
  std::string t = text.substr(0, width);
  return t + std::string(width - t.size(), ' ');
}

// Getters may answer null; this turns null into "" so the comparisons below stay valid.
std::string option(const char *value) {
  return value ? value : "";
}

class AxisModel : public kxdialogs::CatiaSession {
 protected:
  // Registers the exchange directory under the DD name "EXMAP" and names it in "exmap_ddname", so
  // creaxi has a place to write the axis model.
  void SetUp() override {
    CatiaSession::SetUp();
    exchange = catstand_directory("exchange");
    axis = catstand_directory("axis");
    ASSERT_FALSE(exchange.empty() || axis.empty());
    catstand_dd_add("EXMAP", exchange.c_str(), "MODEL", 0);
    cst_conf_exmap_ddname_set("EXMAP");
  }
  int swap_model() {
    int handle = 0;
    cst_storage_swap_model(&handle);
    return handle;
  }
  std::string exchange, axis;
};

// One row per way the axis model can be found: no options set (an empty model is created), a data
// set allocated to a DD name, a data set known only by a declaration, and a title other than the
// default.
TEST_F(AxisModel, OptionTable) {
  struct Case {
    const char *what;
    bool allocated;    // "tmpaxis-dsname" set and allocated to "AXDD"
    bool undeclared;   // "tmpaxis-dsname" set, known only by a declaration
    const char *name;  // "tmpaxis-name"
    const char *storage, *title_read;
  } cases[] = {
      {"none set", false, false, "", "INIT", ""},
      {"allocated data set", true, false, "", "FILE", "TMPAXIS"},
      {"undeclared data set", false, true, "", "FILE", "TMPAXIS"},
      {"another name", true, false,
       "Axis\xB1"
       "Cross",
       "FILE", "Axis Cross"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Runs the set-up again on each pass, so every row starts from the same CATIA session and
    // options.
    SetUp();
    cst_conf_tmpax_ddn_set("");
    cst_conf_edbtmpax_dln_opt_set("");
    cst_conf_edbtmpax_dsn_opt_set("");
    cst_conf_edbtmpax_name_opt_set(c.name);
    cst_storage_swap_model_set(0);
    // CATIA's declaration knows other directories only.
    catstand_declare_values("CATIA.MODEL", {"\"/elsewhere\" \"ELSEDL\""});
    if (c.allocated) {
      catstand_dd_add("AXDD", axis.c_str(), "MODEL", 1);
      cst_conf_edbtmpax_dsn_opt_set(axis.c_str());
      ASSERT_EQ(1, catstand_model_file_make("AXDD", c.title_read, 3, 200));
    }
    if (c.undeclared) {
      catstand_declare_values("CATIA.MODEL", {"\"" + axis + "\" \"AXDL\""});
      cst_conf_edbtmpax_dsn_opt_set(axis.c_str());
    }
    // Taken before creaxi, so the checks below can show that creaxi does not change
    // "tmpaxis-dsname".
    const std::string dsname = option(cst_conf_edbtmpax_dsn_opt());
    if (c.undeclared) {
      // The file, made through a DD name of CATIA's own, not an allocation.
      catstand_dd_add("PROBE", axis.c_str(), "MODEL", 0);
      ASSERT_EQ(1, catstand_model_file_make("PROBE", "TMPAXIS", 3, 200));
    }
    ASSERT_EQ(0, creaxi());
    EXPECT_EQ(std::vector<int>{}, catstand_shown());
    ASSERT_EQ(1u, catstand_reads().size());
    const catstand_read &g = catstand_reads()[0];
    EXPECT_EQ(c.storage, g.storage);
    EXPECT_EQ(0, g.flag);
    EXPECT_EQ(-1, g.mode);
    EXPECT_EQ(0, g.draw);
    EXPECT_EQ(0, g.image);
    // A created model's reference is 20 bytes: two doubles of 8 bytes each, then an int of 4 (8 +
    // 8 + 4 = 20).
    if (std::string(c.storage) == "INIT") {
      ASSERT_EQ(20, g.length);
      double scale = 0, factor = 0;
      int kind = 0;
      std::memcpy(&scale, g.reference.data(), 8);
      std::memcpy(&factor, g.reference.data() + 8, 8);
      std::memcpy(&kind, g.reference.data() + 16, 4);
      EXPECT_EQ(2000.0, scale);
      EXPECT_EQ(1.0, factor);
      EXPECT_EQ(1, kind);
      EXPECT_EQ(0, g.sizes[0] + g.sizes[1] + g.sizes[2]);
      EXPECT_EQ("", option(cst_conf_tmpax_ddn()));
    } else {
      EXPECT_EQ(pad(c.title_read, 80), g.reference.substr(8));
      EXPECT_EQ(2, g.sizes[0]);
      EXPECT_GT(g.sizes[1], 0);
      const std::string ddname = option(cst_conf_tmpax_ddn());
      EXPECT_EQ(pad(ddname, 8), g.reference.substr(0, 8));
      // An allocated data set uses its own DD name and needs no G7ADEC declaration call. A
      // declared one is given a DD name by exactly one such call, and its directory name "AXDL" is
      // kept in "tmpaxis-dlname".
      if (c.allocated) {
        EXPECT_EQ("AXDD", ddname);
        EXPECT_EQ("", option(cst_conf_edbtmpax_dln_opt()));
        EXPECT_EQ(dsname, option(cst_conf_edbtmpax_dsn_opt()));
        EXPECT_EQ(0, catstand_call_count("G7ADEC"));
      } else {
        EXPECT_EQ(1, catstand_call_count("G7ADEC"));
        EXPECT_FALSE(ddname.empty());
        EXPECT_EQ("AXDL", option(cst_conf_edbtmpax_dln_opt()));
        EXPECT_EQ(axis, catstand_dd_dataset(ddname.c_str()));
        EXPECT_EQ(dsname, option(cst_conf_edbtmpax_dsn_opt()));
      }
    }
    // However it was found, the model ends up renamed to the exchange DD name and "TMPAXIS",
    // written there, made the swap model, and its title kept in tmp_axis_name.
    EXPECT_EQ(pad("EXMAP", 8) + "TMPAXIS", catstand_model_file(g.handle));
    EXPECT_TRUE(std::filesystem::exists(catstand_model_path("EXMAP", "TMPAXIS")));
    EXPECT_EQ(g.handle, swap_model());
    EXPECT_EQ(pad("TMPAXIS", 80), std::string(edbglo.tmp_axis_name, 80));
  }
}

// With "exmap_ddname" blank, the model is read and stays loaded, but it is not renamed or written
// and the swap model stays 7. The only sign of this is a trace line, with no message shown.
TEST_F(AxisModel, NoExchangeDdName) {
  cst_conf_exmap_ddname_set("");
  cst_storage_swap_model_set(7);
  // Sends the trace to standard output so capture_stdout can catch the "DDNAME not found" line.
  ctest.trace_unit = 6;  // the trace on standard output
  std::string out = kxtest::capture_stdout([] { creaxi(); });
  EXPECT_NE(std::string::npos, out.find("DDNAME not found")) << out;
  ASSERT_EQ(1u, catstand_reads().size());
  EXPECT_TRUE(catstand_model_loaded(catstand_reads()[0].handle));
  EXPECT_EQ(0, catstand_call_count("G7MREN"));
  EXPECT_EQ(0, catstand_call_count("G7MWRI"));
  EXPECT_EQ(7, swap_model());
  EXPECT_TRUE(catstand_shown().empty());
}

}  // namespace

// The temporary axis model with options blank or longer than their fields.
namespace {

// Every axis option cleared and no swap model.
class AxisModelEdges : public AxisModel {
 protected:
  void SetUp() override {
    AxisModel::SetUp();
    cst_conf_tmpax_ddn_set("");
    cst_conf_edbtmpax_dln_opt_set("");
    cst_conf_edb_opt_set("tmpaxis-dsname", "");  // the path setter skips ""
    cst_conf_edbtmpax_name_opt_set("");
    cst_storage_swap_model_set(0);
  }
};

// Each option too long for its field: the axis model still ends up loaded,
// the swap model, and no option is left holding a cut value.
TEST_F(AxisModelEdges, OverlongOptions) {
  struct Case {
    const char *what;
    void (*set)(const char *);
    const char *(*get)();
    int width;
  } cases[] = {
      {"tmpaxis-ddname", cst_conf_tmpax_ddn_set, cst_conf_tmpax_ddn, 8},
      {"tmpaxis-dlname", cst_conf_edbtmpax_dln_opt_set, cst_conf_edbtmpax_dln_opt, 24},
      {"tmpaxis-dsname", cst_conf_edbtmpax_dsn_opt_set, cst_conf_edbtmpax_dsn_opt, 44},
      {"tmpaxis-name", cst_conf_edbtmpax_name_opt_set, cst_conf_edbtmpax_name_opt, 80},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // The value is the width plus ten X's after a slash; for "tmpaxis-ddname" (width 8) that is 19
    // characters.
    const std::string value = "/" + std::string(static_cast<size_t>(c.width) + 10, 'X');
    c.set(value.c_str());
    ASSERT_EQ(0, creaxi());
    ASSERT_FALSE(catstand_reads().empty());
    const int handle = catstand_reads().back().handle;
    ASSERT_NE(0, handle);
    int swap = 0;
    cst_storage_swap_model(&swap);
    EXPECT_EQ(handle, swap);
    const std::string after = option(c.get());
    // A value cut to its field, such as "/" followed by seven X's for width 8, must not be left
    // behind in the option.
    EXPECT_NE(value.substr(0, static_cast<size_t>(c.width)), after);
  }
}

// A "tmpaxis-name" longer than a title does not read the model its first 80
// characters name: the default title is read instead.
TEST_F(AxisModelEdges, OverlongNameReadsDefault) {
  catstand_dd_add("AXDD", axis.c_str(), "MODEL", 1);
  cst_conf_edbtmpax_dsn_opt_set(axis.c_str());
  const std::string name(90, 'N');
  cst_conf_edbtmpax_name_opt_set(name.c_str());
  // Files exist both for the first 80 N's and for "TMPAXIS"; only the second one may be read.
  ASSERT_EQ(1, catstand_model_file_make("AXDD", name.substr(0, 80).c_str(), 3, 200));
  ASSERT_EQ(1, catstand_model_file_make("AXDD", "TMPAXIS", 3, 200));
  ASSERT_EQ(0, creaxi());
  ASSERT_EQ(1u, catstand_reads().size());
  // Bytes 8 to 14 of the reference begin the title. A blank at byte 15 shows the title is exactly
  // "TMPAXIS" and not a longer name.
  EXPECT_EQ("TMPAXIS", catstand_reads()[0].reference.substr(8, 7));
  EXPECT_EQ(' ', catstand_reads()[0].reference.at(15));
}

}  // namespace

}  // namespace axis_model_test
