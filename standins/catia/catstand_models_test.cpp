#include "standins/catia/catstand_models.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "catbind/catbind_state.h"
#include "catbind/catia_routines.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_drafting.h"
#include "standins/catia/catstand_session_fixture.h"

namespace {

// Cuts or blank-pads text to width, e.g. pad("DDLOW", 8) gives "DDLOW   "; t is never longer than
// width, so the subtraction cannot wrap.
std::string pad(const std::string &text, size_t width) {
  std::string t = text.substr(0, width);
  return t + std::string(width - t.size(), ' ');
}

// The 88-character FILE reference g7mrea and g7mwri take: 8 characters of DD name, then 80 of
// title.
std::string reference(const std::string &ddname, const std::string &title) {
  return pad(ddname, 8) + pad(title, 80);
}

bool exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

class ModelFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both resets come before install so nothing of an earlier test is left; an empty dir would
    // make every later path "", so it stops the test here.
    catbind_state_reset();
    catstand_reset();
    catstand_install();
    dir = catstand_directory("models");
    ASSERT_FALSE(dir.empty());
    catstand_dd_add("MODELS", dir.c_str(), "MODEL");
  }
  void TearDown() override {
    catbind_state_reset();
    catstand_reset();
  }

  // g7mrea of a "FILE" reference; the handle, or -error on failure.
  int read(const std::string &ref) {
    // error starts at -1 so a call that never sets it is noticed; the return value must be 1
    // exactly when error is nonzero.
    int one = 1, len = static_cast<int>(ref.size()), sizes[3] = {1, 0, 0}, draw = 1, mode = 1,
        image = 0, handle = 0, unused = 0, error = -1;
    double placement[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::string text(80, '?');
    int result = g7mrea(&one, "FILE", &len, ref.data(), &one, sizes, placement, &draw, &mode,
                        &image, &handle, &unused, text.data(), &error);
    EXPECT_EQ(result, error != 0 ? 1 : 0);
    // A failure comes back as -error, so one int carries either the handle or the code.
    return error ? -error : handle;
  }
  int write(int object, const std::string &ref) {
    int one = 1, len = 88, error = -1;
    int result = g7mwri(&one, &object, "FILE", &len, ref.data(), &one, &error);
    EXPECT_EQ(result, error != 0 ? 1 : 0);
    // The error code itself, 0 on success.
    return error;
  }
  int sizes(const std::string &ddname, const std::string &title, int *index, int *data) {
    int error = -1;
    std::string dd = pad(ddname, 8), t = pad(title, 80);
    int result = gimsiz(dd.data(), t.data(), index, data, &error);
    EXPECT_EQ(result, error != 0 ? 1 : 0);
    return error;
  }

  std::string dir;
};

TEST_F(ModelFiles, WrittenModelReadsBackWithItsNames) {
  // Handles 5 and 6 share object 50, so one write renames both.
  catstand_model_add(5, 50, 2);
  catstand_model_add(6, 50, 3);
  catstand_model_version_set(5, "CATIA V4 R1");
  catstand_model_elements_set(5, 3, 1000);
  // The title's blank and '/' become 0xB1 and 0xB4 in the file name checked next.
  ASSERT_EQ(0, write(50, reference("MODELS", "Part A/1")));
  EXPECT_TRUE(exists(dir + "/Part\xB1"
                           "A\xB4"
                           "1.model"));
  for (int h : {5, 6}) {  // the whole group carries the name written
    EXPECT_EQ("MODELS", catstand_model_ddname(h));
    EXPECT_EQ("Part A/1", catstand_model_title(h));
  }

  // Reading the file back creates a new model whose handle lies above every one in use.
  int h = read(reference("MODELS", "Part A/1"));
  ASSERT_GT(h, 6);
  int one = 1, zero = 0, element = -1, object = 0, unused = 0, error = -1;
  g7mcjn(&one, &zero, &h, &element, &error);
  ASSERT_EQ(0, error);
  std::string dd(8, '?'), title(80, '?');
  // gionam on the element g7mcjn gave for the read model must answer the padded DD name and title
  // the model was read under.
  EXPECT_EQ(0, gionam(&one, &element, dd.data(), title.data(), &unused, &error));
  EXPECT_EQ(reference("MODELS", "Part A/1"), dd + title);
  g7mcjo(&h, &object, &error);
  EXPECT_NE(50, object);  // a model group of its own
  int index = 0, data = 0;
  ASSERT_EQ(0, sizes("MODELS", "Part A/1", &index, &data));
  // Three elements of 1000 bytes: index (3 + 1) * 128, data three times 1000 rounded up to 1024.
  EXPECT_EQ(4 * 128, index);
  EXPECT_EQ(3 * 1024, data);

  // Object 0: the current model; none current is an error.
  catstand_active_set(h);
  // Object 0 writes the current model's group: only h is renamed, while handle 5 keeps its title.
  ASSERT_EQ(0, write(0, reference("MODELS", "copy")));
  EXPECT_EQ("copy", catstand_model_title(h));
  EXPECT_EQ("Part A/1", catstand_model_title(5));
  catstand_active_set(0);
  EXPECT_EQ(CATSTAND_ERR_NO_ACTIVE, write(0, reference("MODELS", "copy")));
}

TEST_F(ModelFiles, TitleToFileNameAndDirectoryOfTheDdName) {
  struct Case {
    const char *title;
    const char *file;
  } cases[] = {
      {"plain", "plain"},
      {"two words", "two\xB1words"},
      {"a/b/c",
       "a\xB4"
       "b\xB4"
       "c"},
      {"  lead", "\xB1\xB1lead"},
      {"../up", "..\xB4up"},
  };
  // A DD name given blank-padded to 8 finds the same directory as without the blanks.
  for (const Case &c : cases)
    EXPECT_EQ(dir + "/" + c.file + ".model", catstand_model_path("MODELS  ", c.title)) << c.title;

  // A DD name of a DL name finds its directory through a declaration value.
  std::string other = catstand_directory("lib");
  // Only the third value pairs LIB1 with a directory; the first names another DL name and the
  // second has an unbalanced quote, and neither changes the answer.
  catstand_declare_values("CATIA.MODEL", {"\"/nowhere\" \"OTHERLIB\"", "\"/unbalanced LIB1",
                                          "\"" + other + "\" \"LIB1\""});
  catstand_dd_add("DDLIB", "LIB1", "MODEL");
  EXPECT_EQ(other + "/x.model", catstand_model_path("DDLIB", "x"));
  catstand_dd_add("DDNONE", "LIB2", "MODEL");
  // LIB2 has no declaration value, so its model path is "".
  EXPECT_EQ("", catstand_model_path("DDNONE", "x"));
}

TEST_F(ModelFiles, ReadAndSizeFailures) {
  // A file in the models directory that lacks the model layout.
  std::ofstream(dir + "/junk.model") << "not a model\n";
  catstand_dd_add("DDNONE", "LIB2", "MODEL");
  struct Case {
    const char *ddname;
    const char *title;
    int error;
  } cases[] = {
      {"MODELS", "missing", CATSTAND_ERR_FILE_MISSING},
      {"MODELS", "junk", CATSTAND_ERR_BAD_FILE},
      {"NODD", "x", CATSTAND_ERR_NO_DD},
      {"DDNONE", "x", CATSTAND_ERR_NO_DIRECTORY},
      {"MODELS", "", CATSTAND_ERR_ARGUMENT},
  };
  for (const Case &c : cases) {
    int index = -1, data = -1;
    // Each failure must come the same from g7mrea and from gimsiz; index stays -1 since sizes are
    // set only on success.
    EXPECT_EQ(-c.error, read(reference(c.ddname, c.title))) << c.title;
    EXPECT_EQ(c.error, sizes(c.ddname, c.title, &index, &data)) << c.title;
    EXPECT_EQ(-1, index);
  }
  // None of the failed reads left a model behind.
  EXPECT_EQ(0, catstand_model_loaded(1));
}

TEST_F(ModelFiles, EmptyModelSizes) {
  int index = -1, data = -1;
  // Zero elements: one header block of index and no data.
  ASSERT_EQ(1, catstand_model_file_make("MODELS", "empty", 0, 0));
  ASSERT_EQ(0, sizes("MODELS", "empty", &index, &data));
  EXPECT_EQ(128, index);
  EXPECT_EQ(0, data);

  // A new model from INIT holds its axis system alone, and so does its file.
  int one = 1, len = 20, zero3[3] = {0, 0, 0}, draw = 0, mode = -1, image = 0, handle = 0,
      unused = 0, error = -1;
  char record[20] = {};
  double placement[12] = {};
  std::string text(80, '?');
  // An INIT read with mode -1 makes a new, current model of one 128-byte element.
  ASSERT_EQ(0, g7mrea(&one, "INIT", &len, record, &zero3[0], zero3, placement, &draw, &mode, &image,
                      &handle, &unused, text.data(), &error));
  int object = 0;
  g7mcjo(&handle, &object, &error);
  // Writing the INIT model's group stores that single element: an index of two blocks and one data
  // block.
  ASSERT_EQ(0, write(object, reference("MODELS", "axis")));
  ASSERT_EQ(0, sizes("MODELS", "axis", &index, &data));
  EXPECT_EQ(2 * 128, index);
  EXPECT_EQ(128, data);
}

std::string field(const char *text, size_t width) {
  return pad(text, width);
}

TEST_F(ModelFiles, DeclareQueryAndAllocations) {
  std::string decl = field("CATIA.MODEL", 64), path = field("/data/Parts", 44),
              dl = field("PARTLIB", 24);
  int one = 1, zero = 0, error = -1;

  // Success, a failure before anything was done, and one that still
  // allocated the DD name.
  struct Case {
    int early, late;
  } cases[] = {{0, 0}, {4711, 0}, {0, 4712}};
  for (const Case &c : cases) {
    if (c.early) catstand_fail("G7ADEC", c.early);
    if (c.late) catstand_fail_late("G7ADEC", c.late);
    std::string dd(8, '?');
    // The 44-character data set and 24-character DL name are passed padded; dd receives the
    // allocated DD name.
    int result = g7adec(&one, decl.data(), path.data(), dl.data(), &zero, dd.data(), &error);
    EXPECT_EQ(c.early + c.late, error);
    EXPECT_EQ(error ? 1 : 0, result);
    if (c.early) {
      EXPECT_EQ(std::string(8, '?'), dd);
      continue;
    }
    ASSERT_NE(' ', dd[0]);
    std::string ds(44, '?'), work(6, '?');
    EXPECT_EQ(0, gifdsn("MODEL   ", dd.data(), ds.data(), work.data(), &error));
    EXPECT_EQ(path, ds);
    // The DD name was allocated for the MODEL type only, so a SHEET lookup fails.
    EXPECT_EQ(1, gifdsn("SHEET   ", dd.data(), ds.data(), work.data(), &error));
    EXPECT_EQ(CATSTAND_ERR_NO_DD, error);
  }
  // Only the success and the late failure allocated; the declared value is held once.
  EXPECT_EQ(2, catstand_dd_declared());
  EXPECT_EQ(std::vector<std::string>{"\"/data/Parts\" \"PARTLIB\""},
            catstand_declare_values_of("CATIA.MODEL"));
  std::string blank44(44, ' '), blank24(24, ' '), dd(8, ' ');
  // A blank data set and DL name are refused as an argument error.
  EXPECT_EQ(1, g7adec(&one, decl.data(), blank44.data(), blank24.data(), &zero, dd.data(), &error));
  EXPECT_EQ(CATSTAND_ERR_ARGUMENT, error);

  // g7aqry: the number of values, then the values.
  catstand_declare_values("CATIA.SHEET", {"\"/s1\" \"S1\"", "\"/sheets/two\"   \"S2\"  ", ""});
  std::string owner = field("CATIA", 27), sheet = field("CATIA.SHEET", 64),
              type = field("STRING", 64);
  int count = 0;
  // With null arrays g7aqry reports only the number of values.
  ASSERT_EQ(0, g7aqry(owner.data(), sheet.data(), type.data(), &count, nullptr, nullptr, nullptr,
                      &error));
  EXPECT_EQ(3, count);
  std::string names(2 * 64, '?'), values(2 * 250, '?');
  int lengths[2] = {-1, -1};
  count = 2;
  // Asking for two: names come 64 wide and values 250 wide, blank-padded; lengths 10 and 20 are
  // the values without trailing blanks.
  ASSERT_EQ(0, g7aqry(owner.data(), sheet.data(), type.data(), &count, names.data(), values.data(),
                      lengths, &error));
  EXPECT_EQ(2, count);
  EXPECT_EQ(sheet, names.substr(64, 64));
  EXPECT_EQ(field("\"/s1\" \"S1\"", 250), values.substr(0, 250));
  EXPECT_EQ(field("\"/sheets/two\"   \"S2\"", 250), values.substr(250));
  EXPECT_EQ(10, lengths[0]);
  EXPECT_EQ(20, lengths[1]);
  std::string undeclared = field("CATIA.NONE", 64);
  count = 0;
  EXPECT_EQ(1, g7aqry(owner.data(), undeclared.data(), type.data(), &count, nullptr, nullptr,
                      nullptr, &error));
  EXPECT_EQ(CATSTAND_ERR_NOT_DECLARED, error);
}

TEST_F(ModelFiles, DynamicAllocationEntries) {
  // DDSTAT is not dynamic and DDSHEET has another type, so MODEL lists DDLIB, DDLOW and MODELS
  // from SetUp.
  catstand_dd_add("DDLOW", "/tmp/Mixed/Case", "MODEL");
  catstand_dd_add("DDLIB", "PARTLIB", "MODEL");
  catstand_dd_add("DDSHEET", "/sheets", "SHEET");
  catstand_dd_add("DDSTAT", "/static", "MODEL", 0);
  int stack = -1, count = -1, error = -1;
  ASSERT_EQ(0, gifdyn("MODEL   ", &stack, &count, &error));
  ASSERT_GT(stack, 0);
  EXPECT_EQ(3, count);  // DDLIB, DDLOW, MODELS
  std::vector<std::string> entries;
  // Pops at most four entries; a nonzero end means the stack is empty.
  for (int i = 0; i < 4; ++i) {
    std::string entry(68, '?');
    int end = 0;
    ASSERT_EQ(0, guspop(&stack, entry.data(), &end, &error));
    if (end) break;
    entries.push_back(entry);
  }
  EXPECT_EQ(0, error);
  ASSERT_EQ(3u, entries.size());
  // Each entry: data set upper-cased to 44, DD name 8, type 8, then 8 blanks, 68 in all.
  EXPECT_EQ(pad("PARTLIB", 44) + "DDLIB   MODEL   " + std::string(8, ' '), entries[0]);
  EXPECT_EQ(pad("/TMP/MIXED/CASE", 44) + "DDLOW   MODEL   " + std::string(8, ' '), entries[1]);

  // The entry's data set finds the DD name, which gives the data set back.
  std::string dd(8, '?'), ds(44, '?'), work(6, '?');
  // The upper-cased data set of the entry still finds DDLOW, though it was added in mixed case.
  EXPECT_EQ(0, gifddn("MODEL   ", entries[1].data(), dd.data(), work.data(), &error));
  EXPECT_EQ("DDLOW   ", dd);
  EXPECT_EQ(0, gifdsn("MODEL   ", dd.data(), ds.data(), work.data(), &error));
  EXPECT_EQ(pad("/tmp/Mixed/Case", 44), ds);
  std::string nowhere = pad("/nowhere", 44);
  EXPECT_EQ(1, gifddn("MODEL   ", nowhere.data(), dd.data(), work.data(), &error));
  EXPECT_EQ(CATSTAND_ERR_NO_DATASET, error);

  // A type without entries succeeds with stack 0 and count 0.
  ASSERT_EQ(0, gifdyn("PLOT    ", &stack, &count, &error));
  EXPECT_EQ(0, stack);
  EXPECT_EQ(0, count);
}

TEST_F(ModelFiles, InjectedFailuresSetBothSignals) {
  catstand_model_add(5, 50, 2);
  catstand_model_file_make("MODELS", "m", 1, 10);
  std::string ref = reference("MODELS", "m"), dd = pad("MODELS", 8), title = pad("m", 80),
              ds = pad(dir, 44), decl = pad("CATIA.MODEL", 64), dl(24, ' '), out(250, '?'),
              owner = pad("CATIA", 27), type = pad("STRING", 64);
  catstand_declare_values("CATIA.MODEL", {"x"});
  int one = 1, object = 50, len = 88, n = 0, error = 0;
  int sizes3[3] = {1, 0, 0};
  double placement[12] = {};
  // Each routine is called with valid arguments, then again after a failure of 333 is injected for
  // its name.
  const std::vector<std::pair<const char *, std::function<int()>>> calls = {
      {"G7MREA",
       [&] {
         return g7mrea(&one, "FILE", &len, ref.data(), &one, sizes3, placement, &one, &one, &one,
                       &n, &n, out.data(), &error);
       }},
      {"G7MWRI", [&] { return g7mwri(&one, &object, "FILE", &len, ref.data(), &one, &error); }},
      {"GIMSIZ", [&] { return gimsiz(dd.data(), title.data(), &n, &n, &error); }},
      {"G7ADEC",
       [&] { return g7adec(&one, decl.data(), ds.data(), dl.data(), &n, out.data(), &error); }},
      {"G7AQRY",
       [&] {
         // n is reset so g7aqry only counts the values.
         n = 0;
         return g7aqry(owner.data(), decl.data(), type.data(), &n, nullptr, nullptr, nullptr,
                       &error);
       }},
      {"GIFDSN", [&] { return gifdsn("MODEL   ", dd.data(), out.data(), out.data(), &error); }},
      {"GIFDDN", [&] { return gifddn("MODEL   ", ds.data(), out.data(), out.data(), &error); }},
      {"GIFDYN", [&] { return gifdyn("MODEL   ", &n, &n, &error); }},
  };
  for (const auto &[name, call] : calls) {
    error = -1;
    // Every routine must first succeed with error cleared from -1, then answer 1 with the injected
    // 333 in error.
    EXPECT_EQ(0, call()) << name;
    EXPECT_EQ(0, error) << name;
    catstand_fail(name, 333);
    EXPECT_EQ(1, call()) << name;
    EXPECT_EQ(333, error) << name;
  }
}

}  // namespace

// The session-wide model routines: the active model, placements, the list of
// model objects, each failing as the session demands.
TEST_F(ModelFiles, ActiveModelPlacementsAndModelObjects) {
  // Handle 11 in object 3 and handle 12 in object 5, so the two model objects differ.
  catstand_model_add(11, 3, 0);
  catstand_model_add(12, 5, 1);
  int one = 1, zero = 0, two = 2, error = -1, h = 12, missing = 99;
  // g7mswa swaps handle 12 in, which g7mcjn then reports as the active model.
  EXPECT_EQ(0, g7mswa(&one, &h, &one, &zero, &error));
  EXPECT_EQ(0, error);
  int active = 0, element = 0;
  g7mcjn(&one, &one, &active, &element, &error);
  EXPECT_EQ(12, active);
  // Swapped in: g7mdat reports it so, and the model it replaced is not.
  for (int object : {5, 3}) {
    int data = 0, swap = -1;
    char f6[6], f8[8];
    g7mdat(&object, &data, &swap, f6, f8, &error);
    EXPECT_EQ(object == 5 ? 1 : 0, swap) << object;
  }
  EXPECT_EQ(1, g7mswa(&one, &missing, &one, &zero, &error));
  EXPECT_EQ(CATSTAND_ERR_NO_MODEL, error);

  // moved is a quarter turn about z with the shift (10, 20, 30); mode 2 sets the placement as
  // given.
  double moved[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 20, 30}, read[12] = {};
  EXPECT_EQ(0, g7mmov(&h, &active, moved, &two, &error));
  EXPECT_EQ(0, g7mmat(&h, read, &error));
  for (int i = 0; i < 12; ++i) EXPECT_EQ(moved[i], read[i]) << i;
  // Mode 1 moves by the placement, after where the model sits: the turn
  // again, then a shift; any other mode fails and moves nothing.
  const double by[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 1, 0, 0};
  // Mode 1 composes, columns being the axes: the shift (10, 20, 30) turned by "by" is (-20, 10,
  // 30), plus its own (1, 0, 0) gives (-19, 10, 30); the turn applied twice gives -1 on the first
  // two diagonal places.
  const double twice[12] = {-1, 0, 0, 0, -1, 0, 0, 0, 1, -19, 10, 30};
  EXPECT_EQ(0, g7mmov(&h, &active, by, &one, &error));
  EXPECT_EQ(0, g7mmat(&h, read, &error));
  for (int i = 0; i < 12; ++i) EXPECT_EQ(twice[i], read[i]) << i;
  int three = 3;
  // Mode 3 is refused and read[9] stays -19.
  EXPECT_EQ(1, g7mmov(&h, &active, moved, &three, &error));
  EXPECT_EQ(CATSTAND_ERR_ARGUMENT, error);
  EXPECT_EQ(0, g7mmat(&h, read, &error));
  EXPECT_EQ(-19.0, read[9]);
  // Model 11 was never moved, so its placement still reads 1 first and 0 shift.
  int other = 11;
  EXPECT_EQ(0, g7mmat(&other, read, &error));
  EXPECT_EQ(1.0, read[0]);
  EXPECT_EQ(0.0, read[9]);
  EXPECT_EQ(1, g7mmat(&missing, read, &error));

  int stack = 0, count = 0;
  // g7mlso stacks the two model objects; the pop order is not fixed, hence the set comparison.
  EXPECT_EQ(0, g7mlso(&stack, &count, &error));
  EXPECT_EQ(2, count);
  int entry = 0, end = 0;
  guspop(&stack, &entry, &end, &error);
  int first = entry;
  guspop(&stack, &entry, &end, &error);
  EXPECT_EQ((std::set<int>{3, 5}), (std::set<int>{first, entry}));

  catstand_fail("G7MLSO", 7777);
  EXPECT_EQ(1, g7mlso(&stack, &count, &error));
  EXPECT_EQ(7777, error);
  // gicwwf is expected to accept 1 and refuse 2.
  EXPECT_EQ(0, gicwwf(&one, &zero, &error));
  EXPECT_EQ(1, gicwwf(&two, &zero, &error));
}

// --- The stand-in's indexes against what a walk over the session answers:
// the data set index where a type or data set holds a blank, the read log
// when a call-hook reads in the middle of a read, a handle freed and given
// again.

namespace {

// Runs on the shared session fixture rather than ModelFiles' setup.
class ModelIndexes : public kxtest::CatiaSession {};

// gifddn matches type and data set each as a whole: the type "A B" with
// data set "X" is not the type "A" with data set "B X", nor the reverse.
TEST_F(ModelIndexes, DataSetIndexKeepsTypeAndDataSetApart) {
  // Type and data set each carry an inner blank in one of the two entries, so matching must not
  // join them into one text.
  catstand_dd_add("DDAB", "X", "A B", 1);
  catstand_dd_add("DDA", "B X", "A", 1);
  struct Case {
    const char *type, *dataset, *want;
  } cases[] = {{"A B", "X", "DDAB"}, {"A", "B X", "DDA"}, {"A", "B x", "DDA"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.type) + "|" + c.dataset);
    std::string t = field(c.type, 8), ds = field(c.dataset, 44);
    char dd[8], f[6];
    int error = -1;
    gifddn(t.c_str(), ds.c_str(), dd, f, &error);
    EXPECT_EQ(0, error);
    EXPECT_EQ(field(c.want, 8), std::string(dd, 8));
  }
  // Only the second DD name gone to another data set: the first stays found.
  catstand_dd_add("DDA", "Y", "A", 1);
  std::string t = field("A B", 8), ds = field("X", 44);
  char dd[8], f[6];
  int error = -1;
  gifddn(t.c_str(), ds.c_str(), dd, f, &error);
  EXPECT_EQ(0, error);
  EXPECT_EQ(field("DDAB", 8), std::string(dd, 8));
  t = field("A", 8);
  ds = field("B X", 44);
  gifddn(t.c_str(), ds.c_str(), dd, f, &error);
  EXPECT_EQ(CATSTAND_ERR_NO_DATASET, error);
}

int read_model(const char *title) {
  std::string ref = field("EXMAP", 8) + field(title, 80);
  // Mode 2 leaves the current model as it was; the answer is 0 on any failure.
  int one = 1, len = 88, mode = 2, zero = 0, handle = 0, number = 0, error = -1;
  int sizes[3] = {0, 0, 0};
  char text[80];
  g7mrea(&one, "FILE", &len, ref.data(), &zero, sizes, nullptr, &zero, &mode, &zero, &handle,
         &number, text, &error);
  return error == 0 ? handle : 0;
}

// A hook on G7MREA that reads another model: each read in the log keeps
// its own handle (the outer read is not written into the inner one's).
TEST_F(ModelIndexes, ReadLogKeepsEachReadsHandleAcrossHooks) {
  std::string dir = catstand_directory("x");
  catstand_dd_add("EXMAP", dir.c_str(), "MODEL", 1);
  ASSERT_EQ(1, catstand_model_file_make("EXMAP", "OUTER", 1, 10));
  ASSERT_EQ(1, catstand_model_file_make("EXMAP", "INNER", 1, 10));
  int inner = 0;
  // The hook runs inside the outer read's enter, so the inner read is logged after the outer one
  // and finished first.
  catstand_on_call("G7MREA", [&] { inner = read_model("INNER"); });
  int outer = read_model("OUTER");
  ASSERT_NE(0, inner);
  ASSERT_NE(0, outer);
  ASSERT_NE(inner, outer);
  const auto &reads = catstand_reads();
  // Both reads are logged, each with its own handle.
  ASSERT_EQ(2u, reads.size());
  for (const catstand_read &r : reads) {
    bool is_outer = r.reference.find("OUTER") != std::string::npos;
    EXPECT_EQ(is_outer ? outer : inner, r.handle) << r.reference;
  }
}

// A dropped model's handle goes to the next model read: that model starts
// without the drafts and texts of the one dropped.
TEST_F(ModelIndexes, ReusedHandleStartsWithoutTheDroppedModelsDrafting) {
  std::string dir = catstand_directory("x");
  catstand_dd_add("EXMAP", dir.c_str(), "MODEL", 1);
  ASSERT_EQ(1, catstand_model_file_make("EXMAP", "A", 1, 10));
  int h = read_model("A");
  ASSERT_NE(0, h);
  ASSERT_NE(0, catstand_draft_add(h, "SHEET1"));
  ASSERT_NE(0, catstand_text_add(h, 98, 1.0, 2.0, "old title"));
  // Dropping h, the largest handle in use, makes next_of give it again to the next read.
  int one = 1, overlay = h, error = -1;
  giodrp(&one, &overlay, &error);
  ASSERT_EQ(0, error);

  ASSERT_EQ(h, read_model("A"));
  EXPECT_TRUE(catstand_texts(h).empty());
  EXPECT_EQ(0, catstand_current_draft());
  int cursor = 0, end = 0;
  error = -1;
  int model = 1, zero = 0;
  // gisdrf works on the active model, so h is swapped in first; end 1 means the reused handle has
  // no draft.
  g7mswa(&one, &h, &zero, &zero, &error);  // the new model active, as gisdrf asks
  ASSERT_EQ(h, catstand_active());
  gisdrf(&model, &cursor, &end, &error);
  EXPECT_EQ(0, error);
  EXPECT_EQ(1, end) << "draft " << cursor;
}

}  // namespace
