// The requests on documents and models against both stand-ins: the
// workbench records and checks each request and answers from a fixture, the
// CATIA host holds the models a multi-creation and E-PLOT ask about.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/document.h"
#include "store/storage.h"
#include "store/storage_eplot.h"
#include "store/storage_info.h"
#include "tests/support/files.h"
#include "tests/support/objset_content.h"
#include "tests/support/standin_workbench.h"
#include "tests/support/temp_dir.h"
#include "workbench/catia_test_util.h"
#include "workbench/comm.h"
#include "workbench/storage_helpers.h"

namespace {

using kxtest::Content;
using kxtest::Slots;

const char *const kQelver = "V4_4.6.0";

// A reply tree for the codes that carry one: a created component and
// status lines.
const char *const kReplySet =
    "@ROOT\n{DOCCOMS} {5}\n{STATS} {line one@EOL@line two}\n\n"
    "@5\n{ID} WN\n{DESCRIPTION} new title\n\n";

// The tree of the session:
//   R (ER)  component r (W0)
//   +- N1      A (EA)
//      +- N3,2   C (EC)  component c (WC, geometry relation GR1)
class Requests : public kxcatia::Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    ASSERT_NE(wb_.start(), 0) << "the stand-in workbench did not come up";
    configure();
    R = doc("ER");
    A = doc("EA");
    C = doc("EC");
    link(R, A, "N1");
    link(A, C, "N3", "2");
    r = component(R, "W0");
    c = component(C, "WC");
    cst_docfile_georel_id_set(c.c_str(), "GR1");
    cst_storage_rootdocdesc_set(R.c_str());
    reply("default", 105);
  }
  void TearDown() override {
    commEnd();
    Session::TearDown();
  }
  void configure() {
    cst_conf_edbconnfile_opt_set(wb_.path("qellis.inf").c_str());
    cst_conf_edbconnect_opt_set("file");
    cst_conf_edbexmap_opt_set(wb_.dir().c_str());
  }

  // The verb's answer; codes 100 to 103 with the set text given.
  void reply(const std::string &verb, int code, const std::string &set = kReplySet,
             const std::string &more = "") {
    wb_.write(verb + ".set", set);
    wb_.write(verb + ".reply", "code " + std::to_string(code) + "\nset " + verb + ".set\n" + more);
  }
  // The request run inside one session; the stand-in records it.
  int run(const std::function<int()> &request) {
    EXPECT_EQ(commInit(), 1);
    int result = request();
    commEnd();
    ++requests_;
    return result;
  }
  // The last request as the stand-in recorded it, which it must have found
  // well-formed.
  Content recorded() {
    std::string n = std::to_string(requests_);
    std::string text = wb_.await("request-" + n + ".obj");
    EXPECT_EQ(wb_.read("request-" + n + ".bad"), "");
    std::string path = wb_.path("recorded.obj");
    wb_.write("recorded.obj", text);
    sys_objset *set = sys_objset_create();
    sys_objset_file_read1(set, path.c_str());
    Content content = kxtest::content(set);
    sys_objset_rm(&set);
    return content;
  }
  // The key the list slot names first.
  static std::string first_key(const std::string &list) {
    std::string k = list;
    if (!k.empty() && k.front() == '{') k = k.substr(1, k.find('}') - 1);
    return k.substr(0, k.find(' '));
  }
  static std::string tree_root() {
    char id[CST_ID_BUFLEN];
    cst_storage_rootdocdesc(id);
    return id;
  }
  static std::string slot(const std::string &id, const char *name) {
    const char *t = cst_docfile_get(id.c_str(), name);
    return t ? t : "<null>";
  }

  kxtest::StandinWorkbench wb_;
  int requests_ = 0;
  std::string R, A, C, r, c;
};

TEST_F(Requests, EachVerbCarriesItsSlotsAndObjects) {
  load(c, 31, 3, 1);
  catstand_active_set(31);
  cst_storage_eplot_new();
  cst_storage_eplot_value_add("V1", "D1", "F1");
  Slots eplot_lists;
  // As the record has them: the object-set file trims the values.
  for (const char *list : {"DRAFTS", "FRAMES", "VIEWS"}) {
    std::string value = sys_obj_slotvalue_get(cst_root_obj(), list);
    eplot_lists[list] = value.substr(value.find_first_not_of(' '));
  }
  sys_obj *attrs = sys_obj_create();
  sys_obj_slot_set(attrs, "TITLE", "");
  sys_obj_slot_set(attrs, "DF_UPDATE", "TRUE");

  struct Case {
    const char *verb;
    std::function<int()> call;
    Slots command;  // besides COMMAND and QELVERSION
    size_t objects;
  } cases[] = {
      {"DOCUMENT_CREATE",
       [&] { return commRequestDocumentCreate(c.c_str(), 0); },
       {{"DOCUMENT", "ROOT"}},
       3},
      {"DOCUMENT_SAVE_AS",
       [&] { return commRequestDocumentCreate(c.c_str(), -3); },
       {{"DOCUMENT", "ROOT"}},
       3},
      {"DOCUMENT_UPDATE",
       [&] { return commRequestDocumentUpdate(c.c_str()); },
       {{"DOCUMENT", "ROOT"}},
       3},
      {"DOCUMENT_ATTRS",
       [&] {
         EXPECT_EQ(commRequestDocumentAttrs(c.c_str(), attrs), 0);
         sys_obj *copy = nullptr;
         int update = -1;
         int result = commReturnDocumentAttrs(&copy, &update);
         EXPECT_EQ(sys_obj_slot_count(copy), 0);  // 105 carries no tree
         EXPECT_EQ(update, 1);
         sys_obj_rm(&copy);
         return result;
       },
       {{"DOCUMENT", "ROOT"}, {"ATTRIBUTES", "ATTRS"}},
       4},
      {"MODEL_SHOW", [&] { return commRequestModelInWBShow(c.c_str()); }, {}, 3},
      {"MODEL_INFO", [&] { return commRequestModelInfo(c.c_str()); }, {{"DOCUMENT", "ROOT"}}, 2},
      {"MODEL_EPLOT",
       [&] { return commRequestEPlotSend(); },
       {{"ID", "WC"}, {"EDESC_ID", "EC"}, {"NHA_ID_LIST", "{N32}"}},
       1},
      {"CREATE_FAILED",
       [&] {
         commCreateFailed();
         return 0;
       },
       {},
       1},
  };
  for (auto &k : cases) {
    if (std::string(k.verb) == "MODEL_EPLOT")
      k.command.insert(eplot_lists.begin(), eplot_lists.end());
    k.command["COMMAND"] = std::string("REQUEST_") + k.verb;
    k.command["QELVERSION"] = "93";
    run(k.call);
    Content sent = recorded();
    EXPECT_EQ(sent["COMMAND"], k.command) << k.verb;
    EXPECT_EQ(sent.size(), k.objects) << k.verb;
  }
  // The caller's attributes stay as they were.
  EXPECT_STREQ(sys_obj_slotvalue_get(attrs, "DF_UPDATE"), "TRUE");
  sys_obj_rm(&attrs);
}

TEST_F(Requests, DocumentRequestsSendTheComponentAlone) {
  // A second component of C, which must not travel.
  component(C, "WX");
  sys_obj *attrs = sys_obj_create();
  sys_obj_slot_set(attrs, "TITLE", "t");
  sys_obj_slot_set(attrs, "DF_UPDATE", "TRUE");
  run([&] { return commRequestDocumentAttrs(c.c_str(), attrs); });
  sys_obj_rm(&attrs);
  Content sent = recorded();
  Slots root = sent["ROOT"];
  EXPECT_EQ(root["QELVER"], kQelver);
  EXPECT_EQ(root["EDESC_ID"], "EC");
  EXPECT_EQ(sent[first_key(root["DOCCOMS"])]["ID"], "WC");
  EXPECT_EQ(sent["ATTRS"], (Slots{{"TITLE", "t"}, {"DF_UPDATE", ""}}));
}

TEST_F(Requests, ModelShowAndInfoNameTheWayUp) {
  struct Case {
    std::string *component;
    Slots item;  // of the model show, besides EDESC_ID and ID
    Slots info;  // ROOT of the model information, besides ID and QELVER
  } cases[] = {
      {&c,
       {{"NHA_ID_LIST", "{N3}"}, {"DOCREL_ID", "GR1"}},
       {{"EDESC_ID", "EC"}, {"DOCREL_ID", "GR1"}, {"NHA_ID", "N3"}}},
      // At the root: no way, no relation above, no geometry relation.
      {&r, {{"NHA_ID_LIST", ""}}, {{"EDESC_ID", "ER"}}},
  };
  for (auto &k : cases) {
    std::string wbid = cst_docfile_id(k.component->c_str());
    std::string doc = cst_docfile_document_get(k.component->c_str());
    run([&] { return commRequestModelInWBShow(k.component->c_str()); });
    Content sent = recorded();
    EXPECT_EQ(sent["ROOT"].size(), 2u);
    EXPECT_EQ(sent["ROOT"]["QELVER"], kQelver);
    Slots item = k.item;
    item["ID"] = wbid;
    item["EDESC_ID"] = cst_document_exdesc_get(doc.c_str());
    EXPECT_EQ(sent[first_key(sent["ROOT"]["ITEMLIST"])], item) << wbid;

    run([&] { return commRequestModelInfo(k.component->c_str()); });
    Slots info = k.info;
    info["ID"] = wbid;
    info["QELVER"] = kQelver;
    EXPECT_EQ(recorded()["ROOT"], info) << wbid;
  }
}

TEST_F(Requests, ReplyCodesPerVerb) {
  std::function<int()> multicreate = [&] {
    cst_storage_backup();
    cst_storage_clear();
    cst_storage_mulcre("m", wb_.path("m.model").c_str(), 0, "");
    return commRequestDocumentMultiCreate();
  };
  std::function<int()> attrs = [&] {
    commRequestDocumentAttrs(c.c_str(), nullptr);
    sys_obj *copy = nullptr;
    int update = 0;
    int result = commReturnDocumentAttrs(&copy, &update);
    sys_obj_rm(&copy);
    return result;
  };
  const int codes[] = {100, 101, 102, 103, 105, 110, 120, 130};
  struct Row {
    const char *verb;
    std::function<int()> call;
    int want[8];  // per code, in the order above
  } rows[] = {
      {"DOCUMENT_CREATE",
       [&] { return commRequestDocumentCreate(c.c_str(), 0); },
       {0, 1, 11, 12, 10, 1, 11, 12}},
      {"DOCUMENT_UPDATE",
       [&] { return commRequestDocumentUpdate(c.c_str()); },
       {0, 0, 0, 0, 0, 1, 11, 12}},
      {"DOCUMENT_ATTRS", attrs, {0, 0, 0, 0, 0, 1, 11, 0}},
      {"DOCUMENT_MULTICREATE", multicreate, {0, 1, 11, 12, 10, 1, 11, 12}},
      {"MODEL_SHOW",
       [&] { return commRequestModelInWBShow(c.c_str()); },
       {0, 0, 0, 0, 0, 0, 11, 0}},
      {"MODEL_INFO",
       [&] { return commRequestModelInfo(c.c_str()); },
       {0, 11, 11, 11, 11, 11, 11, 11}},
      {"MODEL_EPLOT", [&] { return commRequestEPlotSend(); }, {0, 1, 11, 12, 0, 1, 11, 12}},
  };
  for (const Row &row : rows) {
    for (int i = 0; i < 8; ++i) {
      reply(row.verb, codes[i]);
      EXPECT_EQ(run(row.call), row.want[i]) << row.verb << " " << codes[i];
      recorded();
    }
    // A workbench that closes without a reply.
    reply(row.verb, 100, kReplySet, "misbehave close\n");
    EXPECT_EQ(run(row.call), 11) << row.verb << " closed";
  }
}

TEST_F(Requests, CreationTakesTheWorkbenchComponent) {
  reply("DOCUMENT_CREATE", 100);
  EXPECT_EQ(run([&] { return commRequestDocumentCreate(c.c_str(), 0); }), 0);
  EXPECT_EQ(slot(c, "ID"), "WN");
  EXPECT_EQ(slot(c, "DESCRIPTION"), "new title");
  EXPECT_EQ(std::string(cst_storage_cmd_status()), "{line one} {line two}");

  // The document exists: nothing changes.
  reply("DOCUMENT_SAVE_AS", 105);
  EXPECT_EQ(run([&] { return commRequestDocumentCreate(c.c_str(), 1); }), 10);
  EXPECT_EQ(slot(c, "ID"), "WN");

  // Done, but no component to take.
  cst_storage_cmd_status_rm();
  log();
  reply("DOCUMENT_CREATE", 100, "@ROOT\n{STATS} s\n\n");
  EXPECT_EQ(run([&] { return commRequestDocumentCreate(c.c_str(), 0); }), 11);
  EXPECT_NE(log().find("no model component found!"), std::string::npos);
  EXPECT_EQ(slot(c, "ID"), "WN");
  EXPECT_EQ(cst_storage_cmd_status(), nullptr);
}

TEST_F(Requests, AComponentTheStoreLacksSendsNoDocument) {
  // The stand-in refuses the request, and says why.
  EXPECT_EQ(run([] { return commRequestDocumentCreate("999", 0); }), 11);
  EXPECT_NE(wb_.read("request-1.bad").find("no object ROOT"), std::string::npos);
}

TEST_F(Requests, UpdateAddsStatusLinesOfAFailure) {
  reply("DOCUMENT_UPDATE", 102);
  EXPECT_EQ(run([&] { return commRequestDocumentUpdate(c.c_str()); }), 0);
  EXPECT_EQ(std::string(cst_storage_cmd_status()), "{line one} {line two}");
}

TEST_F(Requests, AttributesAndTheUpdateFlag) {
  struct Case {
    const char *df_update;  // null: the reply has none
    int update;
  } cases[] = {{"FALSE", 0}, {"TRUE", 1}, {"false", 1}, {"", 1}, {nullptr, 1}};
  for (const Case &k : cases) {
    std::string set = "@ROOT\n{TITLE} Bracket\n{DRAWN} me\n";
    if (k.df_update) set += "{DF_UPDATE} " + std::string(k.df_update) + "\n";
    reply("DOCUMENT_ATTRS", 100, set + "\n");
    sys_obj *copy = nullptr;
    int update = -1;
    int result = run([&] {
      commRequestDocumentAttrs(c.c_str(), nullptr);
      return commReturnDocumentAttrs(&copy, &update);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(update, k.update) << (k.df_update ? k.df_update : "<none>");
    EXPECT_EQ(sys_obj_slot_count(copy), 2);
    EXPECT_FALSE(sys_obj_slot_exists(copy, "DF_UPDATE"));
    EXPECT_STREQ(sys_obj_slotvalue_get(copy, "TITLE"), "Bracket");
    sys_obj_rm(&copy);
  }
  // A refused request leaves no copy.
  reply("DOCUMENT_ATTRS", 120);
  sys_obj *copy = reinterpret_cast<sys_obj *>(8);
  int update = 0;
  EXPECT_EQ(run([&] {
              commRequestDocumentAttrs(c.c_str(), nullptr);
              return commReturnDocumentAttrs(&copy, &update);
            }),
            11);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(update, 1);
}

TEST_F(Requests, ModelInformationIsKept) {
  reply("MODEL_INFO", 100, "@ROOT\n{WEIGHT} 12 kg\n{MATERIAL} steel\n\n");
  EXPECT_EQ(run([&] { return commRequestModelInfo(c.c_str()); }), 0);
  char info[CST_ID_BUFLEN];
  ASSERT_EQ(cst_storage_info(c.c_str(), info), 1);
  EXPECT_EQ(slot(info, "WEIGHT"), "12 kg");
  EXPECT_EQ(slot(info, "MATERIAL"), "steel");

  log();
  reply("MODEL_INFO", 100, "@ROOT\n\n");
  EXPECT_EQ(run([&] { return commRequestModelInfo(c.c_str()); }), 11);
  EXPECT_NE(log().find("root obj is empty!"), std::string::npos);
  // The earlier copy stays.
  EXPECT_EQ(slot(info, "WEIGHT"), "12 kg");
}

TEST_F(Requests, EPlotUsesUpItsListsWhateverFollows) {
  auto lists = [] {
    std::string out;
    for (const char *list : {"DRAFTS", "FRAMES", "VIEWS"})
      out += sys_obj_slot_exists(cst_root_obj(), list) ? "1" : "0";
    return out;
  };
  cst_storage_eplot_new();
  cst_storage_eplot_value_add("V1", "D1", "F1");
  reply("MODEL_EPLOT", 100, kReplySet, "misbehave close\n");
  EXPECT_EQ(run([] { return commRequestEPlotSend(); }), 11);
  EXPECT_EQ(lists(), "000");
  EXPECT_EQ(cst_storage_cmd_status(), nullptr);

  // Without a root Document nothing is sent and nothing used up, also when
  // the root id names nothing.
  for (const char *root : {"", "999"}) {
    cst_storage_eplot_new();
    cst_storage_rootdocdesc_set(root);
    log();
    EXPECT_EQ(run([] { return commRequestEPlotSend(); }), 11) << root;
    EXPECT_EQ(lists(), "111") << root;
    EXPECT_EQ(log().find("SENDING"), std::string::npos) << root;
  }
}

TEST_F(Requests, StubsSayTheyAreNotImplemented) {
  struct Case {
    const char *name;
    std::function<int()> call;
  } cases[] = {
      {"commRequestFileCheckIn", [] { return commRequestFileCheckIn(), 0; }},
      {"commRequestFileCheckOut", [] { return commRequestFileCheckOut(), 0; }},
      {"commRequestFileCreate", [] { return commRequestFileCreate(), 0; }},
      {"commRequestDocumentData", [] { return commRequestDocumentData(), 0; }},
      {"commRequestSuccessorRelationships", [] { return commRequestSuccessorRelationships(), 0; }},
      {"commReturnFileCreate", [] { return commReturnFileCreate() - 11; }},
      {"commReturnFileCheckOut", [] { return commReturnFileCheckOut() - 11; }},
      {"commReturnFileCheckIn", [] { return commReturnFileCheckIn() - 11; }},
  };
  log();
  for (const Case &k : cases) {
    EXPECT_EQ(k.call(), 0) << k.name;
    EXPECT_NE(log().find(std::string("FUNKTION ") + k.name + " NOT IMPLEMENTED"), std::string::npos)
        << k.name;
  }
}

// --- Multi-creation ------------------------------------------------------------------

class MultiCreate : public Requests {
 protected:
  void SetUp() override {
    Requests::SetUp();
    if (HasFatalFailure()) return;
    // CATIA: group 4 with two loaded models, group 5 with one.
    model(41, 4, 1, "DDA");
    model(42, 4, 2, "DDB");
    model(51, 5, 3, "DDC");
  }
  static void model(int handle, int group, int overlay, const char *dd) {
    catstand_model_add(handle, group, overlay);
    catstand_model_names_set(handle, dd, "title");
  }
  // The session's store set aside and the working store filled, as the
  // dialog does before the request.
  void working_store() {
    cst_storage_backup();
    cst_storage_clear();
    cst_storage_mulcre("Part A", wb_.path("Part A.model").c_str(), 4, "");
    cst_storage_mulcre("Part C", wb_.path("Part C.model").c_str(), 5, "");
  }
  // The reply objects: key, then slot lines.
  static std::string object(const std::string &key, const std::string &slots) {
    return "@" + key + "\n" + slots + "\n";
  }
  // The store's components under R, beside r.
  std::vector<std::string> created() const {
    std::vector<std::string> out;
    for (int i = 0; i < cst_document_docfile_count_get(R.c_str()); ++i) {
      char id[CST_ID_BUFLEN];
      cst_document_docfile_get(R.c_str(), i, id);
      if (id != r) out.push_back(id);
    }
    return out;
  }
  bool exists(const std::string &path) const {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
  }
};

TEST_F(MultiCreate, EachLoadedModelOfAGroupBecomesAComponent) {
  wb_.write("Part A.model", "model A");
  reply("DOCUMENT_MULTICREATE", 100,
        object("ROOT", "{DOCCOMS} {7} {8} {missing}\n") +
            object("7", "{ID} W7\n{JOBJ} 4\n{DESCRIPTION} Part A\n{EXTERNAL_LOCATION} " +
                            wb_.path("Part A.model") + "\n") +
            // No group: not created here.
            object("8", "{ID} W8\n{DESCRIPTION} Part B\n{EXTERNAL_LOCATION} x.model\n"));
  working_store();
  EXPECT_EQ(run([] { return commRequestDocumentMultiCreate(); }), 0);

  // The request: the working store's whole tree under ROOT.
  Content sent = recorded();
  EXPECT_EQ(sent["COMMAND"],
            (Slots{{"COMMAND", "REQUEST_DOCUMENT_MULTICREATE"}, {"QELVERSION", "93"}}));
  EXPECT_EQ(sent["ROOT"]["DESCRIPTION"], "virtual root");
  EXPECT_EQ(sent["ROOT"]["QELVER"], kQelver);
  EXPECT_EQ(sent[first_key(sent["ROOT"]["DOCCOMS"])]["DESCRIPTION"], "Part A");
  // The working store, dumped before it was sent.
  EXPECT_NE(kxtest::slurp(wb_.path("storage.dmp")).find("virtual root"), std::string::npos);

  // The session's store is back, with one component per model of group 4.
  EXPECT_EQ(tree_root(), R);
  std::vector<std::string> made = created();
  ASSERT_EQ(made.size(), 2u);
  std::string path = wb_.path("W7.model");
  int handle = 41;
  for (const std::string &id : made) {
    EXPECT_EQ(slot(id, "ID"), "W7");
    EXPECT_EQ(slot(id, "JMDLO"), std::to_string(handle));
    EXPECT_EQ(slot(id, "JOBJ"), "4");
    EXPECT_EQ(slot(id, "CHANGEABLE"), "1");
    EXPECT_EQ(slot(id, "EXTERNAL_LOCATION"), path);
    EXPECT_EQ(slot(id, "father"), R);
    ++handle;
  }
  EXPECT_EQ(members(4), kxtree::list(made));
  // The file moved, the group renamed after the DD name and the title.
  EXPECT_EQ(kxtest::slurp(path), "model A");
  EXPECT_FALSE(exists(wb_.path("Part A.model")));
  // Each model renames its group; the group's models share one name, so the
  // second already reads the DD name the first one gave.
  EXPECT_EQ(catstand_call_count("G7MREN"), 2);
  EXPECT_EQ(catstand_model_file(41), "DDA     Part A");
  EXPECT_EQ(catstand_call_count("G7MLOM"), 1);
}

TEST_F(MultiCreate, EachComponentTakesTheModelCatiaNamed) {
  // Model lists the reply brings along name no model of this session.
  reply("DOCUMENT_MULTICREATE", 100,
        object("ROOT", "{DOCCOMS} {7}\n") +
            object("7",
                   "{ID} W7\n{JOBJ} 4\n{JMDLO_LIST} 999\n{JOBJ_LIST} 9\n"
                   "{EXTERNAL_LOCATION} " +
                       wb_.path("Part A.model") + "\n"));
  wb_.write("Part A.model", "model A");
  working_store();
  EXPECT_EQ(run([] { return commRequestDocumentMultiCreate(); }), 0);
  std::vector<std::string> made = created();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(slot(made[0], "JMDLO"), "41");
  EXPECT_EQ(slot(made[1], "JMDLO"), "42");
  for (const std::string &id : made) EXPECT_EQ(slot(id, "JOBJ"), "4");
}

// A document is taken only for a model the request sent, once, with the
// file the request wrote for it: any other the workbench names is not
// taken, no file moved and no model renamed, and the request fails for it
// while the documents it names rightly are taken.
TEST_F(MultiCreate, OnlyTheModelsSentAndTheirFilesAreTaken) {
  kxtest::TempDir elsewhere;
  const std::string outside = elsewhere.path() + "/victim.model";
  struct Case {
    const char *what;
    std::string jobj, location;  // of the hostile object
  } cases[] = {
      {"a model not sent", "9", wb_.path("Part A.model")},
      {"another model's file", "5", wb_.path("Part A.model")},
      {"a file outside the exchange directory", "5", outside},
      {"a path climbing out", "5", wb_.path("../victim.model")},
      {"no file", "5", ""},
      {"shell text", "5", ";touch M"},
      {"the same model again", "4", wb_.path("Part A.model")},
  };
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    wb_.write("Part A.model", "model A");
    wb_.write("Part C.model", "model C");
    std::ofstream(outside) << "keep";
    reply("DOCUMENT_MULTICREATE", 100,
          object("ROOT", "{DOCCOMS} {7} {9}\n") +
              object("7", "{ID} W7\n{JOBJ} 4\n{DESCRIPTION} A\n{EXTERNAL_LOCATION} " +
                              wb_.path("Part A.model") + "\n") +
              object("9", "{ID} W9\n{JOBJ} " + k.jobj + "\n{DESCRIPTION} X\n{EXTERNAL_LOCATION} " +
                              k.location + "\n"));
    size_t before = created().size();
    working_store();
    catstand_log_clear();
    log();
    ASSERT_EQ(chdir(wb_.dir().c_str()), 0);
    EXPECT_EQ(run([] { return commRequestDocumentMultiCreate(); }), 11);
    EXPECT_EQ(chdir(cwd), 0);
    EXPECT_NE(log().find("document W9: "), std::string::npos);
    // W7 is taken: its two models, its file moved.
    std::vector<std::string> made = created();
    ASSERT_EQ(made.size(), before + 2);
    for (size_t i = before; i < made.size(); ++i) EXPECT_EQ(slot(made[i], "ID"), "W7");
    EXPECT_EQ(kxtest::slurp(wb_.path("W7.model")), "model A");
    // W9 is not: nothing moved or renamed for it.
    EXPECT_FALSE(exists(wb_.path("W9.model")));
    EXPECT_EQ(kxtest::slurp(wb_.path("Part C.model")), "model C");
    EXPECT_EQ(kxtest::slurp(outside), "keep");
    EXPECT_FALSE(exists(wb_.path("M")));
    EXPECT_EQ(catstand_call_count("G7MREN"), 2);
    EXPECT_EQ(catstand_model_file(51), "");
    unlink(wb_.path("W7.model").c_str());
  }
}

// A move that fails (the file the request wrote is gone, or a directory
// stands in its place) is reported; the components keep the file where the
// request wrote it.
TEST_F(MultiCreate, AFailedMoveKeepsTheWrittenLocation) {
  for (bool directory : {false, true}) {
    SCOPED_TRACE(directory ? "a directory" : "no file");
    unlink(wb_.path("Part C.model").c_str());
    if (directory) mkdir(wb_.path("Part C.model").c_str(), 0755);
    reply(
        "DOCUMENT_MULTICREATE", 100,
        object("ROOT", "{DOCCOMS} {7}\n") + object("7", "{ID} W7\n{JOBJ} 5\n{EXTERNAL_LOCATION} " +
                                                            wb_.path("Part C.model") + "\n"));
    size_t before = created().size();
    working_store();
    log();
    EXPECT_EQ(run([] { return commRequestDocumentMultiCreate(); }), 11);
    EXPECT_NE(log().find("failed to move the model file"), std::string::npos);
    EXPECT_FALSE(exists(wb_.path("W7.model")));
    ASSERT_EQ(created().size(), before + 1);
    EXPECT_EQ(slot(created().back(), "EXTERNAL_LOCATION"), wb_.path("Part C.model"));
    rmdir(wb_.path("Part C.model").c_str());
  }
}

TEST_F(MultiCreate, AnIdWithSlashesNamesAFileOfTheExchangeDirectory) {
  // The file-name mapping turns each slash into its substitute (0xB4).
  struct Case {
    const char *id, *file;
  } cases[] = {{"../W7", "..\xB4W7.model"},
               {"a/b",
                "a\xB4"
                "b.model"}};
  for (const Case &k : cases) {
    wb_.write("Part A.model", "model A");
    reply("DOCUMENT_MULTICREATE", 100,
          object("ROOT", "{DOCCOMS} {7}\n") +
              object("7", std::string("{ID} ") + k.id + "\n{JOBJ} 4\n{EXTERNAL_LOCATION} " +
                              wb_.path("Part A.model") + "\n"));
    size_t before = created().size();
    working_store();
    EXPECT_EQ(run([] { return commRequestDocumentMultiCreate(); }), 0);
    EXPECT_EQ(kxtest::slurp(wb_.path(k.file)), "model A") << k.id;
    EXPECT_FALSE(exists(wb_.path("Part A.model"))) << k.id;
    ASSERT_EQ(created().size(), before + 2) << k.id;
    EXPECT_EQ(slot(created().back(), "ID"), k.id);
    EXPECT_EQ(slot(created().back(), "EXTERNAL_LOCATION"), wb_.path(k.file));
  }
  EXPECT_FALSE(exists(wb_.dir() + "/../W7.model"));
}

TEST_F(MultiCreate, TheSessionStoreComesBackWhenNothingIsCreated) {
  // A workbench that closes at once, and a working store without a root.
  reply("DOCUMENT_MULTICREATE", 100, kReplySet, "misbehave close\n");
  working_store();
  EXPECT_EQ(run([] { return commRequestDocumentMultiCreate(); }), 11);
  EXPECT_EQ(tree_root(), R);
  EXPECT_TRUE(created().empty());
  EXPECT_NE(kxtest::slurp(wb_.path("storage.dmp")).find("Part A"), std::string::npos);

  for (const char *root : {"", "999"}) {
    cst_storage_backup();
    cst_storage_clear();
    cst_storage_rootdocdesc_set(root);
    log();
    EXPECT_EQ(run([] { return commRequestDocumentMultiCreate(); }), 11) << root;
    EXPECT_EQ(tree_root(), R) << root;
    EXPECT_EQ(log().find("SENDING"), std::string::npos) << root;
  }
}

TEST_F(MultiCreate, TheStoreDumpReplacesAPlantedLink) {
  wb_.write("victim", "keep");
  ASSERT_EQ(symlink(wb_.path("victim").c_str(), wb_.path("storage.dmp").c_str()), 0);
  reply("DOCUMENT_MULTICREATE", 105);  // not the stand-in's own answer
  working_store();
  EXPECT_EQ(run([] { return commRequestDocumentMultiCreate(); }), 10);
  EXPECT_EQ(kxtest::slurp(wb_.path("victim")), "keep");
  EXPECT_NE(kxtest::slurp(wb_.path("storage.dmp")).find("Part A"), std::string::npos);
}

TEST_F(MultiCreate, NoExchangeDirectoryMovesNothing) {
  wb_.write("Part A.model", "model A");
  reply("DOCUMENT_MULTICREATE", 100,
        object("ROOT", "{DOCCOMS} {7}\n") +
            object("7", "{ID} Wkxnoexmap\n{JOBJ} 4\n{EXTERNAL_LOCATION} " +
                            wb_.path("Part A.model") + "\n"));
  working_store();
  cst_conf_edb_opt_set("exchangemap", "");
  // No file lies in an exchange directory that is not there: not taken.
  EXPECT_EQ(run([] { return commRequestDocumentMultiCreate(); }), 11);
  bool at_top = exists("/Wkxnoexmap.model");
  unlink("/Wkxnoexmap.model");
  EXPECT_FALSE(at_top);
  EXPECT_EQ(kxtest::slurp(wb_.path("Part A.model")), "model A");
  EXPECT_EQ(created().size(), 0u);
}

TEST_F(MultiCreate, ManyDocumentsCostLinearly) {
  // n documents of one model each: the work of the list appends grows with
  // n, not with n squared (16 times for 4n).
  auto touched = [&](int n, int first) {
    std::string set, keys;
    for (int i = first; i < first + n; ++i) {
      std::string k = std::to_string(i);
      catstand_model_add(i, i, i);
      keys += " {" + k + "}";
      set += object(k, "{ID} W" + k + "\n{JOBJ} " + k + "\n{EXTERNAL_LOCATION} " +
                           wb_.path("M" + k + ".model") + "\n");
    }
    reply("DOCUMENT_MULTICREATE", 100, object("ROOT", "{DOCCOMS}" + keys + "\n") + set);
    cst_storage_backup();
    cst_storage_clear();
    for (int i = first; i < first + n; ++i) {
      std::string k = std::to_string(i);
      wb_.write("M" + k + ".model", "model");
      cst_storage_mulcre(("M" + k).c_str(), wb_.path("M" + k + ".model").c_str(), i, "");
    }
    long long before = sys_obj_stats_get().append_bytes_touched;
    EXPECT_EQ(run([] { return commRequestDocumentMultiCreate(); }), 0);
    return sys_obj_stats_get().append_bytes_touched - before;
  };
  const int n = 60;
  long long small = touched(n, 1000);
  size_t made = created().size();
  long long large = touched(4 * n, 2000);
  EXPECT_EQ(created().size(), made + 4 * n);
  EXPECT_LE(large, 4 * small + 4096) << small;
}

// A model file the request names outside the exchange directory is not
// moved into it: the document is not taken, and a link planted at its name
// there stays as it was.
TEST_F(MultiCreate, AFileWrittenElsewhereIsNotMoved) {
  kxtest::TempDir elsewhere;
  const std::string from = elsewhere.path() + "/elsewhere.model";
  std::ofstream(from, std::ios::binary) << "model A";
  wb_.write("victim", "keep");
  ASSERT_EQ(symlink(wb_.path("victim").c_str(), wb_.path("W7.model").c_str()), 0);
  reply("DOCUMENT_MULTICREATE", 100,
        object("ROOT", "{DOCCOMS} {7}\n") +
            object("7", "{ID} W7\n{JOBJ} 5\n{EXTERNAL_LOCATION} " + from + "\n"));
  cst_storage_backup();
  cst_storage_clear();
  cst_storage_mulcre("Part C", from.c_str(), 5, "");
  EXPECT_EQ(run([] { return commRequestDocumentMultiCreate(); }), 11);
  EXPECT_EQ(kxtest::slurp(from), "model A");
  EXPECT_EQ(kxtest::slurp(wb_.path("victim")), "keep");
  EXPECT_TRUE(created().empty());
  unlink(wb_.path("W7.model").c_str());
}

}  // namespace
