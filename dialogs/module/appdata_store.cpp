// The session store in CATIA application data: claim, reload, write-back.
#include "dialogs/module/appdata_store.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/diagnostics.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/module_messages.h"
#include "store/conf.h"
#include "store/storage.h"
#include "workbench/ctest.h"

namespace {

using dialog_fields::kModuleNameWidth;
constexpr int kLengthBytes = 4;

const char kModuleId[] = "MODULEID";
const char kLength[] = "STORDLEN";
const char kImage[] = "EDMSTORA";
const char kCustomerExit[] = "CUSTOLIB";

void trace(const char *routine, const std::string &text) {
  dialog_internal::trace(45, routine, text);
}

// Shows the code of a failed CATIA call and hands it on.
int report(int *error, int code) {
  gueror(&code);
  *error = code;
  return 0;
}

// Deletes the area quietly; its outcome does not matter to the caller.
int remove_quietly(const char *area) {
  CatiaErrorsQuiet quiet;
  int ier = 0;
  giadel(area, &ier);
  return ier;
}

// Whether the area exists, quietly: its first byte can be read, or, for
// an area of no bytes, a read of none at its start succeeds.
bool area_exists(const char *area) {
  CatiaErrorsQuiet quiet;
  const int position = 0;
  char byte = 0;
  for (const int length : {1, 0}) {
    int ier = 0;
    giarea(area, &length, &position, &byte, &ier);
    if (ier == 0) return true;
  }
  return false;
}

// Puts the name of the module that held the store back into "MODULEID",
// quietly: a claim that failed half-way is then repeated in full.
void give_back(const char *held) {
  CatiaErrorsQuiet quiet;
  int ier = 0;
  const int name_length = kModuleNameWidth;
  giadel(kModuleId, &ier);
  ier = 0;
  giawri(kModuleId, &name_length, held, &ier);
}

}  // namespace

int stlock(int *error) {
  int ier = 0;
  char own[kModuleNameWidth];
  const int name_length = kModuleNameWidth;
  cst_conf_module_name_opt_f(&name_length, own);

  if (giaper(kModuleId, &ier) != 0) return report(error, ier);
  char held[kModuleNameWidth];
  std::memset(held, ' ', sizeof held);
  {
    CatiaErrorsQuiet quiet;
    const int position = 0;
    giarea(kModuleId, &name_length, &position, held, &ier);
  }
  // A name that is there but cannot be read, beside an image, is some
  // other writer's: the image is theirs, and keeping the older own store
  // would let the next write-back overwrite it.
  const bool unreadable = ier != 0 && area_exists(kModuleId) && area_exists(kLength);
  if (unreadable) std::memset(held, ' ', sizeof held);
  if (ier != 0 && !unreadable) {
    // The first claim of the CATIA session: there is no image yet.
    trace("STLOCK", "bisher kein storage in app data");
    // An area too short to read would refuse the write at every claim.
    remove_quietly(kModuleId);
    ier = 0;
    if (giawri(kModuleId, &name_length, own, &ier) != 0) return report(error, ier);
    *error = 0;
    return 0;
  }
  if (unreadable || std::memcmp(held, own, kModuleNameWidth) != 0 ||
      std::memcmp(held, kCustomerExit, kModuleNameWidth) == 0) {
    if (giaper(kModuleId, &ier) != 0) return report(error, ier);
    remove_quietly(kModuleId);
    ier = 0;
    if (giawri(kModuleId, &name_length, own, &ier) != 0) {
      give_back(held);
      return report(error, ier);
    }
    storgt(error);
    // A CATIA call that failed before the image was read: the other module's
    // name goes back, so the next claim reloads rather than keeping (and
    // later writing over) the older store. An unreadable image is not tried
    // again.
    if (*error != 0 && *error != MODMSG_UNREADABLE_ENTRY) give_back(held);
    return 0;
  }
  trace("STLOCK", "Storage not changed, no update required");
  *error = 0;
  return 0;
}

int storgt(int *error) {
  int ier = 0;
  *error = 0;
  if (giaper(kLength, &ier) != 0) return report(error, ier);
  int length = 0;
  {
    CatiaErrorsQuiet quiet;
    const int four = kLengthBytes, position = 0;
    char bytes[kLengthBytes];
    giarea(kLength, &four, &position, bytes, &ier);
    if (ier == 0) std::memcpy(&length, bytes, sizeof length);
  }
  if (ier != 0) {
    trace("STORGT", "No Storage length was saved.");
    return 0;
  }
  if (giaper(kImage, &ier) != 0) return report(error, ier);

  // The length was written by whichever module or exit held the store last:
  // it must fit the image before a block of that size is allocated, since a
  // failed allocation would end CATIA. Reading the image's last byte tells
  // whether the area holds that many. No module writes a length of 0 (an
  // empty store writes nothing), and rebuilding from it would empty the
  // store: it is no image either.
  // A byte past that length means the image was rewritten without its
  // length: its first bytes may still read as a store, one that silently
  // lacks the rest.
  bool readable = length > 0;
  if (readable) {
    CatiaErrorsQuiet quiet;
    const int one = 1, last = length - 1;
    char byte = 0;
    giarea(kImage, &one, &last, &byte, &ier);
    readable = ier == 0;
    if (readable) {
      int past = 0;
      const int after = length;
      giarea(kImage, &one, &after, &byte, &past);
      readable = past != 0;
      ier = 0;
    }
  }
  if (readable) {
    const char anchor = 0;
    intptr_t offset = 0;
    cst_storage_datbl_alloc_f(&anchor, &length, &offset);
    char *block = cst_storage_datbl(nullptr);
    CatiaErrorsQuiet quiet;
    const int position = 0;
    giarea(kImage, &length, &position, block, &ier);
    readable = ier == 0;
  }
  if (!readable) {
    trace("STORGT", "No Storage set in app data");
    cst_storage_datbl_free();
    return report(error, MODMSG_UNREADABLE_ENTRY);
  }

  if (ctest.trace_level >= 45) {
    const char *map = cst_conf_edbexmap_opt();
    std::string file = std::string(map ? map : "") + "/storage_from_appdata.txt";
    const int file_length = static_cast<int>(file.size());
    cst_storage_datbl_debug_f(&length, &file_length, file.data());
  }
  int result = 0;
  cst_storage_create_from_datbl_f(&length, &result);
  if (result != 0) trace("STORGT", "failed to create the storage");

  // Whatever store is in place now, its workplane mode is the session's.
  int mode = 0;
  cst_storage_wp_modus_f(&mode);
  cst_conf_wp_modus_opt_set_f(&mode);
  return 0;
}

int storwr(int *error) {
  int timer = 0;
  const bool timed = ctest.trace_level == 87;
  if (timed) {
    const int name_length = 6;
    timediff(&timer, "STORWR", &name_length);
  }
  *error = 0;
  int ier = 0;
  const char anchor = 0;
  int size = 0;
  intptr_t offset = 0;
  cst_storage_datbl_create_f(&anchor, &size, &offset);
  trace("STORWR", "STORLEN=" + std::to_string(size));
  trace("STORWR", "STOFSET=" + std::to_string(static_cast<long long>(offset)));
  if (size == 0) return 0;

  // The length goes first; should the image then fail, the length goes
  // again, so no reader takes a new length beside an old image.
  auto fail = [&](int code, bool length_written) {
    if (length_written) remove_quietly(kLength);
    cst_storage_datbl_free();
    return report(error, code);
  };
  if (giaper(kLength, &ier) != 0) return fail(ier, false);
  remove_quietly(kLength);
  ier = 0;
  const int four = kLengthBytes;
  char bytes[kLengthBytes];
  std::memcpy(bytes, &size, sizeof bytes);
  if (giawri(kLength, &four, bytes, &ier) != 0) return fail(ier, false);

  if (giaper(kImage, &ier) != 0) return fail(ier, true);
  trace("STORWR", "GIADEL STORID IER=" + std::to_string(remove_quietly(kImage)));
  ier = 0;
  if (giawri(kImage, &size, cst_storage_datbl(nullptr), &ier) != 0) return fail(ier, true);
  cst_storage_datbl_free();

  if (timed) {
    const int name_length = 6;
    timediff(&timer, "STORWR", &name_length);
  }
  return 0;
}
