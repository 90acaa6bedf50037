// Reading model files into the session and the temporary axis model, against
// the stand-in CATIA session and the session store.
#include "dialogs/module/model_read.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "catbind/catbind_state.h"
#include "dialogs/module/catia_fixture.h"
#include "dialogs/module/dialog_state.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/jobj.h"
#include "store/storage.h"
#include "workbench/docdesc.h"

namespace model_read_test {

namespace {

// Cuts then pads, so the result is always exactly width long; pad("MODELS", 8) is "MODELS" and two
// blanks.
std::string pad(const std::string &text, size_t width) {
  std::string t = text.substr(0, width);
  return t + std::string(width - t.size(), ' ');
}

const double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

int count_of(const std::string &text, const std::string &what) {
  int n = 0;
  // Searches again from one past each find, so overlapping matches count too.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class ModelRead : public kxdialogs::CatiaSession {
 protected:
  void SetUp() override {
    CatiaSession::SetUp();
    dir = catstand_directory("models");
    ASSERT_FALSE(dir.empty());
    catstand_dd_add("MODELS", dir.c_str(), "MODEL", 0);
    char id[CST_ID_BUFLEN];
    cst_document_create(id);
    // Each test starts with a fresh document that components are added to.
    doc = id;
  }

  // A component of the document at the file name in the models directory;
  // its model file is made for a ".model" name when `file` is set.
  std::string component(const std::string &name, bool file = true) {
    char com[CST_ID_BUFLEN];
    cst_docfile_create(doc.c_str(), com);
    cst_document_docfile_add(doc.c_str(), com);
    cst_docfile_exlocation_set(com, (dir + "/" + name).c_str());
    cst_docfile_ddname_set(com, "MODELS");
    cst_docfile_desc_set(com, ("desc " + name).c_str());
    // The title is the name without its last extension, with that byte turned into a space, so the
    // model file made has the title comrea asks for.
    std::string title = name.substr(0, name.rfind('.'));
    for (char &c : title) {
      if (c == '\xB1') c = ' ';
    }
    // Only ".model" names get a model file; any other name, or file set false, leaves none.
    if (file && name.size() > 6 && name.substr(name.size() - 6) == ".model") {
      EXPECT_EQ(1, catstand_model_file_make("MODELS", title.c_str(), 2, 100));
    }
    return com;
  }

  struct Read {
    // Starts at -1 so a comrea that never writes the error does not pass as 0.
    int error = -1;
    int mode;
    unsigned char size_flag;
  };
  Read read(const std::string &comid, int mode, bool swap_mode, bool size_flag,
            const double *placement = kIdentity) {
    std::string id = pad(comid, 30);
    Read r{-1, mode, static_cast<unsigned char>(size_flag)};
    const int image = 0;
    const unsigned char swap = swap_mode;
    EXPECT_EQ(0, comrea(id.data(), &r.mode, &image, placement, &swap, &r.size_flag, &r.error));
    return r;
  }

  std::string dir, doc;
};

TEST_F(ModelRead, ModelFileByDdNameAndTitle) {
  catstand_active_set(0);
  std::string com = component(
      "Frame\xB1"
      "A.model");
  // Read mode 1 with size flag true passes sizes and keeps the mode, so the model becomes the
  // active one.
  Read r = read(com, 1, false, true);
  ASSERT_EQ(0, r.error);
  ASSERT_EQ(1u, catstand_reads().size());
  const catstand_read &g = catstand_reads()[0];
  EXPECT_EQ("FILE", g.storage);
  EXPECT_EQ(88, g.length);
  EXPECT_EQ(pad("MODELS", 8) + pad("Frame A", 80), g.reference);
  // The fifth argument to g7mrea is the constant one.
  EXPECT_EQ(1, g.flag);  // the fifth argument
  EXPECT_EQ(2, g.sizes[0]);
  int jmdlo = 0, jobj = 0;
  cst_docfile_jmdlo(com.c_str(), &jmdlo);
  cst_docfile_jobj(com.c_str(), &jobj);
  EXPECT_EQ(g.handle, jmdlo);
  EXPECT_GT(jobj, 0);
  int active = 0;
  cst_storage_active_model(&active);
  EXPECT_EQ(g.handle, active);
  EXPECT_EQ(1, catstand_call_count("GIOVER"));
}

TEST_F(ModelRead, CatpartReadByPath) {
  cst_conf_catiaver_opt_set(424);
  cst_conf_edb_opt_set("v5support", "1");
  std::string com = component("bracket.CATPart");
  std::ofstream(dir + "/bracket.CATPart") << "part";
  // Set to 1 only to show comrea clears it for a CATPart.
  cst_docfile_draw_set(1, com.c_str());
  int active = 0;
  // Read mode 1 and size flag false come back as 2 and true, so the model never becomes active.
  Read r = read(com, 1, false, false);
  ASSERT_EQ(0, r.error);
  EXPECT_EQ(2, r.mode);
  EXPECT_EQ(1, r.size_flag);
  ASSERT_EQ(1u, catstand_reads().size());
  const catstand_read &g = catstand_reads()[0];
  EXPECT_EQ("PART", g.storage);
  EXPECT_EQ(dir + "/bracket.CATPart", g.reference);
  EXPECT_EQ(static_cast<int>(g.reference.size()), g.length);
  EXPECT_EQ(0, g.draw);
  EXPECT_EQ(2, g.sizes[0]);
  int draw = -1, swap = -1;
  cst_docfile_draw(com.c_str(), &draw);
  cst_docfile_swap(com.c_str(), &swap);
  EXPECT_EQ(0, draw);
  EXPECT_EQ(0, swap);
  EXPECT_STREQ("bracket.CATPart", cst_docfile_desc(com.c_str()));
  EXPECT_EQ(0, cst_docfile_screate(com.c_str()));
  EXPECT_EQ(0, catstand_call_count("GIOVER"));
  EXPECT_EQ(0, cst_storage_active_model(&active) ? active : 0);
}

TEST_F(ModelRead, UnreadableTypesFailBeforeCatia) {
  struct Case {
    const char *name;
    int catiaversion;
    bool catpart;
  } cases[] = {
      {"notes.txt", 424, false},
      {"noext", 424, false},
      {"old.CATPart", 423, true},
      {"lower.catpart", 424, false},
  };
  cst_conf_edb_opt_set("v5support", "1");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    cst_conf_catiaver_opt_set(c.catiaversion);
    std::string com = component(c.name);
    Read r = read(com, 3, false, false);
    EXPECT_EQ(20643, r.error);
    // Only a CATPart changes the mode and flag before it is refused.
    EXPECT_EQ(c.catpart ? 2 : 3, r.mode);
    EXPECT_EQ(c.catpart ? 1 : 0, r.size_flag);
    if (c.catpart) {
      EXPECT_STREQ(c.name, cst_docfile_desc(com.c_str()));
    }
  }
  // No case reaches the CATIA read.
  EXPECT_TRUE(catstand_reads().empty());
}

TEST_F(ModelRead, SqelModeChoosesDdNameByDlName) {
  cst_conf_module_name_opt_set("S_QEL1");
  cst_conf_edbexmap_dln_opt_set("EXDL");
  cst_conf_exmap_ddname_set("EXMAP");
  cst_conf_transmap_ddname_set("TRMAP");
  catstand_dd_add("EXMAP", dir.c_str(), "MODEL", 0);
  catstand_dd_add("TRMAP", dir.c_str(), "MODEL", 0);
  // Both DD names map to the same directory, so either choice finds this model file.
  ASSERT_EQ(1, catstand_model_file_make("EXMAP", "W 17", 2, 100));
  struct Case {
    const char *dlname, *ddname;
  } cases[] = {{"EXDL", "EXMAP"}, {"OTHERDL", "TRMAP"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.dlname);
    // The location is never used: in S_QEL1 the model is found by DD name and ID.
    std::string com = component("ignored.txt", false);
    cst_docfile_dlname_set(com.c_str(), c.dlname);
    cst_docfile_id_set(com.c_str(),
                       "W\xB1"
                       "17");
    Read r = read(com, 2, false, false);
    EXPECT_EQ(0, r.error);
    // The chosen DD name is written back to the component.
    EXPECT_STREQ(c.ddname, cst_docfile_ddname(com.c_str()));
    EXPECT_EQ(pad(c.ddname, 8) + pad("W 17", 80), catstand_reads().back().reference);
  }
}

TEST_F(ModelRead, SizesAndReadMode) {
  struct Case {
    const char *what;
    int mode;
    bool swap_mode, size_flag;
    const char *swap;  // "SWAP" slot; null: absent
    int sizes0, mode_after;
    bool becomes_active;
  } cases[] = {
      {"swap mode, SWAP absent", 1, true, false, nullptr, 2, 1, true},
      {"swap mode, SWAP 0", 1, true, true, "0", 1, 2, false},
      {"both false, mode 3", 3, false, false, nullptr, 1, 2, false},
      {"mode -1", -1, false, false, "0", 2, -1, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    cst_storage_active_model_set(0);
    // Named by the reads so far so each case reads a model of its own.
    std::string com = component("Model" + std::to_string(catstand_reads().size()) + ".model");
    cst_docfile_set(com.c_str(), "MODEL_SIZE_INDEX", "3");
    cst_docfile_set(com.c_str(), "MODEL_SIZE_DATA", "9");
    if (c.swap) cst_docfile_set(com.c_str(), "SWAP", c.swap);
    Read r = read(com, c.mode, c.swap_mode, c.size_flag);
    ASSERT_EQ(0, r.error);
    EXPECT_EQ(c.mode_after, r.mode);
    const catstand_read &g = catstand_reads().back();
    EXPECT_EQ(c.sizes0, g.sizes[0]);
    if (c.sizes0 == 2) {
      // The store's "3" and "9" reach the read as 4 * 128 and 10 * 128 bytes.
      EXPECT_EQ(4 * 128, g.sizes[1]);
      EXPECT_EQ(10 * 128, g.sizes[2]);
    }
    EXPECT_EQ(c.mode_after, g.mode);
    int active = 0;
    cst_storage_active_model(&active);
    EXPECT_EQ(c.becomes_active ? g.handle : 0, active);
  }
}

TEST_F(ModelRead, MissingFileBecomes20643) {
  // No model file is made, so the read itself fails.
  std::string com = component("Gone.model", false);
  Read r = read(com, 1, false, false);
  EXPECT_EQ(20643, r.error);
  int jmdlo = 0;
  EXPECT_EQ(0, cst_docfile_jmdlo(com.c_str(), &jmdlo));  // no handle
}

TEST_F(ModelRead, PlacementIsComponentThenDocument) {
  // Component: 90 degrees about Z, shifted (1, 0, 0). Document: 90 degrees
  // about X, shifted (10, 20, 30).
  const double own[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 1, 0, 0};
  const double document[12] = {1, 0, 0, 0, 0, 1, 0, -1, 0, 10, 20, 30};
  // By hand: x -> (0,1,0) -> (0,0,1); y -> (-1,0,0) -> (-1,0,0);
  // z -> (0,0,1) -> (0,-1,0); origin (1,0,0) -> (1,0,0) + (10,20,30).
  const double expected[12] = {0, 0, 1, -1, 0, 0, 0, -1, 0, 11, 20, 30};
  std::string com = component("Placed.model");
  cst_docfile_D12matrix_set(com.c_str(), own);
  ASSERT_EQ(0, read(com, 2, false, false, document).error);
  const catstand_read &g = catstand_reads().back();
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(expected[i], g.placement[i], 1e-12) << i;

  // A MATRIX that does not hold 16 numbers: the document's placement alone.
  std::string bad = component("Bad.model");
  // Fifteen numbers: the lookup fails and the component counts as the identity.
  cst_docfile_set(bad.c_str(), "MATRIX", "1 0 0 0 0 1 0 0 0 0 1 0 5 5 5");
  ASSERT_EQ(0, read(bad, 2, false, false, document).error);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(document[i], catstand_reads().back().placement[i]) << i;
}

TEST_F(ModelRead, UnrecordedModelIsDroppedAgain) {
  catstand_model_add(40, 400, 4);
  catstand_active_set(40);
  // The active model before the read; it must survive a model read but never recorded.
  cst_storage_active_model_set(40);
  std::string com = component("Lost.model");
  catstand_fail("G7MCJO", 4711);
  Read r = read(com, 1, false, false);
  EXPECT_EQ(4711, r.error);
  ASSERT_EQ(1u, catstand_reads().size());
  // The model read is no longer in the session.
  EXPECT_FALSE(catstand_model_loaded(catstand_reads()[0].handle));
  int jmdlo = 0, active = 0;
  EXPECT_EQ(0, cst_docfile_jmdlo(com.c_str(), &jmdlo));  // no handle
  cst_storage_active_model(&active);
  EXPECT_EQ(40, active);
}

TEST_F(ModelRead, AssaddReportsAndRemovesFailures) {
  struct Case {
    int failing, good;
    int lines, texts;
  } cases[] = {{1, 2, 1, 1}, {7, 0, 7, 5}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.failing);
    std::vector<std::string> failed, good;
    for (int i = 0; i < c.failing; ++i)
      failed.push_back(component("Missing" + std::to_string(i) + ".model", false));
    for (int i = 0; i < c.good; ++i)
      good.push_back(component("Good" + std::to_string(i) + ".model"));
    std::string id = pad(doc, 30);
    int error = -1;
    catstand_log_clear();
    ASSERT_EQ(0, assadd(id.data(), &error));
    EXPECT_EQ(20641, error);
    ASSERT_EQ(std::vector<int>{20641}, catstand_shown());
    ASSERT_FALSE(catstand_messages().empty());
    const catstand_message &m = catstand_messages().back();
    EXPECT_EQ("desc Missing0.model", m.texts.at(0));
    int described = 0;
    for (const std::string &t : m.texts) described += t.empty() ? 0 : 1;
    EXPECT_EQ(c.texts, described);
    const char *status = cst_storage_cmd_status();
    const std::string lines = status ? status : "";
    EXPECT_EQ(c.lines, count_of(lines, "20643: failed to load model desc Missing"));
    // A removed component has no description left.
    for (const std::string &f : failed) EXPECT_EQ(nullptr, cst_docfile_desc(f.c_str())) << f;
    for (const std::string &g : good) {
      int jmdlo = 0;
      EXPECT_EQ(1, cst_docfile_jmdlo(g.c_str(), &jmdlo)) << g;
    }
    const int width = 30;
    // Only the good components remain in the document.
    EXPECT_EQ(c.good, cst_document_docfile_count_get_f(&width, id.data()));
    // Next case: a fresh document.
    char next[CST_ID_BUFLEN];
    cst_document_create(next);
    doc = next;
    // Status cleared so each case counts only its own lines.
    cst_storage_cmd_status_rm();
  }
}

}  // namespace

// Odd component data and failing CATIA calls around reading model files.
namespace {

// Components here get no model file of their own; each test makes what it needs.
class ModelReadEdges : public ModelRead {
 protected:
  // A component at the location, with no model file made for it.
  std::string component(const std::string &location) {
    char com[CST_ID_BUFLEN];
    cst_docfile_create(doc.c_str(), com);
    cst_document_docfile_add(doc.c_str(), com);
    cst_docfile_exlocation_set(com, location.c_str());
    cst_docfile_ddname_set(com, "MODELS");
    // One fixed description, since these tests check reads and not status texts.
    cst_docfile_desc_set(com, "a description");
    return com;
  }
  int read(const std::string &comid, int *mode, unsigned char *size_flag = nullptr,
           const double *placement = kIdentity) {
    std::string id = pad(comid, 30);
    unsigned char flag = 0;
    // The size flag is optional; without one, false is used.
    if (!size_flag) size_flag = &flag;
    const int image = 0;
    const unsigned char swap = 0;
    int error = -1;
    EXPECT_EQ(0, comrea(id.data(), mode, &image, placement, &swap, size_flag, &error));
    return error;
  }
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
      {"/a/b\xB4"
       "c.model",
       "b/c", 0, "b/c"},
      {"/d/.model", "", 20643, ""},  // a dot file has no extension
      {".model", "", 20643, ""},
      {"/d/x.model.txt", "", 20643, ""},
      {"/d/two words.model", "two words", 0, "two words"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.location.substr(0, 40));
    if (!c.make.empty()) {
      ASSERT_EQ(1, catstand_model_file_make("MODELS", c.make.c_str(), 2, 100));
    }
    std::string com = component(c.location);
    const size_t before = catstand_reads().size();
    int mode = 2;
    EXPECT_EQ(c.error, read(com, &mode));
    // Refused cases must not reach CATIA.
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
  // Directory of 150 and name of 140: past a title's 80, within the path field's 512.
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
  // The description is the file name cut to 80.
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
    if (catstand_model_loaded(handle)) {
      EXPECT_EQ(handle, cst_storage_model_to_drop());
    }
    // Cleared so the next case's drop is recorded rather than skipped.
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
    // Mode -1 and mode 3 would otherwise make the model active; a failed read must not.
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
      {"abc", "3", 1, 0},
      {"1", "x", 2, 0},
      {"1", "", 2, 0},
      {nullptr, "-1", 2, 0},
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
  // A is read with read mode 2 and size flag false, so no sizes; the CATPart sets the flag, so B
  // gets sizes.
  EXPECT_EQ(1, catstand_reads()[0].sizes[0]);
  EXPECT_EQ(2, catstand_reads()[1].sizes[0]);
  EXPECT_EQ(2, catstand_reads()[2].sizes[0]);
  // Every read, including the CATPart, runs at read mode 2.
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
  // The absolute placement of the relation above the child document.
  cst_docrel_D12abs_matrix_set(rel, shifted);
  doc = child;
  std::string low = component(dir + "/Low.model");
  std::string gone = component(dir + "/Gone.model");
  std::string id = pad(top_doc, 30);
  int error = -1;
  ASSERT_EQ(0, assadd(id.data(), &error));
  EXPECT_EQ(20641, error);
  ASSERT_EQ(3u, catstand_reads().size());
  // The top document has no relation above it, so its component is read at the identity.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(kIdentity[i], catstand_reads()[0].placement[i]) << i;
  for (int i = 0; i < 12; ++i) EXPECT_EQ(shifted[i], catstand_reads()[1].placement[i]) << i;
  int jmdlo = 0;
  EXPECT_EQ(1, cst_docfile_jmdlo(top.c_str(), &jmdlo));
  EXPECT_EQ(1, cst_docfile_jmdlo(low.c_str(), &jmdlo));
  // Gone in the child fails and is removed, while the top and Low stay read.
  EXPECT_EQ(nullptr, cst_docfile_desc(gone.c_str()));
}

TEST_F(ModelReadEdges, AssaddNothingToRead) {
  std::string id = pad(doc, 30);
  int error = -1;
  ASSERT_EQ(0, assadd(id.data(), &error));
  EXPECT_EQ(0, error);
  EXPECT_TRUE(catstand_reads().empty());
  EXPECT_TRUE(catstand_shown().empty());
  // No failure leaves no status at all.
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
  // "20643: failed to load model " is 28 characters, so 72 of the description fill the 100.
  const std::string line = "20643: failed to load model " + std::string(72, 'q');
  EXPECT_NE(std::string::npos, std::string(status).find(line));
  EXPECT_EQ(std::string::npos, std::string(status).find(line + "q"));
  // The text parameter is cut to the title width of 80.
  EXPECT_EQ(std::string(80, 'q'), catstand_messages().back().texts.at(0));
}

}  // namespace

}  // namespace model_read_test
