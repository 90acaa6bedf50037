// Fuzz target for the readers of a workbench reply tree: the document reader
// from "ROOT" (with its relation and component readers below it), the
// component reader and updater on every object as a component, and the
// document updater on every object as a Document. The input is the reply as
// object-set text. No input may crash, overrun, leak or loop: a tree read
// from any reply (a document object read once per relation naming it) holds
// no more objects than option "reply-object-limit" allows, set low here so
// that an input of nested shared sub-assemblies stays quick.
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
#include "base/state.h"
#include "store/conf.h"
#include "store/document.h"
#include "store/state.h"
#include "store/storage.h"
#include "workbench/docdesc_comobj.h"
#include "workbench/docdesc_state.h"

namespace {

using fuzz_input::read_set;

constexpr int kLimit = 5000;

// The configuration as the set-up left it (the session store is empty).
fuzz_session::Frozen *g_session = nullptr;

void set_up() {
  fuzz_session::reset_layers();
  cst_conf_edbexmap_opt_set("/exchange");
  cst_conf_edb_opt_set("reply-object-limit", std::to_string(kLimit).c_str());
}

// The readers on the reply, from the state put back; the text of the store
// they left when `outcome` is given.
void read_reply(const uint8_t *data, size_t size, std::string *outcome) {
  g_session->put_back();
  sys_objset *reply = read_set(data, size);

  // The whole tree, as a READ builds it.
  char root[10] = "x";
  docdesc_create_from_comobj(reply, sys_objset_obj_get(reply, "ROOT"), nullptr, root);
  if (cst_storage_count_descid() > kLimit) __builtin_trap();

  // Every object as a component of one Document, then as that Document's
  // update, on a copy each (the readers change the objects they read).
  char doc[10] = "";
  cst_document_create(doc);
  std::vector<std::string> keys;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(reply, &c)) keys.emplace_back(sys_objset_key_cget(c));
  for (const std::string &key : keys) {
    sys_obj *copy = sys_obj_copy(sys_objset_obj_get(reply, key.c_str()));
    char com[10] = "";
    commCheckForProject(copy);
    docfile_create_from_comobj(copy, doc, com);
    docfile_update_from_comobj(copy, com);
    sys_obj_rm(&copy);
  }
  for (const std::string &key : keys) {
    docdesc_update_from_comobj(reply, sys_objset_obj_get(reply, key.c_str()), doc);
  }
  sys_objset_rm(&reply);
  if (outcome) {
    *outcome =
        std::string("root ") + root + " document " + doc + "\n" + fuzz_session::Frozen::state();
  }
  fuzz_session::reset_layers();
}

}  // namespace

// Malformed lists are reported on standard output. The configuration is set
// up once; what comes back before each input must be what the set-up built,
// and an input's outcome must not depend on what ran before it.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  set_up();
  const std::string built = fuzz_session::Frozen::state();
  g_session = new fuzz_session::Frozen;
  g_session->take();
  g_session->put_back();
  fuzz_session::check_put_back("reply_tree_fuzz", built, fuzz_session::Frozen::state());
  fuzz_check::check_order(
      "reply_tree_fuzz", read_reply,
      "@ROOT\n{EDESC_ID} E0\n{DOCCOMS} {C1}\n\n@C1\n{ID} W1\n{DOCREL_ID} G0\n",
      "@ROOT\n{EDESC_ID} E9\n{SUBASSRELATIONS} {L1}\n\n@L1\n{NHA_ID} N1\n{SUBASSRELATIONS} "
      "D1\n\n@D1\n{EDESC_ID} E1\n{DOCCOMS} {C2}\n\n@C2\n{ID} W2\n");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  read_reply(data, size, nullptr);
  return 0;
}
