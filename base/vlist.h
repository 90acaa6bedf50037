// Linked lists of untyped values: a doubly linked list between two sentinel
// nodes, addressed by 0-based positions (negative ones count from the end,
// -1 is the last) or by cursors. The list owns its nodes, never the values.
//
// A cursor is a pointer to an element node: no allocation, nothing to free.
// A null cursor stands before the first element when a walk starts and past
// the last one when it has ended. The walk idiom:
//
//   sys_vlist_node *c = nullptr;
//   while (sys_vlist_ele_cursor_next(list, &c)) use(sys_vlist_ele_cget(c));
//
// Removing while walking: sys_vlist_ele_crm moves the cursor onto the
// following element (or null after the last), so the walk must use that
// element before stepping again:
//
//   sys_vlist_node *c = nullptr;
//   int more = sys_vlist_ele_cursor_next(list, &c);
//   while (more) {
//     if (unwanted(sys_vlist_ele_cget(c))) {
//       sys_vlist_ele_crm(list, &c);
//       more = c != nullptr;
//     } else {
//       more = sys_vlist_ele_cursor_next(list, &c);
//     }
//   }
//
// Inserting while walking is allowed: an element inserted after the cursor
// will be visited, one inserted before it will not. Removing any element
// other than the cursor's (by position or through another cursor) while a
// walk is open leaves the walk's cursor dangling if that was its element.
#pragma once

#include <cstdint>

struct sys_vlist_node {
  void *value;
  sys_vlist_node *next;
  sys_vlist_node *prev;
};

struct sys_vlist {
  int32_t count;
  sys_vlist_node *head;  // sentinels: no value
  sys_vlist_node *tail;
};

// compare(earlier, later, arg): non-zero when the pair is in order.
typedef int (*sys_vlist_compare)(void *earlier, void *later, void *arg);

sys_vlist *sys_vlist_create();
// Frees nodes and header (not the values), sets *list to null. Null: nothing.
void sys_vlist_rm(sys_vlist **list);
void sys_vlist_clear(sys_vlist *list);
sys_vlist *sys_vlist_copy(const sys_vlist *list);  // null gives a new empty list
int sys_vlist_len(const sys_vlist *list);          // 0 for null
int sys_vlist_empty(const sys_vlist *list);        // 1 for null or empty

void sys_vlist_ele_append(sys_vlist *list, void *value);   // null list: nothing
void sys_vlist_ele_prepend(sys_vlist *list, void *value);  // null list: nothing
// Appends the values of other in order; a null list is replaced by a new one.
sys_vlist *sys_vlist_vlist_append(sys_vlist *list, const sys_vlist *other);
void *sys_vlist_ele_rm_first(sys_vlist *list);  // 0 when null or empty

// Null cursor: onto the first element; else onto the next. 1 when the cursor
// stands on an element; after the last it becomes null and 0 is returned. A
// null or empty list returns 0 and leaves the cursor as it was.
int sys_vlist_ele_cursor_next(const sys_vlist *list, sys_vlist_node **cursor);
void *sys_vlist_ele_cget(const sys_vlist_node *cursor);  // 0 for null
sys_vlist_node *sys_vlist_ele_cursor_at_pos(const sys_vlist *list, int i);
void *sys_vlist_ele_pos(const sys_vlist *list, int i);  // 0 when none

// Before the element at i; i == count appends; no element at i: nothing.
void sys_vlist_ele_ins_at_pos(sys_vlist *list, void *value, int i);
void sys_vlist_ele_ins_before_cursor(sys_vlist *list, sys_vlist_node *cursor, void *value);
void sys_vlist_ele_ins_after_cursor(sys_vlist *list, sys_vlist_node *cursor, void *value);
void *sys_vlist_ele_rm_at_pos(sys_vlist *list, int i);  // value, or 0 when none
// Removes the cursor's element and returns its value; the cursor moves to the
// following element, or null when the removed one was the last.
void *sys_vlist_ele_crm(sys_vlist *list, sys_vlist_node **cursor);

// Stable bubble sort of the values (the nodes stay). Each pass stops before
// the last swap of the pass before; a pass without swaps ends it. A null
// list, a null compare or fewer than 2 elements leave the list unchanged.
sys_vlist *sys_vlist_bubblesort(sys_vlist *list, sys_vlist_compare compare, void *arg);
