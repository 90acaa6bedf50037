// What the small modules export: their header record, their entry routine
// and the older accessors, by their C names, and nothing else.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/smallmods/small_module.h"
#include "tests/support/elf_exports.h"

namespace {

// The test reads each built library's dynamic symbol table without loading it. defined_exports
// keeps every symbol that is defined and not local, so any extra global function or variable in a
// module makes the sets differ and fails the test.
TEST(SmallModuleExports, EntryNamesAndAccessorsOnly) {
  // docview exports only its header record, its entry routine and two accessors; the comparison is
  // exact, so a missing name fails just as an extra one does.
  EXPECT_EQ(kxtest::defined_exports(kxtest::built("smallmods/docview.so")),
            (std::set<std::string>{"cathead", "docview", "cst_conf_bbox_layer_opt_f",
                                   "cst_conf_bbox_layer_opt_idx_f"}));
  // claimant's set holds the header record, the entry routine "claimant", the older accessors in
  // their plain, _f, _set and _unset forms, and CATIA_eval.
  EXPECT_EQ(kxtest::defined_exports(kxtest::built("smallmods/claimant.so")),
            (std::set<std::string>{"cathead",
                                   "claimant",
                                   "cst_conf_modren_allowed_opt",
                                   "cst_conf_modren_allowed_opt_f",
                                   "cst_conf_modren_allowed_opt_set",
                                   "cst_conf_oldaktivmap",
                                   "cst_conf_oldaktivmap_f",
                                   "cst_conf_oldaktivmap_set",
                                   "cst_conf_oldaktivmap_set_f",
                                   "cst_conf_edbtransmap_dln_opt_set_f",
                                   "cst_conf_launchf_opt",
                                   "cst_conf_launch_object_get",
                                   "cst_conf_launch_opt_get",
                                   "cst_conf_launch_opt_set",
                                   "cst_conf_launchfilename_opt",
                                   "cst_conf_launchfilename_opt_f",
                                   "cst_conf_launchfilename_opt_set",
                                   "cst_conf_launchmodelname_opt",
                                   "cst_conf_launchmodelname_opt_f",
                                   "cst_conf_launchmodelname_opt_set",
                                   "cst_conf_tmppath_opt",
                                   "cst_conf_tmppath_opt_f",
                                   "cst_conf_tmppath_opt_set",
                                   "cst_conf_plot_options_get",
                                   "cst_conf_plot_opt_get",
                                   "cst_conf_plot_opt_set",
                                   "cst_storage_package_in_use",
                                   "cst_storage_pack_in_use_f",
                                   "cst_storage_package_in_use_set",
                                   "cst_storage_package_in_use_unset",
                                   "cst_storage_pack_in_use_set_f",
                                   "cst_storage_pack_in_use_unset_f",
                                   "cst_storage_xt0_comm",
                                   "cst_storage_xt0_comm_f",
                                   "cst_storage_xt0_comm_set",
                                   "cst_storage_xt0_comm_unset",
                                   "cst_storage_xt0_comm_set_f",
                                   "cst_storage_xt0_comm_unset_f",
                                   "CATIA_eval"}));
}

// The stand-in's loader finds each entry record between the header and the
// binder block.
using SmallModules = kxtest::SmallModuleTest;

// Each load copies the .so under a new numbered name in the fixture's private directory, so the
// two modules here keep separate state.
TEST_F(SmallModules, EachModuleIsFoundThroughItsEntryRecord) {
  // Entry names are compared as eight characters: "DOCVIEW" keeps its trailing blank to fill the
  // width, while "CLAIMANT" fills all eight.
  EXPECT_EQ(load("docview").entry_name, "DOCVIEW ");
  EXPECT_EQ(load("claimant").entry_name, "CLAIMANT");
}

// A dialog module has its block right after the header: no entry record.
TEST_F(SmallModules, ADialogModuleIsNoSmallModule) {
  catstand_small_module module;
  std::string message;
  // The dialog module is loaded straight from the build directory, without the fixture's copy; a
  // return of 0 means the loader refused it.
  EXPECT_EQ(catstand_load_small(kxtest::built("dialogs/wbsync.so").c_str(), &module, &message), 0);
  // The message must name the entry record, so this refusal comes from the module's layout and not
  // from some other failure of the load.
  EXPECT_NE(message.find("entry record"), std::string::npos) << message;
  // A refused load leaves no image in the record it was given.
  EXPECT_EQ(module.image, nullptr);
}

}  // namespace
