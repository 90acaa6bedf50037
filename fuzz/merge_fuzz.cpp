// Fuzz target for the merge of a reply tree into the session store: the
// reply (object-set text) merged as a READ (mode 4) and as a RESYNC (mode 3)
// into a session of a generated assembly with models loaded in the stand-in
// CATIA host, positions changed and a workplane below the root. No input may
// crash, overrun, leak or loop; the new tree holds no more objects than
// option "reply-object-limit" allows (set low here, so that nested shared
// sub-assemblies stay quick; a reply without "ROOT" merges nothing), and
// CATIA's error display is left as it was.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "base/message.h"
#include "base/obj.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "catbind/catbind_state.h"
#include "standins/catia/catstand.h"
#include "standins/workbench/asmgen.h"
#include "standins/workbench/asmgen_session.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/jobj.h"
#include "store/state.h"
#include "store/storage.h"
#include "workbench/comm_reread.h"
#include "workbench/docdesc_state.h"

namespace {

using fuzz_input::read_set;

constexpr int kLimit = 5000;

void fresh_state() {
  docdesc_state_reset();
  cst_state_reset();
  catbind_state_reset();
  catstand_reset();
  catstand_install();
  sys_err_message_output_set(0);
  sys_err_logfile_set(nullptr);
  cst_conf_edbexmap_opt_set("/exchange");
  cst_conf_edb_opt_set("reply-object-limit", std::to_string(kLimit).c_str());
}

// A session of 40 Documents as a READ left it, then worked on in CATIA:
// every third component's model loaded, every seventh moved, every fifth
// relation moved, and Document D1 the workplane.
void session() {
  fresh_state();
  sys_objset *tree = asmgen_tree(40);
  char root[10] = "";
  commRereadAssembly(tree, root, 4);
  sys_objset_rm(&tree);
  std::string first = asmgen_session_work(1000);
  if (!first.empty()) {
    const char *lower = sys_obj_slotvalue_get(sys_objset_obj_get(cst_storage(), first.c_str()),
                                              "lower");
    if (lower) cst_storage_workplane_set(lower);
  }
  catstand_active_set(1);
}

}  // namespace

// Malformed lists are reported on standard output.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  for (int mode : {4, 3}) {
    session();
    sys_objset *reply = read_set(data, size);
    const int before = cst_storage_count_descid();
    const bool tree = sys_objset_obj_exists(reply, "ROOT");
    char root[10] = "x";
    commRereadAssembly(reply, root, mode);
    sys_objset_rm(&reply);
    // A reply without a tree leaves the session as it was.
    if (cst_storage_count_descid() > (tree ? kLimit : before)) __builtin_trap();
    if (catstand_error_mode() != 1 || catstand_call_count("GUEACT") % 2 != 0) __builtin_trap();
  }
  fresh_state();
  return 0;
}
