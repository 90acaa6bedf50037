// The frame of every workbench entry point: which of the steps around its
// request it takes, in what order, and how it turns the request's code into
// its result; then the creation's own steps on the model file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "store/conf.h"
#include "store/docfile.h"
#include "store/document.h"
#include "store/jobj.h"
#include "store/model_info.h"
#include "store/storage.h"
#include "workbench/edb.h"
#include "workbench/entry_test_util.h"

namespace {

using kxentry::take_frame;
using kxtree::Field;

// The store every case starts from:
//
//   R (ER)  component r (W-R)
//   +- (N1) A (EA)  component a (W-A), its model loaded and active in CATIA
class Frame : public kxentry::EntrySession {
 public:
  void SetUp() override {
    EntrySession::SetUp();
    R = doc("ER");
    A = doc("EA");
    link(R, A, "N1");
    r = component(R, "W-R");
    a = loaded(A, 11, 1, 5, "W-A");
    cst_storage_rootdocdesc_set(R.c_str());
    catstand_active_set(11);
  }
  // The model file a creation expects.
  void model_written(const std::string &content = "model bytes") {
    wb_.write("exchange/QELMODELNAME.model", content);
  }
  std::string R, A, r, a;
};

// One entry point: how to call it, the verb it sends, a reply it takes as
// success, a reply it fails on, and the steps taken in each case.
struct Row {
  const char *name;
  const char *verb;
  std::function<int(Frame &)> call;
  int ok_code;
  const char *ok_set;
  const char *ok_steps;
  int bad_code;
  int bad_result;
  const char *bad_steps;
  const char *unreachable_steps;  // no workbench listens: result 3
};

// Calls an entry point that takes a component id.
std::function<int(Frame &)> on_component(int (*entry)(const int *, const char *)) {
  return [entry](Frame &f) {
    Field id(10, f.a);
    return entry(&id.len, id.in());
  };
}

const std::vector<Row> &rows() {
  static const std::vector<Row> table = {
      {"create", "DOCUMENT_CREATE",
       [](Frame &f) {
         f.model_written();
         Field name(20, "bracket"), name2(20), info(10), com(10);
         int saveas = 0, jmdlo = 21, jobj = 3;
         return edb_cre_doc_f(&name.len, name.in(), name2.in(), &saveas, &jmdlo, &jobj, &info.len,
                              info.in(), &com.len, com.out());
       },
       100, "@ROOT\n{DOCCOMS} {1}\n\n@1\n{ID} W-NEW\n", "copy open catia-down wb-up close catia-up",
       103, 11, "copy open catia-down wb-up close swap catia-up", "copy open close swap catia-up"},
      {"update_active", "DOCUMENT_UPDATE", on_component(edb_upd_doc_f), 100, "@ROOT\n",
       "copy open close", 110, 1, "copy open close", "copy open close"},
      {"move_wp", "ASSEMBLY_WP_CHANGE", [](Frame &) { return edb_upd_wp_f(); }, 100,
       "@ROOT\n{EDESC_ID} EA\n", "open catia-down wb-up close catia-up", 105, 99,
       "open catia-down wb-up close catia-up", "open close catia-up"},
      {"update_all", "ASSEMBLY_UPDATE",
       [](Frame &) {
         int type = 0;
         return edb_upd_ass_f(&type);
       },
       100, "@ROOT\n", "open close", 120, 11, "open close", "open close"},
      {"drop", "ASSEMBLY_RELATIONSHIP_DROP",
       [](Frame &f) {
         Field doc(10, f.A);
         return edb_drp_ass_f(&doc.len, doc.in());
       },
       105, "", "open catia-down wb-up close catia-up", 100, 11,
       "open catia-down wb-up close catia-up", "open close catia-up"},
      {"replace", "ASSEMBLY_RELATIONSHIP_REPLACE",
       [](Frame &f) {
         Field doc(10, f.A);
         return edb_rpl_ass_f(&doc.len, doc.out());
       },
       100, "@ROOT\n{EDESC_ID} ER2\n", "open copy catia-down wb-up close catia-up", 110, 1,
       "open copy catia-down wb-up close swap catia-up", "open close catia-up"},
      {"add_tmp", "ASSEMBLY_TMP_SELECTION",
       [](Frame &) {
         int count = -7, handle = -7;
         return edb_add_tmp_ass_f(&count, &handle);
       },
       100, "@ROOT\n{EDESC_ID} EB\n", "open catia-down wb-up close catia-up", 120, 11,
       "open catia-down wb-up close catia-up", "open close catia-up"},
      {"read", "ASSEMBLY_REREAD",
       [](Frame &) {
         Field root(10);
         int mode = 4;
         return edb_rrd_ass_f(&root.len, root.out(), &mode);
       },
       100, "@ROOT\n{EDESC_ID} ER\n", "copy open catia-down wb-up close catia-up", 120, 11,
       "copy open catia-down wb-up close catia-up", "copy open close catia-up"},
      {"reread_all", "ASSEMBLY_REREAD",
       [](Frame &) {
         Field root(10);
         int mode = 0;
         return edb_rrd_ass_f(&root.len, root.out(), &mode);
       },
       100, "@ROOT\n{EDESC_ID} ER\n", "copy open catia-down wb-up close catia-up", 120, 11,
       "copy open catia-down wb-up close swap catia-up", "copy open close swap catia-up"},
      {"reread_resync", "ASSEMBLY_REREAD",
       [](Frame &) {
         Field root(10);
         int mode = 3;
         return edb_rrd_ass_f(&root.len, root.out(), &mode);
       },
       100, "@ROOT\n{EDESC_ID} ER\n", "copy open catia-down wb-up close catia-up", 120, 11,
       "copy open catia-down wb-up close catia-up", "copy open close catia-up"},
      {"show_in_wb", "MODEL_SHOW", on_component(edb_model_in_wb_show_f), 105, "",
       "open catia-down wb-up close", 120, 11, "open catia-down wb-up close catia-up",
       "open close catia-up"},
      {"info", "MODEL_INFO", on_component(edb_model_info_f), 100, "@ROOT\n{WEIGHT} 3 kg\n",
       "open close", 105, 11, "open close", "open close"},
      {"eplot", "MODEL_EPLOT", [](Frame &) { return edb_send_to_eplot(); }, 100, "@ROOT\n",
       "open catia-down wb-up close catia-up", 130, 12, "open catia-down wb-up close catia-up",
       "open close catia-up"},
      {"multi_create", "DOCUMENT_MULTICREATE",
       [](Frame &) {
         // As the dialog does: the session's store set aside, the new models
         // in the store the request sends (here the same tree).
         cst_storage_backup();
         return edb_multicre_doc_f();
       },
       100, "@ROOT\n", "open catia-down wb-up close catia-up", 105, 10,
       "open catia-down wb-up close catia-up", "open close catia-up"},
  };
  return table;
}

class Frames : public Frame, public ::testing::WithParamInterface<size_t> {
 protected:
  const Row &row() const { return rows()[GetParam()]; }
};

TEST_P(Frames, Success) {
  reply(row().verb, row().ok_code, row().ok_set);
  EXPECT_EQ(row().call(*this), 0);
  EXPECT_EQ(take_frame(), row().ok_steps);
  EXPECT_EQ(request(1)["COMMAND"]["COMMAND"], std::string("REQUEST_") + row().verb);
  EXPECT_EQ(refused(1), "");
}

TEST_P(Frames, Failure) {
  reply(row().verb, row().bad_code);
  EXPECT_EQ(row().call(*this), row().bad_result);
  EXPECT_EQ(take_frame(), row().bad_steps);
  EXPECT_EQ(request(1)["COMMAND"]["COMMAND"], std::string("REQUEST_") + row().verb);
  EXPECT_EQ(refused(1), "");
}

TEST_P(Frames, NoWorkbench) {
  if (GetParam() == 0) model_written();
  kxtest::Content before = kxtest::content(cst_storage());
  unreachable();
  EXPECT_EQ(row().call(*this), 3);
  EXPECT_EQ(take_frame(), row().unreachable_steps);
  // The store is as it was: also where a copy was taken and swapped back,
  // and for REPLACE, which takes its copy only after sending.
  EXPECT_EQ(kxtest::content(cst_storage()), before);
}

INSTANTIATE_TEST_SUITE_P(EntryPoints, Frames, ::testing::Range<size_t>(0, rows().size()),
                         [](const ::testing::TestParamInfo<size_t> &info) {
                           return std::string(rows()[info.param].name);
                         });

// UPDATE ALL moves the windows only when option "newupd" is 0; with
// "module-name" "S_QEL1" it opens no session and moves no window, and still
// raises CATIA at the end.
TEST_F(Frame, UpdateWindowsFollowNewupd) {
  struct Case {
    const char *newupd;
    const char *module;
    const char *steps;
    bool sent;
  } cases[] = {
      {"1", "", "open close", true},
      {"0", "", "open catia-down wb-up close catia-up", true},
      {"0", "S_QEL1", "close catia-up", false},
      {"1", "S_QEL1", "close", false},
  };
  int n = 0;
  reply("ASSEMBLY_UPDATE", 100);
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.newupd) + " " + c.module);
    cst_conf_edb_opt_set("newupd", c.newupd);
    cst_conf_module_name_opt_set(c.module);
    take_frame();
    int type = 0;
    EXPECT_EQ(edb_upd_ass_f(&type), 0);
    EXPECT_EQ(take_frame(), c.steps);
    if (c.sent) {
      EXPECT_EQ(request(++n)["COMMAND"]["COMMAND"], "REQUEST_ASSEMBLY_UPDATE");
    }
  }
  EXPECT_FALSE(received(n + 1));
  EXPECT_TRUE(exists(in_exchange("S-QEL-EXMAP.str")));
}

// Above debug level 45, UPDATE ALL and E-PLOT write the store they are about
// to send into the exchange directory, in place of whatever stood there.
TEST_F(Frame, StoreDumpBeforeSending) {
  reply("ASSEMBLY_UPDATE", 100);
  reply("MODEL_EPLOT", 100);
  std::string dump = in_exchange("storage_debug.txt");
  wb_.write("victim", "keep\n");
  ASSERT_EQ(symlink(wb_.path("victim").c_str(), dump.c_str()), 0);
  int type = 0;
  cst_conf_debug_opt_set(45);
  EXPECT_EQ(edb_upd_ass_f(&type), 0);
  EXPECT_EQ(kxtest::slurp(dump), "keep\n");

  cst_conf_debug_opt_set(46);
  std::string store = kxentry::store_text();
  for (auto entry : {+[] {
                       int t = 0;
                       return edb_upd_ass_f(&t);
                     },
                     +[] { return edb_send_to_eplot(); }}) {
    unlink(dump.c_str());
    EXPECT_EQ(entry(), 0);
    EXPECT_EQ(kxtest::slurp(dump), store);
  }
  EXPECT_EQ(kxtest::slurp(wb_.path("victim")), "keep\n");
}

// A DROP or REPLACE of the root Document: nothing above it to send.
TEST_F(Frame, TheRootIsNeitherDroppedNorReplaced) {
  Field root(10, R);
  std::string before = kxentry::store_text();
  EXPECT_EQ(edb_drp_ass_f(&root.len, root.in()), 11);
  EXPECT_EQ(take_frame(), "close catia-up");
  EXPECT_EQ(edb_rpl_ass_f(&root.len, root.out()), 11);
  EXPECT_EQ(take_frame(), "close catia-up");
  EXPECT_EQ(root.text(), Field(10, R).text());
  EXPECT_EQ(kxentry::store_text(), before);
  EXPECT_FALSE(received(1));
  EXPECT_NE(log().find("has no relation above it"), std::string::npos);
}

// A reply without a tree (105, or 130 for a re-read) is success with
// nothing to merge: the session's tree and its root stay, and the field gets
// that root. A REPLACE so answered replaced nothing: a failure, the copy put
// back, the field as it was.
TEST_F(Frame, AReplyWithoutATreeKeepsTheRoot) {
  struct Case {
    const char *what;
    const char *verb;
    int code;
    int mode;  // -1: REPLACE of A
  } cases[] = {
      {"READ", "ASSEMBLY_REREAD", 105, 4},
      {"REREAD ALL", "ASSEMBLY_REREAD", 105, 0},
      {"REREAD RESYNC", "ASSEMBLY_REREAD", 130, 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    reply(c.verb, c.code);
    kxtest::Content before = kxtest::content(cst_storage());
    Field field(10, c.mode < 0 ? A : "");
    int mode = c.mode;
    int result = c.mode < 0 ? edb_rpl_ass_f(&field.len, field.out())
                            : edb_rrd_ass_f(&field.len, field.out(), &mode);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(field.trimmed(), R);
    kxtest::Content after = kxtest::content(cst_storage());
    after["ROOT"].erase("read_modus");
    before["ROOT"].erase("read_modus");
    EXPECT_EQ(after, before);
  }

  reply("ASSEMBLY_RELATIONSHIP_REPLACE", 105);
  const kxtest::Content before = kxtest::content(cst_storage());
  Field field(10, A);
  take_frame();
  EXPECT_EQ(edb_rpl_ass_f(&field.len, field.out()), 11);
  EXPECT_EQ(take_frame(), "open copy catia-down wb-up close swap catia-up");
  EXPECT_EQ(field.trimmed(), A);
  EXPECT_EQ(kxtest::content(cst_storage()), before);
}

// What a READ, REREAD, REPLACE or ADD TMP leaves besides the tree: the read
// mode; the new root, not temporary and named "virtual root", in the field.
TEST_F(Frame, ReadModeAndNewRoot) {
  struct Case {
    const char *what;
    const char *verb;
    int mode;  // -1: REPLACE of A
    int read_modus;
  } cases[] = {
      {"REPLACE", "ASSEMBLY_RELATIONSHIP_REPLACE", -1, 1},
      {"READ", "ASSEMBLY_REREAD", 4, 0},
      {"REREAD ALL", "ASSEMBLY_REREAD", 0, 1},
      {"REREAD POSITION", "ASSEMBLY_REREAD", 2, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    reply(c.verb, 100, "@ROOT\n{EDESC_ID} ER2\n");
    cst_storage_read_modus_set(7);
    Field field(10, c.mode < 0 ? A : "");
    int mode = c.mode;
    int result = c.mode < 0 ? edb_rpl_ass_f(&field.len, field.out())
                            : edb_rrd_ass_f(&field.len, field.out(), &mode);
    EXPECT_EQ(result, 0);
    char root[CST_ID_BUFLEN];
    cst_storage_rootdocdesc(root);
    EXPECT_EQ(field.trimmed(), root);
    EXPECT_EQ(kxtree::or_null(cst_document_exdesc_get(root)), "ER2");
    EXPECT_EQ(kxtree::or_null(cst_document_get(root, "tmpflag")), "0");
    EXPECT_EQ(kxtree::or_null(cst_document_get(root, "DESCRIPTION")), "virtual root");
    EXPECT_EQ(cst_storage_read_modus(), c.read_modus);
  }
}

// ADD TMP: the count and a handle holding the list of the new top Documents;
// the workplane stays where it was, also when the added sub-assembly comes
// marked as a workplane.
TEST_F(Frame, AddTmpCountHandleAndWorkplane) {
  cst_storage_workplane_set(A.c_str());
  reply("ASSEMBLY_TMP_SELECTION", 100, "@ROOT\n{EDESC_ID} EB\n{WORKPLANE} 1\n");
  int count = -7, handle = -7;
  EXPECT_EQ(edb_add_tmp_ass_f(&count, &handle), 0);
  EXPECT_EQ(count, 1);
  char wp[CST_ID_BUFLEN];
  cst_storage_workplane(wp);
  EXPECT_EQ(wp, A);
  std::string added = kxtree::held(handle);
  ASSERT_EQ(added.size() > 2 ? added.substr(0, 1) + added.substr(added.size() - 1) : "", "{}");
  std::string top = added.substr(1, added.size() - 2);
  EXPECT_EQ(kxtree::or_null(cst_document_exdesc_get(top.c_str())), "EB");
  EXPECT_EQ(cst_storage_read_modus(), 2);
}

// --- Creation ------------------------------------------------------------------

class Create : public Frame {
 protected:
  // CREATE (or SAVE AS) of the model "bracket" with handle 21 in group 3 and
  // the ModelInfo given; the component field as given, read back after.
  int create(const std::string &name, const std::string &comid = "", int saveas = 0) {
    Field n(20, name), n2(20), i(10, info), c(10, comid);
    int jmdlo = 21, jobj = 3;
    int result = edb_cre_doc_f(&n.len, n.in(), n2.in(), &saveas, &jmdlo, &jobj, &i.len, i.in(),
                               &c.len, c.out());
    field = c.trimmed();
    EXPECT_TRUE(c.guard_intact());
    return result;
  }
  // The component the creation made: the last of the root's list.
  std::string made() {
    char root[CST_ID_BUFLEN], id[CST_ID_BUFLEN];
    cst_storage_rootdocdesc(root);
    cst_document_docfile_get(root, -1, id);
    return id;
  }
  std::string info = "";
  std::string field;
};

TEST_F(Create, SuccessRenamesTheModelAndReplacesAnOldOne) {
  model_written();
  wb_.write("exchange/W-NEW.model", "an old model of that name");
  cst_conf_project_opt_set("P7");
  char record[CST_ID_BUFLEN];
  cst_model_info_create("", record);
  info = record;
  reply("DOCUMENT_CREATE", 100, "@ROOT\n{DOCCOMS} {1}\n\n@1\n{ID} W-NEW\n{DESCRIPTION} bracket\n");

  EXPECT_EQ(create("bracket"), 0);
  std::string id = made();
  EXPECT_EQ(field, id);
  std::string target = in_exchange("W-NEW.model");
  EXPECT_EQ(kxtest::slurp(target), "model bytes");
  EXPECT_FALSE(exists(in_exchange("QELMODELNAME.model")));
  EXPECT_EQ(kxtree::or_null(cst_docfile_exlocation(id.c_str())), target);
  EXPECT_EQ(kxtree::or_null(cst_docfile_id(id.c_str())), "W-NEW");
  EXPECT_EQ(kxtree::or_null(cst_docfile_get(id.c_str(), "ISACTIVE")), "TRUE");
  EXPECT_EQ(kxtree::or_null(cst_docfile_sformat(id.c_str())), "CATIA");
  EXPECT_EQ(kxtree::or_null(cst_docfile_get(id.c_str(), "MODEL_INFO")), info);
  EXPECT_EQ(kxtree::or_null(cst_model_info_get(info.c_str(), "PROJECT")), "P7");
  int jmdlo = 0, jobj = 0;
  cst_docfile_jmdlo(id.c_str(), &jmdlo);
  cst_docfile_jobj(id.c_str(), &jobj);
  EXPECT_EQ(jmdlo, 21);
  EXPECT_EQ(jobj, 3);
  EXPECT_EQ(members(3), kxtree::list({id}));

  // What went to the workbench: the root Document with that component only.
  kxtest::Content sent = request(1);
  EXPECT_EQ(sent["COMMAND"]["COMMAND"], "REQUEST_DOCUMENT_CREATE");
  EXPECT_EQ(sent["ROOT"]["DOCCOMS"].find(' '), std::string::npos);
}

TEST_F(Create, SaveAsTakesTheGivenComponentOver) {
  model_written();
  cst_docfile_sformat_set(r.c_str(), "CATIA-V4");
  cst_docfile_desc_set(r.c_str(), "frame");
  reply("DOCUMENT_SAVE_AS", 100, "@ROOT\n{DOCCOMS} {1}\n\n@1\n{ID} W-COPY\n");
  EXPECT_EQ(create("", r, 1), 0);
  std::string id = made();
  EXPECT_EQ(field, id);
  EXPECT_NE(id, r);
  EXPECT_EQ(kxtree::or_null(cst_docfile_desc(id.c_str())), "frame");
  EXPECT_EQ(kxtree::or_null(cst_docfile_sformat(id.c_str())), "CATIA-V4");
  EXPECT_EQ(kxtree::or_null(cst_docfile_id(id.c_str())), "W-COPY");
  EXPECT_EQ(request(1)["COMMAND"]["COMMAND"], "REQUEST_DOCUMENT_SAVE_AS");
  EXPECT_TRUE(exists(in_exchange("W-COPY.model")));
}

TEST_F(Create, FailuresPutTheStoreBackAndKeepTheModelName) {
  struct Case {
    const char *what;
    int code;
    std::string set;
    const char *name;
    int result;
    bool sent;
  } cases[] = {
      {"a warning", 103, "@ROOT\n{DOCCOMS} {1}\n\n@1\n{ID} W-NEW\n", "bracket", 11, true},
      {"the document exists", 105, "", "bracket", 10, true},
      {"no name and no component", 100, "@ROOT\n", "", 11, false},
      // A slash is mapped to its substitute: only ids that name no file of
      // the directory after the mapping are refused.
      {"an id leading out", 100, "@ROOT\n{DOCCOMS} {1}\n\n@1\n{ID} ..\n", "bracket", 11, true},
      {"an id naming the directory", 100, "@ROOT\n{DOCCOMS} {1}\n\n@1\n{ID} .\n", "bracket", 11,
       true},
      {"no workbench id", 100, "@ROOT\n{DOCCOMS} {1}\n\n@1\n{DESCRIPTION} bracket\n", "bracket", 11,
       true},
      {"an id too long for a file name", 100,
       "@ROOT\n{DOCCOMS} {1}\n\n@1\n{ID} " + std::string(300, 'w') + "\n", "bracket", 11, true},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    model_written();
    reply("DOCUMENT_CREATE", c.code, c.set);
    kxtest::Content before = kxtest::content(cst_storage());
    EXPECT_EQ(create(c.name, ""), c.result);
    EXPECT_EQ(field, "");
    EXPECT_EQ(kxtest::content(cst_storage()), before);
    EXPECT_EQ(kxtest::slurp(in_exchange("QELMODELNAME.model")), "model bytes");
    if (c.sent) {
      EXPECT_EQ(request(++n)["COMMAND"]["COMMAND"], "REQUEST_DOCUMENT_CREATE");
    }
    EXPECT_FALSE(received(n + 1));
    EXPECT_EQ(take_frame().substr(0, 5), "copy ");
  }
  // Nothing was written beside the exchange directory, nor below it.
  EXPECT_FALSE(exists(wb_.path("x.model")));
  EXPECT_FALSE(exists(in_exchange("sub")));
  // Nor a model named by no id, which the next such creation would replace.
  EXPECT_FALSE(exists(in_exchange(".model")));
  EXPECT_NE(log().find("model id <..> names no file of the exchange directory"), std::string::npos);
}

// An old model of the target name goes only to make room for the new one:
// it stays when it cannot be removed, and when no new model was written.
TEST_F(Create, TheOldModelStaysWhenTheNewOneCannotTakeItsPlace) {
  reply("DOCUMENT_CREATE", 100, "@ROOT\n{DOCCOMS} {1}\n\n@1\n{ID} W-NEW\n");
  std::string target = in_exchange("W-NEW.model");
  struct Case {
    const char *what;
    bool model;
    bool directory;
    const char *message;
  } cases[] = {
      {"the target is a directory", true, true, "unable to remove old model <"},
      {"no model was written", false, false, "unable to rename <"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    unlink(in_exchange("QELMODELNAME.model").c_str());
    if (c.model) model_written();
    if (c.directory) {
      ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
    } else {
      wb_.write("exchange/W-NEW.model", "the old model");
    }
    kxtest::Content before = kxtest::content(cst_storage());
    EXPECT_EQ(create("bracket"), 11);
    EXPECT_EQ(kxtest::content(cst_storage()), before);
    EXPECT_EQ(field, "");
    if (c.directory) {
      EXPECT_EQ(rmdir(target.c_str()), 0);
    } else {
      EXPECT_EQ(kxtest::slurp(target), "the old model");
    }
    if (c.model) {
      EXPECT_EQ(kxtest::slurp(in_exchange("QELMODELNAME.model")), "model bytes");
    }
    EXPECT_NE(log().find(c.message), std::string::npos);
  }
}

}  // namespace
