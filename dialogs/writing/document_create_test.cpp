// DOCUMENT > CREATE and SAVE AS against the stand-in CATIA host and the
// stand-in workbench (a process of its own): the model written under its
// temporary title, the request, and the new document bound to the session.
#include "dialogs/writing/document_create.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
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
#include "store/model_info.h"
#include "store/storage.h"
#include "tests/support/capture.h"
#include "tests/support/scoped_env.h"
#include "workbench/entry_test_util.h"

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
  if (c.title_file) EXPECT_EQ(kxtest::slurp(title_path), "another model");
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
  if (c.code != 0) EXPECT_EQ(request(1)["COMMAND"]["COMMAND"], "REQUEST_DOCUMENT_SAVE_AS");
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
    EXPECT_EQ(edbglo.message_number, 102);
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

}  // namespace
