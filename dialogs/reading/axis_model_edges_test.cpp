// The temporary axis model with options blank or longer than their fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catbind/catbind_state.h"
#include "dialogs/module/catia_fixture.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/reading/axis_model.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/storage.h"

namespace {

std::string option(const char *value) {
  return value ? value : "";
}

class AxisModelEdges : public kxdialogs::CatiaSession {
 protected:
  void SetUp() override {
    CatiaSession::SetUp();
    exchange = catstand_directory("exchange");
    axis = catstand_directory("axis");
    ASSERT_FALSE(exchange.empty() || axis.empty());
    catstand_dd_add("EXMAP", exchange.c_str(), "MODEL", 0);
    cst_conf_exmap_ddname_set("EXMAP");
    cst_conf_tmpax_ddn_set("");
    cst_conf_edbtmpax_dln_opt_set("");
    cst_conf_edb_opt_set("tmpaxis-dsname", "");  // the path setter skips ""
    cst_conf_edbtmpax_name_opt_set("");
    cst_storage_swap_model_set(0);
  }
  std::string exchange, axis;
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
  ASSERT_EQ(1, catstand_model_file_make("AXDD", name.substr(0, 80).c_str(), 3, 200));
  ASSERT_EQ(1, catstand_model_file_make("AXDD", "TMPAXIS", 3, 200));
  ASSERT_EQ(0, creaxi());
  ASSERT_EQ(1u, catstand_reads().size());
  EXPECT_EQ("TMPAXIS", catstand_reads()[0].reference.substr(8, 7));
  EXPECT_EQ(' ', catstand_reads()[0].reference.at(15));
}

}  // namespace
