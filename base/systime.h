// The current time and its text forms, sleeping, and the host's data from
// uname. Times are seconds since the epoch; broken-down times are local
// time, months count 1 to 12 and years have four digits.
#pragma once

long sys_time_actual();
void sys_time_actual_usec(long *seconds, long *microseconds);
// Second time minus first, in seconds (each taken as s + us / 1000000.0).
double sys_time_usec_diff(long s1, long us1, long s2, long us2);
// The same in microseconds: (s2 - s1) * 1000000 + us2 - us1.
long sys_time_usec_diff_as_long(long s1, long us1, long s2, long us2);

// The local time of the date. Parts are brought into range first: day to
// 1..31, month to 1..12, a year below 1900 to 1900; an hour of -1 means 23,
// a minute or second of -1 means 59; other hours go to 0..23, minutes and
// seconds to 0..59. Daylight saving time is the platform's to decide.
long sys_time_from_date(int day, int month, int year, int hour, int minute, int second);
// The local date and time of `time`; null addresses are passed over.
void sys_time_from_units(long time, int *day, int *month, int *year, int *hour, int *minute,
                         int *second);
// `time` with some parts of its local date and time replaced: day, month,
// hour, minute and second only when above 0, the year only above 1900. So a
// part of 0 keeps the time's own value: hour 0 cannot be set this way.
long sys_time_set(long time, int day, int month, int year, int hour, int minute, int second);
// Temporary string: form 2 "hh:mm:ss"; form 1 and any other "DD.MM.YYYY hh:mm:ss".
// A time of 0 means now.
char *sys_time_form_create(long time, int form);
// Dialog twin: the text written blank-padded into the field.
void sys_time_form_create_f(const int *time, const int *form, const int *len, char *field);

void sys_sleep_seconds(unsigned seconds);  // nothing for 0
void sys_sleep_seconds_f(const int *seconds);

// Host data from uname as temporary strings; null when uname fails.
// Fields: 1 system name, 2 node name, 3 release, 4 version, 5 machine on
// "AIX" only (its machine id there), 6 machine except on "AIX"; others null.
char *sys_os_uname_field(int field);
char *sys_os_name();
char *sys_machine_name();
char *sys_os_release();
char *sys_os_version();
char *sys_machine_type();  // null on "AIX"
char *sys_machine_id();    // the machine field on "AIX" only
