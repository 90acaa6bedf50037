// CATIA routines made from table rows.
//
// Every CATIA routine the system calls is one row of a table in this layer:
// catia_routines.def (catia_routines.h), catia_dialog.def (catia_dialog.h)
// and catsymb_routines.def (catsymb_routines.h, bound through CATSYMB). A
// row is
//
//   CATIA_ROUTINE(g7mcjo, int, error, (const int *, handle), (int *, object),
//                 (int *, error))
//
// the routine's name (the binder knows it in upper case), its result (int
// or void), what its stub does when the routine cannot be bound, and its
// parameters, each a (type, name) pair, in CATIA's order. The comment above
// a row is the routine's contract. What an unbound stub does:
//   error  sets its argument `error` to CATBIND_NOT_BOUND;
//   none   the routine has no error argument: nothing is set;
//   hand   the stub is written by hand, beside the others (the row's comment
//          says why); the rest is made from the row as for any other.
// Either way the outputs stay as they were, an int result is 1 (CATIA's
// error return), and the binding is tried again at the next call.
//
// From the rows come the stubs' declarations and definitions, the tables of
// their bindings, and in the stand-in host (standins/catia) the declarations
// of its routines and its binder's table, which checks that each routine has
// its stub's exact type. A file that reads a table defines CATIA_ROUTINE,
// includes the .def and undefines it again.
#pragma once

#include <cstddef>
#include <type_traits>

#include "catbind/cathead.h"
#include "catbind/catsybnd.h"

// The name the binder knows a routine by: its name in upper case.
struct catbind_routine_name {
  char text[8];
};

template <std::size_t N>
constexpr catbind_routine_name catbind_upper(const char (&lower)[N]) {
  static_assert(N <= sizeof(catbind_routine_name::text), "a CATIA routine name has 6 characters");
  catbind_routine_name name{};
  for (std::size_t i = 0; i < N; ++i)
    name.text[i] =
        lower[i] >= 'a' && lower[i] <= 'z' ? static_cast<char>(lower[i] - 'a' + 'A') : lower[i];
  return name;
}

namespace catbind_stub {

// Calls the routine bound at the address as Fn, the stub's own type. Null
// address: the routine is not bound, so the error (null for a routine
// without one) is set and an int result is CATIA's error return.
template <typename Fn, typename... Args>
auto call(cat_routine address, int *error, Args... args) {
  using Result = std::invoke_result_t<Fn, Args...>;
  if (address) return reinterpret_cast<Fn>(address)(args...);
  if (error) *error = CATBIND_NOT_BOUND;
  if constexpr (!std::is_void_v<Result>) return Result{1};
}

}  // namespace catbind_stub

// --- Rows into code ------------------------------------------------------------------

#define CATBIND_PARAM_(type, name) type name
#define CATBIND_ARG_(type, name) name

// M applied to each (type, name) pair, comma-separated; up to 24 pairs.
#define CATBIND_CAT(a, b) CATBIND_CAT_(a, b)
#define CATBIND_CAT_(a, b) a##b
#define CATBIND_COUNT(...)                                                                      \
  CATBIND_COUNT_(__VA_ARGS__ __VA_OPT__(, ) 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, \
                 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define CATBIND_COUNT_(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, \
                       a18, a19, a20, a21, a22, a23, a24, n, ...)                                  \
  n
#define CATBIND_MAP(M, ...) CATBIND_CAT(CATBIND_MAP_, CATBIND_COUNT(__VA_ARGS__))(M, __VA_ARGS__)
#define CATBIND_MAP_0(M, ...)
#define CATBIND_MAP_1(M, p) M p
#define CATBIND_MAP_2(M, p, ...) M p, CATBIND_MAP_1(M, __VA_ARGS__)
#define CATBIND_MAP_3(M, p, ...) M p, CATBIND_MAP_2(M, __VA_ARGS__)
#define CATBIND_MAP_4(M, p, ...) M p, CATBIND_MAP_3(M, __VA_ARGS__)
#define CATBIND_MAP_5(M, p, ...) M p, CATBIND_MAP_4(M, __VA_ARGS__)
#define CATBIND_MAP_6(M, p, ...) M p, CATBIND_MAP_5(M, __VA_ARGS__)
#define CATBIND_MAP_7(M, p, ...) M p, CATBIND_MAP_6(M, __VA_ARGS__)
#define CATBIND_MAP_8(M, p, ...) M p, CATBIND_MAP_7(M, __VA_ARGS__)
#define CATBIND_MAP_9(M, p, ...) M p, CATBIND_MAP_8(M, __VA_ARGS__)
#define CATBIND_MAP_10(M, p, ...) M p, CATBIND_MAP_9(M, __VA_ARGS__)
#define CATBIND_MAP_11(M, p, ...) M p, CATBIND_MAP_10(M, __VA_ARGS__)
#define CATBIND_MAP_12(M, p, ...) M p, CATBIND_MAP_11(M, __VA_ARGS__)
#define CATBIND_MAP_13(M, p, ...) M p, CATBIND_MAP_12(M, __VA_ARGS__)
#define CATBIND_MAP_14(M, p, ...) M p, CATBIND_MAP_13(M, __VA_ARGS__)
#define CATBIND_MAP_15(M, p, ...) M p, CATBIND_MAP_14(M, __VA_ARGS__)
#define CATBIND_MAP_16(M, p, ...) M p, CATBIND_MAP_15(M, __VA_ARGS__)
#define CATBIND_MAP_17(M, p, ...) M p, CATBIND_MAP_16(M, __VA_ARGS__)
#define CATBIND_MAP_18(M, p, ...) M p, CATBIND_MAP_17(M, __VA_ARGS__)
#define CATBIND_MAP_19(M, p, ...) M p, CATBIND_MAP_18(M, __VA_ARGS__)
#define CATBIND_MAP_20(M, p, ...) M p, CATBIND_MAP_19(M, __VA_ARGS__)
#define CATBIND_MAP_21(M, p, ...) M p, CATBIND_MAP_20(M, __VA_ARGS__)
#define CATBIND_MAP_22(M, p, ...) M p, CATBIND_MAP_21(M, __VA_ARGS__)
#define CATBIND_MAP_23(M, p, ...) M p, CATBIND_MAP_22(M, __VA_ARGS__)
#define CATBIND_MAP_24(M, p, ...) M p, CATBIND_MAP_23(M, __VA_ARGS__)

// The parameter list of a row, and its parameters' names as arguments.
#define CATBIND_PARAMS(...) CATBIND_MAP(CATBIND_PARAM_, __VA_ARGS__)
#define CATBIND_ARGS(...) CATBIND_MAP(CATBIND_ARG_, __VA_ARGS__)

// A row's declaration.
#define CATBIND_DECLARE(name, result, ...) result name(CATBIND_PARAMS(__VA_ARGS__));

// A row's stub, calling the routine at `address` (an expression evaluated
// at each call, which binds when not bound yet); nothing for a hand row.
#define CATBIND_STUB(name, result, unbound, address, ...) \
  CATBIND_STUB_##unbound(name, result, address, __VA_ARGS__)
#define CATBIND_STUB_error(name, result, address, ...) \
  CATBIND_STUB_CALLING(name, result, error, address, __VA_ARGS__)
#define CATBIND_STUB_none(name, result, address, ...) \
  CATBIND_STUB_CALLING(name, result, nullptr, address, __VA_ARGS__)
#define CATBIND_STUB_hand(name, result, address, ...)
#define CATBIND_STUB_CALLING(name, result, error_arg, address, ...)   \
  result name(CATBIND_PARAMS(__VA_ARGS__)) {                          \
    return ::catbind_stub::call<decltype(&name)>(                     \
        address, error_arg __VA_OPT__(, ) CATBIND_ARGS(__VA_ARGS__)); \
  }
