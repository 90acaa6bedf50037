// The binding stubs as their table rows make them: one routine of each
// shape, unbound and then bound.
#include "catbind/catia_routines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "catbind/catbind_state.h"
#include "catbind/catia_dialog.h"
#include "catbind/catsybnd.h"
#include "tests/support/log_capture.h"

namespace catia_routines_test {

namespace {

// A routine of the stub's own type that only counts its calls.
int reached = 0;

template <typename Fn>
struct Fake;
template <typename R, typename... A>
struct Fake<R (*)(A...)> {
  static R routine(A...) {
    ++reached;
    return R();
  }
};
template <typename Fn>
cat_routine fake_of(Fn) {
  return reinterpret_cast<cat_routine>(&Fake<Fn>::routine);
}

const char *known = "";
cat_routine known_fake = nullptr;

cat_routine fake_binder(const char *name) {
  return std::strcmp(name, known) == 0 ? known_fake : nullptr;
}

constexpr int kVoid = -100;     // the routine has no result
constexpr int kUntouched = -1;  // the error as the caller left it
constexpr int kOut = 77;        // an output as the caller left it

// What a call left: the result, the error and whether every output is as
// the caller left it.
struct Seen {
  int result = kVoid;
  int error = kUntouched;
  bool outputs_alone = true;
};

struct Case {
  const char *shape;
  const char *routine;  // the binder's name
  cat_routine fake;
  std::function<Seen()> call;
  int result;  // unbound
  int error;   // unbound
};

const Case cases[] = {
    {"int, error last", "G7MCJO", fake_of(&g7mcjo),
     [] {
       Seen s;
       int handle = 3, object = kOut;
       s.result = g7mcjo(&handle, &object, &s.error);
       s.outputs_alone = object == kOut;
       return s;
     },
     1, CATBIND_NOT_BOUND},
    {"int, error before the last argument", "GMOKEY", fake_of(&gmokey),
     [] {
       Seen s;
       int id = 1, one = 1, kind = 2, value = 5, w1 = kOut, w2 = kOut, last = 1;
       s.result = gmokey(&id, &one, &kind, &value, &w1, &w2, "", &s.error, &last);
       s.outputs_alone = w1 == kOut && w2 == kOut && last == 1;
       return s;
     },
     1, CATBIND_NOT_BOUND},
    {"void, error", "G7MDAT", fake_of(&g7mdat),
     [] {
       Seen s;
       int object = 4, value = kOut, swap = kOut;
       char f6[6] = {'a', 'b', 'c', 'd', 'e', 'f'}, f8[8] = {'g'};
       g7mdat(&object, &value, &swap, f6, f8, &s.error);
       s.outputs_alone =
           value == kOut && swap == kOut && std::memcmp(f6, "abcdef", 6) == 0 && f8[0] == 'g';
       return s;
     },
     kVoid, CATBIND_NOT_BOUND},
    {"int, no error", "GILERR", fake_of(&gilerr),
     [] {
       Seen s;
       int number = 12;
       s.result = gilerr(&number);
       return s;
     },
     1, kUntouched},
    {"void, no error", "GUMAT4", fake_of(&gumat4),
     [] {
       Seen s;
       const double a[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 6, 7};
       double c[12];
       for (double &x : c) x = kOut;
       gumat4(a, a, c);
       for (double x : c) s.outputs_alone = s.outputs_alone && x == kOut;
       return s;
     },
     kVoid, kUntouched},
    {"dialog, void, no error", "GGGG20", fake_of(&gggg20),
     [] {
       int len = 4;
       gggg20(&len, "oops");
       return Seen{};
     },
     kVoid, kUntouched},
    {"written by hand: 0 when unbound", "HMKMOT", fake_of(&hmkmot),
     [] {
       Seen s;
       s.result = hmkmot();
       return s;
     },
     0, kUntouched},
};

TEST(CatiaRoutines, UnboundLeavesOutputsAloneThenBindsAtTheNextCall) {
  for (const Case &c : cases) {
    SCOPED_TRACE(c.shape);
    catbind_state_reset();
    reached = 0;
    Seen seen;
    std::string log = kxtest::capture_log([&] { seen = c.call(); });
    EXPECT_NE(std::string::npos, log.find(c.routine)) << log;
    EXPECT_EQ(c.result, seen.result);
    EXPECT_EQ(c.error, seen.error);
    EXPECT_TRUE(seen.outputs_alone);
    EXPECT_EQ(0, reached);

    // The failed binding is tried again: the routine is reached now.
    known = c.routine;
    known_fake = c.fake;
    catsybnd_block()->binder = fake_binder;
    seen = c.call();
    EXPECT_EQ(1, reached);
    EXPECT_EQ(c.result == kVoid ? kVoid : 0, seen.result);  // the fake's answer
    EXPECT_EQ(kUntouched, seen.error);                      // a fake sets nothing
  }
  catbind_state_reset();
}

}  // namespace

}  // namespace catia_routines_test
