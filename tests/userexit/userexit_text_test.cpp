// The template exits' output, byte for byte, as written out line by line
// here (not from the golden files); an exit called without an error result
// and called again; a CATSYMB whose entry hands back no binder.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "catbind/catsybnd.h"
#include "standins/catia/catstand.h"
#include "tests/support/capture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

using Exit = void (*)(int *);

// One framed line of the header box: the number of spaces after the leading star, then the text.
struct Box {
  int indent;
  const char *text;
};

// Pads with spaces up to column 71, then closes with "*\n", so each framed line is 73 bytes; for
// example, indent 3 with "IN      :" (9 chars) gives 13 chars plus 58 spaces, and the empty box
// {70, ""} needs no padding.
std::string box_line(const Box &b) {
  std::string line = "*" + std::string(static_cast<size_t>(b.indent), ' ') + b.text;
  line += std::string(71 - line.size(), ' ') + "*\n";
  EXPECT_EQ(73u, line.size());
  return line;
}

// Rebuilds the exit's whole stdout: the RHV banner naming the routine, a 72-star rule, the framed
// description, the rule again, and the example heading. The caller's tail (the success text or the
// gimpla error line) finishes it.
std::string expected(bool update, const std::string &example_tail) {
  const std::string rhv = "RHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHV\n";
  const std::string rule = std::string(72, '*') + "\n";
  std::string out = rhv;
  out += std::string("RHV @(#) RHVROUTINE:      ") +
         (update ? "qel_custom_update" : "qel_custom_create") + "\n";
  out += "RHV @(#) RHVVersion:      1.0 \n";
  out += "RHV @(#) RHVArchitecture: UNIX \n";
  out += "RHV @(#) RHVDate:         15. November 2001\n";
  out += rhv + rule;
  const Box empty{70, ""};
  // The update text opens with an empty framed line; the create text starts straight at its first
  // line, indented 4.
  if (update) {
    for (const Box &b : {empty, Box{3, "This is a template Routine it is called at the UPDATE"},
                         Box{3, "process of the qel"}, empty,
                         Box{3, "You can edit the code and generate your own shared lib"}, empty,
                         empty, Box{3, "IN      :"}, Box{3, "OUT     :  INT *ERROR"},
                         Box{14, "ERROR =  0 --> OK, normal Update of the model"},
                         Box{14, "ERROR != 0 --> FAILED, no Update of the model"}})
      out += box_line(b);
  } else {
    for (const Box &b : {Box{4, "This is a template Routine it is called at the SAVE AS"},
                         Box{3, "CREATE and MUL_CRE process of the qel"}, empty,
                         Box{3, "You can edit the code and generate your own shared lib"}, empty,
                         empty, Box{3, "IN      :"}, Box{3, "OUT     :  INT *ERROR"},
                         Box{14, "ERROR =  0 --> OK, normal CREATE of the model"},
                         Box{14, "ERROR != 0 --> FAILED, no CREATE of the model"}})
      out += box_line(b);
  }
  out += rule;
  out += "\n   B E G I N    E X A M P L E\n";
  out += "Read space available in the model to add new elements\n";
  return out + example_tail;
}

// A fresh copy of the built exit library, so no binding of another test is
// kept.
class Library {
 public:
  // Copying to a file in a new temp dir makes dlopen load a fresh instance, so no CATSYMB binding
  // made by another test carries over.
  Library() {
    std::string copy = dir_.path("libuserexit.so");
    std::filesystem::copy_file(KX_USEREXIT, copy);
    lib_ = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(nullptr, lib_) << dlerror();
  }
  ~Library() {
    if (lib_) dlclose(lib_);
  }
  Library(const Library &) = delete;
  Library &operator=(const Library &) = delete;
  // Gives null when the library did not load; the symbol is looked up on every call.
  Exit get(bool update) const {
    return lib_ ? reinterpret_cast<Exit>(
                      dlsym(lib_, update ? "qel_custom_update" : "qel_custom_create"))
                : nullptr;
  }

 private:
  kxtest::TempDir dir_;
  void *lib_ = nullptr;
};

class ExitText : public ::testing::Test {
 protected:
  void SetUp() override { catstand_reset(); }
  void TearDown() override { catstand_reset(); }
  kxtest::ScopedEnv steplib_{"STEPLIB", KX_CATSYMB_DIR};
};

// Each exit runs twice with error preset to 7, to show it is overwritten with 0. It then runs with
// nullptr, which still prints the full text. Two exits × three calls give the 6 GIMPLA calls.
TEST_F(ExitText, EachExitPrintsItsTextsTwiceOverAndNeedsNoErrorResult) {
  catstand_model_add(4, 2, 3);
  catstand_active_set(4);
  catstand_model_space_set(4, 1234, 56789);
  const std::string ok =
      "GIMPLA OK \nLINDEX = 1234\nLDATA  = 56789\n\n   E N D     E X A M P L E\n\n";
  Library lib;
  for (bool update : {true, false}) {
    SCOPED_TRACE(update ? "update" : "create");
    Exit exit = lib.get(update);
    ASSERT_NE(nullptr, exit);
    for (int round = 0; round < 2; ++round) {
      int error = 7;
      EXPECT_EQ(expected(update, ok), kxtest::capture_stdout([&] { exit(&error); }));
      EXPECT_EQ(0, error);
    }
    EXPECT_EQ(expected(update, ok), kxtest::capture_stdout([&] { exit(nullptr); }));
  }
  EXPECT_EQ(6, catstand_call_count("GIMPLA"));
}

TEST_F(ExitText, AFailedExampleShowsCatiasErrorAndRefuses) {
  // No active model: gimpla fails.
  Library lib;
  const std::string tail = "ERROR in gimpla " + std::to_string(CATSTAND_ERR_NO_ACTIVE) + "\n";
  for (bool update : {true, false}) {
    SCOPED_TRACE(update ? "update" : "create");
    int error = 0;
    EXPECT_EQ(expected(update, tail), kxtest::capture_stdout([&] { lib.get(update)(&error); }));
    EXPECT_EQ(1, error);
    EXPECT_EQ(expected(update, tail), kxtest::capture_stdout([&] { lib.get(update)(nullptr); }));
  }
}

// Inside this scope, STEPLIB names a CATSYMB whose entry returns no binder. Both rounds print the
// same stderr line, so the failure is not remembered between calls.
TEST_F(ExitText, ACatsymbHandingBackNoBinderRefusesAndIsAskedAgain) {
  catstand_model_add(4, 2, 3);
  catstand_active_set(4);
  Library lib;
  {
    kxtest::ScopedEnv steplib("STEPLIB", KX_NULL_CATSYMB_DIR);
    for (int round = 0; round < 2; ++round) {
      int error = 0;
      testing::internal::CaptureStderr();
      std::string out = kxtest::capture_stdout([&] { lib.get(true)(&error); });
      std::string err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(1, error);
      EXPECT_EQ(expected(true, "ERROR in gimpla " + std::to_string(CATBIND_NOT_BOUND) + "\n"), out);
      EXPECT_EQ("CATSYMB00: catsymb of " KX_NULL_CATSYMB_DIR "/CATSYMB handed back no binder\n",
                err);
    }
  }
  // Once the scope restores STEPLIB, the same loaded library binds and answers 0.
  int error = 0;
  kxtest::capture_stdout([&] { lib.get(true)(&error); });
  EXPECT_EQ(0, error);
}

}  // namespace
