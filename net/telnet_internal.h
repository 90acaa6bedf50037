// Inside the net layer: the line receives with their wait in milliseconds
// (telnet.h waits whole seconds; the FTP probe's greeting wait is a
// parameter that tests shorten below a second), and what the waits did.
#pragma once

// As net_telnet_receive and net_telnet_receive_code, waiting at most ms
// milliseconds (ms <= 0: as long as it takes).
int net_telnet_receive_ms(int sock, long long ms, char **text);
int net_telnet_receive_code_ms(int sock, long long ms, int *code, char **text);

// The waits for a reply, so tests check a time-out by counting instead of
// timing it: waits begun, waits that ran out (the receive gave -20), and
// the milliseconds of the latest wait. The counts only rise.
struct net_telnet_wait_stats {
  long long waits;
  long long run_out;
  long long last_ms;
};
const net_telnet_wait_stats &net_telnet_wait_stats_get();
