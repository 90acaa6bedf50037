// The stand-in's application data areas: what giarea, giawri and giadel
// refuse, and failures injected for one area.
#include <gtest/gtest.h>

#include <string>

#include "catbind/catbind_state.h"
#include "catbind/catia_routines.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_session_fixture.h"

namespace {

class Areas : public kxtest::CatiaSession {};

TEST_F(Areas, ReadsRefusedLeaveTheBufferAlone) {
  catstand_area_set("HELP_QEL", "READ__MAIN");
  struct Case {
    const char *area;
    int length, position;
    int result, error;
    std::string buffer;
  } cases[] = {
      {"HELP_QEL", 10, 0, 0, 0, "READ__MAIN"},
      {"HELP_QEL", 4, 6, 0, 0, "MAINxxxxxx"},  // fewer bytes than it holds
      {"HELP_QEL", 11, 0, 1, CATSTAND_ERR_AREA_RANGE, "xxxxxxxxxx"},
      {"HELP_QEL", 1, 10, 1, CATSTAND_ERR_AREA_RANGE, "xxxxxxxxxx"},
      {"HELP_QEL", -1, 0, 1, CATSTAND_ERR_AREA_RANGE, "xxxxxxxxxx"},
      {"HELP_QEL", 1, -1, 1, CATSTAND_ERR_AREA_RANGE, "xxxxxxxxxx"},
      {"EDMSTORA", 1, 0, 1, CATSTAND_ERR_NO_AREA, "xxxxxxxxxx"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.area) + " " + std::to_string(c.length) + " at " +
                 std::to_string(c.position));
    std::string buffer(10, 'x');
    int error = -1;
    EXPECT_EQ(giarea(c.area, &c.length, &c.position, buffer.data(), &error), c.result);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(buffer, c.buffer);
  }
}

TEST_F(Areas, WriteNeedsTheOldAreaGoneAndDeleteNeedsAnArea) {
  int error = -1, four = 4;
  EXPECT_EQ(giawri("STORDLEN", &four, "abcd", &error), 0);
  EXPECT_EQ(giawri("STORDLEN", &four, "efgh", &error), 1);
  EXPECT_EQ(error, CATSTAND_ERR_AREA_EXISTS);
  std::string bytes;
  ASSERT_EQ(catstand_area("STORDLEN", &bytes), 1);
  EXPECT_EQ(bytes, "abcd");
  EXPECT_EQ(giadel("STORDLEN", &error), 0);
  EXPECT_EQ(catstand_area("STORDLEN", nullptr), 0);
  EXPECT_EQ(giadel("STORDLEN", &error), 1);
  EXPECT_EQ(error, CATSTAND_ERR_NO_AREA);
  // Bytes are bytes: a zero inside an area is kept.
  const std::string binary("a\0b\0", 4);
  EXPECT_EQ(giawri("EDMSTORA", &four, binary.data(), &error), 0);
  ASSERT_EQ(catstand_area("EDMSTORA", &bytes), 1);
  EXPECT_EQ(bytes, binary);
}

// A session that writes areas over replaces an area still there, shorter
// or longer, and refuses nothing else it refused before.
TEST_F(Areas, WrittenOverAnAreaIsReplaced) {
  catstand_area_write_over(true);
  int error = -1, four = 4, two = 2, minus = -1;
  EXPECT_EQ(giawri("EDMPORT ", &four, "abcd", &error), 0);
  EXPECT_EQ(giawri("EDMPORT ", &two, "ef", &error), 0);
  EXPECT_EQ(error, 0);
  std::string bytes;
  ASSERT_EQ(catstand_area("EDMPORT", &bytes), 1);
  EXPECT_EQ(bytes, "ef");
  EXPECT_EQ(giawri("EDMPORT ", &four, "ghij", &error), 0);
  ASSERT_EQ(catstand_area("EDMPORT", &bytes), 1);
  EXPECT_EQ(bytes, "ghij");
  EXPECT_EQ(giawri("EDMPORT ", &minus, "x", &error), 1);
  EXPECT_EQ(error, CATSTAND_ERR_ARGUMENT);
  catstand_reset();  // off again
  EXPECT_EQ(giawri("EDMPORT ", &four, "abcd", &error), 0);
  EXPECT_EQ(giawri("EDMPORT ", &four, "abcd", &error), 1);
  EXPECT_EQ(error, CATSTAND_ERR_AREA_EXISTS);
}

// A write takes the room of the area deleted last: it holds its own bytes
// only, never the rest of the longer image before it.
TEST_F(Areas, ARewriteHoldsOnlyItsOwnBytes) {
  int error = -1, eight = 8, three = 3;
  ASSERT_EQ(giawri("EDMSTORA", &eight, "longlong", &error), 0);
  ASSERT_EQ(giawri("STORDLEN", &three, "len", &error), 0);
  ASSERT_EQ(giadel("EDMSTORA", &error), 0);
  ASSERT_EQ(giawri("EDMSTORA", &three, "new", &error), 0);
  ASSERT_EQ(giadel("STORDLEN", &error), 0);
  ASSERT_EQ(giawri("MODULEID", &eight, "WBSYNC  ", &error), 0);
  std::string bytes;
  ASSERT_EQ(catstand_area("EDMSTORA", &bytes), 1);
  EXPECT_EQ(bytes, "new");
  ASSERT_EQ(catstand_area("MODULEID", &bytes), 1);
  EXPECT_EQ(bytes, "WBSYNC  ");
  EXPECT_EQ(catstand_area("STORDLEN", nullptr), 0);
}

TEST_F(Areas, AFailureInjectedForOneAreaHitsOnlyThatArea) {
  catstand_area_fail("GIAPER", "EDMSTORA", 4711, 2);
  int error = -1;
  EXPECT_EQ(giaper("STORDLEN", &error), 0);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(giaper("EDMSTORA", &error), 1);
  EXPECT_EQ(error, 4711);
  EXPECT_EQ(giaper("EDMSTORA", &error), 1);
  EXPECT_EQ(giaper("EDMSTORA", &error), 0);  // twice only
  EXPECT_EQ(catstand_call_count("GIAPER"), 4);
}

}  // namespace
