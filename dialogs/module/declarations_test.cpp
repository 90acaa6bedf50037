// The CATIA file declaration lookup: dlncds and vrumap against the stand-in's
// declarations and dynamic allocations.
#include "dialogs/module/declarations.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dialogs/module/catia_fixture.h"
#include "tests/support/capture.h"
#include "catbind/catbind_state.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_models.h"
#include "workbench/ctest.h"

namespace declarations_test {

namespace {

// The text is cut and then padded to the width, like the blank-padded fields the routines expect.
// pad("DLTWO", 24) gives DLTWO and 19 blanks.
std::string pad(const std::string &text, size_t width) {
  std::string t = text.substr(0, width);
  return t + std::string(width - t.size(), ' ');
}

// An all-blank field becomes empty: find_last_not_of gives npos, and npos + 1 wraps to 0.
std::string trimmed(std::string field) {
  field.erase(field.find_last_not_of(' ') + 1);
  return field;
}

class Declarations : public kxdialogs::CatiaSession {
 protected:
  struct Lookup {
    std::string directory, dlname;
    int error;
  };
  // error starts at -1, so a path that never sets it fails the comparison. The declaration is
  // always CATIA.MODEL.
  Lookup lookup(const std::string &directory, const std::string &dlname) {
    std::string dir = pad(directory, 44), dl = pad(dlname, 24);
    std::string decl = pad("CATIA.MODEL", 64);
    int error = -1;
    EXPECT_EQ(0, dlncds(dir.data(), dl.data(), decl.data(), &error));
    return {trimmed(dir), trimmed(dl), error};
  }

  struct Found {
    std::string name, dataset, ddname;
    int error;
  };
  // The outputs start as '?', so the checks prove that vrumap blanks them. The input is returned
  // too, to check that it was upper-cased in place.
  Found find(const std::string &name, const char *type = "MODEL") {
    std::string in = pad(name, 44), out(44, '?'), dd(8, '?'), t = pad(type, 8);
    int error = -1;
    EXPECT_EQ(0, vrumap(in.data(), out.data(), dd.data(), t.data(), &error));
    return {trimmed(in), trimmed(out), trimmed(dd), error};
  }
};

// Each case declares its values anew and clears the log, so catstand_shown holds only what this
// lookup showed. 20924 is shown, while 20922 is not.
TEST_F(Declarations, DlncdsFillsTheBlankField) {
  struct Case {
    const char *what;
    std::vector<std::string> values;
    const char *directory, *dlname;  // in
    const char *want_directory, *want_dlname;
    int error;
    std::vector<int> shown;
  } cases[] = {
      {"DL given, directory blank",
       {"\"/m/one\" \"DLONE\"", "\"/m/two\" \"DLTWO\""},
       "",
       "DLTWO",
       "/m/two",
       "DLTWO",
       0,
       {}},
      {"directory given",
       {"\"/m/one\" \"DLONE\"", "\"/m/two\" \"DLTWO\""},
       "/m/one",
       "",
       "/m/one",
       "DLONE",
       0,
       {}},
      {"neither", {"\"/m/one\" \"DLONE\""}, "", "", "", "", 20924, {20924}},
      {"no values", {}, "/m/one", "", "/m/one", "", 20922, {}},
      {"no match", {"\"/m/one\" \"DLONE\""}, "/m/other", "", "/m/other", "", 20922, {}},
      {"an empty value before the match",
       {"", "\"/m/one\" \"DLONE\""},
       "/m/one",
       "",
       "/m/one",
       "DLONE",
       0,
       {}},
      {"unbalanced quotes passed over",
       {"\"/m/one DLONE", "\"/m/one\" \"DLONE\""},
       "/m/one",
       "",
       "/m/one",
       "DLONE",
       0,
       {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    catstand_declare_values("CATIA.MODEL", c.values);
    catstand_log_clear();
    Lookup r = lookup(c.directory, c.dlname);
    EXPECT_EQ(c.want_directory, r.directory);
    EXPECT_EQ(c.want_dlname, r.dlname);
    EXPECT_EQ(c.error, r.error);
    EXPECT_EQ(c.shown, catstand_shown());
  }
}

// The code from the failed G7AQRY becomes the error and is also the one shown.
TEST_F(Declarations, DlncdsShowsAFailedRead) {
  catstand_declare_values("CATIA.MODEL", {"\"/m/one\" \"DLONE\""});
  catstand_fail("G7AQRY", 4711);
  EXPECT_EQ(4711, lookup("/m/one", "").error);
  EXPECT_EQ(std::vector<int>{4711}, catstand_shown());
}

// A value is never handed to a shell: "$(...)" stays text and runs nothing.
TEST_F(Declarations, DlncdsRunsNoCommandFromAValue) {
  // The run happens in a scratch directory where a file M made by a shell would appear. The old
  // directory is restored before the expectations are checked.
  std::string dir = catstand_directory("cwd");
  char old[4096];
  ASSERT_NE(nullptr, getcwd(old, sizeof old));
  ASSERT_EQ(0, chdir(dir.c_str()));
  catstand_declare_values("CATIA.MODEL", {"\"$(touch M)\" \"DLX\"", "\"/m/one\" \"$(touch M)\""});
  Lookup by_dl = lookup("", "DLX");
  Lookup by_dir = lookup("/m/one", "");
  struct stat st;
  bool made = stat((dir + "/M").c_str(), &st) == 0;
  ASSERT_EQ(0, chdir(old));
  EXPECT_FALSE(made);
  EXPECT_EQ(0, by_dl.error);
  EXPECT_EQ("$(touch M)", by_dl.directory);
  EXPECT_EQ(0, by_dir.error);
  EXPECT_EQ("$(TOUCH M)", by_dir.dlname);  // DL names come upper-cased
}

// The "not dynamic" case expects blanks for /STATIC, which is added with an extra 0 argument.
// "/A/B" has its first blank at 5 while "/A/BC" has it at 6, so they do not match.
TEST_F(Declarations, VrumapFindsTheAllocation) {
  const std::string long_name(44, 'L');
  catstand_dd_add("DDM", "/MODELS/PART", "MODEL");
  catstand_dd_add("DDBC", "/A/BC", "MODEL");
  catstand_dd_add("DDL", "DLTWO", "MODEL");
  catstand_dd_add("DDS", "/SHEETS", "SHEET");
  catstand_dd_add("DDLONG", long_name.c_str(), "MODEL");
  catstand_dd_add("DDSTAT", "/STATIC", "MODEL", 0);
  struct Case {
    const char *what;
    std::string name;
    const char *type;
    const char *upper, *dataset, *ddname;
  } cases[] = {
      {"lower case against an upper-case entry", "/models/part", "MODEL", "/MODELS/PART",
       "/MODELS/PART", "DDM"},
      {"a DL name", "dltwo", "MODEL", "DLTWO", "DLTWO", "DDL"},
      {"/A/B against /A/BC", "/A/B", "MODEL", "/A/B", "", ""},
      {"another file type", "/sheets", "MODEL", "/SHEETS", "", ""},
      {"of its file type", "/sheets", "SHEET", "/SHEETS", "/SHEETS", "DDS"},
      {"not dynamic", "/static", "MODEL", "/STATIC", "", ""},
      {"44 characters without a blank", long_name, "MODEL", long_name.c_str(), long_name.c_str(),
       "DDLONG"},
  };
  // Every case expects error 0, including those where nothing is found.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Found r = find(c.name, c.type);
    EXPECT_EQ(0, r.error);
    EXPECT_EQ(c.upper, r.name);
    EXPECT_EQ(c.dataset, r.dataset);
    EXPECT_EQ(c.ddname, r.ddname);
  }
}

TEST_F(Declarations, VrumapFailingGifdynGivesBlanks) {
  catstand_dd_add("DDM", "/MODELS/PART", "MODEL");
  // Levels 44 and 45 lie on either side of the threshold for the trace line and GILERR.
  for (int level : {44, 45}) {
    SCOPED_TRACE(level);
    ctest.trace_level = level;
    ctest.trace_unit = 6;
    catstand_log_clear();
    catstand_fail("GIFDYN", 4712);
    Found r;
    // The trace line goes to standard output (trace_unit 6), so it is captured and searched for
    // here.
    std::string out = kxtest::capture_stdout([&] { r = find("/models/part"); });
    EXPECT_EQ(4712, r.error);
    EXPECT_EQ("", r.dataset);
    EXPECT_EQ("", r.ddname);
    EXPECT_EQ(level >= 45 ? 1 : 0, catstand_call_count("GILERR"));
    EXPECT_EQ(level >= 45, out.find("ERROR IN SYSDYN ANALIZING (VRUMAP)") != std::string::npos);
  }
}

// After GIFDSN fails, the error mode read back must be 1 again, and GUEACT must have been called
// four times.
TEST_F(Declarations, VrumapAsksForTheDdNameQuietly) {
  catstand_dd_add("DDM", "/MODELS/PART", "MODEL");
  catstand_fail("GIFDSN", 4713);
  Found r = find("/models/part");
  EXPECT_EQ(4713, r.error);
  EXPECT_EQ("DDM", r.ddname);           // what gifddn gave stays
  EXPECT_EQ(1, catstand_error_mode());  // set back after the quiet calls
  EXPECT_EQ(4, catstand_call_count("GUEACT"));
}

}  // namespace

}  // namespace declarations_test
