// Model write, rename and DD names against the stand-in CATIA session and
// the session store.
#include "dialogs/module/model_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <stdlib.h>
#include <string>
#include <vector>

#include "catbind/catbind_state.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/catia_fixture.h"
#include "dialogs/module/declarations.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/document.h"
#include "store/storage.h"
#include "tests/support/capture.h"
#include "tests/support/doc_tree.h"
#include "workbench/ctest.h"

namespace model_write_test {

namespace {

std::string pad(const std::string &text, size_t width) {
  std::string t = text.substr(0, width);
  return t + std::string(width - t.size(), ' ');
}

class ModelNames : public kxdialogs::CatiaSession {
 protected:
  void SetUp() override {
    CatiaSession::SetUp();
    dir = catstand_directory("models");
    ASSERT_FALSE(dir.empty());
    catstand_dd_add("MODELS", dir.c_str(), "MODEL", 0);
  }

  // A component of a new Document with the external location, the model
  // handle (0: none) and the DD name.
  std::string component(const std::string &exloc, int jmdlo = 0, const char *ddname = "") {
    char doc[CST_ID_BUFLEN], com[CST_ID_BUFLEN];
    cst_document_create(doc);
    cst_docfile_create(doc, com);
    cst_document_docfile_add(doc, com);
    cst_docfile_exlocation_set(com, exloc.c_str());
    if (jmdlo) cst_docfile_jmdlo_set(com, jmdlo);
    if (*ddname) cst_docfile_ddname_set(com, ddname);
    return com;
  }

  struct Written {
    int error, index, data;
  };
  Written write(const std::string &ddname, const std::string &title, int object) {
    std::string dd = pad(ddname, 8), t = pad(title, 80);
    Written w{-1, -1, -1};
    EXPECT_EQ(0, modwri(dd.data(), t.data(), &object, &w.index, &w.data, &w.error));
    return w;
  }
  int rename(const std::string &ddname, const std::string &title, const std::string &comid,
             int error = 0) {
    std::string dd = pad(ddname, 8), t = pad(title, 80), id = pad(comid, 30);
    EXPECT_EQ(0, modren2(dd.data(), t.data(), id.data(), &error));
    return error;
  }
  int ddname_of(const std::string &comid, std::string *ddname) {
    std::string id = pad(comid, 30);
    int error = -1;
    EXPECT_EQ(0, ddnset(id.data(), &error));
    const char *dd = cst_docfile_ddname(comid.c_str());
    *ddname = dd ? dd : "";
    return error;
  }

  std::string dir;
};

TEST_F(ModelNames, WrittenModelReadsBackUnderItsNames) {
  catstand_model_add(5, 50, 2);
  Written w = write("MODELS", "Frame A/1", 50);
  ASSERT_EQ(0, w.error);
  EXPECT_EQ(5 * 128, w.index);  // the header and four elements
  EXPECT_GT(w.data, 0);
  std::string ref = pad("MODELS", 8) + pad("Frame A/1", 80);
  int one = 1, len = 88, sizes[3] = {1, 0, 0}, draw = 1, mode = 1, image = 0, handle = 0,
      unused = 0, error = -1;
  double placement[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  std::string text(80, ' ');
  ASSERT_EQ(0, g7mrea(&one, "FILE", &len, ref.data(), &one, sizes, placement, &draw, &mode, &image,
                      &handle, &unused, text.data(), &error));
  EXPECT_EQ("MODELS", catstand_model_ddname(handle));
  EXPECT_EQ("Frame A/1", catstand_model_title(handle));
}

TEST_F(ModelNames, ModwriOutcomes) {
  struct Case {
    const char *what;
    int elements;      // of the model written
    const char *fail;  // routine failing, or null
    int code;          // its code
    int error;         // modwri's
  } cases[] = {
      {"a good write", 4, nullptr, 0, 0},
      {"an empty model", 0, nullptr, 0, 20944},
      {"no such file", 4, "G7MWRI", 1994, 20944},
      {"another code", 4, "G7MWRI", 4711, 4711},
      {"size query fails", 4, "GIMSIZ", 1994, 20944},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    catstand_reset();
    catstand_install();
    dir = catstand_directory("models");
    catstand_dd_add("MODELS", dir.c_str(), "MODEL", 0);
    catstand_model_add(5, 50, 2);
    catstand_model_elements_set(5, c.elements, 512);
    if (c.fail) catstand_fail(c.fail, c.code);
    Written w = write("MODELS", "Part", 50);
    EXPECT_EQ(c.error, w.error);
    EXPECT_EQ(c.error ? std::vector<int>{c.error} : std::vector<int>{}, catstand_shown());
  }
}

// A link the exchange directory holds under the title's file name is
// replaced by the model file itself; where it pointed stays as it was.
TEST_F(ModelNames, ModwriReplacesALinkByARealFile) {
  cst_conf_edbexmap_opt_set(dir.c_str());
  std::string target = dir + "/delivered.model", path = catstand_model_path("MODELS", "Linked");
  { std::ofstream(target) << "delivered"; }
  ASSERT_EQ(0, symlink("delivered.model", path.c_str()));
  catstand_model_add(5, 50, 2);
  ASSERT_EQ(0, write("MODELS", "Linked", 50).error);
  struct stat st;
  ASSERT_EQ(0, lstat(path.c_str(), &st));
  EXPECT_TRUE(S_ISREG(st.st_mode));
  std::ifstream in(target);
  std::string kept;
  in >> kept;
  EXPECT_EQ("delivered", kept);
}

TEST_F(ModelNames, Modren2Cases) {
  struct Case {
    const char *what;
    const char *exloc;  // "": the current model (blank id)
    int jmdlo;
    const char *ddname, *title;  // given
    const char *fail;            // failing with error_out
    int error_in, error_out;
    const char *want_dd, *want_title;  // model 5's names afterwards
    int renames;                       // g7mren calls
    bool catia;                        // any CATIA call
  } cases[] = {
      {"CATPart", "/wb/p.CATPart", 5, "", "New", nullptr, 77, 77, "KEEP", "Old", 0, false},
      {"not loaded", "/wb/p.model", 0, "", "New", nullptr, 77, 0, "KEEP", "Old", 0, false},
      {"a component keeps its DD name", "/wb/p.model", 5, "OTHER", "New", nullptr, 77, 0, "KEEP",
       "New", 1, true},
      {"the current model takes the DD name given", "", 0, "NEWDD", "New", nullptr, 0, 0, "NEWDD",
       "New", 1, true},
      {"title unchanged, DD name different", "/wb/p.model", 5, "OTHER", "Old", nullptr, 0, 0,
       "KEEP", "Old", 0, true},
      {"g7mren failing", "/wb/p.model", 5, "", "New", "G7MREN", 0, 4711, "KEEP", "Old", 1, true},
      {"g7mcjo failing", "/wb/p.model", 5, "", "New", "G7MCJO", 0, 4712, "KEEP", "Old", 0, true},
      {"no current model", "", 0, "NEWDD", "New", "G7MCJN", 0, 4713, "KEEP", "Old", 0, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    catstand_reset();
    catstand_install();
    catstand_model_add(5, 50, 2);
    catstand_model_add(6, 60, 3);
    catstand_active_set(5);
    catstand_model_names_set(5, "KEEP", "Old");
    catstand_model_names_set(6, "SIX", "Six");
    std::string comid = *c.exloc ? component(c.exloc, c.jmdlo) : "";
    if (c.fail) catstand_fail(c.fail, c.error_out);
    EXPECT_EQ(c.error_out, rename(c.ddname, c.title, comid, c.error_in));
    EXPECT_EQ(c.want_dd, catstand_model_ddname(5));
    EXPECT_EQ(c.want_title, catstand_model_title(5));
    EXPECT_EQ("Six", catstand_model_title(6));
    EXPECT_EQ(c.renames, catstand_call_count("G7MREN"));
    EXPECT_EQ(c.catia, catstand_call_count(nullptr) > 0);
    EXPECT_EQ(c.fail ? std::vector<int>{c.error_out} : std::vector<int>{}, catstand_shown());
  }
}

class TreeNames : public ModelNames {
 protected:
  // Three levels: the root, two below it, four below those; component i
  // has model 10+i (object 100+i) titled "Title i" under DD name "DDT",
  // its file "/wb/file<i>.model"; the root's model is the current one.
  void SetUp() override {
    ModelNames::SetUp();
    tree = kxtest::make_doc_tree(7, 2);
    for (size_t i = 0; i < tree.components.size(); ++i) {
      int h = 10 + static_cast<int>(i);
      std::string title = "Title " + std::to_string(i);
      const char *com = tree.components[i].c_str();
      cst_docfile_exlocation_set(com, ("/wb/file" + std::to_string(i) + ".model").c_str());
      cst_docfile_desc_set(com, title.c_str());
      cst_docfile_ddname_set(com, "DDT");
      cst_docfile_jmdlo_set(com, h);
      catstand_model_add(h, 100 + h, h);
      catstand_model_names_set(h, "DDT", title.c_str());
    }
    catstand_active_set(10);
  }
  std::vector<std::string> titles() {
    std::vector<std::string> all;
    for (size_t i = 0; i < tree.components.size(); ++i)
      all.push_back(catstand_model_title(10 + static_cast<int>(i)));
    return all;
  }
  // The model objects g7mren renamed, in order.
  std::vector<std::string> renamed() {
    std::vector<std::string> objects;
    for (const catstand_call &c : catstand_calls())
      if (c.routine == "G7MREN") objects.push_back(c.args.substr(0, c.args.find(' ')));
    return objects;
  }

  kxtest::DocTree tree;
};

TEST_F(TreeNames, FileNamesThereAndTitlesBack) {
  md2obj();
  EXPECT_EQ(
      (std::vector<std::string>{"file0", "file1", "file2", "file3", "file4", "file5", "file6"}),
      titles());
  // Root first, then level by level.
  EXPECT_EQ((std::vector<std::string>{"110", "111", "112", "113", "114", "115", "116"}), renamed());
  obj2md();
  EXPECT_EQ((std::vector<std::string>{"Title 0", "Title 1", "Title 2", "Title 3", "Title 4",
                                      "Title 5", "Title 6"}),
            titles());
  for (int h = 10; h < 17; ++h) EXPECT_EQ("DDT", catstand_model_ddname(h));
  EXPECT_TRUE(catstand_shown().empty());
}

// A rename that fails in the middle is shown once, by the rename itself,
// and the walk goes on to the end.
TEST_F(TreeNames, AFailedRenameIsShownOnce) {
  cst_docfile_jmdlo_set(tree.components[3].c_str(), 99);  // not a loaded model
  md2obj();
  EXPECT_EQ(std::vector<int>{CATSTAND_ERR_NO_MODEL}, catstand_shown());
  EXPECT_EQ(
      (std::vector<std::string>{"file0", "file1", "file2", "Title 3", "file4", "file5", "file6"}),
      titles());
}

TEST_F(ModelNames, NoRootRenamesNothingSilently) {
  md2obj();
  obj2md();
  EXPECT_EQ(0, catstand_call_count(nullptr));
  EXPECT_TRUE(catstand_shown().empty());
}

TEST_F(ModelNames, DdnsetSources) {
  const std::string exmap = catstand_directory("exchange");
  struct Case {
    const char *what;
    std::string exloc;
    const char *dlname, *ddname;  // the component's
    const char *fail;             // G7ADEC failing early (or "late": with a DD name)
    int code;
    const char *want;  // DDNAME afterwards; "DYN": a new one
    int error;
    bool catia;
  } cases[] = {
      {"already set", "/wb/a.model", "", "HAVE", nullptr, 0, "HAVE", 0, false},
      {"already set in the exchange directory", exmap + "/a.model", "", "HAVE", nullptr, 0, "HAVE",
       0, false},
      {"the exchange directory", exmap + "/a.model", "", "", nullptr, 0, "EXDD", 0, false},
      {"the exchange DL name", "a.model", "EXCHANGE.DL", "", nullptr, 0, "EXDD", 0, false},
      {"an allocated path", "/alloc/path/a.model", "", "", nullptr, 0, "PATHDD", 0, true},
      {"a declared path, its DL name allocated", "/decl/dir/a.model", "", "", nullptr, 0, "DLDD", 0,
       true},
      {"an undeclared path", "/new/Dir/a.model", "", "", nullptr, 0, "DYN", 0, true},
      {"g7adec failing", "/new/Dir/a.model", "", "", "G7ADEC", 4711, "", 4711, true},
      {"g7adec failing with a DD name", "/new/Dir/a.model", "", "", "late", 4712, "DYN", 0, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    catstand_reset();
    catstand_install();
    cst_conf_edbexmap_opt_set(exmap.c_str());
    cst_conf_edbexmap_dln_opt_set("EXCHANGE.DL");
    cst_conf_exmap_ddname_set("EXDD");
    catstand_dd_add("PATHDD", "/alloc/path", "MODEL");
    catstand_dd_add("DLDD", "DECLDL", "MODEL");
    catstand_declare_values("CATIA.MODEL", {"\"/decl/dir\" \"DECLDL\""});
    std::string comid = component(c.exloc, 0, c.ddname);
    if (*c.dlname) cst_docfile_dlname_set(comid.c_str(), c.dlname);
    if (c.fail && std::string(c.fail) == "late")
      catstand_fail_late("G7ADEC", c.code);
    else if (c.fail)
      catstand_fail(c.fail, c.code);
    std::string ddname;
    EXPECT_EQ(c.error, ddname_of(comid, &ddname));
    if (std::string(c.want) == "DYN")
      EXPECT_EQ("/new/Dir", catstand_dd_dataset(ddname.c_str()));  // declared as given
    else
      EXPECT_EQ(c.want, ddname);
    EXPECT_EQ(c.catia, catstand_call_count(nullptr) > 0);
    EXPECT_EQ(c.error ? std::vector<int>{c.error} : std::vector<int>{}, catstand_shown());
  }
}

// The failures ddnset meets are traced whatever the trace level.
TEST_F(ModelNames, DdnsetTracesItsErrorsAtEveryLevel) {
  ctest.trace_unit = 6;
  ctest.trace_level = 0;
  catstand_fail("GIFDYN", 4713);
  catstand_fail("G7ADEC", 4714);
  std::string comid = component("/new/Dir/a.model");
  std::string ddname;
  std::string out = kxtest::capture_stdout([&] { ddname_of(comid, &ddname); });
  EXPECT_NE(std::string::npos, out.find("DDNSET ERROR 4713 IN VRUMAP")) << out;
  EXPECT_NE(std::string::npos, out.find("DDNSET ERROR 4714 IN G7ADEC")) << out;
  EXPECT_EQ(0, catstand_call_count("GILERR"));  // vrumap's own report waits for level 45
}

}  // namespace

// Edges of the model write, rename, DD name and declaration lookup routines:
// fields at full width, links and directories where a model file goes,
// models dropped behind a component's back, hostile declaration values.
namespace {

std::string trimmed(std::string field) {
  field.erase(field.find_last_not_of(' ') + 1);
  return field;
}

bool exists(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

class ModelEdges : public ModelNames {
 protected:
  int write(const std::string &title, int object, int error = 0) {
    std::string dd = pad("MODELS", 8), t = pad(title, 80);
    int index = -1, data = -1;
    EXPECT_EQ(0, modwri(dd.data(), t.data(), &object, &index, &data, &error));
    return error;
  }
  int rename(const std::string &title, const std::string &comid, int error = 0) {
    std::string dd = pad("", 8), t = pad(title, 80), id = pad(comid, 30);
    EXPECT_EQ(0, modren2(dd.data(), t.data(), id.data(), &error));
    return error;
  }
  int ddnset_of(const std::string &comid, std::string *ddname, int error = 0) {
    std::string id = pad(comid, 30);
    EXPECT_EQ(0, ddnset(id.data(), &error));
    const char *dd = cst_docfile_ddname(comid.c_str());
    *ddname = dd ? dd : "";
    return error;
  }
};

// Whatever sits at the exchange directory's entry for the title, the write
// never goes through a link, and a directory there is a failed write.
TEST_F(ModelEdges, ModwriOverWhatTheExchangeEntryIs) {
  cst_conf_edbexmap_opt_set(dir.c_str());
  const std::string outside = catstand_directory("outside") + "/kept.model";
  struct Case {
    const char *what;
    const char *title;
    int kind;  // 0 a link to the outside file, 1 a dangling link, 2 a directory
    int error;
  } cases[] = {
      {"a link to a file outside", "Out side/1", 0, 0},
      {"a dangling link", "Dang ling/2", 1, 0},
      {"a directory", "Dir ect/3", 2, CATSTAND_ERR_WRITE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    { std::ofstream(outside) << "kept"; }
    catstand_model_add(5, 50, 2);
    const std::string path = catstand_model_path("MODELS", c.title);
    ASSERT_FALSE(path.empty());
    if (c.kind == 0) {
      ASSERT_EQ(0, symlink(outside.c_str(), path.c_str()));
    } else if (c.kind == 1) {
      ASSERT_EQ(0, symlink((dir + "/nowhere/x").c_str(), path.c_str()));
    } else {
      ASSERT_EQ(0, mkdir(path.c_str(), 0700));
    }
    catstand_log_clear();
    EXPECT_EQ(c.error, write(c.title, 50, 77));
    struct stat st;
    ASSERT_EQ(0, lstat(path.c_str(), &st));
    EXPECT_EQ(c.kind == 2, S_ISDIR(st.st_mode));
    EXPECT_EQ(c.kind != 2, S_ISREG(st.st_mode));
    std::ifstream in(outside);
    std::string kept;
    in >> kept;
    EXPECT_EQ("kept", kept);
    EXPECT_EQ(c.error ? std::vector<int>{c.error} : std::vector<int>{}, catstand_shown());
  }
}

// Blank, '/' and the bytes they map to all name one file: a title holding
// the mapped bytes already is the same model file.
TEST_F(ModelEdges, TitlesWithMappedBytesShareTheFile) {
  catstand_model_add(5, 50, 2);
  ASSERT_EQ(0, write("A B/C", 50));
  const std::string mapped = std::string("A\xB1") + "B\xB4" + "C";
  EXPECT_EQ(catstand_model_path("MODELS", "A B/C"), catstand_model_path("MODELS", mapped.c_str()));
  EXPECT_TRUE(exists(dir + "/" + mapped + ".model"));
}

// A title filling all 80 characters and one made of blanks.
TEST_F(ModelEdges, ModwriFullAndBlankTitles) {
  catstand_model_add(5, 50, 2);
  const std::string full(80, 'T');
  EXPECT_EQ(0, write(full, 50));
  EXPECT_EQ(full, catstand_model_title(5));
  EXPECT_NE(0, write("", 50));
}

// A component whose model was dropped still holds its handle: the rename
// fails, is shown once and renames nothing.
TEST_F(ModelEdges, Modren2OnADroppedModel) {
  catstand_model_add(5, 50, 2);
  catstand_model_add(6, 60, 3);
  catstand_active_set(5);
  catstand_model_names_set(6, "KEEP", "Old");
  std::string comid = component("/wb/p.model", 6);
  int kind = 1, overlay = 3, err = -1;
  giodrp(&kind, &overlay, &err);
  ASSERT_EQ(0, err);
  ASSERT_EQ(0, catstand_model_loaded(6));
  catstand_log_clear();
  EXPECT_EQ(CATSTAND_ERR_NO_MODEL, rename("New", comid, 77));
  EXPECT_EQ(std::vector<int>{CATSTAND_ERR_NO_MODEL}, catstand_shown());
  EXPECT_EQ(0, catstand_call_count("G7MREN"));
}

// Two components of the tree share one model: each walk leaves it under the
// name the last component gives, and the walks repeat cleanly.
TEST_F(ModelEdges, TreeWalksTwiceWithASharedModel) {
  kxtest::DocTree tree = kxtest::make_doc_tree(3, 2);
  for (size_t i = 0; i < tree.components.size(); ++i) {
    const char *com = tree.components[i].c_str();
    cst_docfile_exlocation_set(com, ("/wb/file" + std::to_string(i) + ".model").c_str());
    cst_docfile_desc_set(com, ("Title " + std::to_string(i)).c_str());
    cst_docfile_ddname_set(com, "DDT");
    cst_docfile_jmdlo_set(com, i == 2 ? 11 : 10 + static_cast<int>(i));
  }
  catstand_model_add(10, 110, 10);
  catstand_model_add(11, 111, 11);
  catstand_model_names_set(10, "DDT", "Title 0");
  catstand_model_names_set(11, "DDT", "Title 1");
  catstand_active_set(10);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    md2obj();
    EXPECT_EQ("file0", catstand_model_title(10));
    EXPECT_EQ("file2", catstand_model_title(11));
    md2obj();
    EXPECT_EQ("file2", catstand_model_title(11));
    obj2md();
    obj2md();
    EXPECT_EQ("Title 0", catstand_model_title(10));
    EXPECT_EQ("Title 2", catstand_model_title(11));
    EXPECT_EQ("DDT", catstand_model_ddname(11));
    EXPECT_TRUE(catstand_shown().empty());
  }
}

// The exchange map at the full width of the path field and one past it: a
// sibling directory that agrees on the first 44 characters is not the
// exchange directory.
TEST_F(ModelEdges, DdnsetExchangeMapAtTheFieldWidth) {
  for (size_t width : {44u, 45u}) {
    SCOPED_TRACE(width);
    const std::string exmap = "/x/" + std::string(width - 3, 'e');
    struct Case {
      std::string directory;
      bool exchange;
    } cases[] = {{exmap, true}, {exmap.substr(0, 43) + "f", false}, {exmap + "g", false}};
    for (const Case &c : cases) {
      SCOPED_TRACE(c.directory);
      catstand_reset();
      catstand_install();
      cst_conf_edbexmap_opt_set(exmap.c_str());
      cst_conf_edbexmap_dln_opt_set("EXCHANGE.DL");
      cst_conf_exmap_ddname_set("EXDD");
      std::string comid = component(c.directory + "/a.model"), ddname;
      EXPECT_EQ(0, ddnset_of(comid, &ddname, 77));
      EXPECT_EQ(c.exchange, ddname == "EXDD") << ddname;
    }
  }
}

// A DD name g7adec hands out never takes over one already in use.
TEST_F(ModelEdges, DdnsetNeverReusesADdName) {
  catstand_dd_add("DYN00001", "/other/dir", "MODEL", 0);
  catstand_dd_add("DYN00002", "/third/dir", "MODEL", 1);
  std::string comid = component("/new/dir/a.model"), ddname;
  EXPECT_EQ(0, ddnset_of(comid, &ddname));
  EXPECT_EQ("/new/dir", catstand_dd_dataset(ddname.c_str())) << ddname;
  EXPECT_EQ("/other/dir", catstand_dd_dataset("DYN00001"));
  EXPECT_EQ("/third/dir", catstand_dd_dataset("DYN00002"));
}

class LookupEdges : public ModelEdges {
 protected:
  struct Lookup {
    std::string directory, dlname;
    int error;
  };
  Lookup lookup(const std::string &directory, const std::string &dlname, int error = 77) {
    std::string d = pad(directory, 44), dl = pad(dlname, 24), decl = pad("CATIA.MODEL", 64);
    EXPECT_EQ(0, dlncds(d.data(), dl.data(), decl.data(), &error));
    return {trimmed(d), trimmed(dl), error};
  }
};

// Full fields, fields of zero bytes, and the value table's cut at 9999.
TEST_F(LookupEdges, DlncdsFieldsAndCount) {
  const std::string dir44 = "/" + std::string(43, 'd'), dl24(24, 'L');
  catstand_declare_values("CATIA.MODEL", {"\"" + dir44 + "\" \"" + dl24 + "\""});
  Lookup full_dir = lookup(dir44, "");
  EXPECT_EQ(0, full_dir.error);
  EXPECT_EQ(dl24, full_dir.dlname);
  Lookup full_dl = lookup("", dl24);
  EXPECT_EQ(0, full_dl.error);
  EXPECT_EQ(dir44, full_dl.directory);

  std::string zeros(44, '\0'), dl = pad("", 24), decl = pad("CATIA.MODEL", 64);
  int error = 77;
  EXPECT_EQ(0, dlncds(zeros.data(), dl.data(), decl.data(), &error));
  EXPECT_EQ(20924, error);  // no text in either field: nothing to look up
  EXPECT_EQ(pad("", 24), dl);
  EXPECT_EQ(std::vector<int>{20924}, catstand_shown());
  catstand_log_clear();

  std::vector<std::string> values(10001, "\"/no/where\" \"NOWHERE\"");
  values[9998] = "\"/last/kept\" \"KEPTDL\"";
  values[10000] = "\"/cut/off\" \"CUTDL\"";
  catstand_declare_values("CATIA.MODEL", values);
  ctest.trace_unit = 6;
  ctest.trace_level = 45;
  std::string out;
  Lookup kept, cut;
  out = kxtest::capture_stdout([&] {
    kept = lookup("", "KEPTDL");
    cut = lookup("", "CUTDL");
  });
  ctest.trace_level = 0;
  EXPECT_EQ(0, kept.error);
  EXPECT_EQ("/last/kept", kept.directory);
  EXPECT_EQ(20922, cut.error);
  EXPECT_EQ("", cut.directory);
  EXPECT_NE(std::string::npos, out.find("zu viele Variablen: DATADIMO=10001")) << out;
  EXPECT_TRUE(catstand_shown().empty());
}

// Quotes inside quotes, command substitutions and backticks in values are
// text: defined results and no command run.
TEST_F(LookupEdges, HostileValuesRunNothing) {
  char cwd_template[] = "/tmp/kalvex-edges-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(cwd_template));
  char *before = getcwd(nullptr, 0);
  ASSERT_EQ(0, chdir(cwd_template));
  catstand_declare_values("CATIA.MODEL",
                          {"\"/a/\"b\"\" \"DLQ\"", "\"/a/$(touch M)\" \"DLS\"",
                           "\"/a/`touch B`\" \"DLB\"", "\"\"/q\"\" \"DLE\"", "'/s' 'DLT'"});
  for (const char *dl : {"DLQ", "DLS", "DLB", "DLE", "DLT", "$(touch N)", "`touch C`"}) {
    SCOPED_TRACE(dl);
    Lookup l = lookup("", dl);
    EXPECT_TRUE(l.error == 0 || l.error == 20922) << l.error;
  }
  Lookup s = lookup("", "DLS");
  EXPECT_EQ("/a/$(touch M)", s.directory);
  Lookup b = lookup("", "DLB");
  EXPECT_EQ("/a/`touch B`", b.directory);
  for (const char *f : {"M", "N", "B", "C"}) EXPECT_FALSE(exists(f)) << f;
  ASSERT_EQ(0, chdir(before));
  free(before);
  rmdir(cwd_template);
}

// The caller's name field may be the output field too; a name filling all
// 44 characters matches its allocation.
TEST_F(LookupEdges, VrumapAliasedAndFull) {
  const std::string full = "/" + std::string(43, 'F');
  catstand_dd_add("FULLDD", full.c_str(), "MODEL");
  catstand_dd_add("LOWDD", "/low/path", "MODEL");
  struct Case {
    std::string name, ddname, dataset;
  } cases[] = {{full, "FULLDD", full}, {"/low/path", "LOWDD", "/low/path"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = pad(c.name, 44), dd(8, '?'), type = pad("MODEL", 8);
    int error = 77;
    EXPECT_EQ(0, vrumap(name.data(), name.data(), dd.data(), type.data(), &error));
    EXPECT_EQ(0, error);
    EXPECT_EQ(c.ddname, trimmed(dd));
    EXPECT_EQ(c.dataset, trimmed(name));
  }
}

}  // namespace

}  // namespace model_write_test
