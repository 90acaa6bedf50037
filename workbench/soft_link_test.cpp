#include "workbench/soft_link.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "store/catu.h"
#include "store/docfile.h"
#include "workbench/exmap_test_util.h"

namespace {

using kxexmap::ExchangeDir;

class SoftLink : public ExchangeDir {
 protected:
  // A component titled `title` whose model file is `file` in the given
  // directory ("" for the exchange directory).
  std::string component_of(const std::string &title, const std::string &location) {
    std::string id = component(doc());
    cst_docfile_desc_set(id.c_str(), title.c_str());
    cst_docfile_exlocation_set(id.c_str(), location.c_str());
    return id;
  }
  // The file name the title maps to.
  static std::string mapped(const std::string &title) {
    return catu_filename_create_from_title(title.c_str());
  }
};

TEST_F(SoftLink, Cases) {
  enum Before { kNothing, kRegularFile, kStaleLink, kLiveLink };
  struct Case {
    const char *what;
    std::string title, file;  // file: the model file's name, "" for none
    std::string location;     // "": /elsewhere/<file>
    Before before;            // what stands at the title-derived path
    int result;
    std::string message;  // a part of what is logged
    std::string after;    // what stands at the title-derived path afterwards
  } cases[] = {
      {"a link", "Bracket", "w100.model", "", kNothing, 1, "", "link -> ./w100.model"},
      {"the location is the title path", "Same", "Same.model", "SAME", kNothing, 0,
       "symbolic link not needed, names do not differ", "file"},
      {"no model file", "Lost", "", "/elsewhere/w101.model", kNothing, 0,
       "Model " + dir_ + "/w101.model does not exist", "none"},
      {"a location naming the parent", "Up", "", "/elsewhere/..", kNothing, 0,
       "Model " + dir_ + "/.. does not exist", "none"},
      {"a regular file in the way", "Busy", "w102.model", "", kRegularFile, 0,
       "can't create symbolic link " + dir_ + "/Busy.model to ./w102.model", "file"},
      {"a stale link replaced", "Stale", "w103.model", "", kStaleLink, 1, "",
       "link -> ./w103.model"},
      {"a live link replaced", "Live", "w104.model", "", kLiveLink, 1, "", "link -> ./w104.model"},
      // No shell sees the names: nothing runs, and the title maps blank and
      // "/" to the bytes of the file name.
      {"shell characters", "a b/c;$(touch pwned)'`\"", "w 1;$(touch pwned2).model", "", kNothing, 1,
       "", "link -> ./w 1;$(touch pwned2).model"},
      {"a name too long to make", std::string(300, 'L'), "w105.model", "", kNothing, 0,
       "could not be created", "none"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string at = mapped(c.title);
    if (!c.file.empty()) write(c.file);
    if (c.before == kRegularFile) write(at, "someone's");
    if (c.before == kStaleLink) {
      ASSERT_EQ(0, symlink("./gone.model", path(at).c_str()));
    }
    if (c.before == kLiveLink) {
      write("other.model");
      ASSERT_EQ(0, symlink("./other.model", path(at).c_str()));
    }
    std::string location = c.location == "SAME" ? path(at) : c.location;
    if (location.empty()) location = "/elsewhere/" + c.file;
    std::string id = component_of(c.title, location);
    EXPECT_EQ(c.result, soft_link_to_model_create(id.c_str()));
    std::string logged = log();
    EXPECT_NE(std::string::npos, logged.find(c.message)) << logged;
    if (c.title.size() < 200) {
      EXPECT_EQ(c.after, kind(at));
    }
    if (c.before == kRegularFile) {
      EXPECT_EQ("someone's", content(at));
    }
    if (c.result == 1) {
      EXPECT_EQ("model", content(at));  // reached through the link
    }
  }
  EXPECT_EQ("none", kind("pwned"));
  EXPECT_EQ("none", kind("pwned2"));
  EXPECT_EQ(-1, access("pwned", F_OK));
}

// A location in another directory whose file name is the title-derived one:
// the model file itself lies at the title path, and no link may replace it,
// be it a file or a link to another model.
TEST_F(SoftLink, TheModelFileAtTheTitlePathStays) {
  write("w500.model", "w500");
  ASSERT_EQ(0, symlink("./w500.model", path("Linked.model").c_str()));
  write("Plain.model", "plain");
  // The directory also spelt with a trailing "/" (the option keeps one of
  // two).
  for (const std::string &exmap : {dir_, dir_ + "//"}) {
    cst_conf_edbexmap_opt_set(exmap.c_str());
    for (const char *title : {"Linked", "Plain"}) {
      SCOPED_TRACE(exmap + " " + title);
      std::string id = component_of(title, "/elsewhere/" + mapped(title));
      EXPECT_EQ(0, soft_link_to_model_create(id.c_str()));
      EXPECT_EQ("Info: symbolic link not needed, names do not differ\n", log());
    }
  }
  EXPECT_EQ("link -> ./w500.model", kind("Linked.model"));
  EXPECT_EQ("w500", content("Linked.model"));
  EXPECT_EQ("plain", content("Plain.model"));
}

TEST_F(SoftLink, TwinAndTrace) {
  write("w200.model");
  std::string id = component_of("Traced", "/x/w200.model");
  cst_conf_debug_opt_set(46);
  kxtree::Field f(12, id);
  int error = -1;
  soft_link_to_model_create_f(&f.len, f.in(), &error);
  EXPECT_EQ(0, error);
  std::string logged = log();
  EXPECT_NE(std::string::npos, logged.find("Title = " + dir_ + "/Traced.model")) << logged;
  EXPECT_NE(std::string::npos, logged.find("Exloc = /x/w200.model")) << logged;
  EXPECT_NE(std::string::npos, logged.find("Exloc = ./w200.model")) << logged;
  // Again: the link there now is replaced, not refused.
  soft_link_to_model_create_f(&f.len, f.in(), &error);
  EXPECT_EQ(0, error);
  kxtree::Field none(10, "nosuch");
  soft_link_to_model_create_f(&none.len, none.in(), &error);
  EXPECT_EQ(1, error);
}

TEST_F(SoftLink, UnlinkRemovesOnlyALink) {
  write("w300.model");
  std::string id = component_of("Linked", "/x/w300.model");
  ASSERT_EQ(1, soft_link_to_model_create(id.c_str()));
  write("Plain.model");
  for (const char *title : {"Linked", "Plain", "Missing"}) {
    kxtree::Field f(20, title);
    unlink_model_soft_link_f(&f.len, f.in());
  }
  EXPECT_EQ("none", kind("Linked.model"));
  EXPECT_EQ("file", kind("w300.model"));
  EXPECT_EQ("file", kind("Plain.model"));
}

TEST_F(SoftLink, NoExchangeDirectoryTouchesNothing) {
  // Without one, the title path would lie in the working directory.
  cst_conf_edb_opt_set("exchangemap", "");
  std::string id = component_of("Here", "/x/w400.model");
  EXPECT_EQ(0, soft_link_to_model_create(id.c_str()));
  EXPECT_EQ(-1, access("Here.model", F_OK));
}

}  // namespace
