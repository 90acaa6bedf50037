// DOCUMENT > CREATE and SAVE AS at their edges: titles that make awkward
// file names, what already stands at the link's name, a second run, odd
// replies, a failing CATIA call at each step of the binding, and a customer
// exit that hands back a store of its own.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/objset.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/writing/document_create.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_drafting.h"
#include "standins/catia/catstand_geometry.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/document.h"
#include "store/docrel.h"
#include "store/storage.h"
#include "dialogs/writing/document_create_fixture.h"
#include "workbench/entry_test_util.h"
#include "tests/support/appdata_image.h"
#include "tests/support/capture.h"
#include "tests/support/scoped_env.h"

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
    if (!beside.count(e)) EXPECT_EQ(e.find(".model"), std::string::npos) << e;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AwkwardTitle,
    ::testing::Values(TitleCase{"slashes", "a/b/c", "a\xB4" "b\xB4" "c.model"},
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
  if (!c.linked) EXPECT_TRUE(S_ISDIR(st.st_mode));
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
      {"an id that climbs out of the directory", "@ROOT\n{DOCCOMS} {1}\n\n@1\n{ID} ../W-M\n",
       20644, false},
      {"no STATS", "@ROOT\n{DOCCOMS} {1}\n\n@1\n{ID} W-S\n", 20502, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    kxtest::Content before = kxtest::content(cst_storage());
    before["ROOT"].erase("CUSTOM_INFO_ID");
    reply("DOCUMENT_CREATE", 100, c.set);
    const std::vector<int> shown = run();
    ASSERT_EQ(shown.size(), 1u);
    if (c.shown > 0) EXPECT_EQ(shown[0], c.shown);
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

INSTANTIATE_TEST_SUITE_P(
    Cases, ExitStoreLacks,
    ::testing::Values(
        ExitStoreCase{"the active component",
                      [](const std::string &a) { sys_objset_obj_rm(cst_storage(), a.c_str(), 1); }},
        ExitStoreCase{"the model information",
                      [](const std::string &) {
                        sys_objset_obj_rm(cst_storage(), cst_storage_cusinfo_infoid(), 1);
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
