/*
 * Checks the time functions against fixed epoch values under pinned time zones, and the host
 * functions against the system's own uname. A TimeZone object sets TZ for its scope, so every
 * local-time result in a test depends only on the zone named there. Cases run in loops with a
 * trace or message naming the zone, so a failing expectation shows which case failed.
 */
#include "base/systime.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace systime_test {

namespace {

// Turns a null result into "<null>", so a mismatch with the uname text fails readably instead of
// building a string from null.
std::string S(const char *p) {
  return p ? p : "<null>";
}

// Runs the body under a pinned time zone, then puts the old one back.
class TimeZone {
 public:
  // tzset makes the C library reread TZ now, so the next local-time call uses the pinned zone.
  explicit TimeZone(const char *tz) {
    const char *old = getenv("TZ");
    had_ = old != nullptr;
    if (old) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  // Unsets TZ when none was set before, so a test never leaves a zone behind for the next one.
  ~TimeZone() {
    if (had_) {
      setenv("TZ", old_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

constexpr const char *kUtc = "UTC0";
// POSIX rule: one hour east of UTC, summer time from the last Sunday of March to the last Sunday
// of October at 3:00.
constexpr const char *kCet = "CET-1CEST,M3.5.0,M10.5.0/3";

std::string form1(long t) {
  return sys_time_form_create(t, 1);
}

}  // namespace

TEST(SysTime, FormsUnderTwoZones) {
  struct Case {
    const char *tz;
    long time;
    const char *form1, *form2;
  } cases[] = {
      {kUtc, 946684800, "01.01.2000 00:00:00", "00:00:00"},
      {kCet, 946684800, "01.01.2000 01:00:00", "01:00:00"},
      {kUtc, 1625000000, "29.06.2021 20:53:20", "20:53:20"},
      {kCet, 1625000000, "29.06.2021 22:53:20", "22:53:20"},  // summer time
  };
  // Forms 0 and 7 must equal form 1, as every form but 2 gives the long text; the units read back
  // must rebuild the same time.
  for (const auto &c : cases) {
    TimeZone zone(c.tz);
    SCOPED_TRACE(std::string(c.tz) + " " + std::to_string(c.time));
    EXPECT_EQ(form1(c.time), c.form1);
    EXPECT_EQ(std::string(sys_time_form_create(c.time, 0)), c.form1);
    EXPECT_EQ(std::string(sys_time_form_create(c.time, 7)), c.form1);
    EXPECT_EQ(std::string(sys_time_form_create(c.time, 2)), c.form2);
    int d, mo, y, h, mi, s;
    sys_time_from_units(c.time, &d, &mo, &y, &h, &mi, &s);
    EXPECT_EQ(sys_time_from_date(d, mo, y, h, mi, s), c.time);
  }
  TimeZone zone(kUtc);
  EXPECT_EQ(sys_time_from_date(1, 1, 2000, 0, 0, 0), 946684800);
  // Time 0 means now.
  long before = sys_time_actual();
  std::string now = sys_time_form_create(0, 1);
  long after = sys_time_actual();
  EXPECT_TRUE(now == form1(before) || now == form1(after)) << now;
}

TEST(SysTime, FromDateBringsPartsIntoRange) {
  struct Case {
    int day, month, year, hour, minute, second;
    const char *want;
  } cases[] = {
      {15, 7, 2021, -1, -1, -1, "15.07.2021 23:59:59"},  // last second of the day
      {1, 13, 2020, 12, 0, 0, "01.12.2020 12:00:00"},
      {1, 0, 2020, 12, 0, 0, "01.01.2020 12:00:00"},
      {3, 4, 1850, 0, 0, 0, "03.04.1900 00:00:00"},
      {0, 5, 2020, 30, -5, 75, "01.05.2020 23:00:59"},
      {40, 1, 2020, 0, 0, 0, "31.01.2020 00:00:00"},
      {31, 2, 2021, 0, 0, 0, "03.03.2021 00:00:00"},  // the platform rolls over
  };
  // The same wanted texts hold in both zones, as the date is built and printed in local time.
  for (const char *tz : {kUtc, kCet}) {
    TimeZone zone(tz);
    for (const auto &c : cases) {
      EXPECT_EQ(form1(sys_time_from_date(c.day, c.month, c.year, c.hour, c.minute, c.second)),
                c.want)
          << tz << " " << c.want;
    }
  }
}

TEST(SysTime, SetReplacesPartsAbove0) {
  TimeZone zone(kCet);
  long t = sys_time_from_date(10, 2, 2015, 14, 30, 45);
  struct Case {
    int day, month, year, hour, minute, second;
    const char *want;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, "10.02.2015 14:30:45"},
      {-3, -1, 1900, 0, 0, 0, "10.02.2015 14:30:45"},   // the year only above 1900
      {5, 7, 2022, 10, 20, 30, "05.07.2022 10:20:30"},  // into summer time
      {0, 0, 0, 9, 0, 0, "10.02.2015 09:30:45"},
      {0, 0, 1901, 0, 0, 0, "10.02.1901 14:30:45"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(form1(sys_time_set(t, c.day, c.month, c.year, c.hour, c.minute, c.second)), c.want);
  }
}

TEST(SysTime, DifferencesAndDialogTwin) {
  EXPECT_NEAR(sys_time_usec_diff(10, 900000, 12, 100000), 1.2, 1e-9);
  EXPECT_NEAR(sys_time_usec_diff(12, 100000, 10, 900000), -1.2, 1e-9);
  EXPECT_EQ(sys_time_usec_diff_as_long(10, 900000, 12, 100000), 1200000);
  EXPECT_EQ(sys_time_usec_diff_as_long(0, 0, 3000, 1), 3000000001L);  // beyond 32 bits
  long s = -1, us = -1;
  long before = sys_time_actual();
  sys_time_actual_usec(&s, &us);
  long after = sys_time_actual();
  // The current second, however long the calls take (time() may lag the
  // finer clock by a tick across a second's turn).
  EXPECT_GE(s, before);
  EXPECT_LE(s, after + 1);
  EXPECT_GE(us, 0);
  EXPECT_LT(us, 1000000);
  // Only checks that null addresses are accepted without a crash.
  sys_time_actual_usec(nullptr, nullptr);

  TimeZone zone(kUtc);
  // 946684800 is 01.01.2000 00:00:00 in UTC; a 12-byte field gets the 8 characters of form 2 and 4
  // blanks.
  int t = 946684800, form = 2;
  char field[12];
  int len = sizeof field;
  sys_time_form_create_f(&t, &form, &len, field);
  EXPECT_EQ(std::string(field, sizeof field), "00:00:00    ");
  form = 1;
  // A length of 5 cuts the 19-character long form to "01.01".
  len = 5;
  sys_time_form_create_f(&t, &form, &len, field);
  EXPECT_EQ(std::string(field, 5), "01.01");

  sys_sleep_seconds(0);
  int zero = 0;
  sys_sleep_seconds_f(&zero);
  sys_sleep_seconds_f(nullptr);
}

TEST(SysTime, HostData) {
  utsname u{};
  ASSERT_EQ(uname(&u), 0);
  EXPECT_EQ(S(sys_os_name()), u.sysname);
  EXPECT_EQ(S(sys_machine_name()), u.nodename);
  EXPECT_EQ(S(sys_os_release()), u.release);
  EXPECT_EQ(S(sys_os_version()), u.version);
  // The machine field is a type everywhere but on AIX, where it is an id.
  EXPECT_EQ(S(sys_machine_type()), u.machine);
  EXPECT_EQ(sys_machine_id(), nullptr);
  // Field numbers outside 1 to 6 give null.
  EXPECT_EQ(sys_os_uname_field(0), nullptr);
  EXPECT_EQ(sys_os_uname_field(7), nullptr);
}

}  // namespace systime_test
