// The module-wide state of this layer: every item of the list in
// docdesc_state.h, dirtied through the layer's own functions, is back as at
// load after docdesc_state_reset (the store below is left as it is).
#include "workbench/docdesc_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/vlist.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/storage.h"
#include "tests/support/state_list.h"
#include "workbench/ctest.h"
#include "workbench/docdesc_free_models_list.h"
#include "workbench/docdesc_jmdlo_list.h"
#include "workbench/docdesc_list.h"

namespace {

struct Case {
  const char *file;
  const char *variable;
  std::function<void()> dirty;
  std::function<void()> at_load;  // what a caller sees of the item at load
};

int list_handle = -1;

// Reads the first element of a list handed over under a handle.
void read_first() {
  int index = 0, len = 8;
  char field[8];
  docdesc_all_id_index_f(&list_handle, &index, &len, field);
}

unsigned long long elements_parsed() {
  docdesc_work work{};
  docdesc_state_work_get(&work);
  return work.elements;
}

int free_model_found(int handle) {
  int found = -1;
  docdesc_free_models_list_find_f(&handle, &found);
  return found;
}

const std::vector<Case> &cases() {
  static const std::vector<Case> all = {
      {"docdesc_state.cpp", "work", read_first,
       [] {
         docdesc_work work{1, 1};
         docdesc_state_work_get(&work);
         EXPECT_EQ(work.elements + work.objects, 0u);
       }},
      {"docdesc_state.cpp", "lists", read_first,
       [] {  // the list is parsed anew, not read from a kept place
         read_first();
         EXPECT_GT(elements_parsed(), 0u);
       }},
      {"docdesc_jmdlo_list.cpp", "state",
       [] {
         char root[CST_ID_BUFLEN];
         cst_document_create(root);
         cst_storage_rootdocdesc_set(root);
         docdesc_jmdlo_list_create();
       },
       [] { EXPECT_EQ(docdesc_jmdlo_list(), nullptr); }},
      {"docdesc_free_models_list.cpp", "list", [] { docdesc_free_models_list_add(3, 5); },
       [] { EXPECT_EQ(sys_vlist_len(docdesc_free_models_list()), 0); }},
      {"docdesc_free_models_list.cpp", "handles", [] { docdesc_free_models_list_add(3, 5); },
       [] { EXPECT_EQ(free_model_found(5), 0); }},
      {"session_models.cpp", "ctest",
       [] {
         ctest = {0, 50};
       },
       [] {
         EXPECT_EQ(ctest.unit, 6);
         EXPECT_EQ(ctest.level, 0);
       }},
  };
  return all;
}

TEST(DocdescState, EveryListedItemHasItsCase) {
  std::set<std::pair<std::string, std::string>> listed, covered;
  for (const kxtest::StateRow &row : kxtest::state_rows(KX_SOURCE_DIR "/workbench/docdesc_state.h"))
    listed.insert({row.file, row.variable});
  for (const Case &c : cases()) covered.insert({c.file, c.variable});
  EXPECT_FALSE(listed.empty());
  EXPECT_EQ(covered, listed);
}

TEST(DocdescState, ResetBringsEachItemBack) {
  list_handle = dyn_databl_register(0, "{a} {b} {c}");
  for (const Case &c : cases()) {
    SCOPED_TRACE(std::string(c.file) + " " + c.variable);
    docdesc_state_reset();
    c.dirty();
    docdesc_state_reset();
    c.at_load();
  }
  docdesc_state_reset();
}

}  // namespace
