#include "base/obj_names_internal.h"

#include <cstring>

#include "base/mem.h"

// Open addressing over a power-of-two array of index + 1 (0: empty), grown
// at half full; the texts in blocks that are never freed or moved. The
// whole stays reachable from the record below, so a leak check finds
// nothing: the table is meant to live as long as the process.
namespace {

constexpr uint32_t kMaxNames = SYS_OBJ_NAME_NONE;  // indices 0 .. NONE - 1
constexpr size_t kMaxTextBytes = size_t{1} << 20;
constexpr size_t kTextBlock = 16 * 1024;

struct Entry {
  const char *text;
  uint32_t hash;
  uint32_t len;
};

struct Names {
  Entry *entries = nullptr;  // by index
  uint32_t count = 0;
  uint32_t cap = 0;
  uint32_t *slots = nullptr;  // index + 1
  uint32_t mask = 0;
  char *block = nullptr;  // room for texts
  size_t block_left = 0;
  size_t text_bytes = 0;
  // Text blocks filled before, chained through their first word.
  char *full = nullptr;
};
Names g_names;

// The text hash is weak (h * 9 + c): its bits are mixed before they pick a
// place.
uint32_t place(uint32_t hash) {
  return (hash * 0x9e3779b1u) ^ (hash >> 15);
}

uint32_t probe(const char *name, size_t len, uint32_t hash) {
  for (uint32_t i = place(hash) & g_names.mask;; i = (i + 1) & g_names.mask) {
    uint32_t at = g_names.slots[i];
    if (at == 0) return i;
    const Entry &e = g_names.entries[at - 1];
    if (e.hash == hash && e.len == len && std::memcmp(e.text, name, len) == 0) return i;
  }
}

void grow_slots() {
  uint32_t size = g_names.mask ? 2 * (g_names.mask + 1) : 256;
  auto *slots = static_cast<uint32_t *>(sys_malloc(static_cast<uint32_t>(size * sizeof(uint32_t))));
  std::memset(slots, 0, size * sizeof(uint32_t));
  uint32_t *old = g_names.slots;
  g_names.slots = slots;
  g_names.mask = size - 1;
  for (uint32_t n = 0; n < g_names.count; n++) {
    const Entry &e = g_names.entries[n];
    g_names.slots[probe(e.text, e.len, e.hash)] = n + 1;
  }
  sys_malloc_free(&old);
}

const char *keep_text(const char *name, size_t len) {
  if (g_names.block_left < len + 1) {
    if (g_names.block) {
      std::memcpy(g_names.block, &g_names.full, sizeof g_names.full);
      g_names.full = g_names.block;
    }
    g_names.block = static_cast<char *>(sys_malloc(kTextBlock));
    // The block's first word chains it to the ones filled before.
    g_names.block_left = kTextBlock - sizeof(char *);
  }
  char *at = g_names.block + (kTextBlock - g_names.block_left);
  std::memcpy(at, name, len);
  at[len] = '\0';
  g_names.block_left -= len + 1;
  g_names.text_bytes += len + 1;
  return at;
}

}  // namespace

uint16_t sys_obj_name_find(const char *name, size_t len, uint32_t hash) {
  if (g_names.count == 0 || len > SYS_OBJ_NAME_MAX) return SYS_OBJ_NAME_NONE;
  uint32_t at = g_names.slots[probe(name, len, hash)];
  return at ? static_cast<uint16_t>(at - 1) : SYS_OBJ_NAME_NONE;
}

uint16_t sys_obj_name_intern(const char *name, size_t len, uint32_t hash) {
  if (len > SYS_OBJ_NAME_MAX) return SYS_OBJ_NAME_NONE;
  if (g_names.slots) {
    uint32_t at = g_names.slots[probe(name, len, hash)];
    if (at) return static_cast<uint16_t>(at - 1);
  }
  if (g_names.count == kMaxNames || g_names.text_bytes + len + 1 > kMaxTextBytes)
    return SYS_OBJ_NAME_NONE;
  if (2 * (g_names.count + 1) > g_names.mask) grow_slots();
  if (g_names.count == g_names.cap) {
    g_names.cap = g_names.cap ? 2 * g_names.cap : 64;
    g_names.entries = static_cast<Entry *>(
        sys_malloc_realloc(g_names.entries, static_cast<uint32_t>(g_names.cap * sizeof(Entry))));
  }
  uint32_t n = g_names.count++;
  g_names.entries[n] = {keep_text(name, len), hash, static_cast<uint32_t>(len)};
  g_names.slots[probe(name, len, hash)] = n + 1;
  return static_cast<uint16_t>(n);
}

const char *sys_obj_name_text(uint16_t index) {
  return g_names.entries[index].text;
}

uint32_t sys_obj_name_hash(uint16_t index) {
  return g_names.entries[index].hash;
}

size_t sys_obj_name_len(uint16_t index) {
  return g_names.entries[index].len;
}
