#include "net/timeout.h"

#include <unistd.h>

#include <csignal>
#include <ctime>

#include "net/connect.h"
#include "net/state_internal.h"

namespace {

volatile sig_atomic_t timed_out = 0;

struct TimedSection {
  int depth = 0;  // timed sections open; only the outermost arms and restores
  int secs = 0;
  struct sigaction previous {};
  unsigned pending = 0;  // seconds left of an alarm that ran before
  timespec started{};
  timespec armed{};
} section;

net_timeout_stats stats{};

timespec now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t;
}

double seconds_between(const timespec &a, const timespec &b) {
  return static_cast<double>(b.tv_sec - a.tv_sec) +
         static_cast<double>(b.tv_nsec - a.tv_nsec) / 1e9;
}

}  // namespace

const net_timeout_stats &net_timeout_stats_get() {
  return stats;
}

void net_alarm_handler(int) {
  timed_out = 1;
  alarm(1);
}

int net_timeout_begin(int secs) {
  if (section.depth > 0) {
    ++section.depth;
    return 1;
  }
  if (secs <= 0) return 0;
  struct sigaction act {};
  act.sa_handler = net_alarm_handler;
  sigemptyset(&act.sa_mask);
  act.sa_flags = 0;  // no SA_RESTART: the alarm must end a blocked read
  sigaction(SIGALRM, &act, &section.previous);
  timed_out = 0;
  section.depth = 1;
  section.secs = secs;
  section.started = section.armed = now();
  section.pending = alarm(static_cast<unsigned>(secs));
  stats.sections++;
  stats.arms++;
  stats.last_secs = secs;
  return 1;
}

int net_timeout_end(int token, int result) {
  if (!token || section.depth == 0) return result;
  if (--section.depth > 0) return result;
  alarm(0);
  sigaction(SIGALRM, &section.previous, nullptr);
  if (section.pending > 0) {
    // Someone else's alarm was running: give it back what is left of it.
    double left = section.pending - seconds_between(section.started, now());
    alarm(left < 1 ? 1u : static_cast<unsigned>(left));
    section.pending = 0;
    stats.given_back++;
  }
  if (timed_out) {
    timed_out = 0;
    stats.expired++;
    return NET_ERR_TIMEOUT;
  }
  return result;
}

void net_timeout_rearm(int force) {
  if (section.depth == 0 || timed_out) return;
  timespec t = now();
  if (!force && seconds_between(section.armed, t) < 0.010) return;
  section.armed = t;
  alarm(static_cast<unsigned>(section.secs));
  stats.arms++;
}

int net_timeout_expired() {
  return section.depth > 0 && timed_out;
}

// --- Module state (state.h) ----------------------------------------------------

// An open section is ended as its own end would: the alarm cancelled, the
// former handler and a pending alarm given back.
void net_timeout_state_reset() {
  while (section.depth > 0) net_timeout_end(1, 0);
  timed_out = 0;
  section = TimedSection{};
  stats = {};
}

bool net_timeout_state_is_initial() {
  return timed_out == 0 && section.depth == 0 && section.secs == 0 && section.pending == 0 &&
         stats.sections == 0 && stats.arms == 0 && stats.expired == 0 && stats.given_back == 0 &&
         stats.last_secs == 0;
}
