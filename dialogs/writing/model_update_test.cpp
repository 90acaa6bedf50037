// The model write for update against the stand-in CATIA session, with the
// test build of the customer exit library.
#include "dialogs/writing/model_update.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/strlist.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/writing/model_update_fixture.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_drafting.h"
#include "standins/catia/catstand_geometry.h"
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
#include "tests/support/capture.h"
#include "tests/support/model_info_fixture.h"
#include "userexit/exit_test_util.h"

namespace model_update_test {

namespace {

using namespace kxmodelupdate;

class ModelUpdate : public ModelUpdateSession {
 protected:
  void attribute(const char *value) {
    cst_docfile_set(com.c_str(), "CUSTOM_ATTRS", "{qel-custom-update}");
    cst_docfile_set(com.c_str(), "CUSTOM_VALS", (std::string("{") + value + "}").c_str());
  }
};

TEST_F(ModelUpdate, ExitIsAskedAsNewupdOptionAndAttributeSay) {
  const char *attributes[] = {nullptr, "0", "1"};
  for (int newupd : {0, 1})
    for (int option : {-1, 0, 1, 2, 3, 5})
      for (const char *attr : attributes) {
        SCOPED_TRACE("newupd " + std::to_string(newupd) + " option " + std::to_string(option) +
                     " attribute " + or_none(attr));
        prepare();
        cst_conf_edb_opt_set("newupd", std::to_string(newupd).c_str());
        cst_conf_edb_opt_set("qel-custom-update", std::to_string(option).c_str());
        if (attr) attribute(attr);
        const bool by_option = option == 1 || option == 2 || option == 5;
        const bool by_attribute = (option == 0 || option == 3) && attr && *attr == '1';
        const int asked = newupd != 0 && (by_option || by_attribute) ? 1 : 0;
        Outcome o = write();
        EXPECT_EQ(asked, control->calls("update"));
        EXPECT_EQ(0, o.error);
        EXPECT_EQ(1, o.updated);
        EXPECT_TRUE(written());
        // The model is current only while the exit and the collection run.
        EXPECT_EQ(asked, catstand_call_count("GUMSEL"));
        EXPECT_EQ(kActive, catstand_active());
      }
}

TEST_F(ModelUpdate, NothingToCollectWritesAtOnceWithTheProject) {
  struct Case {
    const char *project;
    const char *stored;  // PROJECT of the component and of its record
  } cases[] = {{"P-42", "P-42"}, {"UNKNOWN", "<none>"}, {"", "<none>"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.project);
    prepare();
    cst_conf_project_opt_set(c.project);
    cst_docfile_info_project_set(com.c_str(), "OLD");
    Outcome o = write();
    EXPECT_EQ(0, o.error);
    EXPECT_EQ(1, o.updated);
    EXPECT_TRUE(written());
    EXPECT_EQ(0, catstand_call_count("GUMSEL") + catstand_call_count("G7MSWA"));
    EXPECT_EQ(c.stored, or_none(cst_docfile_get(com.c_str(), "PROJECT")));
    // The record is new: the old project is gone, the sizes are the write's.
    EXPECT_EQ(c.stored, info("PROJECT"));
    EXPECT_EQ("5", info("MODEL_SIZE_INDEX"));  // a header and four elements of 128
    // Written under the file title, given its description back.
    EXPECT_EQ("the part", catstand_model_title(kModel));
  }
}

TEST_F(ModelUpdate, RefusalKeepsModelAndInformation) {
  cst_conf_edb_opt_set("qel-custom-update", "1");
  control->say("update refuse 7\n");
  const std::string description(80, 'D');
  cst_docfile_set(com.c_str(), "DESCRIPTION", description.c_str());
  cst_docfile_info_project_set(com.c_str(), "OLD");
  catstand_axis_add(kActive, 50);
  catstand_axis_add(kActive, 150);
  cst_conf_edb_opt_set("smd-weight-support", "1");

  Outcome o = write();
  EXPECT_EQ(0, o.error);
  EXPECT_EQ(0, o.updated);
  EXPECT_FALSE(written());
  EXPECT_EQ(101, edbglo.nextMsgNo);
  std::string line = "ERROR in qel_custom_update. Not Updated :" + description;
  EXPECT_EQ(std::vector<std::string>{line.substr(0, 120)}, status_lines());
  EXPECT_EQ("OLD", info("PROJECT"));
  EXPECT_EQ("<none>", info("SMD_CWEIGHT_DATA"));
  EXPECT_EQ(0, catstand_call_count("G7MWRI"));
  // The previous model current again; of the axis systems the collection
  // took off the screen those above 100 are shown again.
  EXPECT_EQ(kActive, catstand_active());
  EXPECT_EQ(0, catstand_text_show(150));
  EXPECT_EQ(1, catstand_text_show(50));
  EXPECT_EQ(0, edbglo.stackId);
  EXPECT_TRUE(catstand_shown().empty());
}

TEST_F(ModelUpdate, ExitSeesTheStoreAndItsRewriteIsReloadedBeforeTheWrite) {
  cst_conf_edb_opt_set("qel-custom-update", "2");
  cst_docfile_set(com.c_str(), "MARK", "from the exit");
  const std::string rewritten = kxtest::image_of_store();
  cst_docfile_set(com.c_str(), "MARK", "ours");
  const std::string before = kxtest::image_of_store();
  control->say("update custolib " + control->file("custolib", rewritten) + "\n");
  std::string mark_at_write;
  catstand_on_call("G7MWRI",
                   [&] { mark_at_write = or_none(cst_docfile_get(com.c_str(), "MARK")); });

  Outcome o = write();
  EXPECT_EQ(0, o.error);
  EXPECT_EQ(1, o.updated);
  EXPECT_EQ(before, control->image("update"));
  EXPECT_EQ("from the exit", mark_at_write);
  EXPECT_TRUE(written());
}

TEST_F(ModelUpdate, ModelThatCannotBeMadeCurrent) {
  struct Case {
    const char *what;
    const char *option;  // "qel-custom-update"
    int error, updated;
    bool written;
    const char *weight;  // as the record holds it
  } cases[] = {
      {"exit to be asked: not written", "1", 4711, 0, false, "<no record>"},
      {"no exit: written without information", "0", 0, 1, true, "<none>"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    prepare();
    cst_conf_edb_opt_set("qel-custom-update", c.option);
    cst_conf_edb_opt_set("smd-weight-support", "1");
    catstand_axis_add(kActive, 150);
    catstand_fail("G7MSWA", 4711);
    Outcome o = write();
    EXPECT_EQ(c.error, o.error);
    EXPECT_EQ(c.updated, o.updated);
    EXPECT_EQ(c.written, written());
    EXPECT_EQ(0, control->calls("update"));
    EXPECT_EQ(kActive, catstand_active());
    EXPECT_EQ(c.weight, info("SMD_CWEIGHT_DATA"));
    EXPECT_EQ(c.error ? std::vector<int>{c.error} : std::vector<int>{}, catstand_shown());
  }
}

// The weight reader's texts as fields (leading blanks kept); a blank weight
// text becomes "-"; message 84 + the reader's result either way.
TEST_F(ModelUpdate, WeightAsTheReaderFindsIt) {
  struct Case {
    const char *what;
    bool sum_point;
    int message;
    const char *weight, *cstoff, *cog_y;
  } cases[] = {
      {"no point", false, 83, "<none>", "<none>", "<none>"},
      {"a sum point", true, 85, "  12.500", "-", " 0.0000000000000000E+00"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    prepare();
    cst_conf_edb_opt_set("smd-weight-support", "1");
    catstand_applications_set({"QWTAP001"});
    if (c.sum_point) {
      const int e = catstand_element_add(0, "PT");
      catstand_element_values_set(e, {12.5, 0, 0});
      catstand_element_descriptor_set(e, "QWTAP001", 17398, {}, {}, {12500}, "");
    }
    Outcome o = write();
    EXPECT_EQ(0, o.error);
    EXPECT_EQ(c.message, edbglo.nextMsgNo);
    EXPECT_EQ(1, catstand_call_count("GIISTP"));
    EXPECT_EQ(c.weight, info("SMD_CWEIGHT_DATA"));
    EXPECT_EQ(c.cstoff, info("SMD_CSTOFF_DATA"));
    EXPECT_EQ(c.cstoff, info("SMD_LSTOFF_DATA"));
    EXPECT_EQ(c.cog_y, info("SMD_COG_POINT_Y"));
    EXPECT_TRUE(written());
  }
}

TEST_F(ModelUpdate, BadInput) {
  struct Case {
    const char *what;
    int jmdlo;
    const char *fail;
    int error;
  } cases[] = {
      {"no model handle", 0, nullptr, 20654},
      {"handle unknown to CATIA", kModel, "G7MCJO", 4712},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    prepare();
    cst_docfile_info_project_set(com.c_str(), "OLD");
    if (c.jmdlo == 0) cst_docfile_jmdlo_rm(com.c_str());
    if (c.fail) catstand_fail(c.fail, c.error);
    Outcome o = write();
    EXPECT_EQ(c.error, o.error);
    EXPECT_FALSE(written());
    EXPECT_EQ(std::vector<int>{c.error}, catstand_shown());
    EXPECT_EQ("OLD", info("PROJECT"));
  }
}

TEST_F(ModelUpdate, ReadOnlyTargetIsMadeWritable) {
  const std::string path = exchange + "/W-PART.model";
  {
    FILE *f = std::fopen(path.c_str(), "w");
    if (f) std::fclose(f);
  }
  chmod(path.c_str(), 0444);
  Outcome o = write();
  EXPECT_EQ(0, o.error);
  struct stat st {};
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_GT(st.st_size, 0);
}

// Neither made writable nor removed: a user that owns neither the file nor
// the directory (as root, a child that has become "nobody").
TEST_F(ModelUpdate, TargetThatCanNeitherBeMadeWritableNorRemoved) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const passwd *nobody = getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  const std::string path = exchange + "/W-PART.model";
  {
    FILE *f = std::fopen(path.c_str(), "w");
    if (f) std::fclose(f);
  }
  chmod(path.c_str(), 0444);
  chmod(exchange.c_str(), 0755);
  chmod(exchange.substr(0, exchange.rfind('/')).c_str(), 0711);  // the session's own folder
  const uid_t uid = nobody->pw_uid;
  kxtest::ChildResult child = kxtest::run_in_child([&] {
    if (setuid(uid) != 0) return;
    Outcome o = write();
    std::printf("error %d shown %d writes %d\n", o.error,
                catstand_shown().empty() ? 0 : catstand_shown().back(),
                catstand_call_count("G7MWRI"));
  });
  EXPECT_NE(child.out.find("error 20653 shown 20653 writes 0\n"), std::string::npos) << child.out;
}

TEST_F(ModelUpdate, FileNamesByModule) {
  // S_QEL1 exporting: the transfer map's DD name and the workbench id.
  const std::string transfer = catstand_directory("transfer");
  catstand_dd_add("TRANS", transfer.c_str(), "MODEL", 0);
  const int eight = 8;
  cst_conf_transmap_ddname_set_f(&eight, "TRANS   ");
  cst_conf_module_name_opt_set("S_QEL1");
  std::memcpy(edbglo.funcCode, "EXPALL", 6);
  cst_docfile_exlocation_set(com.c_str(), "/vault/other-name.model");
  EXPECT_EQ(0, write().error);
  EXPECT_EQ(0, access((transfer + "/W-PART.model").c_str(), F_OK));
  EXPECT_FALSE(written("other-name"));

  // VYX_GII with a blank DDNAME: the DD name of the DL name's allocation,
  // and the location reduced to its base name.
  prepare();
  const std::string vyx = catstand_directory("vyx");
  catstand_dd_add("VYXDD", "VYX.MODELS", "MODEL", 1);
  catstand_declare("CATIA.MODEL", (vyx + " VYX.MODELS").c_str());
  cst_conf_module_name_opt_set("VYX_GII");
  cst_docfile_set(com.c_str(), "DLNAME", "VYX.MODELS");
  EXPECT_EQ(0, write().error);
  EXPECT_EQ("VYXDD", or_none(cst_docfile_get(com.c_str(), "DDNAME")));
  EXPECT_EQ("W-PART", or_none(cst_docfile_get(com.c_str(), "EXTERNAL_LOCATION")));
  EXPECT_EQ(0, access((vyx + "/W-PART.model").c_str(), F_OK));
}

TEST_F(ModelUpdate, FailedWriteOfACatpartIsShownTwice) {
  cst_docfile_exlocation_set(com.c_str(), "/vault/W-PART.CATPart");
  catstand_fail("G7MWRI", 4713);
  Outcome o = write();
  EXPECT_EQ(4713, o.error);
  EXPECT_EQ((std::vector<int>{4713, 4713}), catstand_shown());
}

}  // namespace

// The model write for update under attack: ids that live in the store the
// exit replaces, images the exit writes back broken, CATIA calls failing
// one at a time, and a second write of the same component.
namespace {

using namespace kxmodelupdate;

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
    int axis_shown;  // show mode of axis 150 afterwards; -1 untouched, 1 left hidden
  } cases[] = {
      {"G7MCJN", 4721, 1, false, 0, -1},
      {"GUMSEL", 0, 1, true, 1, -1},
      {"GUSPOP", 0, 1, true, 1, 1},
      {"GICSHO", 0, 1, true, 1, 1},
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
    EXPECT_EQ(0, edbglo.stackId);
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

}  // namespace model_update_test
