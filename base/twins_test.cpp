// The test table of twins.def (twin_test_util.h).
#include "base/twin_test_util.h"

#include <vector>

#include "base/systime.h"

namespace {

// Each TWIN and TWIN_HAND entry of twins.def expands to one element of this initializer list, so
// the rows follow the file's order.
std::vector<sys_twin_test::Row> rows() {
  return {
#define TWIN(name, plain, ...) SYS_TWIN_TEST_ROW(name, plain, __VA_ARGS__),
#define TWIN_HAND(name, why) SYS_TWIN_TEST_HAND(name),
#include "base/twins.def"
#undef TWIN
#undef TWIN_HAND
  };
}

}  // namespace

// Each row runs under a trace of its name, so a failure points to the twins.def entry that caused
// it.
TEST(BaseTwins, EveryRowConvertsItsArguments) {
  for (const sys_twin_test::Row &row : rows()) {
    SCOPED_TRACE(row.name);
    row.convert();
  }
}

TEST(BaseTwins, EveryTwinRuns) {
  for (const sys_twin_test::Row &row : rows()) {
    SCOPED_TRACE(row.name);
    row.call();
  }
}
