// Remote control of a Mosaic browser through its CCI port: a line exchange
// over TCP in which the browser greets with "200 ..." and answers a URL
// request with "210 ...". Each operation opens its own connection and closes
// it. Waits are in seconds and bound each reply by an alarm; connecting has
// no time-out of its own.
#pragma once

// Reads one reply line "<code> <text>" within `seconds`, a byte at a time
// so that nothing of a later line is taken (the first 16383 bytes of a
// longer line are kept). A busy browser may send a line in pieces: the rest
// is waited for until the deadline, and a line that stops without a newline
// counts once the peer closes or the deadline has passed. No seconds: no
// time limit. 1 and *code the number before the line's first blank; 0 when
// nothing came in time or the line has no blank.
int mosaic_reply_receive(int sock, int seconds, int *code);
// Greeting 200 within `seconds`: 1; -100 no connection; -120 otherwise.
int mosaic_is_alife(const char *host, int port, int seconds);
// Greeting 200, then "GET URL <url> output current" and its reply, each
// within `seconds`: 1 when the reply is 210; -100 no connection; -120 no
// greeting 200; -10 the URL holds a line break (nothing is sent), the send
// failed or the reply was not 210. A reply line may come in pieces: its rest
// is waited for until the wait ends, and a line without its newline counts
// once the browser closes or the wait has ended.
int mosaic_url_show(const char *host, int port, const char *url, int seconds);
// Greeting 200 within 3 seconds, then "QUIT": 1 when sent; -100 no
// connection; -120 otherwise.
int mosaic_quit(const char *host, int port);
// Starts the browser in the background: program -cciPort port url. Program
// and URL go to the shell as one word each. 1 when the shell's status is 0,
// else -10.
int mosaic_start(const char *program, int port, const char *url);
// Greeting 200 within `seconds` from the browser on this machine, then
// "RAISE": 1 when sent; -1 no connection; -2 no reply line; -3 the reply was
// not 200; -4 the send failed.
int mosaic_window_raise(int port, int seconds);
// Runs one command of the command line ("URLSHOW <url>", "QUIT"): shows the
// URL in a browser that is alive, else starts one with it. Errors in the
// command go to standard error; the results of the exchange are not
// reported.
void mosaic_command_run(const char *program, const char *host, int port, const char *command);
