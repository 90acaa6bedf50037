/*
 * Wraps the C clock, local-time conversion, sleep and uname calls behind long seconds and plain
 * int fields. local_parts turns seconds into local broken-down time with localtime_r. to_time
 * turns fields back into seconds through mktime, with daylight saving left to the platform, so the
 * setters read, change and rebuild. Formatted times and uname fields come back as temporary
 * strings.
 */
#include "base/systime.h"

#include <sys/time.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

#include "base/form.h"
#include "base/tmpstr.h"

namespace {

int clamp(int v, int lo, int hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}

tm local_parts(long time) {
  time_t t = static_cast<time_t>(time);
  tm parts{};
  localtime_r(&t, &parts);
  return parts;
}

long to_time(tm parts) {
  // mktime also normalizes out-of-range fields, so day 31 of month 2 rolls into March.
  parts.tm_isdst = -1;  // let the platform decide
  return static_cast<long>(mktime(&parts));
}

}  // namespace

long sys_time_actual() {
  return static_cast<long>(time(nullptr));
}

void sys_time_actual_usec(long *seconds, long *microseconds) {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  if (seconds) *seconds = static_cast<long>(tv.tv_sec);
  if (microseconds) *microseconds = static_cast<long>(tv.tv_usec);
}

double sys_time_usec_diff(long s1, long us1, long s2, long us2) {
  // Example (10, 500000, 12, 250000): t1 is 10.5 and t2 is 12.25, so the result is 1.75; it is
  // positive when the second time is later.
  double t1 = static_cast<double>(s1) + static_cast<double>(us1) / 1000000.0;
  double t2 = static_cast<double>(s2) + static_cast<double>(us2) / 1000000.0;
  return t2 - t1;
}

// The same example gives (12-10)*1000000 + 250000 - 500000 = 1750000.
long sys_time_usec_diff_as_long(long s1, long us1, long s2, long us2) {
  // Computed in 64 bits, so exact for any realistic span.
  return (s2 - s1) * 1000000L + us2 - us1;
}

// A -1 for hour, minute or second picks the end of that day, 23:59:59. Other values are clamped,
// and years below 1900 become 1900.
long sys_time_from_date(int day, int month, int year, int hour, int minute, int second) {
  tm parts{};
  parts.tm_mday = clamp(day, 1, 31);
  parts.tm_mon = clamp(month, 1, 12) - 1;
  parts.tm_year = (year < 1900 ? 1900 : year) - 1900;
  parts.tm_hour = hour == -1 ? 23 : clamp(hour, 0, 23);
  parts.tm_min = minute == -1 ? 59 : clamp(minute, 0, 59);
  parts.tm_sec = second == -1 ? 59 : clamp(second, 0, 59);
  return to_time(parts);
}

void sys_time_from_units(long time, int *day, int *month, int *year, int *hour, int *minute,
                         int *second) {
  tm parts = local_parts(time);
  if (day) *day = parts.tm_mday;
  if (month) *month = parts.tm_mon + 1;
  if (year) *year = parts.tm_year + 1900;
  if (hour) *hour = parts.tm_hour;
  if (minute) *minute = parts.tm_min;
  if (second) *second = parts.tm_sec;
}

long sys_time_set(long time, int day, int month, int year, int hour, int minute, int second) {
  tm parts = local_parts(time);
  // Only positive fields, and a year above 1900, replace the matching part; any other value keeps
  // the part taken from time.
  if (day > 0) parts.tm_mday = day;
  if (month > 0) parts.tm_mon = month - 1;
  if (year > 1900) parts.tm_year = year - 1900;
  if (hour > 0) parts.tm_hour = hour;
  if (minute > 0) parts.tm_min = minute;
  if (second > 0) parts.tm_sec = second;
  return to_time(parts);
}

char *sys_time_form_create(long time, int form) {
  // A time of 0 means now. Form 2 gives hh:mm:ss, and any other form gives dd.mm.yyyy hh:mm:ss.
  tm p = local_parts(time == 0 ? sys_time_actual() : time);
  if (form == 2) return sys_form("%.2d:%.2d:%.2d", p.tm_hour, p.tm_min, p.tm_sec);
  return sys_form("%.2d.%.2d.%.4d %.2d:%.2d:%.2d", p.tm_mday, p.tm_mon + 1, p.tm_year + 1900,
                  p.tm_hour, p.tm_min, p.tm_sec);
}

void sys_sleep_seconds(unsigned seconds) {
  // A zero count returns at once without calling sleep.
  if (seconds > 0) sleep(seconds);
}

void sys_sleep_seconds_f(const int *seconds) {
  if (seconds && *seconds > 0) sys_sleep_seconds(static_cast<unsigned>(*seconds));
}

char *sys_os_uname_field(int field) {
  utsname u{};
  if (uname(&u) < 0) return nullptr;
  // Fields 5 and 6 both read machine: 5 only on AIX and 6 only elsewhere. Other field numbers, and
  // a failing uname, give null.
  bool aix = strcmp(u.sysname, "AIX") == 0;
  switch (field) {
    case 1:
      return sys_tmpstr_create(u.sysname);
    case 2:
      return sys_tmpstr_create(u.nodename);
    case 3:
      return sys_tmpstr_create(u.release);
    case 4:
      return sys_tmpstr_create(u.version);
    case 5:
      return aix ? sys_tmpstr_create(u.machine) : nullptr;
    case 6:
      return aix ? nullptr : sys_tmpstr_create(u.machine);
    default:
      return nullptr;
  }
}

char *sys_os_name() {
  return sys_os_uname_field(1);
}
char *sys_machine_name() {
  return sys_os_uname_field(2);
}
char *sys_os_release() {
  return sys_os_uname_field(3);
}
char *sys_os_version() {
  return sys_os_uname_field(4);
}
char *sys_machine_type() {
  return sys_os_uname_field(6);
}
char *sys_machine_id() {
  return sys_os_uname_field(5);
}
