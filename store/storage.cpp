#include "store/storage.h"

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
#include "store/dialog_field.h"
#include "store/state_internal.h"

namespace {

sys_objset *store = nullptr;
sys_objset *backup = nullptr;
char *block = nullptr;
size_t block_size = 0;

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
    const sys_obj *obj = sys_objset_obj_cget(c);
    sys_obj_cursor *s = nullptr;
    while (sys_obj_slot_cursor_next(obj, &s))
      size += 4 * kWord + std::strlen(sys_obj_slotname_cget(s)) +
              std::strlen(sys_obj_slotvalue_cget(s));
  }
  return size;
}

char *put_record(char *p, uint32_t type, const char *text) {
  uint32_t len = static_cast<uint32_t>(std::strlen(text));
  std::memcpy(p, &len, kWord);
  std::memcpy(p + kWord, &type, kWord);
  if (len) std::memcpy(p + 2 * kWord, text, len);
  return p + 2 * kWord + len;
}

// Writes the image into `out`, which holds exactly image_size bytes; the
// second walk goes in the same order as the first.
void image_write(const sys_objset *set, char *out) {
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(set, &c)) {
    out = put_record(out, kKeyRecord, sys_objset_key_cget(c));
    const sys_obj *obj = sys_objset_obj_cget(c);
    sys_obj_cursor *s = nullptr;
    while (sys_obj_slot_cursor_next(obj, &s)) {
      out = put_record(out, kNameRecord, sys_obj_slotname_cget(s));
      out = put_record(out, kValueRecord, sys_obj_slotvalue_cget(s));
    }
  }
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
  // written by a store.
  auto clean = [](std::string_view t) { return t.find('\0') == std::string_view::npos; };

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
  void key(std::string_view) {}
  void slot(std::string_view, std::string_view) {}
};

// Builds objects into the store. Slots are set straight from the block;
// keys are terminated in a reused buffer.
struct Loader {
  explicit Loader(sys_objset *s) : set(s) {}
  sys_objset *set;
  sys_obj *current = nullptr;
  std::string key_buf;
  void key(std::string_view k) {
    key_buf.assign(k);
    // A key stored twice: the later object replaces (and frees) the earlier.
    sys_objset_obj_create(set, key_buf.c_str(), &current);
  }
  void slot(std::string_view n, std::string_view v) {
    sys_obj_slot_set_n(current, n.data(), n.size(), v.data(), v.size());
  }
};

struct Dumper {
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

void hold_block(size_t size) {
  cst_storage_datbl_free();
  // A block of exactly the asked size; a length of 0 still holds a block, so
  // that reading it gives the empty store rather than "no block".
  block = static_cast<char *>(sys_malloc(static_cast<uint32_t>(size ? size : 1)));
  block_size = size;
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
  sys_objset *copy = sys_objset_copy(cst_storage(), 1);
  sys_objset_rm(&backup);
  backup = copy;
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
  cst_storage_datbl_free();
}

void cst_storage_obj_rm(const char *id) {
  if (!id) return;
  ++generation;
  sys_objset_obj_rm(cst_storage(), id, 1);
}

const char *cst_storage_type(const char *id) {
  return sys_obj_slotvalue_get(sys_objset_obj_get(cst_storage(), id), "type");
}

long cst_storage_datbl_size() {
  return static_cast<long>(image_size(cst_storage()));
}

void cst_storage_datbl_free() {
  sys_malloc_free(&block);
  block_size = 0;
}

char *cst_storage_datbl(long *size) {
  if (size) *size = block ? static_cast<long>(block_size) : 0;
  return block;
}

void cst_storage_datbl_create_f(const void *anchor, int *length, intptr_t *offset) {
  size_t size = image_size(cst_storage());
  if (size > static_cast<size_t>(INT_MAX)) {
    sys_err_message(SYS_ERR_ERROR,
                    "The storage structure of %ld bytes does not fit the application data area!",
                    static_cast<long>(size));
    size = 0;
  }
  if (length) *length = static_cast<int>(size);
  if (size == 0) return;
  hold_block(size);
  if (offset) *offset = cst_block_offset(anchor, block);
  image_write(cst_storage(), block);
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
    // malformed image leaves it, and a backup parked by a command, as they were.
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
    out = std::fopen(file, "w");
    if (!out) return;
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
  cst_storage_datbl_free();
  generation = 1;
}

bool cst_storage_state_is_initial() {
  return !store && !backup && !block && block_size == 0 && generation == 1;
}
