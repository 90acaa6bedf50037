// The link module extlink (CATIA module name "EXTLKMOD"): CATIA runs it for
// a connect request (cxt_connect.h). It answers the request, stores the
// workbench's host and port in the session's application data areas
// "EDMHOST " and "EDMPORT ", queues the package function that belongs to
// the command word and raises CATIA's window. One request a run; nothing
// kept between runs but the two areas.
#pragma once

// Application data area "EDMPORT ": 4 bytes, the port as a native signed
// integer. "EDMHOST ": 80 bytes, the host blank-padded (cut at 80), no
// terminator.
constexpr char EXTLINK_PORT_AREA[] = "EDMPORT ";
constexpr char EXTLINK_HOST_AREA[] = "EDMHOST ";
constexpr int EXTLINK_HOST_FIELD = 80;
// The function name's field handed to gggg90, and the package used when
// KALVEX_XT0PACK is unset or empty.
constexpr int EXTLINK_FUNCTION_FIELD = 16;
constexpr char EXTLINK_DEFAULT_PACKAGE[] = "WBDRIVE";

// The format of the function name ("%s.CASREA", the %s the package) for a
// command word: exact and case-sensitive; null for any other word.
const char *extlink_function_format(const char *command);

extern "C" {
// Named after the module: the banner, then xt0_req_accept.
__attribute__((visibility("default"))) void extlkmod();
}

// Accepts one request and starts its package function: the request read
// and answered, host and port checked (port 1 to 65535) and stored, the
// function queued with gggg90 for a known word, CATIA's window raised.
// Errors are reported through the message service (the module opens no log
// stream): "Communication via XT0 failed", "no correct host or port
// found", "failed to store Host and Port in CATIA" (nothing queued, no
// raise).
void xt0_req_accept();

// Dialog routine (port, host field of exactly 80, IER): writes "EDMPORT "
// and "EDMHOST ", each after deleting an old area that a guarded read of 8
// bytes finds. IER 0 when both were written, else CATIA's code of the call
// that failed (shown with gueror).
void commst(const int *port, const char *host, int *ier);
