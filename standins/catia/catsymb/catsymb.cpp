// The stand-in's CATIA binder module "CATSYMB": its entry hands back the
// binder of the stand-in session of the process that loads it, so an exit
// library loaded into a test reaches the test's session. A process without
// the stand-in (the connector) gets a binder of the external-task routines
// alone, which reach the running session named by CATSTAND_SESSION.
#include <dlfcn.h>

#include "catbind/cathead.h"
#include "standins/catia/catsymb/xt0_client.h"

extern "C" __attribute__((visibility("default"))) cat_binder catsymb() {
  auto session = reinterpret_cast<cat_binder (*)()>(dlsym(RTLD_DEFAULT, "catstand_session_binder"));
  return session ? session() : catsymb_xt0_client;
}
