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
#include "userexit/exit_test_util.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_drafting.h"
#include "standins/catia/catstand_geometry.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/dialog_field.h"
#include "store/docfile_info.h"
#include "store/document.h"
#include "store/model_info.h"
#include "store/storage.h"
#include "tests/support/appdata_image.h"
#include "tests/support/capture.h"
#include "tests/support/model_info_fixture.h"
#include "dialogs/writing/model_update_fixture.h"

namespace {

using namespace kxupdate;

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
  EXPECT_EQ(101, edbglo.message_number);
  std::string line = "ERROR in qel_custom_update. Not Updated :" + description;
  EXPECT_EQ(std::vector<std::string>{line.substr(0, 120)}, status_lines());
  EXPECT_EQ("OLD", info("PROJECT"));
  EXPECT_EQ("<none>", info("SMD_CWEIGHT_DATA"));
  EXPECT_EQ(0, catstand_call_count("G7MWRI"));
  // The previous model current again; its axis systems above 100 hidden.
  EXPECT_EQ(kActive, catstand_active());
  EXPECT_EQ(0, catstand_text_show(150));
  EXPECT_EQ(-1, catstand_text_show(50));
  EXPECT_EQ(0, edbglo.sel_stack_id);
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
    EXPECT_EQ(c.message, edbglo.message_number);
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
  { FILE *f = std::fopen(path.c_str(), "w"); if (f) std::fclose(f); }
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
  { FILE *f = std::fopen(path.c_str(), "w"); if (f) std::fclose(f); }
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
  std::memcpy(edbglo.function_code, "EXPALL", 6);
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
