#include "base/objset.h"
#include "base/objset_internal.h"

#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/htab.h"
#include "base/mem.h"
#include "base/tmpstr.h"
#include "base/vlist.h"

// The set is its text-to-pointer table, plus the position of the last
// positional lookup, so that a loop over sys_objset_obj_iget (0, 1, 2, ...)
// costs one step per object instead of a walk from the start each time.
struct sys_objset {
  sys_htab_gen *members;
  mutable int pos_index;  // -1: nothing remembered
  mutable int pos_bucket;
  mutable sys_htab_gen_entry *pos_entry;
};

namespace {

sys_htab_gen *tab(const sys_objset *set) {
  return set ? set->members : nullptr;
}

// Every change of the membership may reorder the walk.
void forget_position(const sys_objset *set) {
  if (set) set->pos_index = -1;
}

sys_obj *as_obj(void *p) {
  return static_cast<sys_obj *>(p);
}

// Entry i in walk order; past the end the last one; null for a negative i or
// an empty set.
sys_htab_gen_entry *entry_at(const sys_objset *set, int i) {
  const sys_htab_gen *t = tab(set);
  if (!t || i < 0 || t->num_entries == 0) return nullptr;
  if (i >= t->num_entries) i = t->num_entries - 1;
  int n = 0, b = 0;
  sys_htab_gen_entry *e = nullptr;
  if (set->pos_index >= 0 && set->pos_index <= i) {
    n = set->pos_index;
    b = set->pos_bucket;
    e = set->pos_entry;
  } else {
    while (!t->buckets[b]) ++b;  // the table is not empty
    e = t->buckets[b];
  }
  sys_htab_walk_stats_get().entries_visited += i - n;
  while (n < i) {
    e = e->next;
    while (!e) e = t->buckets[++b];
    ++n;
  }
  set->pos_index = n;
  set->pos_bucket = b;
  set->pos_entry = e;
  return e;
}

const char *entry_key(const sys_htab_gen_entry *e) {
  return e ? static_cast<const char *>(sys_htab_gen_entry_key_get(e)) : nullptr;
}
sys_obj *entry_obj(const sys_htab_gen_entry *e) {
  return e ? as_obj(sys_htab_gen_entry_val_get(e)) : nullptr;
}

void free_all(sys_objset *set) {
  sys_htab_gen_cursor *c = nullptr;
  while (sys_htab_str_ptr_entry_next(set->members, &c)) {
    sys_obj *obj = as_obj(sys_htab_str_ptr_val_cget(c));
    sys_obj_rm(&obj);
  }
}

}  // namespace

sys_objset *sys_objset_create() {
  sys_objset *set = static_cast<sys_objset *>(sys_malloc(sizeof(sys_objset)));
  set->members = sys_htab_str_ptr_create();
  set->pos_index = -1;
  set->pos_bucket = 0;
  set->pos_entry = nullptr;
  return set;
}

void sys_objset_rm(sys_objset **set) {
  if (!set || !*set) return;
  free_all(*set);
  sys_objset_rm_nodeep(set);
}

void sys_objset_rm_nodeep(sys_objset **set) {
  if (!set || !*set) return;
  sys_htab_str_ptr_rm(&(*set)->members);
  sys_malloc_free(set);
}

void sys_objset_clear(sys_objset *set) {
  if (!set) return;
  free_all(set);
  sys_objset_clear_nodeep(set);
}

void sys_objset_clear_nodeep(sys_objset *set) {
  if (!set) return;
  sys_htab_str_ptr_clear(set->members);
  forget_position(set);
}

sys_objset *sys_objset_copy(const sys_objset *set, int deep) {
  sys_objset *copy = sys_objset_create();
  sys_htab_gen_cursor *c = nullptr;
  while (sys_htab_str_ptr_entry_next(tab(set), &c)) {
    sys_obj *obj = as_obj(sys_htab_str_ptr_val_cget(c));
    void *old = nullptr;
    sys_htab_str_ptr_entry_ins(copy->members, sys_htab_str_ptr_key_cget(c),
                               deep == 1 ? sys_obj_copy(obj) : obj, &old);
  }
  return copy;
}

int sys_objset_empty(const sys_objset *set) {
  return sys_objset_obj_count(set) == 0 ? 1 : 0;
}

sys_obj *sys_objset_obj_rm(sys_objset *set, const char *key, int deep) {
  if (!set || !key) return nullptr;
  forget_position(set);
  sys_obj *obj = as_obj(sys_htab_str_ptr_entry_rm(set->members, key));
  if (deep != 1) return obj;
  sys_obj_rm(&obj);
  return nullptr;
}

char *sys_objset_objptr_rm(sys_objset *set, const sys_obj *obj, int deep) {
  const char *key = sys_objset_objkey_get(set, obj);
  if (!key) return sys_tmpstr_create("");
  char *copy = sys_tmpstr_create(key);
  sys_objset_obj_rm(set, copy, deep);
  return copy;
}

const char *sys_objset_obj_ins(sys_objset *set, const char *key, sys_obj *obj) {
  if (!set || !obj) return nullptr;
  if (!key || !*key) return sys_objset_obj_insnk(set, obj);
  // Storing an object under the key that already holds it must not free it.
  sys_htab_gen_entry *held = sys_htab_gen_entry_get(set->members, key);
  if (held && sys_htab_gen_entry_val_get(held) == obj) return entry_key(held);
  forget_position(set);
  void *old = nullptr;
  const char *stored = sys_htab_str_ptr_entry_ins(set->members, key, obj, &old);
  sys_obj *former = as_obj(old);
  sys_obj_rm(&former);
  return stored;
}

const char *sys_objset_obj_insnk(sys_objset *set, sys_obj *obj) {
  if (!set || !obj) return nullptr;
  forget_position(set);
  void *old = nullptr;
  // The generated key is one the set does not hold, so nothing comes back.
  return sys_htab_str_ptr_entry_insnk(set->members, obj, &old);
}

const char *sys_objset_obj_create(sys_objset *set, const char *key, sys_obj **obj) {
  if (!set) {
    if (obj) *obj = nullptr;
    return nullptr;
  }
  sys_obj *made = sys_obj_create();
  const char *stored = sys_objset_obj_ins(set, key, made);
  if (obj) *obj = made;
  return stored;
}

sys_obj *sys_objset_obj_get(const sys_objset *set, const char *key) {
  if (!set || !key) return nullptr;
  return as_obj(sys_htab_str_ptr_entry_get(set->members, key));
}

const char *sys_objset_objkey_get(const sys_objset *set, const sys_obj *obj) {
  const char *key = nullptr;
  sys_htab_gen_cursor *c = nullptr;
  while (sys_htab_str_ptr_entry_next(tab(set), &c)) {
    if (sys_htab_str_ptr_val_cget(c) == obj) {
      key = sys_htab_str_ptr_key_cget(c);
      sys_htab_str_ptr_cursor_rm(&c);
      break;
    }
  }
  return key;
}

int sys_objset_obj_exists(const sys_objset *set, const char *key) {
  return sys_htab_str_ptr_entry_exists(tab(set), key);
}

int sys_objset_obj_count(const sys_objset *set) {
  return sys_htab_str_ptr_count(tab(set));
}

int sys_objset_cursor_next(const sys_objset *set, sys_objset_cursor **cursor) {
  return sys_htab_str_ptr_entry_next(tab(set), cursor);  // a null set ends the walk
}

void sys_objset_cursor_rm(sys_objset_cursor **cursor) {
  sys_htab_str_ptr_cursor_rm(cursor);
}

sys_obj *sys_objset_obj_cget(const sys_objset_cursor *cursor) {
  return as_obj(sys_htab_str_ptr_val_cget(cursor));
}

const char *sys_objset_key_cget(const sys_objset_cursor *cursor) {
  return sys_htab_str_ptr_key_cget(cursor);
}

sys_obj *sys_objset_obj_first(const sys_objset *set) {
  return entry_obj(entry_at(set, 0));
}

sys_obj *sys_objset_obj_iget(const sys_objset *set, int i) {
  return entry_obj(entry_at(set, i));
}

sys_obj *sys_objset_obj_first_with_name(const sys_objset *set, const char **key) {
  return sys_objset_obj_iget_with_name(set, 0, key);
}

sys_obj *sys_objset_obj_iget_with_name(const sys_objset *set, int i, const char **key) {
  sys_htab_gen_entry *e = entry_at(set, i);
  if (e && key) *key = entry_key(e);
  return entry_obj(e);
}

namespace {

struct SortCall {
  sys_objset_compare compare;
  void *arg;
};

int compare_objects(void *earlier, void *later, void *arg) {
  auto *call = static_cast<SortCall *>(arg);
  return call->compare(as_obj(earlier), as_obj(later), call->arg);
}

struct SlotOrder {
  std::vector<std::string> names;  // copied for the duration of the sort
  int direction;
};

int compare_by_slots(const sys_obj *earlier, const sys_obj *later, void *arg) {
  auto *order = static_cast<SlotOrder *>(arg);
  for (const std::string &name : order->names) {
    const char *a = sys_obj_slotvalue_get(earlier, name.c_str());
    const char *b = sys_obj_slotvalue_get(later, name.c_str());
    int cmp = std::string_view(a ? a : "").compare(b ? b : "");
    if (cmp != 0) return order->direction == 1 ? cmp < 0 : cmp > 0;
  }
  return 1;
}

}  // namespace

sys_vlist *sys_objset_sort(const sys_objset *set, sys_objset_filter filter,
                           sys_objset_compare compare, void *arg) {
  sys_vlist *list = sys_vlist_create();
  sys_htab_gen_cursor *c = nullptr;
  while (sys_htab_str_ptr_entry_next(tab(set), &c)) {
    sys_obj *obj = as_obj(sys_htab_str_ptr_val_cget(c));
    if (!filter || filter(obj, arg) == 0) sys_vlist_ele_append(list, obj);
  }
  if (compare) {
    SortCall call{compare, arg};
    sys_vlist_bubblesort(list, compare_objects, &call);
  }
  return list;
}

sys_vlist *sys_objset_sort_by_one_attr(const sys_objset *set, const char *name, int direction) {
  SlotOrder order{{name ? name : ""}, direction};
  return sys_objset_sort(set, nullptr, compare_by_slots, &order);
}

sys_vlist *sys_objset_sort_by_n_attrs(const sys_objset *set, int direction, int n, ...) {
  SlotOrder order{{}, direction};
  va_list ap;
  va_start(ap, n);
  for (int i = 0; i < n; ++i) {
    const char *name = va_arg(ap, const char *);
    order.names.emplace_back(name ? name : "");
  }
  va_end(ap);
  return sys_objset_sort(set, nullptr, compare_by_slots, &order);
}

void sys_objset_highest_key_set(const sys_objset *set) {
  long highest = 0;
  sys_htab_gen_cursor *c = nullptr;
  while (sys_htab_str_ptr_entry_next(tab(set), &c)) {
    const char *key = sys_htab_str_ptr_key_cget(c);
    bool digits = true;
    for (const char *p = key; *p; ++p)
      if (!isdigit(static_cast<unsigned char>(*p))) digits = false;
    if (!digits) continue;
    // A key too long for the counter holds it at its top rather than wrapping.
    long v = std::strtol(key, nullptr, 10);
    if (v > INT_MAX - 1) v = INT_MAX - 1;
    if (v > highest) highest = v;
  }
  sys_htab_str_ptr_counter_set(static_cast<int>(highest));
}

sys_htab_gen *sys_objset_members(const sys_objset *set) {
  return set ? set->members : nullptr;
}
