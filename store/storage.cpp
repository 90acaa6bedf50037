#include "store/storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "base/mem.h"
#include "base/message.h"
#include "base/obj.h"
#include "base/objset.h"
#include "base/poison.h"
#include "base/strutil.h"
#include "store/dialog_field.h"
#include "store/state_internal.h"
#include "store/storage_search.h"

namespace {

sys_objset *store = nullptr;
sys_objset *backup = nullptr;
char *block = nullptr;
size_t block_size = 0;
// Room of the block: a block given back is kept for the next one (the image
// goes out and comes back on every command, mostly at the same size), so a
// large store does not take and fault in fresh pages each time. `room` is
// the capacity of `block` while one is held, else of `spare`.
char *spare = nullptr;
size_t room = 0;

enum : uint32_t { kKeyRecord = 1, kNameRecord = 2, kValueRecord = 3 };
constexpr size_t kWord = 4;

constexpr const char *kInvalidImage =
    "The storage structure read from application data area is invalid!";

// --- Writing -----------------------------------------------------------------

size_t image_size(const sys_objset *set) {
  size_t size = 0;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(set, &c)) {
    size += 2 * kWord + std::strlen(sys_objset_key_cget(c));
    sys_obj_slot_each(sys_objset_obj_cget(c), [&](const sys_obj_slot_text &slot) {
      if (slot.name_len) size += 4 * kWord + slot.name_len + slot.value_len;
    });
  }
  return size;
}

// Writes the image of `set` in one walk into a kept block that grows as
// needed: returns the image length, and *out the block (its room in
// *out_room). An image that would pass `limit` bytes is measured to its end
// but no longer written.
size_t image_write(const sys_objset *set, char **out, size_t *out_room, size_t limit) {
  char *buf = *out;
  size_t cap = *out_room, pos = 0;
  bool writing = true;
  auto put = [&](uint32_t type, const char *text, size_t len) {
    size_t need = pos + 2 * kWord + len;
    if (writing && need > limit) writing = false;
    if (writing) {
      if (need > cap) {
        size_t want = std::max(need, cap < (size_t{1} << 16) ? size_t{1} << 16 : cap * 2);
        if (want > limit) want = std::max(need, limit);
        buf = static_cast<char *>(sys_malloc_realloc(buf, static_cast<uint32_t>(want)));
        cap = want;
      }
      uint32_t len32 = static_cast<uint32_t>(len);
      std::memcpy(buf + pos, &len32, kWord);
      std::memcpy(buf + pos + kWord, &type, kWord);
      std::memcpy(buf + pos + 2 * kWord, text, len);
    }
    pos = need;
  };
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(set, &c)) {
    const char *key = sys_objset_key_cget(c);
    put(kKeyRecord, key, std::strlen(key));
    sys_obj_slot_each(sys_objset_obj_cget(c), [&](const sys_obj_slot_text &slot) {
      // A record of length 0 makes the load refuse the whole image, so a
      // slot without a name (the object layer lets a caller make one) is
      // left out rather than losing the store.
      if (!slot.name_len) return;
      put(kNameRecord, slot.name, slot.name_len);
      put(kValueRecord, slot.value, slot.value_len);
    });
  }
  *out = buf;
  *out_room = cap;
  return pos;
}

// --- Reading -----------------------------------------------------------------

// Walks an image by the reader's rules, handing each key and each complete
// slot to the visitor as it is read. Every check is made before the bytes it
// guards are read, so nothing past `end` is touched. Returns true when the
// image is well formed; otherwise *line receives the standard-output line of
// the fault (empty for the faults that have none) and the walk stops there.
template <class Visitor>
bool image_walk(const char *data, size_t end, Visitor &visit, std::string *line) {
  size_t pos = 0;
  // A 4-byte word at pos, or false when it would run past the end.
  auto word = [&](uint32_t *w) {
    if (end - pos < kWord) return false;
    std::memcpy(w, data + pos, kWord);
    pos += kWord;
    return true;
  };
  auto fail = [&](const char *text) {
    if (line) *line = text;
    return false;
  };
  auto fail_type = [&](const char *format, uint32_t type) {
    if (line) {
      char buf[64];
      std::snprintf(buf, sizeof buf, format, static_cast<int32_t>(type));
      *line = buf;
    }
    return false;
  };
  auto text = [&](size_t len) {
    std::string_view t(data + pos, len);
    pos += len;
    return t;
  };
  // The store holds terminated texts: one with a zero byte inside was not
  // written by a store. A visitor that only ever walks an image a check
  // walk passed spares the search.
  auto clean = [](std::string_view t) {
    return Visitor::kPassedCheck || !sys_text_holds_zero(t.data(), t.size());
  };

  bool first = true;
  while (pos < end) {
    uint32_t len = 0, type = 0;
    if (!word(&len)) return fail("unsuspected end of data block 1\n");
    if (len == 0) return fail("");
    if (pos >= end) return fail("unsuspected end of data block 1\n");
    if (!word(&type)) return fail("unsuspected end of data block 2\n");
    if (first && type != kKeyRecord) return fail("1st datablock element is not a object\n");
    first = false;
    if (pos >= end) return fail("unsuspected end of data block 2\n");
    if (type == kKeyRecord) {
      // An object without slots may end the image (a model group is made
      // empty by a mere query); only a key that runs past the end is cut.
      if (len > end - pos) return fail("unsuspected end of data block 3\n");
      std::string_view key = text(len);
      if (!clean(key)) return fail("");
      visit.key(key);
    } else if (type == kNameRecord) {
      if (len >= end - pos) return fail("unsuspected end of data block 4\n");
      std::string_view name = text(len);
      if (!clean(name)) return fail("");
      uint32_t vlen = 0, vtype = 0;
      if (!word(&vlen) || pos >= end) return fail("unsuspected end of data block 5\n");
      if (!word(&vtype)) return fail("unsuspected end of data block 6\n");
      if (vtype != kValueRecord) return fail_type("wrong type: %d\n", vtype);
      // A value may end exactly at the end of the image.
      if (vlen > end - pos) return fail("unsuspected end of data block 6\n");
      std::string_view value = text(vlen);
      if (!clean(value)) return fail("");
      visit.slot(name, value);
    } else {
      return fail_type("unknown type found: %d\n", type);
    }
  }
  return true;
}

struct CheckOnly {
  static constexpr bool kPassedCheck = false;
  void key(std::string_view) {}
  void slot(std::string_view, std::string_view) {}
};

// Builds objects into a set. Slots are set straight from the block; keys
// are terminated in a reused buffer.
struct Loader {
  static constexpr bool kPassedCheck = true;
  explicit Loader(sys_objset *s) : set(s) {}
  sys_objset *set;
  sys_obj *current = nullptr;
  std::string key_buf;
  sys_obj_room_hint room;  // what the objects before took
  void key(std::string_view k) {
    key_buf.assign(k);
    if (current) room.add(current);
    // A key stored twice: the later object replaces (and frees) the earlier.
    current = sys_obj_create_room(room.room());
    sys_objset_obj_ins(set, key_buf.c_str(), current);
  }
  // The check walk found no zero byte: every slot is set, unsearched.
  void slot(std::string_view n, std::string_view v) {
    sys_obj_slot_set_clean(current, n.data(), n.size(), v.data(), v.size());
  }
};

struct Dumper {
  static constexpr bool kPassedCheck = false;
  FILE *out;
  void key(std::string_view k) {
    std::fputs("\n@", out);
    std::fwrite(k.data(), 1, k.size(), out);
    std::fputc('\n', out);
  }
  void slot(std::string_view n, std::string_view v) {
    std::fputc('{', out);
    std::fwrite(n.data(), 1, n.size(), out);
    std::fputc('}', out);
    if (!v.empty()) {
      std::fputc(' ', out);
      std::fwrite(v.data(), 1, v.size(), out);
    }
    std::fputc('\n', out);
  }
};

// Room past the image is poisoned in a sanitized build, so reading beyond
// the asked length is still reported as it would be for a block of exactly
// that size.
void mark_block(char *p, size_t size, size_t cap) {
  POOL_UNPOISON(p, size);
  POOL_POISON(p + size, cap - size);
}

// Takes the kept room (or none) as the held block, of `cap` bytes.
void take_spare() {
  cst_storage_datbl_free();
  block = spare;
  spare = nullptr;
  if (block) POOL_UNPOISON(block, room);
}

void hold_block(size_t size) {
  take_spare();
  // A length of 0 still holds a block, so that reading it gives the empty
  // store rather than "no block".
  size_t want = size ? size : 1;
  if (room < want) {
    sys_malloc_free(&block);
    block = static_cast<char *>(sys_malloc(static_cast<uint32_t>(want)));
    room = want;
  }
  block_size = size;
  mark_block(block, want, room);
}

// Frees the held block and the kept room.
void release_room() {
  cst_storage_datbl_free();
  sys_malloc_free(&spare);
  room = 0;
}

void print_line(const std::string &line) {
  if (line.empty()) return;
  std::fputs(line.c_str(), stdout);
  std::fflush(stdout);
}

// Moves on with every change of the store as a whole (see the header).
unsigned long generation = 1;

}  // namespace

unsigned long cst_storage_generation() {
  return generation;
}

sys_objset *cst_storage() {
  if (!store) store = sys_objset_create();
  return store;
}

void cst_storage_backup() {
  // A clone, not a copy: the store put back must walk as it did, or its
  // image and every frame written from it would come out in another order.
  // The old backup goes first, so the copy takes its memory instead of fresh pages.
  sys_objset_rm(&backup);
  backup = sys_objset_clone(cst_storage());
}

void cst_storage_reset() {
  ++generation;
  std::swap(store, backup);
}

void cst_storage_clear() {
  ++generation;
  sys_objset_clear(cst_storage());
}

void cst_storage_rm() {
  ++generation;
  sys_objset_rm(&store);
  sys_objset_rm(&backup);
  release_room();
}

void cst_storage_obj_rm(const char *id) {
  if (!id) return;
  std::string key = id;  // the id may be the object's own key, which the removal frees
  ++generation;
  sys_objset_obj_rm(cst_storage(), key.c_str(), 1);
  // Inside a removal bracket the search index stays current, and an INFO
  // the object held leaves the copy it named a record.
  cst_storage_search_note_obj(key.c_str());
}

const char *cst_storage_type(const char *id) {
  return sys_obj_slotvalue_get(sys_objset_obj_get(cst_storage(), id), "type");
}

long cst_storage_datbl_size() {
  return static_cast<long>(image_size(cst_storage()));
}

void cst_storage_datbl_free() {
  if (!block) return;
  // The room stays for the next block.
  sys_malloc_free(&spare);
  spare = block;
  block = nullptr;
  block_size = 0;
  POOL_POISON(spare, room);
}

char *cst_storage_datbl(long *size) {
  if (size) *size = block ? static_cast<long>(block_size) : 0;
  return block;
}

void cst_storage_datbl_create_f(const void *anchor, int *length, intptr_t *offset) {
  take_spare();
  size_t limit = static_cast<size_t>(INT_MAX);
  size_t size = image_write(cst_storage(), &block, &room, limit);
  if (size > limit) {
    sys_err_message(SYS_ERR_ERROR,
                    "The storage structure of %ld bytes does not fit the application data area!",
                    static_cast<long>(size));
    size = 0;
  }
  if (length) *length = static_cast<int>(size);
  if (size == 0) {
    cst_storage_datbl_free();  // no block is held; the room stays
    return;
  }
  block_size = size;
  mark_block(block, size, room);
  if (offset) *offset = cst_block_offset(anchor, block);
}

void cst_storage_datbl_alloc_f(const void *anchor, const int *length, intptr_t *offset) {
  hold_block(length && *length > 0 ? static_cast<size_t>(*length) : 0);
  if (offset) *offset = cst_block_offset(anchor, block);
}

void cst_storage_create_from_datbl_f(const int *length, int *result) {
  int r = 1;
  if (!block) {
    std::fputs("No storage block allocated!\n", stdout);
    std::fflush(stdout);
  } else {
    long asked = length ? *length : 0;
    size_t end = asked > 0 ? static_cast<size_t>(asked) : 0;
    std::string line;
    CheckOnly check;
    // The store is touched only once the whole image has passed, so a
    // malformed image leaves it, and a backup parked by a command, as they
    // were. Checking first rather than building aside and swapping keeps one
    // store's worth of heap: the new one is built in the blocks the old one
    // gave back instead of in fresh pages.
    bool ok = end <= block_size && image_walk(block, end, check, &line);
    if (ok) {
      sys_objset *set = cst_storage();
      ++generation;
      sys_objset_clear(set);
      Loader load(set);
      image_walk(block, end, load, nullptr);
      sys_objset_highest_key_set(set);
      r = 0;
    } else {
      print_line(line);
      sys_err_message(SYS_ERR_ERROR, kInvalidImage);
    }
    cst_storage_datbl_free();
  }
  if (result) *result = r;
}

void cst_storage_datbl_debug(int length, const char *file) {
  FILE *out = stdout;
  if (file) {
    // The dump goes into the exchange directory, which others may write
    // into: the file is made anew, so a link planted under its name is
    // replaced, never written through.
    unlink(file);
    int fd = open(file, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return;
    out = fdopen(fd, "w");
    if (!out) {
      close(fd);
      return;
    }
  }
  if (block && length > 0) {
    Dumper dump{out};
    size_t end = std::min(static_cast<size_t>(length), block_size);
    image_walk(block, end, dump, nullptr);
  }
  if (file)
    std::fclose(out);
  else
    std::fflush(out);
}

// --- Module state (state.h) ----------------------------------------------------

void cst_storage_state_reset() {
  sys_objset_rm(&store);
  sys_objset_rm(&backup);
  release_room();
  generation = 1;
}

bool cst_storage_state_is_initial() {
  return !store && !backup && !block && block_size == 0 && !spare && room == 0 && generation == 1;
}
