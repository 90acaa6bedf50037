// extconnect: the connector the workbench starts, once its port is open,
// to have a running CATIA session fetch a request from it.
//
//   extconnect COMMAND HOST PORT
//
// Hands the command word and "HOST PORT" to the link module in CATIA as the
// connect request and waits for CATIA's answer, without a time limit of its
// own. Exit status: 0 accepted; 1 fewer than three arguments, the exchange
// failed or was not accepted; 5 CATIA's answer could not be read; 99
// CATIA's binder module was not found through STEPLIB (a "CATSYMB00: " line
// on standard error).
//
// KALVEX_EXTLKMOD names the CATIA module when set and not empty, else
// "EXTLKMOD".
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "base/message.h"
#include "catbind/catsybnd.h"
#include "catbind/catsymb.h"
#include "extlink/cxt_connect.h"
#include "extlink/version.h"

namespace {

// The connector is no module CATIA loaded, so it has no binder of CATIA's
// in a block of its own: its CATIA routines are bound through CATIA's
// binder module, found at the first call.
cat_routine through_catsymb(const char *name) {
  return catsymb_bind(name, CATSYMB_END_PROCESS);
}

// The port as a decimal number (0 when the text is none), held to an int.
int port_of(const char *text) {
  errno = 0;
  long n = std::strtol(text, nullptr, 10);
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}

}  // namespace

int main(int argc, char **argv) {
  version();
  if (argc < 4) return 1;
  const char *env = std::getenv("KALVEX_EXTLKMOD");
  const char *module = env && *env ? env : "EXTLKMOD";
  catsybnd_block()->binder = through_catsymb;
  if (cxt_app_catia_connect_send_connection(module, argv[1], argv[2], port_of(argv[3])) == 1)
    return 0;
  sys_err_message(SYS_ERR_ERROR, "XT0 connect to CATIA failed");
  return 1;
}
