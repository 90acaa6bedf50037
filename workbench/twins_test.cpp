// The test table of twins.def (base/twin_test_util.h): every row's
// conversions with a recording plain, then every twin itself on an empty
// store.
#include <gtest/gtest.h>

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
