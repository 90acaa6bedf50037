#include "workbench/get_catv5_envir.h"

#include <gtest/gtest.h>

#include <string>

#include "store/conf.h"
#include "workbench/catia_test_util.h"

namespace {

using kxcatia::Session;

class CatV5Envir : public Session {
 protected:
  static std::string option() {
    const char *v = cst_conf_edb_opt_get("v5support");
    return v ? v : "<none>";
  }
};

TEST_F(CatV5Envir, AnOptionValueWinsWithoutAskingCatia) {
  struct Case {
    const char *value;
    int result;
  } cases[] = {{"0", 0}, {"1", 1}, {"7", 7}};
  // With a declaration that would give 1, the value "7" still giving 7 shows CATIA was not
  // consulted.
  catstand_declare("CATIA.ENVTV5", "/");
  for (const Case &c : cases) {
    cst_conf_edb_opt_set("v5support", c.value);
    EXPECT_EQ(c.result, get_catv5_envir_f()) << c.value;
    EXPECT_EQ(c.value, option());
  }
  EXPECT_EQ(0, catstand_call_count("G7AQUV"));
}

TEST_F(CatV5Envir, TheDeclarationDecidesOnce) {
  struct Case {
    const char *what;
    const char *declared;  // null: not declared
    int fail;              // an error injected into g7aquv
    int result;
    std::string message;
  } cases[] = {
      {"the file exists", "/", 0, 1, ""},
      {"no such file", "/no/such/v5.env", 0, 0, "FILE /no/such/v5.env does not exist"},
      {"not declared", nullptr, 0, 0, "CATIA.ENVTV5 not found in the CATIA environment"},
      {"CATIA fails", "/", 4711, 0, "CATIA.ENVTV5 not found in the CATIA environment"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The reset lets each case start with no declaration, no injected failure and a G7AQUV count
    // of zero.
    catstand_reset();
    catstand_install();
    cst_conf_edb_opt_set("v5support", "");
    if (c.declared) catstand_declare("CATIA.ENVTV5", c.declared);
    if (c.fail) catstand_fail("G7AQUV", c.fail);
    EXPECT_EQ(c.result, get_catv5_envir_f());
    // The answer is stored as text, so a result of 0 leaves "0" rather than the empty option.
    EXPECT_EQ(std::to_string(c.result), option());
    std::string logged = log();
    if (c.message.empty())
      EXPECT_EQ("", logged);
    else
      EXPECT_NE(std::string::npos, logged.find("Error: " + c.message)) << logged;
    // The answer is kept: CATIA is not asked again.
    EXPECT_EQ(c.result, get_catv5_envir_f());
    EXPECT_EQ(1, catstand_call_count("G7AQUV"));
  }
}

}  // namespace
