// Time-outs of receives. A receive given secs > 0 owns the alarm signal
// while it runs: the outermost timed receive installs net_alarm_handler
// (with sigaction, without SA_RESTART, so a blocked read is interrupted),
// arms the alarm, and at its end cancels it, puts the former handler back
// (and an alarm that was pending before, with what was left of it) and
// turns its result into -20 when the alarm went off. Receives nested in it
// share its alarm. The timed shell command of the system library is the
// only other user of the alarm signal.
//
//   int t = net_timeout_begin(secs);
//   int r = ...reads, each failing once net_timeout_expired()...;
//   return net_timeout_end(t, r);
#pragma once

// Sets the timed-out flag (and arms a 1-second alarm again, so that an alarm
// that lands between the flag test and the read cannot leave the read
// blocked for ever).
void net_alarm_handler(int signal);

// Starts a timed section; the token goes to net_timeout_end. secs <= 0
// outside a timed section: no time-out.
int net_timeout_begin(int secs);
// Ends the section begun with `token`; returns -20 instead of `result` when
// the outermost section ends after its alarm went off.
int net_timeout_end(int token, int result);
// Arms the alarm again for the outermost section's seconds (nothing outside
// a timed section). Arming takes a system call, so unless `force` is given
// a re-arm within 10 ms of the last one is skipped: the wait it bounds is
// at most that much shorter.
void net_timeout_rearm(int force);
// 1 once the alarm of the current timed section went off.
int net_timeout_expired();

// What the timed sections did, so tests check the time-outs by counting
// instead of timing them. The counts only rise; a test compares them before
// and after.
struct net_timeout_stats {
  long long sections;    // outermost timed sections begun
  long long arms;        // alarms armed: one per section and one per re-arm
  long long expired;     // sections whose alarm went off (result -20)
  long long given_back;  // sections that gave a pending alarm back what was left
  int last_secs;         // the seconds of the latest section
};
const net_timeout_stats &net_timeout_stats_get();
