// Module-wide state of the network layer: everything of it that outlives a
// call. A loaded module has its own copy of every item; the test that loads
// two modules into one process checks each for that separation. Constants
// are not listed. The system library's items are in base/state.h.
//
// net_state_reset puts every item back as a freshly loaded module has it,
// for tests that each start from the same state: read-ahead bytes are
// dropped, an open timed section is ended (its alarm cancelled and the
// former handler put back, as its end would) and an open X error guard
// gives the handler back that was in force before it.
//
// The table is the list of record (rows as in base/state.h, checked the
// same way by build_state_lists and the layer's state test).
//
// clang-format off
// | file | variable | what it holds | at load, and after net_state_reset |
// |---|---|---|---|
// | connect.cpp | connect_timed_out | the alarm flag of clnt_alarm_handler | clear |
// | connect.cpp | stats | resolve pauses (net_connect_stats_get) | zero |
// | hostinfo.cpp | lookup_pause | the pause between the two tries of a host look-up | 3 seconds |
// | idle.cpp | stats | reads and sends that ran out of their idle limit (net_idle_stats_get) | zero |
// | readahead.cpp | buffers | the read-ahead buffer of each descriptor and the bytes it holds | none |
// | sendbuf.cpp | broken_pipe | the pipe-signal flag of a guarded send | clear |
// | serv.cpp | next_start | where serv_init_on_free_port searches next | 2000 |
// | serv.cpp | accept_timed_out | the alarm flag of serv_alarm_handler | clear |
// | serv.cpp | accept_saved_handler | the alarm handler a timed accept puts back | call-scoped: held only while a timed accept waits |
// | services.cpp | source | the services file read instead of the system's database | none |
// | telnet.cpp | wait_stats | waits for a reply and those that ran out (net_telnet_wait_stats_get) | zero |
// | timeout.cpp | timed_out | the alarm flag of the timed sections | clear |
// | timeout.cpp | section | the open timed section: depth, seconds, former handler, pending alarm | none open |
// | timeout.cpp | stats | sections, arms, expiries (net_timeout_stats_get) | zero |
// | xutil.cpp | xerror_flag | whether an X error came under the open guard | clear |
// | xutil.cpp | guard_stack()::frames | the open X error guards and what each found in force | none |
// clang-format on
#pragma once

// Puts every item of the table back as at load.
void net_state_reset();

// 1 when every item of the file (of every file, for null) is as at load,
// else 0; for tests.
int net_state_is_initial(const char *file);
