// The test table of twins.def (base/twin_test_util.h): every row's
// conversions with a recording plain, then every twin itself on an empty
// store, in a directory of its own (some twins remove or rename files).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/twin_test_util.h"
#include "store/catu.h"
#include "store/conf.h"
#include "store/custom.h"
#include "store/docfile.h"
#include "store/docfile_info.h"
#include "store/docfile_test_util.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/jobj.h"
#include "store/model_info.h"
#include "store/plotfile.h"
#include "store/plotinfo.h"
#include "store/storage.h"
#include "store/storage_added_id.h"
#include "store/storage_eplot.h"
#include "store/storage_frame.h"
#include "store/storage_root_info.h"

namespace {

std::vector<sys_twin_test::Row> rows() {
  return {
#define TWIN(name, plain, ...) SYS_TWIN_TEST_ROW(name, plain, __VA_ARGS__),
#define TWIN_HAND(name, why) SYS_TWIN_TEST_HAND(name),
#include "store/twins.def"
#undef TWIN
#undef TWIN_HAND
  };
}

class StoreTwins : public kxcomp::Store {
 protected:
  void SetUp() override {
    Store::SetUp();
    char dir[] = "/tmp/kx_twins_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
    Store::TearDown();
  }
  std::filesystem::path dir_, old_;
};

}  // namespace

TEST(StoreTwinTable, EveryRowConvertsItsArguments) {
  for (const sys_twin_test::Row &row : rows()) {
    SCOPED_TRACE(row.name);
    row.convert();
  }
}

TEST_F(StoreTwins, EveryTwinRunsOnAnEmptyStore) {
  for (const sys_twin_test::Row &row : rows()) {
    SCOPED_TRACE(row.name);
    row.call();
  }
}
