// The session settings of the stand-in: typed declaration values, the
// axis-system value and the environment flags, through the binding stubs.
#include <gtest/gtest.h>

#include <string>

#include "catbind/catbind_state.h"
#include "catbind/catia_routines.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_session_fixture.h"

namespace catstand_settings_test {

namespace {

class Settings : public kxtest::CatiaSession {};

// Pads the text with blanks to the fixed field width the routines read. width must not be less
// than text.size(), or the subtraction wraps around.
std::string field(const std::string &text, size_t width) {
  return text + std::string(width - text.size(), ' ');
}

TEST_F(Settings, TypedDeclarationValues) {
  catstand_declare("CATIA.SESSION_MANAGER_KBYTES", "4096");
  catstand_declare("CATIA.INITIAL_MODEL.READ", "TRUE");
  catstand_declare("CATIA.OTHER.READ", "FALSE");
  // The owner field is 27 characters, the same width DeclarationsUnitAndVersion builds by hand.
  const std::string owner = field("CATIA", 27);
  const int len = 250, zero = 0;
  // The number starts at -1, so a failing integer lookup must leave -1 in it. The last two cases
  // fail because the name is undeclared or because the type asked for does not match.
  struct Case {
    const char *name, *type;
    int error, value;
  } cases[] = {
      {"CATIA.SESSION_MANAGER_KBYTES", "INTEGER", 0, 4096},
      {"CATIA.INITIAL_MODEL.READ", "LOGICAL", 0, 1},
      {"CATIA.OTHER.READ", "LOGICAL", 0, 0},
      {"CATIA.NOT_THERE", "INTEGER", CATSTAND_ERR_NOT_DECLARED, -1},
      {"CATIA.SESSION_MANAGER_KBYTES", "REAL", CATSTAND_ERR_NOT_DECLARED, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.type);
    const std::string name = field(c.name, 64), type = field(c.type, 64);
    int number = -1, error = -1;
    // A LOGICAL answer is written into a single byte and an INTEGER into an int. The 0xAA preset
    // shows whether a failing call wrote that byte.
    unsigned char logical = 0xAA;
    char *out = std::string(c.type) == "LOGICAL" ? reinterpret_cast<char *>(&logical)
                                                 : reinterpret_cast<char *>(&number);
    // The 250 passed as len is the size of the output, not of the variable it points at.
    g7aquv(owner.data(), name.data(), type.data(), &len, out, &zero, &error);
    EXPECT_EQ(error, c.error);
    if (std::string(c.type) == "LOGICAL")
      EXPECT_EQ(logical, c.error ? 0xAA : c.value);
    else
      EXPECT_EQ(number, c.value);
  }
}

TEST_F(Settings, AxisSystemAndEnvironment) {
  const int one = 1, zero = 0;
  int value = -1, error = -1;
  catstand_axis_system_set(7);
  EXPECT_EQ(gircsa(&one, &value, &error), 0);
  EXPECT_EQ(value, 7);
  const int other = 3;
  EXPECT_EQ(giccax(&one, &other, &error), 0);
  EXPECT_EQ(catstand_axis_system(), 3);
  // Mode 0 fails with result 1 and the argument error.
  EXPECT_EQ(gircsa(&zero, &value, &error), 1);  // only mode 1
  EXPECT_EQ(error, CATSTAND_ERR_ARGUMENT);

  int creation = -1, axis = -1, environment = -1;
  // gicaxm with 1 sets the session mode that girenv then reports as its axis output.
  gicaxm(&one, &error);
  EXPECT_EQ(girenv(&creation, &axis, &environment, &error), 0);
  EXPECT_EQ(creation, 0);
  EXPECT_EQ(axis, 1);  // the mode gicaxm set
  EXPECT_EQ(environment, 1);
  // Injects error 55 into the next GIRENV, so girenv returns 1 and reports 55.
  catstand_fail("GIRENV", 55);
  EXPECT_EQ(girenv(&creation, &axis, &environment, &error), 1);
  EXPECT_EQ(error, 55);
}

}  // namespace

}  // namespace catstand_settings_test
