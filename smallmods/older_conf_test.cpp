// The older accessors of the configuration and the store flags, called as
// a peer calls them by name.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "base/obj.h"
#include "base/objset.h"
#include "smallmods/older_conf.h"
#include "smallmods/older_storage.h"
#include "store/conf.h"
#include "store/storage.h"
#include "tests/support/scoped_env.h"

namespace {

// A null text reads as "<null>", so expectations compare plain strings and failures print
// readably.
std::string text(const char *t) {
  return t ? t : "<null>";
}

TEST(OlderStoreFlags, SetAndUnsetThroughEveryForm) {
  // Each store flag in all its forms: the plain getter, the field getter writing through a
  // pointer, and four argument-less setters.
  struct Flag {
    const char *slot;
    int (*get)();
    int (*get_f)(int *);
    void (*set)();
    void (*unset)();
    void (*set_f)();
    void (*unset_f)();
  } flags[] = {
      {"package_in_use", cst_storage_package_in_use, cst_storage_pack_in_use_f,
       cst_storage_package_in_use_set, cst_storage_package_in_use_unset,
       cst_storage_pack_in_use_set_f, cst_storage_pack_in_use_unset_f},
      {"xt0_comm", cst_storage_xt0_comm, cst_storage_xt0_comm_f, cst_storage_xt0_comm_set,
       cst_storage_xt0_comm_unset, cst_storage_xt0_comm_set_f, cst_storage_xt0_comm_unset_f},
  };
  for (const Flag &f : flags) {
    SCOPED_TRACE(f.slot);
    // Cleared before each flag, so the first reads see a fresh store with no slot left by the
    // previous flag.
    sys_objset_clear(cst_storage());
    int value = -1;
    EXPECT_EQ(f.get(), 0);  // a fresh store
    EXPECT_EQ(f.get_f(&value), 0);
    EXPECT_EQ(value, 0);
    f.set();
    f.get_f(&value);
    EXPECT_EQ(value, 1);
    // A set writes "TRUE" into the flag's slot of object "ROOT", and that object carries type
    // "ROOT".
    EXPECT_EQ(text(sys_obj_slotvalue_get(sys_objset_obj_get(cst_storage(), "ROOT"), f.slot)),
              "TRUE");
    EXPECT_EQ(text(sys_obj_slotvalue_get(sys_objset_obj_get(cst_storage(), "ROOT"), "type")),
              "ROOT");
    f.unset();
    EXPECT_EQ(f.get(), 0);
    // Unset writes "FALSE" rather than removing the slot.
    EXPECT_EQ(text(sys_obj_slotvalue_get(sys_objset_obj_get(cst_storage(), "ROOT"), f.slot)),
              "FALSE");
    // The _f setters must agree with the plain getter.
    f.set_f();
    EXPECT_EQ(f.get(), 1);
    f.unset_f();
    EXPECT_EQ(f.get(), 0);
  }
}

TEST(OlderLaunchObject, SlotsBeforeAndAfterASet) {
  struct Slot {
    const char *name;
    const char *(*get)();
    int (*get_f)(const int *, char *);
    void (*set)(const char *);
  } slots[] = {
      {"filename", cst_conf_launchfilename_opt, cst_conf_launchfilename_opt_f,
       cst_conf_launchfilename_opt_set},
      {"modelname", cst_conf_launchmodelname_opt, cst_conf_launchmodelname_opt_f,
       cst_conf_launchmodelname_opt_set},
      {"tmppath", cst_conf_tmppath_opt, cst_conf_tmppath_opt_f, cst_conf_tmppath_opt_set},
  };
  // No launch object exists yet; the read on the next line is what creates it.
  EXPECT_EQ(sys_objset_obj_get(cst_conf_table_get(), "launch-object"), nullptr);
  EXPECT_EQ(cst_conf_launch_opt_get("filename"), nullptr);
  sys_obj *launch = sys_objset_obj_get(cst_conf_table_get(), "launch-object");
  ASSERT_NE(launch, nullptr);  // made empty by the first read
  sys_obj *got = nullptr;
  // A second fetch returns the same object, not a new one.
  EXPECT_EQ(cst_conf_launch_object_get(cst_conf_table_get(), &got), 1);
  EXPECT_EQ(got, launch);
  // A null store reports 0 and sets *got to null.
  EXPECT_EQ(cst_conf_launch_object_get(nullptr, &got), 0);
  EXPECT_EQ(got, nullptr);

  // Each value here ("v-filename", "v-modelname", "v-tmppath") is longer than 8 characters, so the
  // field checks show cutting, such as "v-filena".
  const int len = 8;
  for (const Slot &s : slots) {
    SCOPED_TRACE(s.name);
    char field[8];
    EXPECT_EQ(s.get(), nullptr);
    s.get_f(&len, field);
    // An unset slot fills the field with blanks.
    EXPECT_EQ(std::string(field, 8), "        ");
    s.set((std::string("v-") + s.name).c_str());
    EXPECT_EQ(text(s.get()), std::string("v-") + s.name);
    EXPECT_EQ(text(cst_conf_launch_opt_get(s.name)), std::string("v-") + s.name);
    s.get_f(&len, field);
    EXPECT_EQ(std::string(field, 8), (std::string("v-") + s.name + "        ").substr(0, 8));
  }
  // Sets a slot from its own stored text, which the setter copies first, so the value survives
  // unchanged.
  cst_conf_launch_opt_set("filename", cst_conf_launch_opt_get("filename"));  // its own text
  EXPECT_EQ(text(cst_conf_launchfilename_opt()), "v-filename");
}

TEST(OlderGeneralOptions, DefaultsAndSetters) {
  kxtest::ScopedEnv launchf("KALVEX_LAUNCHF", nullptr);
  cst_conf_table_init();
  // A fresh table with KALVEX_LAUNCHF unset reads the older default of 1.
  EXPECT_EQ(cst_conf_modren_allowed_opt(), 1);
  cst_conf_modren_allowed_opt_set("0");
  int value = -1;
  cst_conf_modren_allowed_opt_f(&value);
  EXPECT_EQ(value, 0);
  cst_conf_modren_allowed_opt_set("yes");  // not a number
  EXPECT_EQ(cst_conf_modren_allowed_opt(), 0);
  cst_conf_modren_allowed_opt_set("4294967296");  // out of range: allowed, not 0
  EXPECT_EQ(cst_conf_modren_allowed_opt(), INT_MAX);

  const std::string launch = text(cst_conf_launchf_opt());
  // The login part differs by user, so only the fixed prefix and suffix are checked.
  EXPECT_EQ(launch.substr(0, 5), "/tmp/");
  EXPECT_EQ(launch.substr(launch.size() - 7), ".catlau");
  {
    kxtest::ScopedEnv env("KALVEX_LAUNCHF", "/var/x.catlau");
    // Re-initialised so the default stored above is gone and the environment value is read and
    // stored instead.
    cst_conf_table_init();
    EXPECT_EQ(text(cst_conf_launchf_opt()), "/var/x.catlau");
  }

  // "oldaktivemap" has no default; its setters keep the text as given.
  EXPECT_EQ(cst_conf_oldaktivmap(), nullptr);
  cst_conf_oldaktivmap_set("/maps/%s old");
  EXPECT_EQ(text(cst_conf_oldaktivmap()), "/maps/%s old");
  const int len = 12;
  char field[12];
  // The text is exactly 12 characters, so the 12-character field holds it with no padding and no
  // cut.
  cst_conf_oldaktivmap_f(&len, field);
  EXPECT_EQ(std::string(field, 12), "/maps/%s old");
  const char in[] = "/other   ";
  // sizeof counts the terminator, so in_len is 9: "/other" and its three blanks.
  const int in_len = sizeof in - 1;
  cst_conf_oldaktivmap_set_f(&in_len, in);
  EXPECT_EQ(text(cst_conf_oldaktivmap()), "/other");

  const char dl[] = "catia.new.map  ";
  // in_len counts 15 characters: the 13 of the name and two trailing blanks.
  const int dl_len = sizeof dl - 1;
  cst_conf_edbtransmap_dln_opt_set_f(&dl_len, dl);
  EXPECT_EQ(text(cst_conf_edbtransmap_dln_opt()), "CATIA.NEW.MAP");
}

TEST(OlderBboxLayers, TheListAsADynamicBlock) {
  struct Case {
    const char *list;
    int count;
    int index;
    int value;
  } cases[] = {
      {"-1", 1, 0, -1},  // the default list
      {"3 17 250", 3, 2, 250},
      {"3 17 250", 3, 5, 0},  // past the end
      {"", 0, 0, 0},
      // Out of the int range: the nearest int, never a wrapped -1 ("all").
      {"4294967295 -4294967297", 2, 0, INT_MAX},
      {"4294967295 -4294967297", 2, 1, INT_MIN},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.list);
    // "-1" stands for the untouched default list, so it gets no set. Every other case overwrites
    // the option, and the cases run in order.
    if (std::string(c.list) != "-1") cst_conf_bbox_layer_opt_set(c.list);
    int handle = -1;
    EXPECT_EQ(cst_conf_bbox_layer_opt_f(&handle), c.count);
    // Every call registers a handle that is not negative.
    EXPECT_GE(handle, 0);
    // 99 marks an untouched value; every case here expects it overwritten.
    int value = 99;
    EXPECT_EQ(cst_conf_bbox_layer_opt_idx_f(&handle, &c.index, &value), 0);
    EXPECT_EQ(value, c.value);
  }
  int value = 99;
  // 4242 was not handed out by the calls above, and -1 is turned away before any lookup; both
  // return 1 and leave value at 99.
  const int unknown = 4242, none = -1, zero = 0;
  EXPECT_EQ(cst_conf_bbox_layer_opt_idx_f(&unknown, &zero, &value), 1);
  EXPECT_EQ(cst_conf_bbox_layer_opt_idx_f(&none, &zero, &value), 1);
  EXPECT_EQ(value, 99);
}

}  // namespace
