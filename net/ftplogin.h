// A probe whether an FTP server accepts a user name and password.
#pragma once

// Results of the probe besides 1 (accepted) and NET_ERR_CONNECT (-12, no
// connection could be made).
enum {
  CLNT_FTPLOGIN_REFUSED = -100,    // refused, answered otherwise, or host or user null
  CLNT_FTPLOGIN_NO_ANSWER = -120,  // the user name could not be sent or got no answer
  CLNT_FTPLOGIN_BAD_TEXT = -1,     // a CR or LF in the user name or password
};

// After the first reply of the greeting the probe reads more replies (a
// greeting may run over several), each waiting this long.
constexpr int CLNT_FTPLOGIN_GREETING_MORE_MS = 3000;

// Logs in on the FTP server of `host` (port 21) and out again: 1 when the
// server asked for the password (331) and then accepted it (230);
// CLNT_FTPLOGIN_REFUSED when it refused, answered otherwise, or host or user
// is null; CLNT_FTPLOGIN_NO_ANSWER when the user name could not be sent or
// got no answer; NET_ERR_CONNECT when no connection could be made;
// CLNT_FTPLOGIN_BAD_TEXT, with an Error and nothing sent, when the user name
// or password holds a CR or LF. secs
// bounds each wait for an answer (the answer to the password gets ten times
// as long); secs <= 0 waits as long as it takes. The password goes to the
// server only: it is never written anywhere else.
int clnt_ftplogin_check(const char *host, const char *user, const char *password, int secs);
// The same against another port (servers on unprivileged ports, tests).
int clnt_ftplogin_check_port(const char *host, int port, const char *user, const char *password,
                             int secs);
// The same with the wait for further greeting replies given in milliseconds
// instead of CLNT_FTPLOGIN_GREETING_MORE_MS (tests shorten it); below 1 it
// counts as 1, as a wait without bound would hang on a finished greeting.
int clnt_ftplogin_check_port_wait(const char *host, int port, const char *user,
                                  const char *password, int secs, int greeting_more_ms);
