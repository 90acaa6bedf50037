// Fuzz target for the reader of the session store's binary image.
//
// Each input is loaded through a held block of exactly its length. No input
// may crash, read past the block or leak; a rejected input must leave the
// store that was current before the load (byte for byte the same image) and
// a backup parked by a command untouched; an accepted one must write an
// image that reads back to the same store.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "base/obj.h"
#include "base/objset.h"
#include "store/storage.h"

namespace {

std::string image() {
  char anchor[1] = {0};
  int length = 0;
  intptr_t offset = 0;
  cst_storage_datbl_create_f(anchor, &length, &offset);
  if (length == 0) return {};
  std::string img(cst_storage_datbl(nullptr), static_cast<size_t>(length));
  cst_storage_datbl_free();
  return img;
}

int load(const uint8_t *data, size_t size) {
  int length = static_cast<int>(size);
  char anchor[1] = {0};
  intptr_t offset = 0;
  cst_storage_datbl_alloc_f(anchor, &length, &offset);
  if (size) std::memcpy(cst_storage_datbl(nullptr), data, size);
  int result = -1;
  cst_storage_create_from_datbl_f(&length, &result);
  return result;
}

using Content = std::map<std::string, std::map<std::string, std::string>>;

Content content() {
  Content c;
  sys_objset_cursor *cur = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &cur)) {
    auto &slots = c[sys_objset_key_cget(cur)];
    sys_obj_cursor *s = nullptr;
    while (sys_obj_slot_cursor_next(sys_objset_obj_cget(cur), &s))
      slots[sys_obj_slotname_cget(s)] = sys_obj_slotvalue_cget(s);
  }
  return c;
}

std::string backup_image() {
  cst_storage_reset();
  std::string img = image();
  cst_storage_reset();
  return img;
}

void check(bool ok, const char *what) {
  if (!ok) {
    std::fprintf(stderr, "store image fuzz: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // The reader reports faults on standard output; keep the fuzzer's own
  // report readable.
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  // A parked backup, as a running multi-creation leaves it.
  sys_obj *obj = nullptr;
  sys_objset_obj_create(cst_storage(), "ROOT", &obj);
  sys_obj_slot_set(obj, "type", "ROOT");
  sys_obj_slot_set(obj, "wp_modus", "1");
  sys_objset_obj_create(cst_storage(), "JOBJ100000", &obj);
  cst_storage_backup();
  sys_objset_obj_create(cst_storage(), "17", &obj);
  sys_obj_slot_set(obj, "type", "Document");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > static_cast<size_t>(INT_MAX)) return 0;
  const std::string before = image();
  const std::string parked = backup_image();
  int result = load(data, size);
  check(result == 0 || result == 1, "result neither 0 nor 1");
  check(cst_storage_datbl(nullptr) == nullptr, "block still held");
  check(backup_image() == parked, "parked backup changed");
  if (result == 1) {
    check(image() == before, "rejected image changed the store");
  } else {
    Content loaded = content();
    std::string again = image();
    cst_storage_clear();
    check(load(reinterpret_cast<const uint8_t *>(again.data()), again.size()) == 0,
          "written image rejected");
    check(content() == loaded, "written image reads back different");
  }
  return 0;
}
