// The module-wide state of the store layer: every item of the list in
// state.h, dirtied through the layer's own functions, comes back as at load
// with cst_state_reset.
#include "store/state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docfile_index.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/jobj.h"
#include "store/storage.h"
#include "store/state_internal.h"
#include "store/storage_search.h"
#include "tests/support/state_list.h"

namespace {

using Case = kxtest::StateCase;

int objects(sys_objset *set) {
  return sys_objset_obj_count(set);
}

void store_one_object() {
  sys_obj *obj = sys_obj_create();
  sys_obj_slot_set(obj, "DESCRIPTION", "a part");
  sys_objset_obj_ins(cst_storage(), "1", obj);
}

// Asks for a 10-byte block through the field form; the offset is taken against a local anchor and
// is not used.
void hold_a_block() {
  char anchor = 0;
  int length = 10;
  intptr_t offset = 0;
  cst_storage_datbl_alloc_f(&anchor, &length, &offset);
}

// Holding and then giving back a block leaves its room as the spare, so the layer is not as at
// load even though no block is held.
void keep_room() {
  hold_a_block();
  cst_storage_datbl_free();
  EXPECT_FALSE(cst_storage_state_is_initial());
}

// Size is preset to -1, so the 0 written for the absent block is seen.
void no_block() {
  long size = -1;
  EXPECT_EQ(cst_storage_datbl(&size), nullptr);
  EXPECT_EQ(size, 0);
}

// Puts a MENU object with one slot into the configuration store and returns the count
// cst_conf_menu_f reports; after the reset the case expects 1 to be reported again.
int menu_count() {
  sys_obj *menu = sys_obj_create();
  sys_obj_slot_set(menu, "1", "READ");
  sys_objset_obj_ins(cst_conf_table_get(), "MENU", menu);
  int count = -1;
  cst_conf_menu_f(&count);
  return count;
}

// A Document with two components; the first component's id.
std::string document_with_two_components() {
  char doc[CST_ID_BUFLEN], first[CST_ID_BUFLEN], second[CST_ID_BUFLEN];
  cst_document_create(doc);
  cst_docfile_create(doc, first);
  cst_document_docfile_add(doc, first);
  cst_docfile_create(doc, second);
  cst_document_docfile_add(doc, second);
  return first;
}

// The handle the next registration is given; after the reset, registering starts over at 0.
int first_handle() {
  return dyn_databl_register(0, "");
}

const std::vector<Case> &cases() {
  static const std::vector<Case> all = {
      {"conf.cpp", "g_store",
       [] { sys_objset_obj_ins(cst_conf_table_get(), "X", sys_obj_create()); },
       [] { EXPECT_EQ(objects(cst_conf_table_get()), 0); }},
      {"conf_files.cpp", "g_menu_count_pending", [] { menu_count(); },
       [] { EXPECT_EQ(menu_count(), 1); }},  // the size is reported again
      {"storage.cpp", "store", store_one_object, [] { EXPECT_EQ(objects(cst_storage()), 0); }},
      {"storage.cpp", "backup",
       [] {
         store_one_object();
         cst_storage_backup();
       },
       [] {
         // cst_storage_reset swaps the store with the backup; after the state reset both are
         // absent, so the store is made anew, empty.
         cst_storage_reset();  // takes the backup, if any
         EXPECT_EQ(objects(cst_storage()), 0);
       }},
      {"storage.cpp", "block", hold_a_block, no_block},
      {"storage.cpp", "block_size", hold_a_block, no_block},
      // A freed block's room is kept for the next one until the reset.
      {"storage.cpp", "spare", keep_room, [] { EXPECT_TRUE(cst_storage_state_is_initial()); }},
      {"storage.cpp", "room", keep_room, [] { EXPECT_TRUE(cst_storage_state_is_initial()); }},
      {"storage.cpp", "generation", [] { cst_storage_clear(); },
       [] { EXPECT_EQ(cst_storage_generation(), 1u); }},
      {"docfile.cpp", "removal_rest",
       [] { cst_docfile_remove(document_with_two_components().c_str()); }},
      {"docfile_index.cpp", "index()::idx",
       [] { cst_docfile_all_by_geo_id_get(document_with_two_components().c_str()); }},
      {"storage_search.cpp", "index()::idx",
       [] {
         store_one_object();
         // The search builds the index with the object filed. After the reset the store is new and
         // empty, so the same search finds nothing.
         cst_storage_search_first(CST_SEARCH_DESCRIPTION, "a part");
       },
       [] { EXPECT_EQ(cst_storage_search_first(CST_SEARCH_DESCRIPTION, "a part"), nullptr); }},
      {"dyn.cpp", "table", [] { dyn_databl_register(3, "abc"); },
       [] { EXPECT_EQ(dyn_databl_get(0, nullptr), 0); }},
      {"dyn.cpp", "next_handle",
       [] {
         dyn_databl_register(0, "");
         dyn_databl_register(0, "");
       },
       [] { EXPECT_EQ(first_handle(), 0); }},
      {"dyn.cpp", "next_stamp", [] { dyn_databl_register(0, ""); },
       [] {
         // After the reset, the first handle's text is stamped 1 again.
         int first = dyn_databl_register(0, "");
         EXPECT_EQ(dyn_databl_stamp(first), 1u);
       }},
      {"dyn.cpp", "index()::map", [] { dyn_databl_register(0, ""); }},
      // The record made before the next one shows what records take.
      {"store_record.cpp", "g_room",
       [] {
         char id[CST_ID_BUFLEN];
         cst_document_create(id);
         cst_document_create(id);
       }},
      {"store_record.cpp", "g_last_created",
       [] {
         char id[CST_ID_BUFLEN];
         cst_document_create(id);
       }},
      {"jobj.cpp", "scratch()::buffer",
       [] {
         // Three ids appended and the middle one removed leave the model group's build buffer
         // holding room.
         for (const char *id : {"11", "12", "13"}) cst_jobj_jmdlo_append(1, id);
         cst_jobj_jmdlo_rm(1, "12");
       }},
  };
  return all;
}

TEST(State, EveryListedItemHasItsCase) {
  // Matches the table in state.h against the cases, one case for each listed file and variable.
  kxtest::expect_case_per_item(KX_SOURCE_DIR "/store/state.h", cases());
}

TEST(State, ResetBringsEachItemBack) {
  kxtest::expect_reset_brings_back(cases(), {cst_state_reset, cst_state_is_initial});
}

}  // namespace
