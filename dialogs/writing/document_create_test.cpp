// DOCUMENT > CREATE and SAVE AS against the stand-in CATIA host and the
// stand-in workbench (a process of its own): the model written under its
// temporary title, the request, and the new document bound to the session.
#include "dialogs/writing/document_create.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/module_image.h"
#include "dialogs/writing/document_create_fixture.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_drafting.h"
#include "standins/catia/catstand_engine.h"
#include "standins/catia/catstand_geometry.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/model_info.h"
#include "store/storage.h"
#include "tests/support/appdata_image.h"
#include "tests/support/capture.h"
#include "tests/support/scoped_env.h"
#include "workbench/entry_test_util.h"

namespace document_create_test {

namespace {

using namespace catstand_user;
using namespace kxcreate;

const double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
// Turned a quarter about z and shifted.
const double kDeep[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 20, 30};

std::string pad(const std::string &text, size_t width) {
  std::string t = text.substr(0, width);
  return t + std::string(width - t.size(), ' ');
}

// A case's test name from its description.
struct ByWhat {
  template <typename Info>
  std::string operator()(const Info &info) const {
    std::string name;
    for (const char *p = info.param.what; *p; ++p)
      name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
  }
};

class DocumentCreate : public kxcreate::CreateSession {
 protected:
  // The active model known to the store as W1, with two more instances:
  // one in the root Document, one a level deeper at kDeep. An old model
  // file of W1 lies in the exchange directory.
  void known_model() {
    known_pair();
    std::string sub = doc("ES");
    std::string rel = link(root_, sub, "N1");
    cst_docrel_D12abs_matrix_set(rel.c_str(), kDeep);
    deep_ = instance(sub, 3);
    old_file_ = kxtest::slurp(in_exchange("W1.model"));
  }

  static int jmdlo(const std::string &comid) {
    int h = 0;
    cst_docfile_jmdlo(comid.c_str(), &h);
    return h;
  }
  int g7mwri_calls(const std::string &title) const {
    int n = 0;
    for (const catstand_call &c : catstand_calls())
      n += c.routine == "G7MWRI" && c.args.find(pad("EXMAP", 8) + title) != std::string::npos;
    return n;
  }
  // Reads of the model file of that title.
  static std::vector<catstand_read> reads_of(const std::string &title) {
    std::vector<catstand_read> out;
    for (const catstand_read &r : catstand_reads())
      if (r.reference == pad("EXMAP", 8) + pad(title, 80)) out.push_back(r);
    return out;
  }
  static kxtest::Content store() { return kxtest::content(cst_storage()); }

  std::string deep_, old_file_;
};

TEST_F(DocumentCreate, KnownModelReplacesEveryInstance) {
  known_model();
  reply("DOCUMENT_CREATE", 100, created("W1", "bracket B"));
  mtgii();
  std::string failure;
  kxtest::capture_stdout([&] {
    EXPECT_EQ(catstand_engine_command("DBCEXE", {Yes(), Button("STATCNL")}, &failure), 1)
        << failure;
  });
  EXPECT_EQ(catstand_shown(), std::vector<int>{20502});
  std::string key;
  EXPECT_EQ(catstand_area("HELP_QEL", &key), 1);
  EXPECT_EQ(key, "DOCU_CREAT");

  // Written under the temporary title, then renamed after the document,
  // replacing the old file of that name.
  EXPECT_EQ(g7mwri_calls("QELMODELNAME"), 1);
  EXPECT_FALSE(exists(in_exchange("QELMODELNAME.model")));
  ASSERT_TRUE(exists(in_exchange("W1.model")));
  EXPECT_NE(kxtest::slurp(in_exchange("W1.model")), old_file_);
  EXPECT_EQ(request(1)["COMMAND"]["COMMAND"], "REQUEST_DOCUMENT_CREATE");

  // The new model read at the identity, then the other three instances
  // dropped and read again from the new file: the root's at the identity,
  // the deeper one at its absolute placement.
  std::string fresh = made("W1");
  ASSERT_FALSE(fresh.empty());
  std::vector<catstand_read> reads = reads_of("W1");
  ASSERT_EQ(reads.size(), 4u);
  std::vector<std::string> order = {fresh, active_, second_, deep_};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reads[i].mode, i == 0 ? 1 : 2);
    EXPECT_EQ(reads[i].handle, jmdlo(order[i]));
    const double *want = i == 3 ? kDeep : kIdentity;
    for (int k = 0; k < 12; ++k) EXPECT_EQ(reads[i].placement[k], want[k]) << k;
  }
  for (int old : {1, 2, 3}) EXPECT_EQ(catstand_model_loaded(old), 0) << old;

  // Every instance named after the document.
  for (const std::string &id : {fresh, active_, second_, deep_}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(or_empty(cst_docfile_ddname(id.c_str())), "EXMAP");
    EXPECT_EQ(or_empty(cst_docfile_desc(id.c_str())), "bracket B");
    EXPECT_EQ(catstand_model_title(jmdlo(id)), "bracket B");
  }

  // The reply's status line in the panel.
  const catstand_object *panel = catstand_dialog_object("STATCOL");
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->lines.size(), 1u);
  EXPECT_NE(panel->lines[0].text.find("STATS document W1 created"), std::string::npos);
}

TEST_F(DocumentCreate, InstanceHoldingTheActiveModelIsNotLoadedTwice) {
  known_model();
  reply("DOCUMENT_CREATE", 100, created("W1", "bracket B"));
  // CATIA keeps the user's model active past the new model's read.
  catstand_on_call("G7MREA", [] { catstand_on_call("G7MCJO", [] { catstand_active_set(1); }); });
  EXPECT_EQ(run(), std::vector<int>{20502});
  EXPECT_EQ(reads_of("W1").size(), 3u);
  EXPECT_EQ(catstand_model_loaded(1), 1);
  EXPECT_EQ(jmdlo(active_), 1);
  EXPECT_EQ(or_empty(cst_docfile_desc(active_.c_str())), "bracket B");
  EXPECT_EQ(catstand_model_title(1), "bracket B");
}

// An unknown model: linked to the new file, or read again from it.
struct UnknownCase {
  const char *what;
  const char *replace;  // "replace-model"
  const char *links;    // "modellinks"
  bool title_file;      // a model file named like the title stands there
  int reads;            // of the new file
  bool linked;          // the title's name links to the new file
};
class UnknownModel : public DocumentCreate, public ::testing::WithParamInterface<UnknownCase> {};

TEST_P(UnknownModel, LinkedOrReadAsTheOptionsSay) {
  const UnknownCase &c = GetParam();
  cst_conf_edb_opt_set("replace-model", c.replace);
  cst_conf_edb_opt_set("modellinks", c.links);
  std::string title_path = in_exchange("bracket.model");
  if (c.title_file) std::ofstream(title_path) << "another model";
  reply("DOCUMENT_CREATE", 100, created("W-NEW"));
  // A link that cannot be made is not reported: 20502 alone.
  EXPECT_EQ(run(), std::vector<int>{20502});
  std::string fresh = made("W-NEW");
  ASSERT_FALSE(fresh.empty());
  EXPECT_EQ(or_empty(cst_docfile_desc(fresh.c_str())), "bracket");
  EXPECT_TRUE(exists(in_exchange("W-NEW.model")));
  EXPECT_EQ(reads_of("W-NEW").size(), static_cast<size_t>(c.reads));
  EXPECT_EQ(catstand_model_loaded(1), 1);
  struct stat st {};
  bool is_link = lstat(title_path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  EXPECT_EQ(is_link, c.linked);
  if (c.title_file) {
    EXPECT_EQ(kxtest::slurp(title_path), "another model");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnknownModel,
    ::testing::Values(UnknownCase{"link", "1", "1", false, 0, true},
                      UnknownCase{"no links", "1", "0", false, 0, false},
                      UnknownCase{"a file of the title's name survives", "1", "1", true, 0, false},
                      UnknownCase{"replace-model 0 reads again", "0", "0", false, 1, false}),
    ByWhat());

// The entry point's result as the user sees it, for SAVE AS: the store as
// before the request but for the new ModelInfo.
struct ResultCase {
  const char *what;
  int code;  // the workbench's; 0: nobody listens
  int shown;
};
class RequestResult : public DocumentCreate, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(RequestResult, ShownAndStoreSwappedBack) {
  const ResultCase &c = GetParam();
  const kxtest::Content before = store();
  if (c.code == 0)
    unreachable();
  else
    reply("DOCUMENT_SAVE_AS", c.code, created("W-NEW"));
  EXPECT_EQ(run(true), std::vector<int>{c.shown});
  if (c.code != 0) {
    EXPECT_EQ(request(1)["COMMAND"]["COMMAND"], "REQUEST_DOCUMENT_SAVE_AS");
  }
  std::string key;
  EXPECT_EQ(catstand_area("HELP_QEL", &key), 1);
  EXPECT_EQ(key, "DO_SAVE_AS");
  EXPECT_FALSE(or_empty(cst_storage_cusinfo_infoid()).empty());
  EXPECT_EQ(store_but_info(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, RequestResult,
                         ::testing::Values(ResultCase{"cancelled", 110, 20760},
                                           ResultCase{"no listener", 0, 20764},
                                           ResultCase{"document exists", 105, 20502},
                                           ResultCase{"failed", 120, 20644},
                                           ResultCase{"warning", 130, 20644}),
                         ByWhat());

// The customer create exit, reached through the stand-in CATSYMB.
struct ExitCase {
  const char *what;
  const char *newupd, *cusupd;
  int gimpla_fails;  // the template exit refuses when its CATIA call fails
  bool called;
  bool created;
};
class CreateExit : public DocumentCreate, public ::testing::WithParamInterface<ExitCase> {
 protected:
  kxtest::ScopedEnv steplib_{"STEPLIB", KX_CATSYMB_DIR};
};

TEST_P(CreateExit, CalledAsTheOptionsSay) {
  const ExitCase &c = GetParam();
  cst_conf_edb_opt_set("newupd", c.newupd);
  cst_conf_edb_opt_set("qel-custom-update", c.cusupd);
  if (c.gimpla_fails) catstand_fail("GIMPLA", c.gimpla_fails);
  reply("DOCUMENT_CREATE", 100, created("W-NEW"));
  std::vector<int> shown = run();
  EXPECT_EQ(catstand_call_count("GIMPLA"), c.called ? 1 : 0);
  // The image is written for the exit only.
  std::string image;
  EXPECT_EQ(catstand_area("EDMSTORA", &image), c.called ? 1 : 0);
  EXPECT_EQ(received(1), c.created);
  EXPECT_EQ(g7mwri_calls("QELMODELNAME"), c.created ? 1 : 0);
  if (c.created) {
    EXPECT_EQ(shown, std::vector<int>{20502});
  } else {
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(edbglo.nextMsgNo, 102);
    ASSERT_FALSE(catstand_message_line().empty());
    EXPECT_EQ(catstand_message_line().back(), "ERROR in qel_custom_update.");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CreateExit,
                         ::testing::Values(ExitCase{"option 1 calls", "1", "1", 0, true, true},
                                           ExitCase{"option 2 does not", "1", "2", 0, false, true},
                                           ExitCase{"option 3 calls", "1", "3", 0, true, true},
                                           ExitCase{"newupd 0 never", "0", "3", 0, false, true},
                                           ExitCase{"a refusal", "1", "1", 17, true, false}),
                         ByWhat());

// What ends the command before anything reaches the workbench.
struct StopCase {
  const char *what;
  void (*make)();
  std::vector<int> shown;
};
class StopsEarly : public DocumentCreate, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopsEarly, NothingSent) {
  const StopCase &c = GetParam();
  c.make();
  reply("DOCUMENT_CREATE", 100, created("W-NEW"));
  EXPECT_EQ(run(), c.shown);
  EXPECT_FALSE(received(1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StopsEarly,
    ::testing::Values(StopCase{"no root", [] { cst_storage_rootdocdesc_set(""); }, {20655}},
                      StopCase{"no session model",
                               [] {
                                 catstand_reset();
                                 catstand_install();
                               },
                               {20633}},
                      StopCase{"models not listed", [] { catstand_fail("G7MLSO", 4711); }, {4711}},
                      StopCase{"no active model, shown by aktmod alone",
                               [] { catstand_active_set(0); },
                               {CATSTAND_ERR_NO_ACTIVE}},
                      StopCase{"the write fails, shown twice",
                               [] { catstand_fail("G7MWRI", 4712); },
                               {4712, 4712}}),
    ByWhat());

// Title blocks of the model's drawings after the creation, by frame option
// "redraw-default".
struct FrameCase {
  const char *what;
  const char *redraw;
  bool application;  // the model carries the frames' application
  std::vector<int> shown;
  std::vector<std::string> requests;
  int writes;  // of the model, the write for the update included
  void (*make)() = nullptr;
};
class TitleBlocks : public DocumentCreate, public ::testing::WithParamInterface<FrameCase> {
 protected:
  void SetUp() override {
    DocumentCreate::SetUp();
    view_ = framed_drawing();
  }
  int view_ = 0;
};

TEST_P(TitleBlocks, FilledAndUpdatedBeforeTheCommandGoesOn) {
  const FrameCase &c = GetParam();
  cst_conf_frame_opt_set("redraw-default", c.redraw);
  if (c.application) catstand_applications_set({"KALVEXAP"});
  if (c.make) c.make();
  reply("DOCUMENT_CREATE", 100, created("W-NEW"));
  reply("DOCUMENT_ATTRS", 100, "@ROOT\n{DRAWNO} 4711\n\n");
  reply("DOCUMENT_UPDATE", 100);
  EXPECT_EQ(run(), c.shown);
  for (size_t i = 0; i < c.requests.size(); ++i)
    EXPECT_EQ(request(static_cast<int>(i) + 1)["COMMAND"]["COMMAND"], "REQUEST_" + c.requests[i]);
  EXPECT_FALSE(received(static_cast<int>(c.requests.size()) + 1));
  std::string fresh = made("W-NEW");
  ASSERT_FALSE(fresh.empty());
  int was_active = 0;
  cst_docfile_was_active(fresh.c_str(), &was_active);
  EXPECT_EQ(was_active, c.requests.size() == 1 ? 0 : 1);
  bool drawn = false;
  for (int t : catstand_view_texts(view_)) drawn = drawn || catstand_text_string(t) == "No. 4711";
  EXPECT_EQ(drawn, c.requests.size() != 1);
  EXPECT_EQ(catstand_call_count("G7MWRI"), c.writes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TitleBlocks,
    ::testing::Values(FrameCase{"yes",
                                "yes",
                                true,
                                {20503, 20502},
                                {"DOCUMENT_CREATE", "DOCUMENT_ATTRS", "DOCUMENT_UPDATE"},
                                2},
                      FrameCase{
                          "ALL fills nothing here", "ALL", true, {20502}, {"DOCUMENT_CREATE"}, 1},
                      FrameCase{"a failing fill is shown and the command goes on",
                                "yes",
                                false,
                                {CATSTAND_ERR_NO_APPLICATION, 20502},
                                {"DOCUMENT_CREATE"},
                                1},
                      // Shown by the write, then by the command, which ends: no update.
                      FrameCase{"the write for the update fails",
                                "yes",
                                true,
                                {4714, 4714},
                                {"DOCUMENT_CREATE", "DOCUMENT_ATTRS"},
                                2,
                                [] {
                                  catstand_on_call("G7MWRI", [] {
                                    catstand_on_call("G7MWRI",
                                                     [] { catstand_fail("G7MWRI", 4714); });
                                  });
                                }}),
    ByWhat());

TEST_F(DocumentCreate, ReplyWithoutComponentFails) {
  reply("DOCUMENT_CREATE", 100, "@ROOT\n{STATS} {{no component}}\n\n");
  const kxtest::Content before = store();
  EXPECT_EQ(run(), std::vector<int>{20644});
  EXPECT_EQ(store_but_info(), before);
}

TEST_F(DocumentCreate, UnnamedModelTakesTheTemporaryTitle) {
  catstand_fail("GIMNAM", 4713);
  reply("DOCUMENT_CREATE", 100, created("W-NEW"));
  EXPECT_EQ(run(), std::vector<int>{20502});
  std::string fresh = made("W-NEW");
  ASSERT_FALSE(fresh.empty());
  EXPECT_EQ(or_empty(cst_docfile_desc(fresh.c_str())), "QELMODELNAME");
}

// The new model file is named after the workbench id as every model file
// is (a blank and "/" mapped to their substitutes), so the model is read
// back from it at once and the next update finds it there. An id that
// still names no file of the exchange directory after the mapping fails.
TEST_F(DocumentCreate, TheWorkbenchIdNamesTheFileAsEveryModelFileIsNamed) {
  struct Case {
    const char *id;
    bool save_as;
    const char *file;  // in the exchange directory; null: refused
  } cases[] = {
      {"W BRACKET", false,
       "W\xB1"
       "BRACKET.model"},
      {"W/BRACKET", true,
       "W\xB4"
       "BRACKET.model"},
      {"..", false, nullptr},
      {"", true, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    TearDown();
    SetUp();
    cst_conf_edb_opt_set("replace-model", "0");  // the new file read back at once
    reply(c.save_as ? "DOCUMENT_SAVE_AS" : "DOCUMENT_CREATE", 100, created(c.id));
    const kxtest::Content before = store();
    EXPECT_EQ(run(c.save_as), std::vector<int>{c.file ? 20502 : 20644});
    if (!c.file) {
      EXPECT_EQ(store_but_info(), before);
      EXPECT_FALSE(exists(in_exchange("...model")));
      EXPECT_FALSE(exists(in_exchange(".model")));
      continue;
    }
    EXPECT_FALSE(exists(in_exchange("QELMODELNAME.model")));
    EXPECT_FALSE(exists(in_exchange(std::string(c.id) + ".model")));
    EXPECT_TRUE(exists(in_exchange(c.file)));
    const std::string fresh = made(c.id);
    ASSERT_FALSE(fresh.empty());
    EXPECT_EQ(or_empty(cst_docfile_exlocation(fresh.c_str())), in_exchange(c.file));
    EXPECT_EQ(reads_of(c.id).size(), 1u);
  }
}
}  // namespace

// DOCUMENT > CREATE and SAVE AS at their edges: titles that make awkward
// file names, what already stands at the link's name, a second run, odd
// replies, a failing CATIA call at each step of the binding, and a customer
// exit that hands back a store of its own.
namespace {

using namespace kxcreate;

std::set<std::string> entries(const std::string &dir) {
  std::set<std::string> out;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d)) out.insert(e->d_name);
    closedir(d);
  }
  return out;
}

class CreateEdges : public kxcreate::CreateSession {
 protected:
  void known_model() { known_pair(); }
};

// Titles CATIA may report, linked for an unknown model: the link stands in
// the exchange directory under the title's file-name form and nothing
// lands beside the directory.
struct TitleCase {
  const char *what;
  std::string title;
  std::string link;  // the name in the exchange directory
};
class AwkwardTitle : public CreateEdges, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(AwkwardTitle, LinkedInsideTheExchangeDirectory) {
  const TitleCase &c = GetParam();
  const std::string parent = exchange_ + "/..";
  const std::set<std::string> beside = entries(parent);
  cst_conf_edb_opt_set("replace-model", "1");
  cst_conf_edb_opt_set("modellinks", "1");
  catstand_model_names_set(1, "EXMAP", c.title.c_str());
  reply("DOCUMENT_CREATE", 100, created("W-T"));
  EXPECT_EQ(run(), std::vector<int>{20502});
  const std::string fresh = made("W-T");
  ASSERT_FALSE(fresh.empty());
  EXPECT_EQ(or_empty(cst_docfile_desc(fresh.c_str())), c.title);
  char target[512] = {};
  ASSERT_GT(readlink(in_exchange(c.link).c_str(), target, sizeof target - 1), 0);
  EXPECT_EQ(std::string(target), "./W-T.model");
  // No model file or link lands beside it.
  for (const std::string &e : entries(parent))
    if (!beside.count(e)) {
      EXPECT_EQ(e.find(".model"), std::string::npos) << e;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AwkwardTitle,
    ::testing::Values(TitleCase{"slashes", "a/b/c",
                                "a\xB4"
                                "b\xB4"
                                "c.model"},
                      TitleCase{"climbing", "../up", "..\xB4up.model"},
                      TitleCase{"dots", "..", "...model"},
                      TitleCase{"blanks inside", "my part", "my\xB1part.model"},
                      TitleCase{"eighty", std::string(80, 'x'), std::string(80, 'x') + ".model"}),
    [](const auto &info) { return std::to_string(info.index); });

// What already stands at the title's name: a directory stays, a stale link
// or one that leads out of the directory is replaced; the command succeeds
// either way and touches nothing outside.
struct TakenCase {
  const char *what;
  void (*make)(const std::string &path, const std::string &outside);
  bool linked;
};
class LinkNameTaken : public CreateEdges, public ::testing::WithParamInterface<TakenCase> {};

TEST_P(LinkNameTaken, DirectoryStaysLinksReplaced) {
  const TakenCase &c = GetParam();
  const std::string outside = exchange_ + "/../outside.model";
  std::ofstream(outside) << "not ours";
  const std::string path = in_exchange("bracket.model");
  c.make(path, outside);
  cst_conf_edb_opt_set("replace-model", "1");
  cst_conf_edb_opt_set("modellinks", "1");
  reply("DOCUMENT_CREATE", 100, created("W-L"));
  EXPECT_EQ(run(), std::vector<int>{20502});
  struct stat st {};
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_EQ(S_ISLNK(st.st_mode), c.linked);
  if (!c.linked) {
    EXPECT_TRUE(S_ISDIR(st.st_mode));
  }
  EXPECT_EQ(kxtest::slurp(outside), "not ours");
  EXPECT_TRUE(exists(in_exchange("W-L.model")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkNameTaken,
    ::testing::Values(
        TakenCase{"a directory",
                  [](const std::string &p, const std::string &) { mkdir(p.c_str(), 0755); }, false},
        TakenCase{"a dangling link",
                  [](const std::string &p, const std::string &) {
                    ASSERT_EQ(symlink("./gone.model", p.c_str()), 0);
                  },
                  true},
        TakenCase{"a link out of the directory",
                  [](const std::string &p, const std::string &o) {
                    ASSERT_EQ(symlink(o.c_str(), p.c_str()), 0);
                  },
                  true}),
    [](const auto &info) { return std::to_string(info.index); });

// A second CREATE right after the first: nothing of the first run is
// carried into it. The model, now the first document's, becomes a second
// document; the first one's component stays as it was.
TEST_F(CreateEdges, SecondCreateInARow) {
  cst_conf_edb_opt_set("replace-model", "0");
  reply("DOCUMENT_CREATE", 100, created("W-A", "first"));
  ASSERT_EQ(run(), std::vector<int>{20502});
  const std::string first = made("W-A");
  ASSERT_FALSE(first.empty());
  const std::string first_info = or_empty(cst_storage_cusinfo_infoid());
  const std::string first_location = or_empty(cst_docfile_exlocation(first.c_str()));

  reply("DOCUMENT_CREATE", 100, created("W-B", "second"));
  EXPECT_EQ(run(), std::vector<int>{20502});
  const std::vector<std::string> second = holding("W-B");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(second[0], first);
  EXPECT_EQ(or_empty(cst_docfile_desc(second[0].c_str())), "second");
  EXPECT_NE(or_empty(cst_storage_cusinfo_infoid()), first_info);
  EXPECT_EQ(holding("W-A"), std::vector<std::string>{first});
  EXPECT_EQ(or_empty(cst_docfile_exlocation(first.c_str())), first_location);
  EXPECT_TRUE(exists(in_exchange("W-A.model")));
  EXPECT_TRUE(exists(in_exchange("W-B.model")));
  EXPECT_FALSE(exists(in_exchange("QELMODELNAME.model")));
}

// CATIA names the unknown model with blanks only: no title to create a
// document from, a failure with the store as before.
TEST_F(CreateEdges, BlankTitleOfAnUnknownModel) {
  catstand_model_names_set(1, "EXMAP", "");
  kxtest::Content before = kxtest::content(cst_storage());
  reply("DOCUMENT_CREATE", 100, created("W-NEW"));
  EXPECT_EQ(run(), std::vector<int>{20644});
  EXPECT_FALSE(received(1));
  EXPECT_EQ(store_but_info(), before);
}

// SAVE AS of a model that stands in the root Document twice: the copy is a
// document of its own; the original's instances and file stay as they were.
TEST_F(CreateEdges, SaveAsLeavesTheOriginalsInstances) {
  known_model();
  const std::string old_file = kxtest::slurp(in_exchange("W1.model"));
  reply("DOCUMENT_SAVE_AS", 100, created("W2", "copy"));
  EXPECT_EQ(run(true), std::vector<int>{20502});
  EXPECT_EQ(request(1)["COMMAND"]["COMMAND"], "REQUEST_DOCUMENT_SAVE_AS");
  const std::vector<std::string> copy = holding("W2");
  ASSERT_EQ(copy.size(), 1u);
  EXPECT_EQ(or_empty(cst_docfile_desc(copy[0].c_str())), "copy");
  EXPECT_EQ(or_empty(cst_docfile_exlocation(copy[0].c_str())), in_exchange("W2.model"));
  EXPECT_EQ(holding("W1"), (std::vector<std::string>{active_, second_}));
  for (const std::string &id : {active_, second_})
    EXPECT_EQ(or_empty(cst_docfile_desc(id.c_str())), "bracket");
  EXPECT_EQ(kxtest::slurp(in_exchange("W1.model")), old_file);
  EXPECT_EQ(catstand_model_loaded(2), 1);
}

// An instance of the component whose model is not in the session (the user
// closed it) still takes the new names.
TEST_F(CreateEdges, InstanceWithoutSessionModel) {
  known_model();
  const std::string closed = component(root_, "W1");
  cst_docfile_exlocation_set(closed.c_str(), in_exchange("W1.model").c_str());
  cst_docfile_desc_set(closed.c_str(), "bracket");
  reply("DOCUMENT_CREATE", 100, created("W1", "bracket B"));
  EXPECT_EQ(run(), std::vector<int>{20502});
  EXPECT_EQ(or_empty(cst_docfile_desc(closed.c_str())), "bracket B");
}

// Replies the workbench should not give: a failure, the store as before
// but for the new ModelInfo; a reply without status lines empties the
// panel.
TEST_F(CreateEdges, OddReplies) {
  struct Case {
    const char *what;
    std::string set;
    int shown;
    bool made;
  };
  const std::vector<Case> cases = {
      {"DOCCOMS names a missing component", "@ROOT\n{DOCCOMS} {1 2}\n\n@1\n{ID} W-M\n", 20644,
       false},
      {"DOCCOMS names none", "@ROOT\n{DOCCOMS} {}\n\n", 20644, false},
      {"an empty set", "", 20644, false},
      {"DOCCOMS names one twice", "@ROOT\n{DOCCOMS} {1 1}\n\n@1\n{ID} W-D\n", -1, false},
      // "../W-M" is mapped to a file name of the directory; ".." stays "..".
      {"an id that climbs out of the directory", "@ROOT\n{DOCCOMS} {1}\n\n@1\n{ID} ..\n", 20644,
       false},
      {"no STATS", "@ROOT\n{DOCCOMS} {1}\n\n@1\n{ID} W-S\n", 20502, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    kxtest::Content before = kxtest::content(cst_storage());
    before["ROOT"].erase("CUSTOM_INFO_ID");
    reply("DOCUMENT_CREATE", 100, c.set);
    const std::vector<int> shown = run();
    ASSERT_EQ(shown.size(), 1u);
    if (c.shown > 0) {
      EXPECT_EQ(shown[0], c.shown);
    }
    if (shown[0] != 20502) {
      EXPECT_EQ(store_but_info(), before);
      EXPECT_FALSE(exists(in_exchange("W-M.model")));
      EXPECT_FALSE(exists(in_exchange("../W-M.model")));
    }
    if (c.made) {
      EXPECT_FALSE(made("W-S").empty());
      EXPECT_EQ(edbsta.status_show, 0);
      EXPECT_EQ(edbsta.status_line_count, 0);
    }
    // Never a component without a workbench id left under the root.
    EXPECT_TRUE(holding("").empty());
  }
}

// A CATIA call failing at each step after the creation: the new component
// stays, nothing else of the store is lost, and the error is shown.
struct BindCase {
  const char *what;
  const char *routine;
  int skip;  // calls of the routine that pass first
  std::vector<int> shown;
  bool renamed;  // the other instance took the new title
};
class BindingFails : public CreateEdges, public ::testing::WithParamInterface<BindCase> {};

// Fails the routine's call after `left` more calls have passed.
void fail_after(const std::string &routine, int left) {
  if (left == 0)
    catstand_fail(routine.c_str(), 4801);
  else
    catstand_on_call(routine.c_str(), [routine, left] { fail_after(routine, left - 1); });
}

TEST_P(BindingFails, NewComponentKeptErrorShown) {
  const BindCase &c = GetParam();
  known_model();
  reply("DOCUMENT_CREATE", 100, created("W1", "bracket B"));
  fail_after(c.routine, c.skip);
  EXPECT_EQ(run(), c.shown);
  const std::string fresh = made("W1");
  ASSERT_FALSE(fresh.empty());
  EXPECT_EQ(or_empty(cst_docfile_exlocation(fresh.c_str())), in_exchange("W1.model"));
  EXPECT_TRUE(exists(in_exchange("W1.model")));
  EXPECT_EQ(holding("W1").size(), 3u);
  EXPECT_EQ(or_empty(cst_docfile_desc(second_.c_str())), c.renamed ? "bracket B" : "bracket");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BindingFails,
    ::testing::Values(BindCase{"the new model's read", "G7MREA", 0, {4801}, false},
                      BindCase{"the other instance's read", "G7MREA", 1, {4801}, false},
                      // Shown by the rename; the command goes on, and the
                      // last rename (the new model's) decides: 20502.
                      BindCase{"the rename back", "G7MREN", 0, {4801, 20502}, true},
                      BindCase{"an instance's rename", "G7MREN", 2, {4801, 20502}, true}),
    [](const auto &info) { return std::to_string(info.index); });

// The customer create exit hands back a store of its own under "CUSTOLIB":
// the command goes on with the reloaded store, whose texts replace the
// ones read before the exit.
TEST_F(CreateEdges, ExitRewritesTheStore) {
  kxtest::ScopedEnv steplib{"STEPLIB", KX_CATSYMB_DIR};
  known_model();
  cst_conf_edb_opt_set("newupd", "1");
  cst_conf_edb_opt_set("qel-custom-update", "1");
  // While the exit runs, it renames the active model's component and puts
  // the store back.
  const std::string active = active_;
  catstand_on_call("GIMPLA", [active] {
    cst_docfile_desc_set(active.c_str(), "from the exit");
    const std::string image = kxtest::image_of_store();
    cst_storage_clear();
    catstand_area_set("MODULEID", "CUSTOLIB");
    catstand_area_set("STORDLEN", kxtest::length_bytes(static_cast<int>(image.size())));
    catstand_area_set("EDMSTORA", image);
  });
  reply("DOCUMENT_CREATE", 100, created("W1"));
  EXPECT_EQ(run(), std::vector<int>{20502});
  EXPECT_EQ(catstand_call_count("GIMPLA"), 1);
  const std::string fresh = made("W1");
  ASSERT_FALSE(fresh.empty());
  EXPECT_EQ(or_empty(cst_docfile_desc(fresh.c_str())), "from the exit");
  EXPECT_EQ(or_empty(cst_docfile_desc(second_.c_str())), "from the exit");
  char record[CST_ID_BUFLEN] = {};
  cst_docfile_model_info(fresh.c_str(), record);
  EXPECT_EQ(std::string(record), or_empty(cst_storage_cusinfo_infoid()));
}

}  // namespace

namespace {

// The exit's store lacks what the command read before the exit: the
// active model's component or the new ModelInfo. The command
// works on with the store it finds.
struct ExitStoreCase {
  const char *what;
  void (*cut)(const std::string &active);
};
class ExitStoreLacks : public CreateEdges, public ::testing::WithParamInterface<ExitStoreCase> {};

TEST_P(ExitStoreLacks, CommandGoesOnWithTheReloadedStore) {
  const ExitStoreCase &c = GetParam();
  kxtest::ScopedEnv steplib{"STEPLIB", KX_CATSYMB_DIR};
  known_model();
  cst_conf_edb_opt_set("newupd", "1");
  cst_conf_edb_opt_set("qel-custom-update", "1");
  const std::string active = active_;
  auto cut = c.cut;
  catstand_on_call("GIMPLA", [active, cut] {
    cut(active);
    const std::string image = kxtest::image_of_store();
    cst_storage_clear();
    catstand_area_set("MODULEID", "CUSTOLIB");
    catstand_area_set("STORDLEN", kxtest::length_bytes(static_cast<int>(image.size())));
    catstand_area_set("EDMSTORA", image);
  });
  reply("DOCUMENT_CREATE", 100, created("W1", "bracket B"));
  EXPECT_EQ(run(), std::vector<int>{20502});
  EXPECT_EQ(catstand_call_count("GIMPLA"), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExitStoreLacks,
                         ::testing::Values(ExitStoreCase{"the active component",
                                                         [](const std::string &a) {
                                                           sys_objset_obj_rm(cst_storage(),
                                                                             a.c_str(), 1);
                                                         }},
                                           ExitStoreCase{"the model information",
                                                         [](const std::string &) {
                                                           sys_objset_obj_rm(
                                                               cst_storage(),
                                                               cst_storage_cusinfo_infoid(), 1);
                                                         }}),
                         [](const auto &info) { return std::to_string(info.index); });

}  // namespace

namespace {

// Title blocks after the creation, the document update's outcome and a
// customer update exit that hands back its store in the middle of it.
struct UpdateCase {
  const char *what;
  int update_code;  // the workbench's answer to the update
  bool exit;        // the update exit runs and rewrites the store
  std::vector<int> shown;
};
class UpdateAfterCreate : public CreateEdges, public ::testing::WithParamInterface<UpdateCase> {
 protected:
  void SetUp() override {
    CreateEdges::SetUp();
    framed_drawing();
    cst_conf_frame_opt_set("redraw-default", "yes");
    catstand_applications_set({"KALVEXAP"});
  }
};

TEST_P(UpdateAfterCreate, ShownAndTheCommandGoesOn) {
  const UpdateCase &c = GetParam();
  kxtest::ScopedEnv steplib{"STEPLIB", KX_CATSYMB_DIR};
  if (c.exit) {
    cst_conf_edb_opt_set("newupd", "1");
    cst_conf_edb_opt_set("qel-custom-update", "2");  // the update exit only
    catstand_on_call("GIMPLA", [] {
      const std::string image = kxtest::image_of_store();
      cst_storage_clear();
      catstand_area_set("MODULEID", "CUSTOLIB");
      catstand_area_set("STORDLEN", kxtest::length_bytes(static_cast<int>(image.size())));
      catstand_area_set("EDMSTORA", image);
    });
  }
  reply("DOCUMENT_CREATE", 100, created("W-NEW", "bracket B"));
  reply("DOCUMENT_ATTRS", 100, "@ROOT\n{DRAWNO} 4711\n\n");
  reply("DOCUMENT_UPDATE", c.update_code);
  EXPECT_EQ(run(), c.shown);
  EXPECT_EQ(request(3)["COMMAND"]["COMMAND"], "REQUEST_DOCUMENT_UPDATE");
  EXPECT_EQ(catstand_call_count("GIMPLA"), c.exit ? 1 : 0);
  // Named after the document after the update all the same.
  const std::string fresh = made("W-NEW");
  ASSERT_FALSE(fresh.empty());
  EXPECT_EQ(or_empty(cst_docfile_desc(fresh.c_str())), "bracket B");
  EXPECT_EQ(catstand_model_title(1), "bracket B");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateAfterCreate,
    ::testing::Values(UpdateCase{"updated", 100, false, {20503, 20502}},
                      UpdateCase{"update refused", 120, false, {20648, 20502}},
                      UpdateCase{"exit reloads the store", 100, true, {20503, 20502}}),
    [](const auto &info) { return std::to_string(info.index); });

}  // namespace

}  // namespace document_create_test
