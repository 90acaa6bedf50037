/*
 * Tests the list through its public calls and the two internal node steps. Small integers are
 * stored as the untyped values through V and N, so no value needs allocating. Values() reads each
 * list forward with a cursor and backward through the prev links, so every content check also
 * checks the links and the count. Each test builds its lists with ListOf and frees them with
 * sys_vlist_rm.
 */
#include "base/vlist.h"
#include "base/vlist_internal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// 0 never appears as a stored value. It can therefore stand for "no element", since the calls
// answer null when there is none.
void *V(intptr_t n) {
  return reinterpret_cast<void *>(n);
}
intptr_t N(void *v) {
  return reinterpret_cast<intptr_t>(v);
}

sys_vlist *ListOf(std::vector<intptr_t> values) {
  sys_vlist *l = sys_vlist_create();
  for (intptr_t v : values) sys_vlist_ele_append(l, V(v));
  return l;
}

// Values front to back, checked against a walk back to front through the
// prev links and against the count, so a broken link shows.
std::vector<intptr_t> Values(const sys_vlist *l) {
  std::vector<intptr_t> out, back;
  sys_vlist_node *c = nullptr;
  while (sys_vlist_ele_cursor_next(l, &c)) out.push_back(N(sys_vlist_ele_cget(c)));
  // The backward walk stops at the head sentinel. Each value is inserted at the front so that both
  // vectors end up in the same order.
  for (sys_vlist_node *n = l->tail->prev; n != l->head; n = n->prev)
    back.insert(back.begin(), N(n->value));
  EXPECT_EQ(out, back);
  EXPECT_EQ(static_cast<int>(out.size()), sys_vlist_len(l));
  return out;
}

TEST(Vlist, Positions) {
  sys_vlist *l = ListOf({10, 11, 12, 13, 14});
  struct {
    int pos;
    intptr_t value;  // 0: no element
  } cases[] = {{0, 10},  {2, 12}, {3, 13},  {4, 14},  {5, 0},   {-1, 14},
               {-5, 10}, {-6, 0}, {-3, 12}, {100, 0}, {-100, 0}};
  for (const auto &c : cases) {
    EXPECT_EQ(N(sys_vlist_ele_pos(l, c.pos)), c.value) << c.pos;
    // A cursor is null exactly when the table expects no element.
    EXPECT_EQ(sys_vlist_ele_cursor_at_pos(l, c.pos) == nullptr, c.value == 0) << c.pos;
  }
  // Even count: the middle is reached from the front; both halves agree.
  sys_vlist *e = ListOf({1, 2, 3, 4});
  // With n = 4, i = 2 is not greater than 2, so it is reached from the front. i = 3 is reached
  // from the back.
  for (int i = 0; i < 4; i++) EXPECT_EQ(N(sys_vlist_ele_pos(e, i)), i + 1);
  EXPECT_EQ(sys_vlist_node_at(nullptr, 0), nullptr);
  sys_vlist *empty = sys_vlist_create();
  EXPECT_EQ(sys_vlist_node_at(empty, 0), nullptr);
  EXPECT_EQ(sys_vlist_node_at(empty, -1), nullptr);
  sys_vlist_rm(&l);
  sys_vlist_rm(&e);
  sys_vlist_rm(&empty);
}

TEST(Vlist, InsertAndRemoveByPosition) {
  struct {
    const char *what;
    int pos;
    std::vector<intptr_t> after;
  } inserts[] = {
      {"front", 0, {9, 1, 2, 3}},           {"middle", 1, {1, 9, 2, 3}},
      {"count appends", 3, {1, 2, 3, 9}},   {"count+1 nothing", 4, {1, 2, 3}},
      {"-1 before last", -1, {1, 2, 9, 3}}, {"-3 before first", -3, {9, 1, 2, 3}},
      {"-4 nothing", -4, {1, 2, 3}},
  };
  for (const auto &c : inserts) {
    sys_vlist *l = ListOf({1, 2, 3});
    sys_vlist_ele_ins_at_pos(l, V(9), c.pos);
    EXPECT_EQ(Values(l), c.after) << c.what;
    sys_vlist_rm(&l);
  }
  sys_vlist *l = sys_vlist_create();
  sys_vlist_ele_ins_at_pos(l, V(5), 0);  // empty list: position 0 appends
  sys_vlist_ele_prepend(l, V(4));
  EXPECT_EQ(Values(l), (std::vector<intptr_t>{4, 5}));
  // {4,5}: removing -1 takes 5. After that, one element is left, so position 1 finds nothing and
  // gives 0.
  EXPECT_EQ(N(sys_vlist_ele_rm_at_pos(l, -1)), 5);
  EXPECT_EQ(N(sys_vlist_ele_rm_at_pos(l, 1)), 0);
  EXPECT_EQ(N(sys_vlist_ele_rm_first(l)), 4);
  EXPECT_EQ(N(sys_vlist_ele_rm_first(l)), 0);
  EXPECT_EQ(sys_vlist_empty(l), 1);
  sys_vlist_rm(&l);
}

TEST(Vlist, CursorWalkInsertAndRemove) {
  sys_vlist *l = ListOf({1, 2, 3, 4, 5, 6});
  // Remove the even values while walking: crm leaves the cursor on the
  // following element, which must be used before stepping again.
  std::vector<intptr_t> seen;
  sys_vlist_node *c = nullptr;
  int more = sys_vlist_ele_cursor_next(l, &c);
  while (more) {
    intptr_t v = N(sys_vlist_ele_cget(c));
    seen.push_back(v);
    // Each value is recorded before it can be removed. That is why seen holds all six values.
    if (v % 2 == 0) {
      EXPECT_EQ(N(sys_vlist_ele_crm(l, &c)), v);
      // crm has already moved the cursor onto the following element. Stepping now would skip that
      // element, so the loop only tests whether the cursor is null.
      more = c != nullptr;
    } else {
      more = sys_vlist_ele_cursor_next(l, &c);
    }
  }
  EXPECT_EQ(seen, (std::vector<intptr_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Values(l), (std::vector<intptr_t>{1, 3, 5}));
  EXPECT_EQ(c, nullptr);  // removing the last element leaves the cursor null

  // Inserting during a walk: after the cursor is visited, before is not.
  seen.clear();
  c = nullptr;
  while (sys_vlist_ele_cursor_next(l, &c)) {
    intptr_t v = N(sys_vlist_ele_cget(c));
    seen.push_back(v);
    if (v == 3) {
      // 20 goes behind the cursor and is never visited. 40 is visited because cursor_next reads
      // c->next after the insert.
      sys_vlist_ele_ins_before_cursor(l, c, V(20));
      sys_vlist_ele_ins_after_cursor(l, c, V(40));
    }
  }
  EXPECT_EQ(seen, (std::vector<intptr_t>{1, 3, 40, 5}));
  EXPECT_EQ(Values(l), (std::vector<intptr_t>{1, 20, 3, 40, 5}));

  // Null and empty cases leave the cursor as it was.
  sys_vlist_node *keep = sys_vlist_ele_cursor_at_pos(l, 0);
  sys_vlist *empty = sys_vlist_create();
  EXPECT_EQ(sys_vlist_ele_cursor_next(empty, &keep), 0);
  EXPECT_EQ(sys_vlist_ele_cursor_next(nullptr, &keep), 0);
  // The null and empty calls returned 0 without touching keep, so it still stands on position 0.
  EXPECT_EQ(keep, sys_vlist_ele_cursor_at_pos(l, 0));
  EXPECT_EQ(sys_vlist_ele_crm(l, nullptr), nullptr);
  sys_vlist_node *none = nullptr;
  EXPECT_EQ(sys_vlist_ele_crm(l, &none), nullptr);
  sys_vlist_ele_ins_after_cursor(l, nullptr, V(1));
  sys_vlist_ele_ins_before_cursor(nullptr, keep, V(1));
  // Every call with a null list or null cursor above did nothing, so the five elements remain.
  EXPECT_EQ(sys_vlist_len(l), 5);
  EXPECT_EQ(sys_vlist_ele_cget(nullptr), nullptr);
  sys_vlist_rm(&l);
  sys_vlist_rm(&empty);
}

TEST(Vlist, CopyAppendClearRm) {
  sys_vlist *a = ListOf({1, 2});
  sys_vlist *b = sys_vlist_copy(a);
  // The copy has its own nodes, so appending to b leaves a unchanged.
  sys_vlist_ele_append(b, V(3));
  EXPECT_EQ(Values(a), (std::vector<intptr_t>{1, 2}));
  EXPECT_EQ(Values(b), (std::vector<intptr_t>{1, 2, 3}));
  EXPECT_EQ(sys_vlist_vlist_append(a, b), a);
  EXPECT_EQ(Values(a), (std::vector<intptr_t>{1, 2, 1, 2, 3}));
  sys_vlist_vlist_append(b, b);  // appending a list to itself doubles it once
  EXPECT_EQ(Values(b), (std::vector<intptr_t>{1, 2, 3, 1, 2, 3}));
  // A null list is replaced by a new list that holds b's six values.
  sys_vlist *c = sys_vlist_vlist_append(nullptr, b);
  EXPECT_EQ(sys_vlist_len(c), 6);
  sys_vlist *d = sys_vlist_copy(nullptr);
  EXPECT_EQ(sys_vlist_empty(d), 1);
  sys_vlist_clear(c);
  EXPECT_EQ(sys_vlist_empty(c), 1);
  sys_vlist_ele_append(c, V(7));
  EXPECT_EQ(Values(c), (std::vector<intptr_t>{7}));
  sys_vlist_ele_append(nullptr, V(1));
  sys_vlist_ele_prepend(nullptr, V(1));
  EXPECT_EQ(sys_vlist_len(nullptr), 0);
  EXPECT_EQ(sys_vlist_empty(nullptr), 1);
  // rm sets the pointer to null, which makes the second rm a no-op.
  for (sys_vlist **l : {&a, &b, &c, &d}) {
    sys_vlist_rm(l);
    EXPECT_EQ(*l, nullptr);
    sys_vlist_rm(l);  // second time: nothing
  }
}

// Passed as the compare argument, so the test can count how many comparisons a sort makes.
struct SortProbe {
  int calls = 0;
};
// Non-zero when the pair is in order, that is, when earlier's tens are at most later's.
int Ascending(void *earlier, void *later, void *arg) {
  static_cast<SortProbe *>(arg)->calls++;
  return N(earlier) / 10 <= N(later) / 10;  // compares the tens only
}

TEST(Vlist, BubbleSortIsStableAndStopsEarly) {
  SortProbe probe;
  sys_vlist *l = ListOf({30, 10, 20});
  sys_vlist_node *first = l->head->next;
  EXPECT_EQ(sys_vlist_bubblesort(l, Ascending, &probe), l);
  EXPECT_EQ(Values(l), (std::vector<intptr_t>{10, 20, 30}));
  EXPECT_EQ(probe.calls, 3);        // a pass with swaps (2), one without (1)
  EXPECT_EQ(l->head->next, first);  // values move, nodes stay

  // Equal keys (same tens) keep their order.
  sys_vlist *s = ListOf({21, 11, 22, 12, 5, 23, 13, 1});
  sys_vlist_bubblesort(s, Ascending, &probe);
  // The tens of the input are 2,1,2,1,0,2,1,0. Values with equal tens keep their input order,
  // giving 5,1 then 11,12,13 then 21,22,23.
  EXPECT_EQ(Values(s), (std::vector<intptr_t>{5, 1, 11, 12, 13, 21, 22, 23}));

  probe.calls = 0;
  sys_vlist *one = ListOf({1});
  sys_vlist_bubblesort(one, Ascending, &probe);
  sys_vlist_bubblesort(s, nullptr, &probe);
  EXPECT_EQ(sys_vlist_bubblesort(nullptr, Ascending, &probe), nullptr);
  // A single element, a null compare and a null list each return before any comparison.
  EXPECT_EQ(probe.calls, 0);
  sys_vlist_rm(&l);
  sys_vlist_rm(&s);
  sys_vlist_rm(&one);
}

}  // namespace
