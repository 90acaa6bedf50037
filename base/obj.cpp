#include "base/obj.h"

#include <malloc.h>
#include <algorithm>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/form.h"
#include "base/htab.h"
#include "base/htab_internal.h"
#include "base/mem.h"
#include "base/pool_internal.h"
#include "base/state_internal.h"
#include "base/strlist.h"
#include "base/strlist_builder.h"
#include "base/strlist_internal.h"
#include "base/strutil.h"
#include "base/tmpstr.h"

// The object is its text-to-text table, kept in the record with the pool its
// entries and short values come from: a slot costs no heap block of its own,
// and the object still goes as one owner from set to set. The pool's first
// room is in the record: enough for an object of a few slots, or as much as
// its maker asks (a reader passes what the object before took), so that an
// object built like the one before is a single heap block.
constexpr size_t kFirstRoom = 128;
constexpr size_t kLargestFirstRoom = 4096;
struct sys_obj {
  sys_htab_gen table;
  sys_pool pool;
  alignas(16) char first[kFirstRoom];  // or more, up to kLargestFirstRoom
};

namespace {

sys_obj_stats g_stats{};

// The value the last append left and its length, so that appending to the
// same slot again need not measure the list first. Trusted only while no
// slot value was stored or freed since: each of those moves g_value_writes
// on, and only through one of them can a freed block come back as another
// value. Nothing else writes into a value (they are handed out const).
struct LastAppend {
  const char *value = nullptr;
  size_t len = 0;
  unsigned long long writes = 0;
};
unsigned long long g_value_writes = 0;
LastAppend g_last_append;

sys_htab_gen *tab(const sys_obj *obj) {
  return obj ? const_cast<sys_htab_gen *>(&obj->table) : nullptr;
}

void store(sys_obj *obj, const char *name, const char *value) {
  if (!obj || !name) return;
  ++g_value_writes;
  sys_htab_str_str_entry_ins(&obj->table, name, value, nullptr);
}

// Entry i in walk order; past the end the last one; null for a negative i
// or an empty table.
sys_htab_gen_entry *entry_at(const sys_htab_gen *t, int i) {
  if (!t || i < 0 || t->num_entries == 0) return nullptr;
  sys_htab_gen_entry *last = nullptr;
  int n = 0;
  sys_htab_walk_stats &stats = sys_htab_walk_stats_get();
  for (int b = 0; b < t->num_buckets; ++b) {
    for (sys_htab_gen_entry *e = t->buckets[b]; e; e = e->next) {
      stats.entries_visited++;
      if (n++ == i) return e;
      last = e;
    }
  }
  return last;
}

const char *entry_name(const sys_htab_gen_entry *e) {
  return e ? static_cast<const char *>(sys_htab_gen_entry_key_get(e)) : nullptr;
}
const char *entry_value(const sys_htab_gen_entry *e) {
  return e ? static_cast<const char *>(sys_htab_gen_entry_val_get(e)) : nullptr;
}

}  // namespace

const sys_obj_stats &sys_obj_stats_get() {
  return g_stats;
}

sys_obj *sys_obj_create() {
  return sys_obj_create_room(kFirstRoom);
}

sys_obj *sys_obj_create_room(size_t room) {
  room = std::clamp<size_t>((room + 15) & ~size_t{15}, kFirstRoom, kLargestFirstRoom);
  size_t head = offsetof(sys_obj, first);
  sys_obj *obj = static_cast<sys_obj *>(sys_malloc(static_cast<uint32_t>(head + room)));
  sys_pool_init(&obj->pool, reinterpret_cast<char *>(obj) + head, room);
  sys_htab_gen_init(&obj->table, SYS_HTAB_STRING_KEYS, &obj->pool);
  return obj;
}

size_t sys_obj_room_used(const sys_obj *obj) {
  return obj ? obj->pool.taken : 0;
}

void sys_obj_rm(sys_obj **obj) {
  if (!obj || !*obj) return;
  ++g_value_writes;
  sys_htab_gen_fini(&(*obj)->table, true, true);
  sys_pool_release(&(*obj)->pool);
  sys_malloc_free(obj);
}

void sys_obj_slot_set_n(sys_obj *obj, const char *name, size_t name_len, const char *value,
                        size_t value_len) {
  if (!obj || !name) return;
  if (!value) value_len = 0;
  // As the terminated texts would read: up to a zero byte.
  if (const void *z = std::memchr(name, '\0', name_len))
    name_len = static_cast<size_t>(static_cast<const char *>(z) - name);
  if (const void *z = value_len ? std::memchr(value, '\0', value_len) : nullptr)
    value_len = static_cast<size_t>(static_cast<const char *>(z) - value);
  ++g_value_writes;
  sys_htab_str_str_set_n(&obj->table, name, name_len, value ? value : "", value_len);
}

sys_obj *sys_obj_copy(const sys_obj *obj) {
  sys_obj *copy = sys_obj_create_room(sys_obj_room_used(obj));
  sys_htab_gen_cursor *c = nullptr;
  while (sys_htab_str_str_entry_next(tab(obj), &c))
    store(copy, sys_htab_str_str_key_cget(c), sys_htab_str_str_val_cget(c));
  return copy;
}

int sys_obj_slot_exists(const sys_obj *obj, const char *name) {
  return sys_htab_str_str_entry_exists(tab(obj), name);
}

int sys_obj_slot_rm(sys_obj *obj, const char *name) {
  ++g_value_writes;
  return sys_htab_str_str_entry_rm(tab(obj), name);
}

void sys_obj_slot_set(sys_obj *obj, const char *name, const char *value) {
  store(obj, name, value);
}

void sys_obj_slot_set_char(sys_obj *obj, const char *name, char c) {
  const char text[2] = {c, '\0'};
  store(obj, name, text);
}

void sys_obj_slot_set_int(sys_obj *obj, const char *name, int n) {
  store(obj, name, std::to_string(n).c_str());
}

void sys_obj_slot_set_bool(sys_obj *obj, const char *name, int b) {
  store(obj, name, b == 1 ? "TRUE" : "FALSE");
}

void sys_obj_slot_append(sys_obj *obj, const char *name, const char *item) {
  if (!obj || !name) return;
  sys_htab_gen_entry *e = sys_htab_gen_entry_get(tab(obj), name);
  char *value = e ? static_cast<char *>(e->value) : nullptr;
  if (!value || !item) {
    store(obj, name, sys_strlist_item_append(value, item));
    return;
  }
  // An appended element is written the same whatever stands before it, so
  // the value grows where it is stored: a member list of thousands of ids
  // built one append at a time is not copied for every one of them.
  std::string text = " ";
  sys_strlist_element_write(text, item, true);
  const char *element = text.c_str();
  size_t have;
  if (value == g_last_append.value && g_last_append.writes == g_value_writes) {
    have = g_last_append.len;
  } else {
    have = std::strlen(value);
    g_stats.append_bytes_touched += static_cast<long long>(have);
  }
  size_t add = text.size();
  sys_htab_gen *t = &obj->table;
  size_t room = sys_htab_text_room(t, value, have);
  if (have + add + 1 > room) {
    if (have >= SYS_HTAB_POOL_TEXT) {
      // A heap text: room doubles, so a long list moves a few times only.
      size_t want = std::max(have + add + 1, 2 * room);
      auto before = reinterpret_cast<uintptr_t>(value);
      value = static_cast<char *>(sys_malloc_realloc(value, static_cast<uint32_t>(want)));
      if (reinterpret_cast<uintptr_t>(value) != before)
        g_stats.append_bytes_touched += static_cast<long long>(have);
    } else {
      // A pool text moves to a block of its new length (a heap one past
      // the pool's texts); the old block goes back to the pool.
      char *moved;
      if (have + add < SYS_HTAB_POOL_TEXT) {
        moved = static_cast<char *>(sys_pool_alloc(&obj->pool, have + add + 1));
      } else {
        moved = static_cast<char *>(
            sys_malloc(static_cast<uint32_t>(std::max(have + add + 1, 2 * SYS_HTAB_POOL_TEXT))));
        obj->pool.heap_blocks++;
      }
      std::memcpy(moved, value, have + 1);
      sys_htab_text_free(t, value);
      g_stats.append_bytes_touched += static_cast<long long>(have);
      value = moved;
    }
    e->value = value;
  }
  std::memcpy(value + have, element, add + 1);
  g_last_append = {value, have + add, g_value_writes};
}

char *sys_obj_slot_setns(sys_obj *obj, const char *value) {
  if (!obj) return nullptr;
  ++g_value_writes;
  return sys_htab_str_str_entry_insnk(&obj->table, value, nullptr);
}

const char *sys_obj_slotvalue_get(const sys_obj *obj, const char *name) {
  if (!obj) return nullptr;
  if (name) return sys_htab_str_str_entry_get(tab(obj), name);
  // All slot names as one list: "{a} {b} ...".
  sys_strlist_builder *list = sys_strlist_builder_create(nullptr);
  sys_htab_gen_cursor *c = nullptr;
  while (sys_htab_str_str_entry_next(tab(obj), &c))
    sys_strlist_builder_item_append(list, sys_htab_str_str_key_cget(c));
  return sys_strlist_builder_finish(&list);
}

char sys_obj_slotvalue_get_char(const sys_obj *obj, const char *name) {
  const char *v = obj && name ? sys_htab_str_str_entry_get(tab(obj), name) : nullptr;
  return v && *v ? *v : ' ';
}

int sys_obj_slotvalue_get_int(const sys_obj *obj, const char *name) {
  const char *v = obj && name ? sys_htab_str_str_entry_get(tab(obj), name) : nullptr;
  return v ? sys_atoi(v) : 0;
}

int sys_obj_slotvalue_get_bool(const sys_obj *obj, const char *name) {
  const char *v = obj && name ? sys_htab_str_str_entry_get(tab(obj), name) : nullptr;
  if (!v) return 0;
  static const char kTrue[] = "TRUE";
  for (size_t i = 0; i < sizeof kTrue; ++i)
    if (toupper(static_cast<unsigned char>(v[i])) != kTrue[i]) return 0;
  return 1;
}

int sys_obj_slot_cursor_next(const sys_obj *obj, sys_obj_cursor **cursor) {
  return sys_htab_str_str_entry_next(tab(obj), cursor);
}

void sys_obj_slot_cursor_rm(sys_obj_cursor **cursor) {
  sys_htab_str_str_cursor_rm(cursor);
}

const char *sys_obj_slotname_cget(const sys_obj_cursor *cursor) {
  return sys_htab_str_str_key_cget(cursor);
}

const char *sys_obj_slotvalue_cget(const sys_obj_cursor *cursor) {
  return sys_htab_str_str_val_cget(cursor);
}

int sys_obj_slot_count(const sys_obj *obj) {
  return sys_htab_str_str_count(tab(obj));
}

const char *sys_obj_slotname_first(const sys_obj *obj) {
  return entry_name(entry_at(tab(obj), 0));
}

const char *sys_obj_slotname_iget(const sys_obj *obj, int i) {
  return entry_name(entry_at(tab(obj), i));
}

const char *sys_obj_slotvalue_iget(const sys_obj *obj, int i) {
  return entry_value(entry_at(tab(obj), i));
}

void sys_obj_slot_copy(const sys_obj *source, const char *name, sys_obj *target) {
  sys_obj_slot_copy_to(source, name, target, name);
}

void sys_obj_slot_copy_to(const sys_obj *source, const char *name, sys_obj *target,
                          const char *new_name) {
  if (!target || !new_name) return;
  // Copy first: source and target may be the same object.
  std::string value;
  if (const char *v = source && name ? sys_htab_str_str_entry_get(tab(source), name) : nullptr)
    value = v;
  store(target, new_name, value.c_str());
}

void sys_obj_debug1(const sys_obj *obj, FILE *stream) {
  FILE *out = stream ? stream : stdout;
  if (!obj) {
    std::fputs("Obj-Debug: Object is NULL\n", out);
    return;
  }
  sys_htab_gen_cursor *c = nullptr;
  while (sys_htab_str_str_entry_next(tab(obj), &c))
    std::fputs(sys_form("Obj-Debug Attr <%s>: %s\n", sys_htab_str_str_key_cget(c),
                        sys_htab_str_str_val_cget(c)),
               out);
}

char *sys_obj_form1_create(const sys_obj *obj) {
  if (!obj) return nullptr;
  // Per slot " " and the item "{name} {value}" as a list item, which is what
  // appending each item to an empty text gives.
  sys_strlist_builder *list = sys_strlist_builder_create("");
  sys_htab_gen_cursor *c = nullptr;
  while (sys_htab_str_str_entry_next(tab(obj), &c)) {
    std::string item;
    sys_strlist_element_write(item, sys_htab_str_str_key_cget(c), true);
    if (const char *value = sys_htab_str_str_val_cget(c)) {
      item += ' ';
      sys_strlist_element_write(item, value, true);
    }
    sys_strlist_builder_item_append(list, item.c_str());
  }
  return sys_strlist_builder_finish(&list);
}

sys_obj *sys_obj_form1_read(const char *text) {
  sys_obj *obj = sys_obj_create();
  int argc = 0;
  char **argv = nullptr;
  if (!sys_strlist_split(text, &argc, &argv)) return obj;
  for (int i = 0; i < argc; ++i) {
    int n = 0;
    char **parts = nullptr;
    if (sys_strlist_split(argv[i], &n, &parts) && n > 0)
      store(obj, parts[0], n > 1 ? parts[1] : "");
    sys_strlist_split_free(n, parts);
  }
  sys_strlist_split_free(argc, argv);
  return obj;
}

// --- Module state (state.h) ----------------------------------------------------

// The append memory and its check go back together: a write count that
// started again beside a remembered value could match it by chance.
void sys_obj_state_reset() {
  g_stats = {};
  g_value_writes = 0;
  g_last_append = {};
}

bool sys_obj_state_is_initial() {
  return g_stats.append_bytes_touched == 0 && g_value_writes == 0 && !g_last_append.value &&
         g_last_append.len == 0 && g_last_append.writes == 0;
}
