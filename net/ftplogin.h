// A probe whether an FTP server accepts a user name and password.
#pragma once

// Logs in on the FTP server of `host` (port 21) and out again: 1 when the
// server asked for the password (331) and then accepted it (230); -100 when
// it refused, answered otherwise, or host or user is null; -120 when the user
// name could not be sent or got no answer; -12 when no connection could be
// made; -1, with an Error and nothing sent, when the user name or password
// holds a CR or LF. secs bounds each wait for an answer (the answer to the
// password gets ten times as long); secs <= 0 waits as long as it takes. The
// password goes to the server only: it is never written anywhere else.
int clnt_ftplogin_check(const char *host, const char *user, const char *password, int secs);
// The same against another port (servers on unprivileged ports, tests).
int clnt_ftplogin_check_port(const char *host, int port, const char *user, const char *password,
                             int secs);
