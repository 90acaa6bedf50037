// The host's script lines: those that do not fit are each refused with a
// reason, none is taken as done when nothing was set up.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "catbind/catia_routines.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_host.h"
#include "standins/catia/catstand_models.h"

namespace {

TEST(CatstandHost, MalformedLinesAreRefused) {
  struct Case {
    std::string line;
    int ok;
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
  catstand_host *host = catstand_host_create("/nonexistent/module.so", nullptr);
  FILE *sink = std::tmpfile();
  ASSERT_NE(sink, nullptr);
  catstand_host_free(host);
  host = catstand_host_create("/nonexistent/module.so", sink);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line.substr(0, 40));
    std::string failure;
    EXPECT_EQ(catstand_host_line(host, c.line, &failure), c.ok);
    EXPECT_NE(failure.find(c.reason), std::string::npos) << failure.substr(0, 80);
  }
  EXPECT_EQ(catstand_dd_dataset("EXDD"), "/tmp");
  std::string bytes;
  ASSERT_EQ(catstand_area("STORDLEN", &bytes), 1);
  EXPECT_EQ(bytes, std::string("\0\n\r", 3));
  EXPECT_EQ(catstand_area("EMPTY", &bytes), 1);
  EXPECT_EQ(bytes, "");
  // The edit left model 5 changed, as the update asks CATIA.
  catstand_install();
  int object = 50, data = -1, swap = -1, error = -1;
  char f6[6], f8[8];
  g7mdat(&object, &data, &swap, f6, f8, &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(swap, 1);
  catstand_host_free(host);
  std::fclose(sink);
  catstand_reset();
}

}  // namespace
