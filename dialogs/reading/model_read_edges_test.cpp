// Odd component data and failing CATIA calls around reading model files.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "catbind/catbind_state.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/reading/model_read.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/document.h"
#include "store/docrel.h"
#include "store/storage.h"
#include "dialogs/module/catia_fixture.h"
#include "workbench/docdesc.h"

namespace {

std::string pad(const std::string &text, size_t width) {
  std::string t = text.substr(0, width);
  return t + std::string(width - t.size(), ' ');
}

const double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

class ModelReadEdges : public kxdialogs::CatiaSession {
 protected:
  void SetUp() override {
    CatiaSession::SetUp();
    dir = catstand_directory("models");
    ASSERT_FALSE(dir.empty());
    catstand_dd_add("MODELS", dir.c_str(), "MODEL", 0);
    char id[CST_ID_BUFLEN];
    cst_document_create(id);
    doc = id;
  }
  std::string component(const std::string &location) {
    char com[CST_ID_BUFLEN];
    cst_docfile_create(doc.c_str(), com);
    cst_document_docfile_add(doc.c_str(), com);
    cst_docfile_exlocation_set(com, location.c_str());
    cst_docfile_ddname_set(com, "MODELS");
    cst_docfile_desc_set(com, "a description");
    return com;
  }
  int read(const std::string &comid, int *mode, unsigned char *size_flag = nullptr,
           const double *placement = kIdentity) {
    std::string id = pad(comid, 30);
    unsigned char flag = 0;
    if (!size_flag) size_flag = &flag;
    const int image = 0;
    const unsigned char swap = 0;
    int error = -1;
    EXPECT_EQ(0, comrea(id.data(), mode, &image, placement, &swap, size_flag, &error));
    return error;
  }
  std::string dir, doc;
};

// The reference is always the DD name and a title of 80, however the file
// is named; a file name longer than a title is not read.
TEST_F(ModelReadEdges, OddLocations) {
  const std::string long_name(100, 'L');
  struct Case {
    std::string location, make;  // title of the model file made; "" none
    int error;
    std::string title;  // of the reference, when read
  } cases[] = {
      {"Plain.model", "Plain", 0, "Plain"},
      {"/x.MODEL", "", 20643, ""},
      {"/d/trail/", "", 20643, ""},
      // Its first 80 characters name another model, which is not read.
      {long_name + ".model", long_name.substr(0, 80), 20643, ""},
      {long_name.substr(0, 80) + ".model", "", 0, long_name.substr(0, 80)},
      {"/a/b\xB4" "c.model", "b/c", 0, "b/c"},
      {"/d/.model", "", 20643, ""},  // a dot file has no extension
      {".model", "", 20643, ""},
      {"/d/x.model.txt", "", 20643, ""},
      {"/d/two words.model", "two words", 0, "two words"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.location.substr(0, 40));
    if (!c.make.empty()) ASSERT_EQ(1, catstand_model_file_make("MODELS", c.make.c_str(), 2, 100));
    std::string com = component(c.location);
    const size_t before = catstand_reads().size();
    int mode = 2;
    EXPECT_EQ(c.error, read(com, &mode));
    if (c.error == 20643 && c.title.empty()) {
      EXPECT_EQ(before, catstand_reads().size());
      continue;
    }
    ASSERT_EQ(before + 1, catstand_reads().size());
    EXPECT_EQ(88, catstand_reads().back().length);
    EXPECT_EQ(pad("MODELS", 8) + pad(c.title, 80), catstand_reads().back().reference);
  }
}

// A CATPart path well past the 80 of a title is handed whole.
TEST_F(ModelReadEdges, LongCatpartPath) {
  cst_conf_catiaver_opt_set(424);
  cst_conf_edb_opt_set("v5support", "1");
  std::string sub = dir + "/" + std::string(150, 'd');
  std::string path = sub + "/" + std::string(140, 'p') + ".CATPart";
  ASSERT_EQ(0, system(("mkdir -p " + sub).c_str()));
  std::ofstream(path) << "part";
  std::string com = component(path);
  int mode = 1;
  unsigned char flag = 0;
  EXPECT_EQ(0, read(com, &mode, &flag));
  ASSERT_EQ(1u, catstand_reads().size());
  EXPECT_EQ(path, catstand_reads()[0].reference);
  EXPECT_EQ(static_cast<int>(path.size()), catstand_reads()[0].length);
  const char *desc = cst_docfile_desc(com.c_str());
  ASSERT_NE(nullptr, desc);
  EXPECT_EQ(std::string(140, 'p').substr(0, 80), std::string(desc).substr(0, 80));
}

// A CATPart path longer than the 512 of its field is not read cut short.
TEST_F(ModelReadEdges, CatpartPathPastItsField) {
  cst_conf_catiaver_opt_set(424);
  cst_conf_edb_opt_set("v5support", "1");
  std::string path = dir;
  while (path.size() < 560) path += "/" + std::string(100, 'd');
  ASSERT_EQ(0, system(("mkdir -p " + path).c_str()));
  path += "/p.CATPart";
  std::ofstream(path) << "part";
  std::string com = component(path);
  int mode = 1;
  EXPECT_EQ(20643, read(com, &mode));
  EXPECT_TRUE(catstand_reads().empty());
}

// Whatever fails after the read, the model read leaves the session again
// or is the store's model to drop; neither the component nor the store's
// active model names it. Read mode 1 without sizes is read as 2.
TEST_F(ModelReadEdges, FailureAfterReadDropsModel) {
  struct Case {
    const char *routine;
    int code, mode, error;
  } cases[] = {
      {"G7MCJO", 4711, 2, 4711}, {"G7MCJO", 4711, 1, 4711}, {"G7MCJO", 1994, -1, 20643},
      {"G7MCJN", 4712, 2, 4712}, {"G7MCJN", 4712, 1, 4712}, {"G7MCJN", 1994, 3, 20643},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.routine) + " mode " + std::to_string(c.mode));
    const std::string title = "M" + std::to_string(n++);
    ASSERT_EQ(1, catstand_model_file_make("MODELS", title.c_str(), 2, 100));
    std::string com = component(title + ".model");
    cst_storage_active_model_set(0);
    catstand_fail(c.routine, c.code);
    int mode = c.mode;
    EXPECT_EQ(c.error, read(com, &mode));
    const int handle = catstand_reads().back().handle;
    ASSERT_NE(0, handle);
    // Dropped, or kept as the store's model to drop when CATIA cannot.
    if (catstand_model_loaded(handle)) EXPECT_EQ(handle, cst_storage_model_to_drop());
    cst_storage_model_to_drop_set(0);
    int jmdlo = 0, active = 0;
    EXPECT_EQ(0, cst_docfile_jmdlo(com.c_str(), &jmdlo));
    cst_storage_active_model(&active);
    EXPECT_EQ(0, active);
  }
}

// The read itself failing, at each read mode: 1994 is the module's 20643,
// any other code is handed on; nothing is recorded.
TEST_F(ModelReadEdges, ReadFailingAtEachMode) {
  ASSERT_EQ(1, catstand_model_file_make("MODELS", "R", 2, 100));
  for (int code : {1994, 77}) {
    for (int mode : {-1, 1, 2, 3}) {
      SCOPED_TRACE(std::to_string(code) + " mode " + std::to_string(mode));
      std::string com = component("R.model");
      cst_storage_active_model_set(0);
      catstand_fail("G7MREA", code);
      int m = mode;
      EXPECT_EQ(code == 1994 ? 20643 : code, read(com, &m));
      int jmdlo = 0, active = 0;
      EXPECT_EQ(0, cst_docfile_jmdlo(com.c_str(), &jmdlo));
      cst_storage_active_model(&active);
      EXPECT_EQ(0, active);
    }
  }
}

// A MATRIX the store cannot take as 16 numbers places the model at its
// document's placement; a non-number never reaches CATIA as a number.
TEST_F(ModelReadEdges, MalformedMatrix) {
  const double document[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 7, 8, 9};
  const char *matrices[] = {
      "1 0 0 0 0 1 0 0 0 0 1 0 5 5 5 1 9",
      "1 0 0 0 0 1 0 0 0 0 1 0 5 5 5",
      "",
      "nan 0 0 0 0 1 0 0 0 0 1 0 5 5 5 1",
  };
  ASSERT_EQ(1, catstand_model_file_make("MODELS", "Mx", 2, 100));
  for (const char *m : matrices) {
    SCOPED_TRACE(m);
    std::string com = component("Mx.model");
    cst_docfile_set(com.c_str(), "MATRIX", m);
    int mode = 2;
    ASSERT_EQ(0, read(com, &mode, nullptr, document));
    const catstand_read &g = catstand_reads().back();
    for (int i = 0; i < 12; ++i) EXPECT_EQ(document[i], g.placement[i]) << i;
  }
}

// Malformed sizes and SWAP: sizes are never negative garbage.
TEST_F(ModelReadEdges, MalformedSizesAndSwap) {
  ASSERT_EQ(1, catstand_model_file_make("MODELS", "S", 2, 100));
  struct Case {
    const char *swap, *index;
    int sizes0, index_bytes;
  } cases[] = {
      {"abc", "3", 1, 0}, {"1", "x", 2, 0}, {"1", "", 2, 0}, {nullptr, "-1", 2, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.swap ? c.swap : "(absent)") + " / " + c.index);
    std::string com = component("S.model");
    if (c.swap) cst_docfile_set(com.c_str(), "SWAP", c.swap);
    cst_docfile_set(com.c_str(), "MODEL_SIZE_INDEX", c.index);
    std::string id = pad(com, 30);
    int mode = 2, error = -1;
    const int image = 0;
    const unsigned char swap_mode = 1;
    unsigned char flag = 0;
    comrea(id.data(), &mode, &image, kIdentity, &swap_mode, &flag, &error);
    EXPECT_EQ(0, error);
    const catstand_read &g = catstand_reads().back();
    EXPECT_EQ(c.sizes0, g.sizes[0]);
    if (g.sizes[0] == 2) {
      EXPECT_GE(g.sizes[1], 0);
      EXPECT_GE(g.sizes[2], 0);
    }
  }
}

// The read mode and size flag travel from one assadd component to the next:
// a CATPart early leaves the flag set, so later model files get sizes.
TEST_F(ModelReadEdges, AssaddHandsFlagsOn) {
  cst_conf_catiaver_opt_set(424);
  cst_conf_edb_opt_set("v5support", "1");
  std::ofstream(dir + "/p.CATPart") << "part";
  ASSERT_EQ(1, catstand_model_file_make("MODELS", "A", 2, 100));
  ASSERT_EQ(1, catstand_model_file_make("MODELS", "B", 2, 100));
  std::string a = component(dir + "/A.model");
  std::string p = component(dir + "/p.CATPart");
  std::string b = component(dir + "/B.model");
  std::string id = pad(doc, 30);
  int error = -1;
  ASSERT_EQ(0, assadd(id.data(), &error));
  EXPECT_EQ(0, error);
  ASSERT_EQ(3u, catstand_reads().size());
  EXPECT_EQ(1, catstand_reads()[0].sizes[0]);
  EXPECT_EQ(2, catstand_reads()[1].sizes[0]);
  EXPECT_EQ(2, catstand_reads()[2].sizes[0]);
  for (const catstand_read &r : catstand_reads()) EXPECT_EQ(2, r.mode);
  EXPECT_TRUE(catstand_shown().empty());
}

// A component of a document below is read at the absolute placement of the
// relation above its document; one failing below still leaves the top read.
TEST_F(ModelReadEdges, AssaddTreePlacement) {
  ASSERT_EQ(1, catstand_model_file_make("MODELS", "Top", 2, 100));
  ASSERT_EQ(1, catstand_model_file_make("MODELS", "Low", 2, 100));
  const std::string top_doc = doc;
  std::string top = component(dir + "/Top.model");
  char child[CST_ID_BUFLEN], rel[CST_ID_BUFLEN];
  cst_document_create(child);
  cst_docrel_create(rel);
  docdesc_reldesc_set_docdoc(top_doc.c_str(), child, rel);
  const double shifted[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 5, 6, 7};
  cst_docrel_D12abs_matrix_set(rel, shifted);
  doc = child;
  std::string low = component(dir + "/Low.model");
  std::string gone = component(dir + "/Gone.model");
  std::string id = pad(top_doc, 30);
  int error = -1;
  ASSERT_EQ(0, assadd(id.data(), &error));
  EXPECT_EQ(20641, error);
  ASSERT_EQ(3u, catstand_reads().size());
  for (int i = 0; i < 12; ++i) EXPECT_EQ(kIdentity[i], catstand_reads()[0].placement[i]) << i;
  for (int i = 0; i < 12; ++i) EXPECT_EQ(shifted[i], catstand_reads()[1].placement[i]) << i;
  int jmdlo = 0;
  EXPECT_EQ(1, cst_docfile_jmdlo(top.c_str(), &jmdlo));
  EXPECT_EQ(1, cst_docfile_jmdlo(low.c_str(), &jmdlo));
  EXPECT_EQ(nullptr, cst_docfile_desc(gone.c_str()));
}

TEST_F(ModelReadEdges, AssaddNothingToRead) {
  std::string id = pad(doc, 30);
  int error = -1;
  ASSERT_EQ(0, assadd(id.data(), &error));
  EXPECT_EQ(0, error);
  EXPECT_TRUE(catstand_reads().empty());
  EXPECT_TRUE(catstand_shown().empty());
  EXPECT_EQ(nullptr, cst_storage_cmd_status());
}

// A failing component whose description is long: the status line is cut at
// 100 and the text handed on at 80.
TEST_F(ModelReadEdges, AssaddLongDescriptions) {
  std::string com = component(dir + "/Gone.model");
  const std::string desc(120, 'q');
  cst_docfile_desc_set(com.c_str(), desc.c_str());
  std::string id = pad(doc, 30);
  int error = -1;
  ASSERT_EQ(0, assadd(id.data(), &error));
  EXPECT_EQ(20641, error);
  const char *status = cst_storage_cmd_status();
  ASSERT_NE(nullptr, status);
  const std::string line = "20643: failed to load model " + std::string(72, 'q');
  EXPECT_NE(std::string::npos, std::string(status).find(line));
  EXPECT_EQ(std::string::npos, std::string(status).find(line + "q"));
  EXPECT_EQ(std::string(80, 'q'), catstand_messages().back().texts.at(0));
}

}  // namespace
