// The module-wide state of the network layer: every item of the list in
// state.h, dirtied through the layer's own functions, comes back as at load
// with net_state_reset.
#include "net/state.h"

#include <signal.h>
#include <errno.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "net/connect.h"
#include "net/idle.h"
#include "net/pair_test_util.h"
#include "net/hostinfo.h"
#include "net/readahead.h"
#include "net/sendbuf.h"
#include "net/serv.h"
#include "net/services.h"
#include "net/telnet_internal.h"
#include "net/timeout.h"
#include "net/xutil.h"
#include "tests/support/state_list.h"

// Last: its macros (None, Bool) would break the headers above.
#include <X11/Xlib.h>

namespace {

using Case = kxtest::StateCase;

XErrorHandler x_handler_in_force() {
  XErrorHandler h = XSetErrorHandler(nullptr);
  XSetErrorHandler(h);
  return h;
}

void (*alarm_handler_in_force())(int) {
  struct sigaction now {};
  sigaction(SIGALRM, nullptr, &now);
  return now.sa_handler;
}

// No timed section open, no alarm armed, the alarm's handler the one before.
void no_timed_section() {
  EXPECT_EQ(alarm(0), 0u);
  EXPECT_EQ(alarm_handler_in_force(), SIG_DFL);
  EXPECT_EQ(net_timeout_expired(), 0);
  EXPECT_EQ(net_timeout_begin(0), 0);
}

std::vector<Case> cases() {
  // Items whose check needs what was there before the dirtying.
  auto pair = std::make_shared<kxnet::Pair>();
  auto x_before = std::make_shared<XErrorHandler>(nullptr);
  auto guard_off = [x_before] {
    *x_before = x_handler_in_force();
    xut_xerror_off(nullptr);
  };
  auto x_handler_back = [x_before] {
    EXPECT_EQ(x_handler_in_force(), *x_before);
    EXPECT_EQ(xut_xerror_raised(nullptr), 0);
  };
  return {
      {"connect.cpp", "connect_timed_out", [] { clnt_alarm_handler(SIGALRM); }},
      {"connect.cpp", "stats",
       [] { const_cast<net_connect_stats &>(net_connect_stats_get()).resolve_pauses = 1; },
       [] { EXPECT_EQ(net_connect_stats_get().resolve_pauses, 0); }},
      {"hostinfo.cpp", "lookup_pause", [] { net_host_lookup_pause_set(0); }},
      {"idle.cpp", "stats", [] { net_idle_receive_stalled(EAGAIN); },
       [] {
         const net_idle_stats &s = net_idle_stats_get();
         EXPECT_EQ(s.receive_stalls + s.send_stalls, 0);
       }},
      {"readahead.cpp", "buffers",
       [pair] {
         pair->put("abc");
         unsigned char byte = 0;
         net_receive_tag(pair->a, &byte);
       },
       [pair] { EXPECT_EQ(net_receive_buffered(pair->a), 0); }},
      {"sendbuf.cpp", "broken_pipe", [] { net_sigpipe_handler(SIGPIPE); }},
      {"serv.cpp", "next_start",
       [] {
         int port = 0, sock = 0;
         serv_init_on_free_port(&port, &sock);
         serv_close(&sock);
       }},
      {"serv.cpp", "accept_timed_out", [] { serv_alarm_handler(SIGALRM); }},
      {"services.cpp", "source", [] { net_services_source_set("/nonexistent/services"); }},
      {"telnet.cpp", "wait_stats",
       [pair] {
         char *text = nullptr;
         net_telnet_receive_ms(pair->a, 1, &text);
       },
       [] {
         const net_telnet_wait_stats &s = net_telnet_wait_stats_get();
         EXPECT_EQ(s.waits + s.run_out + s.last_ms, 0);
       }},
      // The handler re-arms a one-second alarm; the reset that follows at
      // once cancels it with the section.
      {"timeout.cpp", "timed_out",
       [] {
         net_timeout_begin(100);
         net_alarm_handler(SIGALRM);
       },
       no_timed_section},
      {"timeout.cpp", "section", [] { net_timeout_begin(100); }, no_timed_section},
      {"timeout.cpp", "stats", [] { net_timeout_end(net_timeout_begin(100), 0); },
       [] {
         const net_timeout_stats &s = net_timeout_stats_get();
         EXPECT_EQ(s.sections + s.arms + s.expired + s.given_back + s.last_secs, 0);
       }},
      {"xutil.cpp", "xerror_flag",
       [guard_off] {
         guard_off();
         XErrorEvent event{};
         x_handler_in_force()(nullptr, &event);  // the guard's handler
       },
       x_handler_back},
      {"xutil.cpp", "guard_stack()::frames", guard_off, x_handler_back},
  };
}

TEST(State, EveryListedItemHasItsCase) {
  kxtest::expect_case_per_item(KX_SOURCE_DIR "/net/state.h", cases());
}

TEST(State, ResetBringsEachItemBack) {
  kxtest::expect_reset_brings_back(cases(), {net_state_reset, net_state_is_initial});
}

}  // namespace
