// The generated assembly's model files, as the CATIA stand-in reads them.
#include "standins/workbench/asmgen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/objset.h"
#include "catbind/catia_routines.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_models.h"
#include "standins/catia/catstand_session_fixture.h"

namespace {

class Asmgen : public kxtest::CatiaSession {};

// Every MODEL component of the tree gets its file, which the stand-in reads
// under the exchange directory's DD name and the file's title.
TEST_F(Asmgen, GeneratedAssemblyWritesEveryModel) {
  const int docs = 40;  // a root, 30 below it, 9 below the first of those
  sys_objset *tree = asmgen_tree(docs);
  std::string dir = catstand_directory("x");
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(asmgen_component_count(docs), asmgen_write_models(tree, dir));
  catstand_dd_add("EXMAP", dir.c_str(), "MODEL", 1);
  for (int m = 0; m < asmgen_component_count(docs); ++m) {
    std::string title = "W" + std::to_string(m);
    char dd[9], t[81];
    std::snprintf(dd, sizeof dd, "%-8s", "EXMAP");
    std::snprintf(t, sizeof t, "%-80s", title.c_str());
    int index = 0, data = 0, error = -1;
    gimsiz(dd, t, &index, &data, &error);
    ASSERT_EQ(0, error) << title;
    EXPECT_EQ(3 * 128, index) << title;
    EXPECT_EQ(2 * 128, data) << title;
  }
  EXPECT_EQ(-1, asmgen_write_models(tree, dir + "/missing"));
  sys_objset_rm(&tree);
}

}  // namespace
