// Every row of catbind's routine tables binds in the stand-in: the binder
// knows its name and its stub reaches the stand-in's routine of that name.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <utility>

#include "catbind/catia_dialog.h"
#include "catbind/catia_routines.h"
#include "catbind/catsymb_routines.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_session_fixture.h"
#include "tests/support/scoped_env.h"

namespace {

class StandinBinder : public kxtest::CatiaSession {};

// Zeroed room for one argument, more than any routine reads or writes; kept
// for the whole test, as the declaration keeps the addresses of its tables.
struct Room {
  alignas(16) unsigned char bytes[4096] = {};
};
std::deque<Room> rooms;

template <typename R, typename... A, std::size_t... I>
void call_zeroed(R (*stub)(A...), std::index_sequence<I...>) {
  Room *room[sizeof...(A) + 1] = {};
  for (Room *&r : room) r = &rooms.emplace_back();
  stub(static_cast<A>(static_cast<void *>(room[I]->bytes))...);
}

// Calls the stub with every argument pointing to zeroes of its own.
template <typename R, typename... A>
void call_zeroed(R (*stub)(A...)) {
  call_zeroed(stub, std::index_sequence_for<A...>{});
}

struct Row {
  catbind_routine_name name;
  std::function<void()> call;
};

const Row rows[] = {
#define CATIA_ROUTINE(name, ...) {catbind_upper(#name), [] { call_zeroed(&::name); }},
#include "catbind/catia_routines.def"
#include "catbind/catia_dialog.def"
#include "catbind/catsymb_routines.def"
#undef CATIA_ROUTINE
};

TEST_F(StandinBinder, EveryRowBindsAndItsStubReachesIt) {
  // The exit library's stubs bind through the stand-in CATSYMB.
  kxtest::ScopedEnv steplib("STEPLIB", KX_CATSYMB_DIR);
  for (const Row &row : rows) {
    const char *name = row.name.text;
    SCOPED_TRACE(name);
    EXPECT_NE(nullptr, catstand_binder(name));
    // An injected failure: the routine only logs the call, whatever the
    // zeroes would have asked of it.
    catstand_fail(name, 4242, -1);
    long all = catstand_routine_calls(nullptr);
    row.call();
    EXPECT_EQ(1, catstand_routine_calls(name));
    EXPECT_EQ(all + 1, catstand_routine_calls(nullptr));
  }
  rooms.clear();
}

}  // namespace
