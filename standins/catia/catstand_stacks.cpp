// The stand-in's stacks: entries kept as the bytes pushed, read from the
// first pushed.
#include <algorithm>
#include <cstring>

#include "standins/catia/catstand_internal.h"

namespace {

using catstand_internal::args;
using catstand_internal::enter;
using catstand_internal::fail;
using catstand_internal::session;
using catstand_internal::set;
using catstand_internal::Stack;
using catstand_internal::value;

// Returns a pointer into the session's stack table, or null when no stack has that id.
Stack *find(int id) {
  auto &stacks = session().stacks;
  auto it = stacks.find(id);
  return it == stacks.end() ? nullptr : &it->second;
}

// Sets the error and answers CATIA's failure indication.
}  // namespace

namespace catstand_internal {

int stack_new(int size) {
  // Ids come from a counter that only grows, so an id freed by gusend is not handed out again. The
  // size is stored but is not used by any routine here.
  int id = session().next_stack++;
  session().stacks[id].size = size;
  return id;
}

void stack_push_int(int stack, int entry) {
  // Pushes the int's own bytes, sizeof(int) of them. An unknown id is ignored without any error.
  if (Stack *s = find(stack))
    s->entries.emplace_back(reinterpret_cast<const char *>(&entry), sizeof entry);
}

}  // namespace catstand_internal

namespace catstand_routines {

int gusini(const int *size, int *stack, int *error) {
  if (int code = enter("GUSINI", args({value(size)}))) return fail(error, code);
  set(stack, catstand_internal::stack_new(value(size)));
  set(error, 0);
  return 0;
}

// Keeps exactly length bytes as one entry. Length 0 pushes an empty entry and a negative length is
// refused. *count is raised by one rather than set, so it matches the stack only if it already
// held the stack's count.
int guspus(const int *stack, const int *length, const void *entry, int *count, int *error) {
  if (int code = enter("GUSPUS", args({value(stack), value(length)}))) return fail(error, code);
  Stack *s = find(value(stack));
  if (!s) return fail(error, CATSTAND_ERR_NO_STACK);
  if (!entry || value(length) < 0) return fail(error, CATSTAND_ERR_ARGUMENT);
  s->entries.emplace_back(static_cast<const char *>(entry), static_cast<size_t>(value(length)));
  if (count) ++*count;
  set(error, 0);
  return 0;
}

int gusrea(const int *stack, const int *number, const int *length, void *entry, int *error) {
  if (int code = enter("GUSREA", args({value(stack), value(number), value(length)})))
    return fail(error, code);
  Stack *s = find(value(stack));
  if (!s) return fail(error, CATSTAND_ERR_NO_STACK);
  int n = value(number);
  // Entries are numbered from 1. Number 0 or a number past the last entry fails with the no-line
  // error.
  if (n < 1 || n > static_cast<int>(s->entries.size())) return fail(error, CATSTAND_ERR_NO_LINE);
  if (!entry || value(length) < 0) return fail(error, CATSTAND_ERR_ARGUMENT);
  const std::string &e = s->entries[static_cast<size_t>(n - 1)];
  char *out = static_cast<char *>(entry);
  // Copies min(length, entry size) bytes and fills the rest with blanks. A 4-byte entry read with
  // length 8 gives the 4 bytes and then 4 blanks, and length 2 gives its first 2 bytes. Reading
  // leaves the entry on the stack.
  size_t len = static_cast<size_t>(value(length)), have = std::min(len, e.size());
  std::memcpy(out, e.data(), have);
  std::fill(out + have, out + len, ' ');
  set(error, 0);
  return 0;
}

int gusinf(const int *stack, int *count, int *error) {
  if (int code = enter("GUSINF", args({value(stack)}))) return fail(error, code);
  Stack *s = find(value(stack));
  if (!s) return fail(error, CATSTAND_ERR_NO_STACK);
  set(count, static_cast<int>(s->entries.size()));
  set(error, 0);
  return 0;
}

int gusend(const int *stack, int *error) {
  if (int code = enter("GUSEND", args({value(stack)}))) return fail(error, code);
  // erase returns how many entries went, so 0 means no stack had that id.
  if (session().stacks.erase(value(stack)) == 0) return fail(error, CATSTAND_ERR_NO_STACK);
  set(error, 0);
  return 0;
}

int guspop(const int *stack, void *entry, int *end, int *error) {
  if (int code = enter("GUSPOP", args({value(stack)}))) return fail(error, code);
  Stack *s = find(value(stack));
  if (!s) return fail(error, CATSTAND_ERR_NO_STACK);
  // An empty stack is not a failure: end is set to 1, the call reports success and the buffer is
  // left untouched.
  if (s->entries.empty()) {
    set(end, 1);
    set(error, 0);
    return 0;
  }
  // The entry's bytes as pushed.
  const std::string &e = s->entries.front();
  // The whole entry is copied, so the buffer must hold every byte that was pushed. The entry is
  // taken from the front, so entries come out in the order they were pushed.
  if (entry) std::memcpy(entry, e.data(), e.size());
  s->entries.pop_front();
  set(end, 0);
  set(error, 0);
  return 0;
}

}  // namespace catstand_routines

int catstand_stack_count(int stack) {
  Stack *s = find(stack);
  // -1 marks an unknown stack, which keeps it apart from an empty stack's 0.
  return s ? static_cast<int>(s->entries.size()) : -1;
}

std::vector<std::string> catstand_stack_entries(int stack) {
  Stack *s = find(stack);
  if (!s) return {};
  // Copies the entries as strings, first pushed first. An unknown stack gives an empty vector.
  return {s->entries.begin(), s->entries.end()};
}
