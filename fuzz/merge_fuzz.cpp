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
#include "fuzz/fuzz_session.h"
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

// The session of 40 Documents below, and the stand-in CATIA's, as the
// set-up left them.
fuzz_session::Frozen *g_session = nullptr;
catstand_saved *g_catia = nullptr;

// A session of 40 Documents as a READ left it, then worked on in CATIA:
// every third component's model loaded, every seventh moved, every fifth
// relation moved, and Document D1 the workplane. The module's bindings end
// forgotten, as every input starts with them.
void set_up() {
  fuzz_session::reset_layers();
  catstand_reset();
  // The calls are counted, not logged one by one: the counts are all the
  // checks read, and a log would be copied back before every merge.
  catstand_call_log_keep(false);
  catstand_install();
  cst_conf_edbexmap_opt_set("/exchange");
  cst_conf_edb_opt_set("reply-object-limit", std::to_string(kLimit).c_str());
  sys_objset *tree = asmgen_tree(40);
  char root[10] = "";
  commRereadAssembly(tree, root, 4);
  sys_objset_rm(&tree);
  std::string first = asmgen_session_work(1000);
  if (!first.empty()) {
    const char *lower =
        sys_obj_slotvalue_get(sys_objset_obj_get(cst_storage(), first.c_str()), "lower");
    if (lower) cst_storage_workplane_set(lower);
  }
  catstand_active_set(1);
  catbind_state_reset();
  catstand_install();
}

void put_back() {
  g_session->put_back();
  catstand_restore(g_catia);
  catstand_install();
}

// Every layer and the stand-in emptied, as at load.
void release() {
  fuzz_session::reset_layers();
  catstand_reset();
}

// What the stand-in's session shows of itself: the calls, the numbers
// shown, the models loaded and the active one.
std::string catia_state() {
  std::string out = "calls:";
  for (const char *routine : {"GUEACT", "G7MREA", "GIODRP", "GUEROR"})
    out += " " + std::string(routine) + " " + std::to_string(catstand_routine_calls(routine));
  out += " all " + std::to_string(catstand_routine_calls(nullptr)) + "\nshown:";
  for (int n : catstand_shown()) out += " " + std::to_string(n);
  out += "\nloaded:";
  for (int handle = 1; handle <= 100; ++handle)
    if (catstand_model_loaded(handle)) out += " " + std::to_string(handle);
  return out + "\nactive: " + std::to_string(catstand_active()) + "\n";
}

// The reply merged in both modes, each into the session put back; the text
// of what each merge left when `outcome` is given.
void merge(const uint8_t *data, size_t size, std::string *outcome) {
  for (int mode : {4, 3}) {
    put_back();
    sys_objset *reply = read_set(data, size);
    const int before = cst_storage_count_descid();
    const bool tree = sys_objset_obj_exists(reply, "ROOT");
    char root[10] = "x";
    commRereadAssembly(reply, root, mode);
    sys_objset_rm(&reply);
    // A reply without a tree leaves the session as it was.
    if (cst_storage_count_descid() > (tree ? kLimit : before)) __builtin_trap();
    if (catstand_error_mode() != 1 || catstand_routine_calls("GUEACT") % 2 != 0) __builtin_trap();
    if (outcome) {
      *outcome += "mode " + std::to_string(mode) + " root " + root + "\n" +
                  fuzz_session::Frozen::state() + catia_state();
    }
  }
  release();
}

// A reply of a small generated tree.
std::string small_reply() {
  sys_objset *tree = asmgen_tree(3);
  std::string text = fuzz_session::dump(tree);
  sys_objset_rm(&tree);
  return text;
}

}  // namespace

// Malformed lists are reported on standard output. The session is set up
// once; what comes back before each input must be what the set-up built,
// and an input's outcome must not depend on what ran before it.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  set_up();
  const std::string built = fuzz_session::Frozen::state() + catia_state();
  g_session = new fuzz_session::Frozen;
  g_session->take();
  g_catia = catstand_save();
  put_back();
  fuzz_session::check_put_back("merge_fuzz", built, fuzz_session::Frozen::state() + catia_state());
  fuzz_check::check_order("merge_fuzz", merge, small_reply(), "@ROOT\n{type} DocDescriptor\n");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  merge(data, size, nullptr);
  return 0;
}
