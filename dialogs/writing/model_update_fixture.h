// Test support: the model write for update against the stand-in CATIA
// session, with the test build of the customer exit library; shared by the
// write's tests and their edges.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "base/strlist.h"
#include "dialogs/writing/model_update.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docfile_info.h"
#include "store/document.h"
#include "store/model_info.h"
#include "store/storage.h"
#include "tests/support/model_info_fixture.h"
#include "userexit/exit_test_util.h"

namespace kxmodelupdate {

// Cuts the text to width, then fills it with blanks up to width: pad("AB", 4) gives "AB  " and
// pad("ABCDE", 4) gives "ABCD". This matches the blank-padded 30-character component id that
// modwrt takes.
inline std::string pad(const std::string &text, size_t width) {
  std::string t = text.substr(0, width);
  return t + std::string(width - t.size(), ' ');
}

inline std::string or_none(const char *text) {
  return text ? text : "<none>";
}

constexpr int kActive = 1, kModel = 5;

class ModelUpdateSession : public ModelInfoTest {
 protected:
  void SetUp() override {
    ModelInfoTest::SetUp();
    // If this assertion fails, SetUp returns here and prepare() never builds a session.
    ASSERT_TRUE(kxexit::connect()) << "the exit library loaded is not the test build";
    prepare();
  }
  void TearDown() override {
    control.reset();
    ModelInfoTest::TearDown();
  }

  // An empty session with the active model (handle 1), the component's
  // model (handle 5) and the exchange directory under DD name "EXCH"; every
  // collection option off, the exit asked only by attribute.
  virtual void prepare() {
    // The old control is released before reset(), and a new one is made after it, so each
    // prepare() starts with a new control; looping tests call it again for each case.
    control.reset();
    reset();
    control = std::make_unique<kxexit::Control>();
    exchange = catstand_directory("exchange");
    catstand_dd_add("EXCH", exchange.c_str(), "MODEL", 0);
    cst_conf_edbexmap_opt_set(exchange.c_str());
    const int eight = 8;
    // The DD name is passed the dialog way: a blank-padded field of 8 with its length by pointer.
    cst_conf_exmap_ddname_set_f(&eight, "EXCH    ");
    catstand_model_add(kActive, 10, 1);
    catstand_model_add(kModel, 50, 2);
    // Tests check that the model with handle 1 is active again after each write.
    catstand_active_set(kActive);
    for (const char *option : {"smd-weight-support", "comment-support", "qel-custom-update"})
      cst_conf_edb_opt_set(option, "0");
    cst_conf_edb_opt_set("newupd", "1");
    com = component("/vault/W-PART.model", "W-PART", "the part");
  }

  // Builds a document holding one docfile with an external location, a workbench ID, a description
  // and model handle kModel, then returns the docfile's id.
  static std::string component(const std::string &exloc, const std::string &wbid,
                               const std::string &description) {
    char doc[CST_ID_BUFLEN], id[CST_ID_BUFLEN];
    cst_document_create(doc);
    cst_docfile_create(doc, id);
    cst_document_docfile_add(doc, id);
    cst_docfile_exlocation_set(id, exloc.c_str());
    cst_docfile_set(id, "ID", wbid.c_str());
    cst_docfile_set(id, "DESCRIPTION", description.c_str());
    cst_docfile_jmdlo_set(id, kModel);
    return id;
  }

  struct Outcome {
    int error;
    int updated;
  };
  Outcome write(const char *id) {
    // These start values are not among the outcomes the tests expect, so an output left unset by
    // modwrt shows up in the expectations.
    unsigned char updated = 7;
    int error = -1;
    // The header says modwrt answers 0; the results come back through error and updated.
    EXPECT_EQ(0, modwrt(id, &updated, &error));
    return {error, updated};
  }
  Outcome write() { return write(pad(com, 30).c_str()); }
  // A file counts as written when the exchange directory holds <name>.model. The default name is
  // the workbench ID, not the base name of the external location.
  bool written(const std::string &name = "W-PART") const {
    return access((exchange + "/" + name + ".model").c_str(), F_OK) == 0;
  }
  std::string info(const char *slot) const {
    char record[CST_ID_BUFLEN] = "";
    cst_docfile_info_get(com.c_str(), record);
    return *record ? or_none(cst_model_info_get(record, slot)) : "<no record>";
  }
  // A null status list or a failed split gives an empty vector; argv is freed only after a
  // successful split.
  static std::vector<std::string> status_lines() {
    std::vector<std::string> lines;
    int argc = 0;
    char **argv = nullptr;
    const char *list = cst_storage_cmd_status();
    if (list && sys_strlist_split(list, &argc, &argv)) {
      for (int i = 0; i < argc; ++i) lines.emplace_back(argv[i] ? argv[i] : "");
      sys_strlist_split_free(argc, argv);
    }
    return lines;
  }

  std::unique_ptr<kxexit::Control> control;
  std::string exchange, com;
};

}  // namespace kxmodelupdate
