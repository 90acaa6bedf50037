/*
 * Keeps this layer's work counters and its table of handle lists, which handle_lists creates on
 * first use. docdesc_state_reset zeroes the counters, drops the table and clears the other
 * modules' state in one call.
 */
#include "workbench/docdesc_state.h"

#include "workbench/ctest.h"
#include "workbench/comm_internal.h"
#include "workbench/connect_internal.h"
#include "workbench/docdesc_internal.h"
#include "workbench/edb_internal.h"

namespace {

// Everything this layer keeps between calls.
docdesc_work work = {0, 0, 0};
docdesc_internal::HandleLists *lists = nullptr;

}  // namespace

namespace docdesc_internal {

void count_elements(unsigned long long n) {
  work.elements += n;
}
void count_objects(unsigned long long n) {
  work.objects += n;
}
void count_lookups(unsigned long long n) {
  work.lookups += n;
}

HandleLists &handle_lists() {
  // Created lazily, so after a reset the next call starts with an empty table.
  if (!lists) lists = new HandleLists;
  return *lists;
}

}  // namespace docdesc_internal

void docdesc_state_work_get(docdesc_work *out) {
  if (out) *out = work;
}

void docdesc_state_reset() {
  work = {0, 0, 0};
  // The delete frees every list being read, so a handle obtained before the reset is unknown
  // afterward.
  delete lists;
  lists = nullptr;
  docdesc_internal::jmdlo_list_forget();
  docdesc_internal::free_models_forget();
  docdesc_internal::sons_index_forget();
  connect_internal::reset();
  comm_internal::reset();
  edb_internal::reset();
  ctest = {0, 0};
}
