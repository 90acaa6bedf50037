// The test table of twins.def (base/twin_test_util.h): every row's
// conversions with a recording plain, then every twin itself on an empty
// store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/twin_test_util.h"
#include "workbench/conf_configuration.h"
#include "workbench/connect.h"
#include "workbench/docdesc.h"
#include "workbench/docdesc_catiaver.h"
#include "workbench/docdesc_free_models_list.h"
#include "workbench/docdesc_jmdlo_list.h"
#include "workbench/docdesc_list.h"
#include "workbench/docdesc_matrix.h"
#include "workbench/docdesc_spart.h"
#include "workbench/exmap_backup.h"
#include "workbench/field_helpers.h"
#include "workbench/find_mapnames.h"
#include "workbench/get_catv5_envir.h"
#include "workbench/help_show.h"
#include "workbench/soft_link.h"
#include "workbench/docdesc_test_util.h"
#include "workbench/edb.h"
#include "workbench/conf_configuration.h"
#include "workbench/connect.h"
#include "store/docrel.h"
#include "store/storage.h"
#include "workbench/storage_helpers.h"
#include "workbench/version.h"

namespace {

std::vector<sys_twin_test::Row> rows() {
  return {
#define TWIN(name, plain, ...) SYS_TWIN_TEST_ROW(name, plain, __VA_ARGS__),
#define TWIN_HAND(name, why) SYS_TWIN_TEST_HAND(name),
#include "workbench/twins.def"
#undef TWIN
#undef TWIN_HAND
  };
}

class WorkbenchTwins : public kxtree::Tree {};

}  // namespace

TEST(WorkbenchTwinTable, EveryRowConvertsItsArguments) {
  for (const sys_twin_test::Row &row : rows()) {
    SCOPED_TRACE(row.name);
    row.convert();
  }
}

TEST_F(WorkbenchTwins, EveryTwinRunsOnAnEmptyStore) {
  for (const sys_twin_test::Row &row : rows()) {
    SCOPED_TRACE(row.name);
    row.call();
  }
}

// The rows of irregular kinds, checked by hand apart from the table above
// (which checks each row against its own kinds). STATUS11: 0 when the plain
// did it, 11 when it did not.
TEST_F(WorkbenchTwins, Status11RowsGive0Or11) {
  const int len = 10;
  const std::string root = doc("E0");
  const std::string rel = link(root, doc("E1"), "N1");
  const double shifted[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30};
  cst_docrel_D12matrix_set(rel.c_str(), shifted);
  std::string field = rel;
  field.resize(len, ' ');
  EXPECT_EQ(docdesc_abs_matrix_calc_f(&len, field.c_str()), 11);  // no root yet
  EXPECT_EQ(cst_docrel_get(rel.c_str(), "abs_matrix"), nullptr);
  cst_storage_rootdocdesc_set(root.c_str());
  EXPECT_EQ(docdesc_abs_matrix_calc_f(&len, field.c_str()), 0);
  double abs[12] = {};
  ASSERT_EQ(cst_docrel_D12abs_matrix_get(rel.c_str(), abs), 1);
  EXPECT_EQ(abs[9], 10.0);
  EXPECT_EQ(abs[10], 20.0);
  EXPECT_EQ(abs[11], 30.0);
  const std::string none = "9999      ";
  EXPECT_EQ(docdesc_abs_matrix_calc_f(&len, none.c_str()), 11);
}
