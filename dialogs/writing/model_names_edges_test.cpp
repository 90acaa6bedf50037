// Edges of the model write, rename, DD name and declaration lookup routines:
// fields at full width, links and directories where a model file goes,
// models dropped behind a component's back, hostile declaration values.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "catbind/catbind_state.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/catia_fixture.h"
#include "dialogs/module/declarations.h"
#include "dialogs/writing/model_write.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/document.h"
#include "tests/support/capture.h"
#include "tests/support/doc_tree.h"
#include "workbench/ctest.h"

namespace {

std::string pad(const std::string &text, size_t width) {
  std::string t = text.substr(0, width);
  return t + std::string(width - t.size(), ' ');
}

std::string trimmed(std::string field) {
  field.erase(field.find_last_not_of(' ') + 1);
  return field;
}

bool exists(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

class ModelEdges : public kxdialogs::CatiaSession {
 protected:
  void SetUp() override {
    CatiaSession::SetUp();
    dir = catstand_directory("models");
    ASSERT_FALSE(dir.empty());
    catstand_dd_add("MODELS", dir.c_str(), "MODEL", 0);
  }

  std::string component(const std::string &exloc, int jmdlo = 0) {
    char doc[CST_ID_BUFLEN], com[CST_ID_BUFLEN];
    cst_document_create(doc);
    cst_docfile_create(doc, com);
    cst_document_docfile_add(doc, com);
    cst_docfile_exlocation_set(com, exloc.c_str());
    if (jmdlo) cst_docfile_jmdlo_set(com, jmdlo);
    return com;
  }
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

  std::string dir;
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
