// The host's script lines: those that do not fit are each refused with a
// reason, none is taken as done when nothing was set up.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "catbind/catia_routines.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_elements.h"
#include "standins/catia/catstand_host.h"
#include "standins/catia/catstand_models.h"

namespace {

TEST(CatstandHost, MalformedLinesAreRefused) {
  struct Case {
    std::string line;
    int ok;
    // An empty reason is found at position 0 of any failure text, so for an accepted line only the
    // result is checked.
    const char *reason;  // part of the failure text
  } cases[] = {
      {"env BAD=NAME value", 0, "bad line: env"},
      {"env \"\" value", 0, "bad line: env"},
      {"env KX_HOST_EDGE value", 1, ""},
      {"dd TOOLONGDD /tmp MODEL", 0, "bad line: dd"},
      {"dd \"\" /tmp MODEL", 0, "bad line: dd"},
      {"dd EXDD /tmp MODEL", 1, ""},
      {"say \"unbalanced", 0, "unbalanced quote"},
      {"model 1 1", 0, "bad line: model"},
      {"model 2147483648 1 1", 0, "bad line: model"},
      {"placement 77 1 0 0 0 1 0 0 0 1 0 0 0", 0, "bad line: placement"},
      {"fail GUSEND x", 0, "bad line: fail"},
      {"\"\" start", 0, "unknown line"},
      {std::string(100000, 'x'), 0, "unknown line"},
      {"say " + std::string(100000, 'y'), 1, ""},
      {"   ", 1, ""},
      {"# start", 1, ""},
      {"model 5 50 5", 1, ""},
      {"edit 5", 1, ""},
      {"edit 6", 0, "bad line: edit"},
      {"edit", 0, "bad line: edit"},
      {"edit 5 5", 0, "bad line: edit"},
      {"area MODULEID 4", 0, "bad line: area"},
      {"area MODULEID zz", 0, "bad line: area"},
      {"area TOOLONGNAME 00", 0, "bad line: area"},
      {"area STORDLEN 00 0a0D", 1, ""},
      {"area EMPTY", 1, ""},
      {"showarea", 0, "bad line: showarea"},
  };
  catstand_reset();
  // A host with a null out is made and freed before any line runs; the cases then go to a second
  // host that writes its account to a temporary file.
  catstand_host *host = catstand_host_create("/nonexistent/module.so", nullptr);
  FILE *sink = std::tmpfile();
  ASSERT_NE(sink, nullptr);
  catstand_host_free(host);
  host = catstand_host_create("/nonexistent/module.so", sink);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line.substr(0, 40));
    std::string failure;
    // The same host takes every case in order, so "edit 5" depends on the earlier "model 5 50 5"
    // line having been accepted.
    EXPECT_EQ(catstand_host_line(host, c.line, &failure), c.ok);
    EXPECT_NE(failure.find(c.reason), std::string::npos) << failure.substr(0, 80);
  }
  // Only the accepted "dd EXDD /tmp MODEL" line allocated this DD name; the refused dd lines left
  // no entry.
  EXPECT_EQ(catstand_dd_dataset("EXDD"), "/tmp");
  std::string bytes;
  ASSERT_EQ(catstand_area("STORDLEN", &bytes), 1);
  // The hex pairs 00, 0a and 0D become the three bytes zero, newline and carriage return, so both
  // letter cases are read and a zero byte is kept inside the area.
  EXPECT_EQ(bytes, std::string("\0\n\r", 3));
  // An area line with no hex pairs still makes the area, holding no bytes.
  EXPECT_EQ(catstand_area("EMPTY", &bytes), 1);
  EXPECT_EQ(bytes, "");
  // The edit left model 5 changed, as the update asks CATIA.
  catstand_install();
  // Object 50 is the OBJECT word of "model 5 50 5"; the outputs start at -1 so the checks show
  // that g7mdat wrote them.
  int object = 50, data = -1, swap = -1, error = -1;
  char f6[6], f8[8];
  g7mdat(&object, &data, &swap, f6, f8, &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(swap, 1);
  catstand_host_free(host);
  std::fclose(sink);
  catstand_reset();
}

// The user's geometry: each line makes one element of the active model,
// its name then picked by pick:NAME; a line that does not fit makes none.
TEST(CatstandHost, DrawnGeometryIsPickedByName) {
  struct Case {
    std::string line;
    // A kind of 0 marks a line that must be refused and make no element.
    int kind;  // 0: refused
    // The numbers the element state holds, which for a line or plane are not laid out in the order
    // of the script words.
    std::vector<double> description;
  } cases[] = {
      {"point P1 1 2 3", CATSTAND_KIND_POINT, {1, 2, 3}},
      {"line L 0 0 2 5 0 0", CATSTAND_KIND_LINE, {0, 0, 0, 0, 1, 5, 0, 0}},
      {"plane E 0 0 4 1 0 0 0 1 0", CATSTAND_KIND_PLANE, {0, 1, 0, 0, 0, 1, 4, 0, 0}},
      {"axis A 0 1 0 -1 0 0 0 0 1 10 0 0",
       CATSTAND_KIND_AXIS,
       {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 0, 0}},
      {"point 7 1 2 3", 0, {}},
      {"point Q 1 2", 0, {}},
      {"point Q 1 2 x", 0, {}},
      {"line Q 0 0 1 0 0 0 0", 0, {}},
      {"axis Q 1 0 0", 0, {}},
  };
  catstand_reset();
  FILE *sink = std::tmpfile();
  ASSERT_NE(sink, nullptr);
  catstand_host *host = catstand_host_create("/nonexistent/module.so", sink);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    std::string failure;
    EXPECT_EQ(catstand_host_line(host, c.line, &failure), c.kind ? 1 : 0);
    if (!c.kind) {
      EXPECT_EQ(failure.rfind("bad line: ", 0), 0u) << failure;
      continue;
    }
    // The account names the element's id, the one pick:NAME gives.
    const std::string name = c.line.substr(c.line.find(' ') + 1, 2);
    // The account is flushed and reread from the start, so it holds everything written by the
    // earlier lines too.
    std::fflush(sink);
    std::rewind(sink);
    std::string account;
    for (int ch; (ch = std::fgetc(sink)) != EOF;) account += static_cast<char>(ch);
    const std::string told = "element " + name.substr(0, name.find(' ')) + " is ";
    // rfind takes the last telling, the one this line wrote; atoi then reads the id digits that
    // follow "is ".
    ASSERT_NE(account.rfind(told), std::string::npos) << account;
    const int id = std::atoi(account.c_str() + account.rfind(told) + told.size());
    catstand_element_state state;
    ASSERT_TRUE(catstand_element_state_get(id, &state));
    EXPECT_EQ(state.kind, c.kind);
    EXPECT_EQ(state.description, c.description);
    // Geometry the user draws is a lasting element of the model, not a temporary one.
    EXPECT_FALSE(state.temporary);
  }
  catstand_host_free(host);
  std::fclose(sink);
  catstand_reset();
}

}  // namespace
