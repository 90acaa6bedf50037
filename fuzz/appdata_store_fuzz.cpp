// Fuzz target for the session store's passage through CATIA application
// data: the claim (stlock, with its reload) of a store that "another module"
// left in the stand-in's areas, and the write-back (storwr).
//
// Input:
//   byte 0  bits 0-1  "MODULEID": another module's name, "CUSTOLIB", this
//                     module's own name, or no area
//           bit 2     "STORDLEN" present
//           bit 3     "STORDLEN" is the length of "EDMSTORA" (else raw bytes)
//           bit 4     "EDMSTORA" present
//           bit 5     a CATIA call of the claim fails (byte 1 says which)
//           bit 6     a CATIA call of the write-back fails (byte 1 again)
//   byte 1  the failing call: bits 0-1 routine, bits 2-3 area, bit 4 twice;
//           bit 5  "MODULEID" cut short (byte 2 says to how many bytes)
//           bit 6  a command records its help key, in a "HELP_QEL" of as
//                  many bytes, before the claim
//           bit 7  a DEFAULT pick (bits 0-1 of the last byte) after the claim
//   byte 2  bits 0-2: the number of raw "STORDLEN" bytes that follow;
//           bits 3-5: the bytes of a short "MODULEID" or "HELP_QEL"
//   rest    "EDMSTORA"
//
// Properties, beyond no crash, overrun or leak:
// - after the claim the store is the one before or the image's (walked
//   content), never part of one; which one, and the error,
//   follow from the areas when no call fails: a readable length of a
//   readable image that the store library accepts gives the image's store,
//   anything else the own store;
//   a "MODULEID" that is there but cannot be read is another module's
//   name where a "STORDLEN" stands beside it, and no image's without; an image longer
//   than its length is no image (20974);
// - a help key recorded before the claim is in "HELP_QEL" whatever stood
//   there, and nothing is shown;
// - a DEFAULT pick is in the option, the store and the areas' image;
// - an error is shown once, and it is the error handed back;
// - the option "wpmodus" is the workplane mode of the store in place;
// - a claim that a failing CATIA call ended is repeated in full by the next
//   claim; one that ended with 0 or 20974 is not;
// - a store written back is what a claim by another module reads (and the
//   areas hold exactly its image); a write-back that fails leaves that
//   module the written store, the image before, or its own.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/message.h"
#include "base/obj.h"
#include "base/objset.h"
#include "catbind/catbind_state.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/defaults.h"
#include "dialogs/module/help.h"
#include "dialogs/module/module_messages.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_dialog.h"
#include "store/conf.h"
#include "store/storage.h"

namespace {

constexpr int kInjected = 4242;

// The store's walked content, by key and slot name (walk order follows the
// history of insertions, not the content).
using Walk = std::map<std::string, std::map<std::string, std::string>>;

Walk walk() {
  Walk w;
  sys_objset_cursor *cur = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &cur)) {
    auto &slots = w[sys_objset_key_cget(cur)];
    sys_obj_cursor *s = nullptr;
    while (sys_obj_slot_cursor_next(sys_objset_obj_cget(cur), &s))
      slots[sys_obj_slotname_cget(s)] = sys_obj_slotvalue_cget(s);
  }
  return w;
}

std::string image_of_store() {
  const char anchor = 0;
  int length = 0;
  intptr_t offset = 0;
  cst_storage_datbl_create_f(&anchor, &length, &offset);
  if (length == 0) return {};
  std::string img(cst_storage_datbl(nullptr), static_cast<size_t>(length));
  cst_storage_datbl_free();
  return img;
}

// The store the image makes on its own as a reload leaves it, or none when
// the library rejects the image.
std::optional<Walk> store_of(const std::string &image) {
  cst_storage_clear();
  int length = static_cast<int>(image.size());
  const char anchor = 0;
  intptr_t offset = 0;
  cst_storage_datbl_alloc_f(&anchor, &length, &offset);
  if (length) std::memcpy(cst_storage_datbl(nullptr), image.data(), image.size());
  int result = -1;
  cst_storage_create_from_datbl_f(&length, &result);
  std::optional<Walk> w;
  if (result == 0) {
    // The reload takes the workplane mode over into the option, which
    // writes it back into ROOT as a number (ROOT made when there is none).
    cst_conf_wp_modus_opt_set(cst_storage_wp_modus());
    w = walk();
  }
  cst_storage_clear();
  return w;
}

// The store rebuilt from its own image, and the option's mode.
void put_back(const std::string &image, int mode) {
  cst_storage_clear();
  int length = static_cast<int>(image.size());
  if (length > 0) {
    const char anchor = 0;
    intptr_t offset = 0;
    cst_storage_datbl_alloc_f(&anchor, &length, &offset);
    std::memcpy(cst_storage_datbl(nullptr), image.data(), image.size());
    int result = -1;
    cst_storage_create_from_datbl_f(&length, &result);
  }
  cst_conf_wp_modus_opt_set(mode);
}

void add(const char *key, const char *slot, const char *value) {
  sys_obj *obj = nullptr;
  sys_objset_obj_create(cst_storage(), key, &obj);
  sys_obj_slot_set(obj, slot, value);
}

void own_store() {
  cst_storage_clear();
  add("ROOT", "wp_modus", "1");
  add("OWN", "name", "ours");
  cst_conf_wp_modus_opt_set(1);
}

std::string shown(const Walk &w) {
  std::string out;
  for (const auto &[key, slots] : w) {
    out += key + ":";
    for (const auto &[name, value] : slots) out += " " + name + "=" + value;
    out += "\n";
  }
  return out;
}

void check(bool ok, const char *what) {
  if (!ok) {
    std::fprintf(stderr, "appdata store fuzz: %s\nstore now:\n%s", what, shown(walk()).c_str());
    std::abort();
  }
}

std::optional<std::string> area(const char *name) {
  std::string bytes;
  if (!catstand_area(name, &bytes)) return std::nullopt;
  return bytes;
}

struct Areas {
  std::optional<std::string> moduleid, length, image;

  void put() const {
    for (auto [name, bytes] : {std::pair{"MODULEID", &moduleid}, std::pair{"STORDLEN", &length},
                               std::pair{"EDMSTORA", &image}}) {
      catstand_area_remove(name);
      if (*bytes) catstand_area_set(name, **bytes);
    }
  }
  static Areas now() { return {area("MODULEID"), area("STORDLEN"), area("EDMSTORA")}; }
};

// A fresh stand-in session with the areas, no failure pending.
void session(const Areas &areas) {
  catbind_state_reset();
  catstand_reset();
  catstand_install();
  areas.put();
}

void inject(uint8_t how) {
  static const char *const routines[] = {"GIAPER", "GIAREA", "GIAWRI", "GIADEL"};
  static const char *const names[] = {"MODULEID", "STORDLEN", "EDMSTORA", "MODULEID"};
  catstand_area_fail(routines[how & 3], names[(how >> 2) & 3], kInjected, how & 16 ? 2 : 1);
}

// The reload the areas call for when no CATIA call fails: the store it
// gives (none: the own store stays) and the error.
struct Expected {
  std::optional<Walk> store;
  int error = 0;
};

Expected expected(const Areas &a, const std::string &own) {
  Expected e;
  if (!a.moduleid) return e;
  // An area of no bytes is there all the same: unreadable, like a short one.
  const bool unreadable = a.moduleid->size() < 8;
  if (unreadable ? !a.length : a.moduleid->compare(0, 8, own) == 0) return e;
  if (!a.length || a.length->size() < 4) return e;
  int32_t length = 0;
  std::memcpy(&length, a.length->data(), 4);
  if (length <= 0 || !a.image || static_cast<size_t>(length) != a.image->size()) {
    e.error = MODMSG_UNREADABLE_ENTRY;
    return e;
  }
  e.store = store_of(*a.image);
  return e;
}

int claim() {
  int error = -1;
  stlock(&error);
  return error;
}

void check_shown(int error) {
  const std::vector<int> &shown = catstand_shown();
  if (error == 0)
    check(shown.empty(), "an error shown for a claim that answered 0");
  else
    check(shown.size() == 1 && shown[0] == error, "the error not shown once");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // The store library reports malformed images on standard output.
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  sys_err_message_output_set(0);
  sys_err_logfile_set(nullptr);
  cst_conf_module_name_opt_set("GIIMOD01");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 3 || size > (1 << 20)) return 0;
  const uint8_t flags = data[0], how = data[1];
  size_t raw = data[2] & 7;
  data += 3;
  size -= 3;
  if (raw > size) raw = size;
  const std::string own = "GIIMOD01";

  const size_t short_bytes = (data[-1] >> 3) & 7;
  const int pick = size ? data[size - 1] & 3 : 0;
  Areas a;
  static const char *const names[] = {"PACKMOD1", "CUSTOLIB", "GIIMOD01"};
  if ((flags & 3) != 3) a.moduleid = names[flags & 3];
  if (a.moduleid && (how & 32)) a.moduleid->resize(short_bytes);
  std::string image(reinterpret_cast<const char *>(data) + raw, size - raw);
  if (flags & 16) a.image = image;
  if (flags & 4) {
    if (flags & 8) {
      int32_t n = static_cast<int32_t>(image.size());
      a.length = std::string(reinterpret_cast<const char *>(&n), 4);
    } else {
      a.length = std::string(reinterpret_cast<const char *>(data), raw);
    }
  }

  const Expected want = expected(a, own);
  // The image's store, whoever's name stands beside it: a failing read of
  // "MODULEID" may take any image over.
  Areas theirs = a;
  theirs.moduleid = "PACKMOD1";
  const std::optional<Walk> image_store = expected(theirs, own).store;

  own_store();
  const Walk before = walk();

  // The claim, after a command recorded its help key when asked.
  session(a);
  if (how & 64) {
    catstand_area_set("HELP_QEL", std::string(short_bytes, 'K'));
    const int ten = 10;
    hlpper("READ__MAIN", &ten);
    check(catstand_shown().empty(), "recording the help key showed an error");
    check(area("HELP_QEL") == std::string("READ__MAIN"), "HELP_QEL does not hold the key");
    catstand_log_clear();
  }
  if (flags & 32) inject(how);
  const int error = claim();
  check_shown(error);
  const Walk after = walk();
  check(after == before || (want.store && after == *want.store) ||
            ((flags & 32) && image_store && after == *image_store),
        "the store is neither");
  check(cst_conf_wp_modus_opt() == cst_storage_wp_modus(), "wpmodus not the store's");
  if (!(flags & 32)) {
    check(error == want.error, "unexpected error");
    check(after == want.store.value_or(before), "not the store the areas call for");
    check(area("MODULEID") == own, "MODULEID not this module's");
  } else {
    // The same areas claimed again, nothing failing.
    // A failing call fails the routine with its own code or, when a
    // delete failed, with the code of the write that finds the area still
    // there.
    const bool failed = error != 0 && error != MODMSG_UNREADABLE_ENTRY;
    if (failed) check(after == before, "a failed claim changed the store");
    Areas left = Areas::now();
    // A call failing once leaves the other module's name for the next claim
    // (failing twice, the name may not be written back either); an
    // unreadable name comes back as blanks.
    if (failed && !(how & 16) && a.moduleid && a.moduleid->size() == 8)
      check(left.moduleid == a.moduleid, "MODULEID not given back");
    Expected next;
    if (failed) {
      next = expected(left, own);
      own_store();  // as it was: the failed claim kept it
    }
    session(left);
    const int again = claim();
    if (failed) {
      check(again == next.error, "the repeated claim's error");
      check(walk() == next.store.value_or(before), "the repeated claim did not reload");
    } else {
      check(again == 0 && walk() == after, "a finished claim was repeated");
    }
  }

  // A DEFAULT pick after another module's claim: the pick claims the store
  // (taking the image over) and writes it back with the mode.
  if ((how & 128) && !(flags & 32)) {
    Areas held = Areas::now();
    held.moduleid = "PACKMOD1";
    const std::string mine = image_of_store();
    const int mode_before = cst_conf_wp_modus_opt();
    const Expected pre = expected(held, own);  // clears the store: put back
    put_back(mine, mode_before);
    session(held);
    catstand_dialog_declare("WPTYPE", "SWITCH");
    static const char *const choices[] = {"TYPEASS", "TYPEDEF", "TYPEGEO", "TYPEMUL"};
    catstand_dialog_choose("WPTYPE", choices[pick], 1);
    defsel();
    if (pre.error != 0) {
      check(catstand_shown() == std::vector<int>{pre.error}, "the pick's claim error");
      check(cst_conf_wp_modus_opt() == mode_before, "a pick taken without its claim");
    } else {
      check(catstand_shown().empty(), "a pick showed an error");
      check(cst_conf_wp_modus_opt() == pick && cst_storage_wp_modus() == pick,
            "the pick not taken");
      if (pre.store) {
        const Walk now = walk();
        for (const auto &[key, slots] : *pre.store)
          check(now.count(key) == 1, "the pick lost the image's store");
      }
      check(area("MODULEID") == own, "the pick did not claim");
      const std::string img = image_of_store();
      check(area("EDMSTORA") == img, "the pick not in the image");
    }
  }

  // The write-back, then a claim by another module that has a store of its
  // own.
  const Walk written = walk();
  const Areas old = Areas::now();
  catbind_state_reset();
  catstand_reset();
  catstand_install();
  old.put();
  if (flags & 64) inject(how);
  int werror = -1;
  storwr(&werror);
  check(werror == 0 || (flags & 64), "a write-back failed with no call failing");
  const std::string written_image = image_of_store();
  const Areas now = Areas::now();
  if (werror == 0) {
    if (written_image.empty()) {
      check(now.length == old.length && now.image == old.image, "an empty store wrote");
    } else {
      int32_t n = static_cast<int32_t>(written_image.size());
      check(now.length == std::string(reinterpret_cast<const char *>(&n), 4), "STORDLEN wrong");
      check(now.image == written_image, "EDMSTORA is not the image");
    }
  }
  Areas other = now;
  other.moduleid = "PACKMOD1";
  Areas prev = old;
  prev.moduleid = "PACKMOD1";
  const std::optional<Walk> older = expected(prev, own).store;
  session(other);
  cst_storage_clear();
  add("READER", "name", "its own");
  cst_conf_wp_modus_opt_set(2);
  const Walk reader = walk();
  claim();
  const Walk read = walk();
  if (werror == 0 && !written_image.empty())
    check(read == written, "the written store does not read back");
  else
    check(read == written || read == reader || (older && read == *older),
          "a failed write-back gives a reader half a store");
  cst_storage_clear();
  return 0;
}
