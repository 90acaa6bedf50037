// The older plot options: the object made with four slots when missing.
// (store/conf.h has the newer routines under the same names: not included.)
#include <gtest/gtest.h>

#include <string>

#include "base/obj.h"
#include "base/strlist.h"
#include "smallmods/older_plot.h"

namespace {

std::string text(const char *t) {
  return t ? t : "<null>";
}

TEST(OlderPlotOptions, MadeWithTheFourOlderSlots) {
  sys_obj *plot = cst_conf_plot_options_get();
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(cst_conf_plot_options_get(), plot);
  EXPECT_EQ(sys_strlist_len(sys_obj_slotvalue_get(plot, nullptr)), 4);
  const std::string in = text(cst_conf_plot_opt_get("plotinfile"));
  EXPECT_EQ(in.substr(0, 5), "/tmp/");
  EXPECT_EQ(in.substr(in.size() - 7), ".plotin");
  const std::string trace = text(cst_conf_plot_opt_get("plottracefile"));
  EXPECT_EQ(trace.substr(trace.size() - 10), ".plottrace");
  EXPECT_EQ(text(cst_conf_plot_opt_get("create-plotfile")), "yes");
  EXPECT_EQ(text(cst_conf_plot_opt_get("plotformat")), "IBM-GL");
  EXPECT_EQ(cst_conf_plot_opt_get("orientation"), nullptr);
  cst_conf_plot_opt_set("plotformat", "HPGL2");
  EXPECT_EQ(text(cst_conf_plot_opt_get("plotformat")), "HPGL2");
  cst_conf_plot_opt_set("plotformat", cst_conf_plot_opt_get("plotformat"));  // its own text
  EXPECT_EQ(text(cst_conf_plot_opt_get("plotformat")), "HPGL2");
}

}  // namespace
