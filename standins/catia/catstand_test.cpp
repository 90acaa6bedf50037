#include "standins/catia/catstand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "catbind/catbind_state.h"
#include "catbind/catia_routines.h"
#include "standins/catia/catstand_models.h"
#include "standins/catia/catstand_session_fixture.h"

namespace {

class Standin : public kxtest::CatiaSession {};

// Every routine name the binder must resolve, in the exact upper-case spelling the stubs ask for.
const char *const kRoutines[] = {
    "GUEACT",  "GUEROR",  "G7MCJN",  "G7MCJO", "G7MDAT", "GIODRP", "G7MLOM", "GUSPOP",  "GIONAM",
    "G7MREN",  "G7AQUV",  "GIRUNI",  "GIOVER", "GUMAT4", "GUMIN3", "GUEINI", "GUEPAR",  "GILERR",
    "GIISTP",  "GUSINI",  "GUSPUS",  "GUSREA", "GUSINF", "GUSEND", "HMKMOT", "HMKCRE",  "HMKATI",
    "HMKATT",  "HMKOBV",  "HMKQEE",  "HMKHLT", "GMIQID", "GMINAM", "GMOPRO", "GMORAL",  "GMOKCH",
    "GMOKEY",  "GMIKEY",  "GMIPTR",  "GMOPTR", "GMIQVA", "GMIKCH", "GMORAZ", "GMOMDR",  "GMOEVT",
    "G7MREA",  "G7MWRI",  "GIMSIZ",  "G7ADEC", "G7AQRY", "GIFDSN", "GIFDDN", "GIFDYN",  "GIAPER",
    "GIAREA",  "GIAWRI",  "GIADEL",  "GGGG90", "GGGG91", "GGGGOP", "XT0MSG", "XT0GMSG", "XT0APUT",
    "XT0AGET", "XT0FPUT", "XT0FGET", "XT0END"};

// Lookup is by exact name: a lower-case spelling, a name outside the list and a null name all give
// null.
TEST_F(Standin, BinderKnowsEveryRoutineAndNothingElse) {
  for (const char *name : kRoutines) EXPECT_NE(nullptr, catstand_binder(name)) << name;
  EXPECT_EQ(nullptr, catstand_binder("gueact"));
  EXPECT_EQ(nullptr, catstand_binder("GGGG92"));
  EXPECT_EQ(nullptr, catstand_binder(nullptr));
}

// Two stubs called 200 times each ask the binder only twice, so each stub resolves its routine on
// its first call and keeps it. Every call is still counted: 200 for one name, 400 when nullptr
// asks for the total.
TEST_F(Standin, StubsBindOnceEach) {
  catstand_model_add(5, 50, 2);
  for (int i = 0; i < 200; ++i) {
    int h = 5, object = 0, element = -1, error = -1, one = 1, zero = 0;
    g7mcjo(&h, &object, &error);
    g7mcjn(&one, &zero, &h, &element, &error);
  }
  EXPECT_EQ(2, catstand_binder_asked());
  EXPECT_EQ(200, catstand_call_count("G7MCJO"));
  EXPECT_EQ(400, catstand_call_count(nullptr));
}

// Models by number: 0 the active one, else a model's overlay number, which
// the active model does not answer to.
TEST_F(Standin, ModelNumbers) {
  catstand_model_add(5, 50, 1);
  catstand_model_add(6, 60, 2);
  catstand_model_add(9, 90, 3);
  catstand_active_set(6);
  // Overlay numbers 1, 2 and 3 are loaded, so the highest, 3, is the count.
  int one = 1, count = 0, error = -1;
  EXPECT_EQ(0, gionum(&one, &count, &error));
  EXPECT_EQ(3, count);
  struct Case {
    int number, handle;  // 0: error expected
    const char *title;
  } cases[] = {{0, 6, "six"}, {1, 5, "five"}, {2, 0, ""}, {3, 9, "nine"}, {4, 0, ""}};
  catstand_model_names_set(5, "DD", "five");
  catstand_model_names_set(6, "DD", "six");
  catstand_model_names_set(9, "DD", "nine");
  for (const Case &c : cases) {
    int number = c.number, handle = -1, value = 0;
    char ddname[8], title[80];
    // With the second argument 1, g7mcjn turns a number into a handle. Number 0 gives the active
    // model 6 and 1 gives model 5. Number 2 is model 6's own overlay, and as model 6 is active
    // that number fails. Number 4 names no model.
    EXPECT_EQ(c.handle ? 0 : 1, g7mcjn(&one, &one, &handle, &number, &error)) << c.number;
    EXPECT_EQ(c.handle ? c.handle : -1, handle) << c.number;
    EXPECT_EQ(c.handle ? 0 : 1, gionam(&one, &number, ddname, title, &value, &error));
    if (c.handle) {
      EXPECT_EQ(c.title, std::string(title, std::strlen(c.title))) << c.number;
    }
  }
}

TEST_F(Standin, ModelQueries) {
  catstand_model_add(5, 50, 2);
  catstand_model_add(6, 50, 3);
  catstand_model_add(9, 90, 4);
  catstand_active_set(9);
  int one = 1, zero = 0;

  struct Case {
    int handle;
    int object;  // -1: error expected
    int element;
  } cases[] = {{5, 50, 2}, {6, 50, 3}, {9, 90, 0}, {7, -1, -1}, {0, -1, -1}};
  for (const Case &c : cases) {
    int h = c.handle, object = -5, element = -5, error = -5;
    // Failure gives both signals: result 1 and the error.
    EXPECT_EQ(c.object < 0 ? 1 : 0, g7mcjo(&h, &object, &error)) << c.handle;
    EXPECT_EQ(c.object < 0 ? 1 : 0, g7mcjn(&one, &zero, &h, &element, &error)) << c.handle;
    if (c.object < 0) {
      EXPECT_EQ(CATSTAND_ERR_NO_MODEL, error) << c.handle;
      // A failing call leaves the output as it was.
      EXPECT_EQ(-5, object);
    } else {
      EXPECT_EQ(0, error) << c.handle;
      EXPECT_EQ(c.object, object);
      EXPECT_EQ(c.element, element);
    }
  }

  // The other direction: the active model's handle.
  int h = 0, unused = 0, error = -1;
  // unused is 0, the number of the active model, so the handle written back is 9.
  g7mcjn(&one, &one, &h, &unused, &error);
  EXPECT_EQ(0, error);
  EXPECT_EQ(9, h);
  catstand_active_set(0);
  EXPECT_EQ(1, g7mcjn(&one, &one, &h, &unused, &error));
  EXPECT_EQ(CATSTAND_ERR_NO_ACTIVE, error);
  // An injected code comes back as the error, together with result 1.
  catstand_fail("G7MCJO", 4711);
  EXPECT_EQ(1, g7mcjo(&h, &unused, &error));
  EXPECT_EQ(4711, error);
}

TEST_F(Standin, DataOfAnObjectAndDropByOverlay) {
  catstand_model_add(5, 50, 2);
  catstand_model_swap_set(5, 1);
  catstand_model_add(9, 90, 4);
  catstand_model_data_set(9, 0);
  catstand_active_set(9);

  int object = 50, data = -1, swap = -1, error = -1;
  char f6[6], f8[8];
  // Object 50 belongs to model 5. Its swap flag was set to 1, and 1 is expected for data because
  // model 5 was never given a data value.
  g7mdat(&object, &data, &swap, f6, f8, &error);
  EXPECT_EQ(0, error);
  EXPECT_EQ(1, data);
  EXPECT_EQ(1, swap);
  object = 90;
  g7mdat(&object, &data, &swap, f6, f8, &error);
  EXPECT_EQ(0, data);
  object = 77;
  g7mdat(&object, &data, &swap, f6, f8, &error);
  EXPECT_EQ(CATSTAND_ERR_NO_OBJECT, error);

  int one = 1, overlay = 0;
  // Overlay 0 and the active model's own overlay 4 are both refused, so the active model stays
  // loaded. Overlay 2 drops model 5, and after that its handle is unknown.
  giodrp(&one, &overlay, &error);  // the active model is no overlay
  EXPECT_EQ(CATSTAND_ERR_NO_ELEMENT, error);
  overlay = 4;  // the active model's own overlay number does not name it
  giodrp(&one, &overlay, &error);
  EXPECT_EQ(CATSTAND_ERR_NO_ELEMENT, error);
  EXPECT_EQ(1, catstand_model_loaded(9));
  overlay = 2;
  giodrp(&one, &overlay, &error);
  EXPECT_EQ(0, error);
  EXPECT_EQ(0, catstand_model_loaded(5));
  int h = 5;
  g7mcjo(&h, &object, &error);
  EXPECT_EQ(CATSTAND_ERR_NO_MODEL, error);
}

TEST_F(Standin, GroupStackNamesAndRename) {
  catstand_model_add(5, 50, 2);
  catstand_model_add(6, 50, 3);
  catstand_model_names_set(6, "DD6", "title six");
  int group = 50, stack = 0, count = 0, error = -1;
  // Group 50 holds models 5 and 6. Their handles are pushed in the order the models were added,
  // and guspop reads them back in that order.
  g7mlom(&group, &stack, &count, &error);
  ASSERT_EQ(0, error);
  EXPECT_EQ(2, count);
  int handles[3] = {0, 0, -1}, end = 0;
  // The third pop finds the stack empty, so it writes no handle and sets end to 1.
  for (int &h : handles) guspop(&stack, &h, &end, &error);
  EXPECT_EQ(5, handles[0]);
  EXPECT_EQ(6, handles[1]);
  EXPECT_EQ(-1, handles[2]);  // the end: flagged, no failure
  EXPECT_EQ(1, end);
  EXPECT_EQ(0, error);
  group = 51;
  // A group with no models fails and sets the count to 0.
  g7mlom(&group, &stack, &count, &error);
  EXPECT_EQ(CATSTAND_ERR_NO_OBJECT, error);
  EXPECT_EQ(0, count);

  int one = 1, element = 3;
  std::string dd(8, '?'), title(80, '?');
  gionam(&one, &element, dd.data(), title.data(), &end, &error);
  EXPECT_EQ(0, error);
  EXPECT_EQ("DD6     ", dd);
  EXPECT_EQ("title six" + std::string(71, ' '), title);

  group = 50;
  // The first 8 characters are the DD name and the rest is the title. The stored file name drops
  // the trailing blanks and becomes "DD6     new name" for every model of group 50.
  std::string name = "DD6     new name   ";
  int len = static_cast<int>(name.size());
  g7mren(&group, "FILE", &len, name.data(), &error);
  EXPECT_EQ(0, error);
  EXPECT_EQ("DD6     new name", catstand_model_file(5));
  EXPECT_EQ("DD6     new name", catstand_model_file(6));
  // Each model of the group now answers with the new names.
  element = 2;
  EXPECT_EQ(0, gionam(&one, &element, dd.data(), title.data(), &end, &error));
  EXPECT_EQ("DD6     ", dd);
  EXPECT_EQ("new name" + std::string(72, ' '), title);
  // Only the "FILE" kind is accepted, so "NAME" fails with the argument error.
  EXPECT_EQ(1, g7mren(&group, "NAME", &len, name.data(), &error));
  EXPECT_EQ(CATSTAND_ERR_ARGUMENT, error);
}

TEST_F(Standin, DeclarationsUnitAndVersion) {
  catstand_declare("CATIA.ENVTV5", "/opt/v5/env");
  std::string owner = "CATIA" + std::string(22, ' ');
  std::string name = "CATIA.ENVTV5" + std::string(52, ' ');
  std::string type = "STRING" + std::string(58, ' ');
  std::string value(255, '?');
  int len = 255, zero = 0, error = -1;
  g7aquv(owner.data(), name.data(), type.data(), &len, value.data(), &zero, &error);
  EXPECT_EQ(0, error);
  // The 11-character value is followed by 244 blanks, which fill the 255 bytes asked for.
  EXPECT_EQ("/opt/v5/env" + std::string(244, ' '), value);
  name = "CATIA.OTHER" + std::string(53, ' ');
  g7aquv(owner.data(), name.data(), type.data(), &len, value.data(), &zero, &error);
  EXPECT_EQ(CATSTAND_ERR_NOT_DECLARED, error);

  double unit = 1.0;
  catstand_unit_set(25.4);
  giruni(&zero, &unit, &error);
  EXPECT_EQ(0, error);
  EXPECT_EQ(25.4, unit);

  catstand_model_add(5, 50, 2);
  catstand_model_version_set(5, "CATIA V4.1.9");
  int one = 1, element = 2;
  std::string user(8, '?'), date(8, '?'), time(8, '?'), version(20, '?'), release(20, '?');
  EXPECT_EQ(0, giover(&one, &element, user.data(), date.data(), time.data(), version.data(),
                      release.data(), &error));
  EXPECT_EQ(0, error);
  EXPECT_EQ(std::string(8, ' '), user + date.substr(8) + time.substr(8));
  // Both the version and the release fields get the model's version text, padded with blanks to 20
  // characters.
  EXPECT_EQ("CATIA V4.1.9        ", version);
  EXPECT_EQ(version, release);
  // Element 9 is no loaded overlay, so giover fails.
  element = 9;
  EXPECT_EQ(1, giover(&one, &element, user.data(), date.data(), time.data(), version.data(),
                      release.data(), &error));
  EXPECT_EQ(CATSTAND_ERR_NO_ELEMENT, error);
}

TEST_F(Standin, ErrorModeAndShownNumbers) {
  int zero = 0, previous = -1;
  // The error mode starts at 1. gueact stores the new mode and hands back the previous one, so a
  // second call with that previous value puts the mode back.
  EXPECT_EQ(1, catstand_error_mode());
  gueact(&zero, &previous);
  EXPECT_EQ(1, previous);
  EXPECT_EQ(0, catstand_error_mode());
  gueact(&previous, &zero);
  EXPECT_EQ(1, catstand_error_mode());
  int n = 20650;
  // Each number passed to gueror is recorded, in order, in catstand_shown.
  gueror(&n);
  ASSERT_EQ(1u, catstand_shown().size());
  EXPECT_EQ(20650, catstand_shown()[0]);
}

// A saved session comes back whole over whatever came after it; the
// temporary directory of a later session goes, the saved one's stays.
TEST_F(Standin, SavedSessionComesBack) {
  catstand_model_add(5, 50, 2);
  catstand_active_set(5);
  int zero = 0, previous = -1, n = 20650;
  gueact(&zero, &previous);
  const std::string root = catstand_root();
  // The save is taken after gueact, with model 5 active and error mode 0. Whatever comes after it
  // must be undone by the restore: model 6, the active change and the number shown.
  catstand_saved *saved = catstand_save();

  catstand_model_add(6, 60, 3);
  catstand_active_set(6);
  gueror(&n);
  catstand_restore(saved);
  EXPECT_EQ(1, catstand_model_loaded(5));
  EXPECT_EQ(0, catstand_model_loaded(6));
  EXPECT_EQ(5, catstand_active());
  EXPECT_EQ(0, catstand_error_mode());
  EXPECT_TRUE(catstand_shown().empty());
  // The call record comes back as well: only the GUEACT made before the save remains.
  EXPECT_EQ(1, catstand_call_count("GUEACT"));
  EXPECT_EQ(root, catstand_root());
  EXPECT_TRUE(std::filesystem::is_directory(root));

  catstand_reset();
  const std::string later = catstand_root();
  catstand_restore(saved);
  // The restore replaces a later session, and that session's temporary directory is removed.
  EXPECT_FALSE(std::filesystem::exists(later));
  catstand_saved_rm(&saved);
  EXPECT_EQ(saved, nullptr);
  // The second call gets the pointer the first call set to null, and the test expects it to be
  // accepted.
  catstand_saved_rm(&saved);
}

// The saved session's temporary directory lasts as long as a session holds
// it, the saved copy included: a reset of the session put back, or putting
// it back again, must not leave the copy naming a removed directory.
TEST_F(Standin, SavedSessionKeepsItsDirectory) {
  const std::string root = catstand_root();
  catstand_saved *saved = catstand_save();
  for (int round = 0; round < 2; ++round) {
    catstand_reset();
    EXPECT_TRUE(std::filesystem::is_directory(root)) << round;
    // Restoring twice in a row must still leave the directory in place.
    catstand_restore(saved);
    catstand_restore(saved);
    EXPECT_EQ(root, catstand_root());
    EXPECT_TRUE(std::filesystem::is_directory(root)) << round;
  }
  // The current session still holds it when the copy goes.
  catstand_saved_rm(&saved);
  EXPECT_TRUE(std::filesystem::is_directory(root));
  catstand_reset();
  // The saved copy has gone, so the reset leaves no holder and the directory is removed.
  EXPECT_FALSE(std::filesystem::exists(root));

  // A copy that is the last holder takes it with it.
  const std::string later = catstand_root();
  saved = catstand_save();
  catstand_reset();
  EXPECT_TRUE(std::filesystem::is_directory(later));
  catstand_saved_rm(&saved);
  // The session was reset before this, so the saved copy was the last holder and takes the
  // directory with it.
  EXPECT_FALSE(std::filesystem::exists(later));
}

TEST_F(Standin, InjectedFailuresCountDown) {
  catstand_model_add(5, 50, 2);
  // A count of 2 fails the next two G7MCJO calls with 4711. The third call succeeds and writes
  // object 50.
  catstand_fail("G7MCJO", 4711, 2);
  int h = 5, object = -1, error = 0;
  for (int expected : {4711, 4711, 0}) {
    g7mcjo(&h, &object, &error);
    EXPECT_EQ(expected, error);
  }
  EXPECT_EQ(50, object);
  // A count of -1 fails every GUEROR call. Nothing is shown, but both calls are still counted.
  catstand_fail("GUEROR", 1, -1);
  int n = 3;
  gueror(&n);
  gueror(&n);
  EXPECT_TRUE(catstand_shown().empty());
  EXPECT_EQ(2, catstand_call_count("GUEROR"));
  // The first recorded call is the first g7mcjo, and its argument text is its handle, 5.
  EXPECT_EQ("5", catstand_calls().front().args);
}

// Placements: axes X, Y, Z, then the origin.
const double kRotZ[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 1, 2, 3};  // 90 degrees about Z, at (1,2,3)
const double kShift[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30};

// Each of the 12 elements must match within 1e-12.
void expect_placement(const double *expected, const double *actual) {
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(expected[i], actual[i], 1e-12) << "element " << i;
}

TEST_F(Standin, Gumat4AppliesAThenB) {
  double c[12];
  // Rotate (and place at (1,2,3)), then shift by (10,20,30).
  gumat4(kRotZ, kShift, c);
  // The shift has identity axes, so the axes stay as in kRotZ and the origin becomes
  // (1,2,3)+(10,20,30) = (11,22,33).
  const double rot_then_shift[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 11, 22, 33};
  expect_placement(rot_then_shift, c);
  // Shift first, then rotate: the shift turns with the rotation,
  // (10,20,30) -> (-20,10,30), plus the origin (1,2,3).
  gumat4(kShift, kRotZ, c);
  const double shift_then_rot[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, -19, 12, 33};
  expect_placement(shift_then_rot, c);

  // C may be A or B.
  double a[12], b[12];
  std::copy(kShift, kShift + 12, a);
  // The output may be the same array as either input, and the result must not change.
  gumat4(a, kRotZ, a);
  expect_placement(shift_then_rot, a);
  std::copy(kShift, kShift + 12, b);
  gumat4(kRotZ, b, b);
  expect_placement(rot_then_shift, b);
}

TEST_F(Standin, Gumin3InvertsAndRefusesASingularPlacement) {
  double inv[12], back[12];
  int zero = 0, error = -1;
  gumin3(kRotZ, &zero, inv, &error);
  ASSERT_EQ(0, error);
  // Rotation by -90 degrees; origin -R^T (1,2,3) = (-2, 1, -3).
  const double expected[12] = {0, -1, 0, 1, 0, 0, 0, 0, 1, -2, 1, -3};
  expect_placement(expected, inv);
  // Applying the placement and then its inverse must give the identity.
  gumat4(kRotZ, inv, back);
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  expect_placement(identity, back);

  // A scaled placement is no rotation but still inverts.
  const double scaled[12] = {1000, 0, 0, 0, 1000, 0, 0, 0, 1000, 0, 0, 0};
  // The axes are scaled by 1000, so the first axis of the inverse is scaled by 0.001.
  gumin3(scaled, &zero, inv, &error);
  EXPECT_EQ(0, error);
  EXPECT_NEAR(0.001, inv[0], 1e-15);

  // A mirror inverts too: x -> 4 - x is its own inverse.
  const double mirror[12] = {-1, 0, 0, 0, 1, 0, 0, 0, 1, 4, 0, 0};
  gumin3(mirror, &zero, inv, &error);
  EXPECT_EQ(0, error);
  expect_placement(mirror, inv);

  // Two axes in one direction; the output stays as it was.
  const double singular[12] = {1, 0, 0, 2, 0, 0, 0, 0, 1, 5, 5, 5};
  for (double &v : inv) v = 42;
  gumin3(singular, &zero, inv, &error);
  EXPECT_EQ(CATSTAND_ERR_SINGULAR, error);
  EXPECT_EQ(42, inv[0]);
  const double zeros[12] = {};
  // An all-zero placement is singular as well.
  gumin3(zeros, &zero, inv, &error);
  EXPECT_EQ(CATSTAND_ERR_SINGULAR, error);
}

}  // namespace
