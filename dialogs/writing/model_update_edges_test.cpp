// The model write for update under attack: ids that live in the store the
// exit replaces, images the exit writes back broken, CATIA calls failing
// one at a time, and a second write of the same component.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/strlist.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/writing/model_update.h"
#include "dialogs/writing/model_update_fixture.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_drafting.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docfile_info.h"
#include "store/document.h"
#include "store/jobj.h"
#include "store/model_info.h"
#include "store/storage.h"
#include "tests/support/appdata_image.h"
#include "tests/support/model_info_fixture.h"
#include "userexit/exit_test_util.h"

namespace {

using namespace kxupdate;

class ModelUpdateEdges : public ModelUpdateSession {
 protected:
  // The write's session with an axis system above 100 in the active model,
  // the exit asked for every model.
  void prepare() override {
    ModelUpdateSession::prepare();
    catstand_axis_add(kActive, 150);
    cst_conf_edb_opt_set("qel-custom-update", "1");
  }
};

// A caller may hand the component id as it stands in the store; the exit's
// image replaces that store, and the id must still name the component.
TEST_F(ModelUpdateEdges, IdHeldInTheStoreOutlivesTheExitsReload) {
  cst_docfile_set(com.c_str(), "MARK", "from the exit");
  const std::string image = kxtest::image_of_store();
  cst_docfile_set(com.c_str(), "MARK", "ours");
  control->say("update custolib " + control->file("custolib", image) + "\n");
  cst_docfile_set(com.c_str(), "HELD_ID", pad(com, 30).c_str());
  const char *held = cst_docfile_get(com.c_str(), "HELD_ID");
  ASSERT_NE(nullptr, held);
  ASSERT_EQ(pad(com, 30), std::string(held, 30));

  Outcome o = write(held);
  EXPECT_EQ(0, o.error);
  EXPECT_EQ(1, o.updated);
  EXPECT_TRUE(written());
  EXPECT_EQ("from the exit", or_none(cst_docfile_get(com.c_str(), "MARK")));
  EXPECT_NE("<no record>", info("MODEL_SIZE_INDEX"));
}

// Images the exit writes back that cannot be a store: the store stays, the
// model is written, nothing overruns.
TEST_F(ModelUpdateEdges, BrokenImagesFromTheExitKeepTheStore) {
  struct Case {
    const char *what;
    int cut;  // bytes of a real image kept; -1 garbage
  } cases[] = {{"empty", 0}, {"truncated", 40}, {"garbage", -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    prepare();
    cst_docfile_set(com.c_str(), "MARK", "ours");
    std::string image = kxtest::image_of_store();
    image = c.cut < 0 ? std::string(100000, '\xff') : image.substr(0, c.cut);
    control->say("update custolib " + control->file("custolib", image) + "\n");
    Outcome o = write();
    EXPECT_EQ(0, o.error);
    EXPECT_EQ(1, o.updated);
    EXPECT_TRUE(written());
    EXPECT_EQ("ours", or_none(cst_docfile_get(com.c_str(), "MARK")));
    EXPECT_EQ(kActive, catstand_active());
  }
}

// One CATIA call failing at a time: the previous model current again, the
// axis stack given up, sel_stack_id back to 0.
TEST_F(ModelUpdateEdges, CatiaCallsFailingOneAtATime) {
  struct Case {
    const char *routine;
    int error, updated;
    bool written;
    int asked;
    int axis_shown;  // show mode of axis 150 afterwards; -1 untouched
  } cases[] = {
      {"G7MCJN", 4721, 1, false, 0, -1},
      {"GUMSEL", 0, 1, true, 1, -1},
      {"GUSPOP", 0, 1, true, 1, -1},
      {"GICSHO", 0, 1, true, 1, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.routine);
    prepare();
    catstand_fail(c.routine, 4721);
    Outcome o = write();
    EXPECT_EQ(c.error, o.error);
    EXPECT_EQ(c.updated, o.updated);
    EXPECT_EQ(c.written, written());
    EXPECT_EQ(c.asked, control->calls("update"));
    EXPECT_EQ(kActive, catstand_active());
    EXPECT_EQ(0, edbglo.sel_stack_id);
    EXPECT_EQ(c.axis_shown, catstand_text_show(150));
  }
}

// A second write of the same component: the record is the second write's
// alone, a refusal line carries only the second description.
TEST_F(ModelUpdateEdges, SecondWriteStartsAfresh) {
  cst_conf_edb_opt_set("qel-custom-update", "-1");
  cst_conf_project_opt_set("P-1");
  EXPECT_EQ(0, write().error);
  EXPECT_EQ("P-1", info("PROJECT"));
  cst_conf_project_opt_set("UNKNOWN");
  EXPECT_EQ(0, write().error);
  EXPECT_EQ("<none>", info("PROJECT"));
  EXPECT_NE("<none>", info("MODEL_SIZE_INDEX"));

  cst_conf_edb_opt_set("qel-custom-update", "1");
  control->say("update refuse 1\n");
  cst_docfile_set(com.c_str(), "DESCRIPTION", std::string(80, 'L').c_str());
  EXPECT_EQ(0, write().updated);
  cst_docfile_set(com.c_str(), "DESCRIPTION", "short");
  EXPECT_EQ(0, write().updated);
  const std::vector<std::string> lines = status_lines();
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ("ERROR in qel_custom_update. Not Updated :short", lines[1]);
}

// Component ids that name nothing: the model handle is missing.
TEST_F(ModelUpdateEdges, IdsNamingNoComponent) {
  for (const std::string &id : {std::string(30, ' '), std::string(30, 'X'), pad("NOPE", 30)}) {
    SCOPED_TRACE("[" + id + "]");
    prepare();
    Outcome o = write(id.c_str());
    EXPECT_EQ(20654, o.error);
    EXPECT_EQ(0, o.updated);
    EXPECT_EQ(0, control->calls("update"));
    EXPECT_FALSE(written());
  }
}

// A model group: the rebuilt record is linked to every component of the
// group, and a second write leaves none of them naming the old record.
TEST_F(ModelUpdateEdges, GroupMembersShareTheRebuiltRecord) {
  cst_conf_edb_opt_set("qel-custom-update", "-1");
  cst_conf_project_opt_set("P-1");
  char doc[CST_ID_BUFLEN], other[CST_ID_BUFLEN];
  cst_document_create(doc);
  cst_docfile_create(doc, other);
  cst_document_docfile_add(doc, other);
  cst_docfile_jmdlo_set(other, kModel);
  for (const std::string &member : {com, std::string(other)}) {
    cst_docfile_jobj_set(member.c_str(), 50);
    cst_jobj_jmdlo_append(50, member.c_str());
  }
  std::string first;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(0, write().error);
    char mine[CST_ID_BUFLEN] = "", theirs[CST_ID_BUFLEN] = "";
    cst_docfile_info_get(com.c_str(), mine);
    cst_docfile_info_get(other, theirs);
    ASSERT_NE('\0', *mine);
    EXPECT_STREQ(mine, theirs);
    EXPECT_EQ("P-1", or_none(cst_model_info_get(mine, "PROJECT")));
    if (run == 0) first = mine;
  }
  EXPECT_EQ(nullptr, cst_model_info_get(first.c_str(), "PROJECT"));
}

}  // namespace
