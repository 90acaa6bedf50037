// REREAD run by the stand-in's dialog engine in the loaded module, against
// the stand-in workbench: the request, the load of the reply's tree, the
// status panel and the store left in CATIA application data.
#include <string>
#include <vector>

#include "dialogs/module/module_test_util.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_engine.h"
#include "standins/catia/catstand_geometry.h"
#include "standins/catia/catstand_models.h"
#include "tests/support/capture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/standin_workbench.h"

namespace {

using kxtest::ModuleTest;
using kxtest::ScopedEnv;
using namespace catstand_user;
using Trace = std::vector<std::string>;

std::string area(const char *name) {
  std::string bytes;
  return catstand_area(name, &bytes) ? bytes : "<none>";
}

TEST_F(ModuleTest, RereadAllLoadsTheReplyAndShowsWhatFailed) {
  kxtest::StandinWorkbench wb;
  ASSERT_NE(wb.start(), 0) << "the stand-in workbench did not come up";
  std::string comm = wb.read("catiacomm");
  comm.pop_back();
  const std::string exchange = dir_ + "/exchange";
  ScopedEnv method("KALVEX_CONN", "catiacomm");
  ScopedEnv address("CATIACOMM", comm.c_str());
  ScopedEnv exmap("KALVEX_EXCHANGEMAP", exchange.c_str());
  ScopedEnv tmpaxis("KALVEX_TMPAXIS", "0");
  // A model file has the one DD name the reply gives it; a text file is no
  // model.
  catstand_dd_add("EXMAP", catstand_directory("exchange").c_str(), "MODEL", 0);
  ASSERT_EQ(catstand_model_file_make("EXMAP", "w1", 2, 100), 1);
  wb.write("tree.set",
           "@ROOT\n{EDESC_ID} ER\n{DOCCOMS} {K1} {K2}\n\n"
           "@K1\n{ID} W1\n{DDNAME} EXMAP\n{EXTERNAL_LOCATION} " +
               catstand_directory("exchange") +
               "/w1.model\n{DESCRIPTION} Part one\n{SWAP} 1\n\n"
               "@K2\n{ID} W2\n{EXTERNAL_LOCATION} " +
               exchange + "/notes.txt\n{DESCRIPTION} Some notes\n\n");
  wb.write("ASSEMBLY_REREAD.reply", "code 100\nset tree.set\n");
  catstand_model_add(90, 900, 9);  // CATIA always has a current model
  catstand_active_set(90);
  catstand_applications_set({"KALVEXAP"});  // where the frame texts are marked
  load_copy("wbsync.so", menu_dir("data", nullptr));

  std::string failure;
  kxtest::capture_stdout([&] {
    EXPECT_EQ(catstand_engine_menu({"REREAD", "ALL"}, {Yes(), Button("STATCNL")}, &failure), 1)
        << failure;
  });
  EXPECT_EQ(catstand_engine_trace(),
            (Trace{"RRAINI", "DBSASS", "DBRRAS", "STATLI", "ISSTAT", "STATCN", "COMEXI"}));
  EXPECT_EQ(area("HELP_QEL"), "REREAD_ALL");
  EXPECT_NE(wb.await("request-1.obj").find("REQUEST_ASSEMBLY_REREAD"), std::string::npos);
  // W1 read once and given its title; the text file reported and shown.
  int reads = 0;
  for (const catstand_read &r : catstand_reads()) reads += r.storage == "FILE";
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(catstand_shown(), std::vector<int>{20641});
  const catstand_object *column = catstand_dialog_object("STATCOL");
  ASSERT_NE(column, nullptr);
  ASSERT_EQ(column->lines.size(), 1u);
  EXPECT_EQ(column->lines[0].text.rfind("20643: ", 0), 0u) << column->lines[0].text;
  EXPECT_NE(column->lines[0].text.find("Some notes"), std::string::npos);
  // The store went back into application data, this module's.
  EXPECT_NE(area("EDMSTORA"), "<none>");
  EXPECT_NE(area("EDMSTORA").find("Part one"), std::string::npos);
  EXPECT_EQ(area("EDMSTORA").find("notes.txt"), std::string::npos);
}

}  // namespace
