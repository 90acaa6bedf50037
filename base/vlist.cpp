// Linked lists between two sentinels, so inserting and removing never need a
// special case for the ends.
#include "base/vlist.h"
#include "base/vlist_internal.h"

#include "base/mem.h"

namespace {

// Links a new node between prev and next (both non-null) and counts it.
void Insert(sys_vlist *list, sys_vlist_node *prev, sys_vlist_node *next, void *value) {
  // sys_vlist_node_create rewires both neighbours itself, so Insert only has to count. Neither
  // neighbour is null here, because the sentinels bound every position.
  sys_vlist_node_create(value, prev, next);
  list->count++;
}

// The node must be an element, never a sentinel: a sentinel has a null prev or next, and those are
// dereferenced here. The value is read before the node is freed.
void *Unlink(sys_vlist *list, sys_vlist_node *node) {
  void *value = node->value;
  node->prev->next = node->next;
  node->next->prev = node->prev;
  list->count--;
  sys_malloc_free(&node);
  return value;
}

}  // namespace

// Either neighbour may be null, as it is for the sentinels that sys_vlist_create makes. A non-null
// neighbour is linked to the new node here.
sys_vlist_node *sys_vlist_node_create(void *value, sys_vlist_node *prev, sys_vlist_node *next) {
  auto *node = static_cast<sys_vlist_node *>(sys_malloc(sizeof(sys_vlist_node)));
  node->value = value;
  node->prev = prev;
  node->next = next;
  if (prev) prev->next = node;
  if (next) next->prev = node;
  return node;
}

// A negative i counts from the end. With n = 5, i = -1 becomes 4, and i = -6 becomes -1, which
// gives null.
sys_vlist_node *sys_vlist_node_at(const sys_vlist *list, int i) {
  if (list == nullptr || list->count == 0) return nullptr;
  int n = list->count;
  if (i < 0) {
    i += n;
    if (i < 0) return nullptr;
  }
  if (i >= n) return nullptr;
  sys_vlist_node *node;
  // The walk starts from the nearer end. With n = 5 and i = 3 (3 > 2), it starts at the last
  // element and steps back n - 1 - i = 1 time. With i = 2, it starts at the first element and
  // steps forward twice.
  if (i > n / 2) {
    node = list->tail->prev;
    for (int k = n - 1 - i; k > 0; k--) node = node->prev;
  } else {
    node = list->head->next;
    for (int k = i; k > 0; k--) node = node->next;
  }
  return node;
}

// The tail is created with prev = head, which sets head->next to tail. An empty list is therefore
// the two sentinels pointing at each other.
sys_vlist *sys_vlist_create() {
  auto *list = static_cast<sys_vlist *>(sys_malloc(sizeof(sys_vlist)));
  list->count = 0;
  list->head = sys_vlist_node_create(nullptr, nullptr, nullptr);
  list->tail = sys_vlist_node_create(nullptr, list->head, nullptr);
  return list;
}

// Unlinks from the front until the count reaches 0. The values themselves are not freed.
void sys_vlist_clear(sys_vlist *list) {
  if (list == nullptr) return;
  while (list->count > 0) Unlink(list, list->head->next);
}

// The element nodes are freed first, by clear. After that only the two sentinels and the header
// remain to free.
void sys_vlist_rm(sys_vlist **list) {
  if (list == nullptr || *list == nullptr) return;
  sys_vlist_clear(*list);
  sys_malloc_free(&(*list)->head);
  sys_malloc_free(&(*list)->tail);
  sys_malloc_free(list);
}

// A null list passes through as a null `other`, which leaves the new copy empty.
sys_vlist *sys_vlist_copy(const sys_vlist *list) {
  sys_vlist *copy = sys_vlist_create();
  return sys_vlist_vlist_append(copy, list);
}

int sys_vlist_len(const sys_vlist *list) {
  return list ? list->count : 0;
}

int sys_vlist_empty(const sys_vlist *list) {
  return (list == nullptr || list->count == 0) ? 1 : 0;
}

void sys_vlist_ele_append(sys_vlist *list, void *value) {
  if (list) Insert(list, list->tail->prev, list->tail, value);
}

void sys_vlist_ele_prepend(sys_vlist *list, void *value) {
  if (list) Insert(list, list->head, list->head->next, value);
}

sys_vlist *sys_vlist_vlist_append(sys_vlist *list, const sys_vlist *other) {
  if (list == nullptr) list = sys_vlist_create();
  if (other == nullptr) return list;
  // Count first: `other` may be `list` itself.
  int n = other->count;
  sys_vlist_node *node = other->head->next;
  // The loop stops after n steps instead of at the tail. When `other` is `list`, each append goes
  // before the tail, so a walk to the tail would never end. For example, {1,2} appended to itself
  // gives {1,2,1,2}.
  for (int k = 0; k < n; k++, node = node->next) sys_vlist_ele_append(list, node->value);
  return list;
}

void *sys_vlist_ele_rm_first(sys_vlist *list) {
  if (list == nullptr || list->count == 0) return nullptr;
  return Unlink(list, list->head->next);
}

// Reaching the tail sets the cursor to null. A later call therefore starts the walk again at the
// first element.
int sys_vlist_ele_cursor_next(const sys_vlist *list, sys_vlist_node **cursor) {
  if (list == nullptr || list->count == 0 || cursor == nullptr) return 0;
  sys_vlist_node *next = *cursor ? (*cursor)->next : list->head->next;
  if (next == list->tail) {
    *cursor = nullptr;
    return 0;
  }
  *cursor = next;
  return 1;
}

void *sys_vlist_ele_cget(const sys_vlist_node *cursor) {
  return cursor ? cursor->value : nullptr;
}

sys_vlist_node *sys_vlist_ele_cursor_at_pos(const sys_vlist *list, int i) {
  return sys_vlist_node_at(list, i);
}

void *sys_vlist_ele_pos(const sys_vlist *list, int i) {
  return sys_vlist_ele_cget(sys_vlist_node_at(list, i));
}

// node_at(count) gives null, so i == count must be handled before it. With count 3: i = -3 inserts
// at the front, and i = 4 does nothing.
void sys_vlist_ele_ins_at_pos(sys_vlist *list, void *value, int i) {
  if (list == nullptr) return;
  if (i == list->count) {
    sys_vlist_ele_append(list, value);
    return;
  }
  sys_vlist_node *node = sys_vlist_node_at(list, i);
  if (node) Insert(list, node->prev, node, value);
}

void sys_vlist_ele_ins_before_cursor(sys_vlist *list, sys_vlist_node *cursor, void *value) {
  if (list && cursor) Insert(list, cursor->prev, cursor, value);
}

void sys_vlist_ele_ins_after_cursor(sys_vlist *list, sys_vlist_node *cursor, void *value) {
  if (list && cursor) Insert(list, cursor, cursor->next, value);
}

void *sys_vlist_ele_rm_at_pos(sys_vlist *list, int i) {
  sys_vlist_node *node = sys_vlist_node_at(list, i);
  return node ? Unlink(list, node) : nullptr;
}

// The next node is read before Unlink frees this one. After the last element the cursor becomes
// null rather than the tail sentinel, so a walk ends there.
void *sys_vlist_ele_crm(sys_vlist *list, sys_vlist_node **cursor) {
  if (list == nullptr || cursor == nullptr || *cursor == nullptr) return nullptr;
  sys_vlist_node *node = *cursor;
  *cursor = node->next == list->tail ? nullptr : node->next;
  return Unlink(list, node);
}

// Only values are swapped, so cursors keep their nodes but may see other values. Pairs swap only
// when compare returns 0, so elements with equal keys never cross. This keeps the sort stable.
sys_vlist *sys_vlist_bubblesort(sys_vlist *list, sys_vlist_compare compare, void *arg) {
  if (list == nullptr || compare == nullptr || list->count < 2) return list;
  sys_vlist_node *end = list->tail;
  for (;;) {
    sys_vlist_node *last_swap = nullptr;
    // The inner loop stops when a's next node is `end`. After a pass, everything from the last
    // swap's right node onward is in order.
    for (sys_vlist_node *a = list->head->next; a->next != end; a = a->next) {
      sys_vlist_node *b = a->next;
      if (!compare(a->value, b->value, arg)) {
        void *v = a->value;
        a->value = b->value;
        b->value = v;
        last_swap = b;
      }
    }
    if (last_swap == nullptr) break;
    // For {30,10,20}, pass one swaps twice and sets end to the third node. Pass two compares once,
    // makes no swap, and stops. That is 3 calls in all.
    end = last_swap;
  }
  return list;
}
