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

void fresh_state() {
  docdesc_state_reset();
  cst_state_reset();
  sys_err_message_output_set(0);
  sys_err_logfile_set(nullptr);
  cst_conf_edbexmap_opt_set("/exchange");
  cst_conf_edb_opt_set("reply-object-limit", std::to_string(kLimit).c_str());
}

}  // namespace

// Malformed lists are reported on standard output.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fresh_state();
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
  fresh_state();
  return 0;
}
