// Test support: the test table of a layer's twins (twin.h). Each TWIN row
// of LAYER/twins.def becomes a Row with two checks:
//  - convert: the row's code runs with a recording plain in place of the
//    real one. Ids come in fields longer than 9 and must reach the plain cut
//    to 9; texts come blank-padded and must arrive without the blanks; out
//    fields are shorter than the result and must be cut with the guard bytes
//    past them untouched, or longer and blank-padded; the twin's result and
//    status outputs must be the inversion the row names of what the plain
//    gave (7, then 0). A row with numbers is also run with every number
//    null, and the plain must not be called.
//  - call: the twin itself, on whatever state the test set up, with the
//    same arguments; guard bytes stay untouched, and the twin's result must
//    be what the row makes of the real plain's result for those arguments.
// A TWIN_HAND row only names its function, so a missing one fails the link.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/twin.h"

namespace sys_twin_test {

enum Run {
  kShort,  // long ids, short out fields, the plain gives 7 or its text
  kLong,   // short ids, long out fields, the plain gives 0 or its text
  kNull,   // every number null: the plain is not called
};

constexpr char kGuard = '#';
constexpr char kUntouched = '?';
constexpr const char *kSpyText = "SPY-RESULT-TEXT";  // a plain's text result
constexpr const char *kSpyId = "SPYID1234";          // what a plain writes into an id buffer

inline std::string pointer_text(const void *p) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "p:%p", p);
  return buf;
}

// The plain's arguments as the recording plain saw them.
struct Spy {
  explicit Spy(Run run) : run(run) {}
  Run run;
  bool called = false;
  std::vector<std::string> got;

  void record(const char *text) { got.push_back(std::string("s:") + (text ? text : "<null>")); }
  // A buffer or a text to change in place: an empty one gets an id, any
  // other has each of its characters replaced by X.
  void record(char *text) {
    got.push_back(std::string("b:") + text);
    if (!*text)
      std::memcpy(text, kSpyId, std::strlen(kSpyId) + 1);
    else
      std::memset(text, 'X', std::strlen(text));
  }
  template <class T>
  requires std::is_integral_v<T>
  void record(T value) { got.push_back("i:" + std::to_string(value)); }
  void record(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "d:%g", value);
    got.push_back(buf);
  }
  void record(const double *p) { got.push_back(pointer_text(p)); }
  void record(double *p) { got.push_back(pointer_text(p)); }
  void record(int *p) { got.push_back(pointer_text(p)); }

  template <class Ret>
  Ret give() {
    if constexpr (std::is_void_v<Ret>) {
      return;
    } else if constexpr (std::is_integral_v<Ret>) {
      return static_cast<Ret>(run == kShort ? 7 : 0);
    } else if constexpr (std::is_same_v<Ret, const char *>) {
      return kSpyText;
    } else if constexpr (std::is_same_v<Ret, char *>) {
      static char text[] = "SPY-RESULT-TEXT";
      return text;
    } else {
      return Ret{};
    }
  }
};

// A recording plain of the real plain's type.
template <class Ret, class... A>
auto spy_plain(Ret (*)(A...), Spy &spy) {
  return [&spy](A... a) -> Ret {
    spy.called = true;
    (spy.record(a), ...);
    return spy.template give<Ret>();
  };
}

// What the twin's result must be after a run.
template <class R>
int expected_result(Run run) {
  if constexpr (std::is_same_v<R, ::sys_twin::Result>) return run == kShort ? 7 : 0;
  if constexpr (std::is_same_v<R, ::sys_twin::Status>) return run == kShort ? 0 : 1;
  if constexpr (std::is_same_v<R, ::sys_twin::Status11>) return run == kShort ? 0 : 11;
  return 0;
}

// --- Probes: a kind's arguments for a run and what must come of them ----------

// A field of length n: the bytes the test gives (n of them, or more when a
// byte past the field is to stay as it is), then guard bytes nothing may
// touch.
struct Bytes {
  Bytes(const std::string &content, int n) : len(n), buf(content) { buf.append(4, kGuard); }
  int len;
  std::string buf;
  std::string field() const { return buf.substr(0, buf.size() - 4); }
  void guards_kept() const { EXPECT_EQ(buf.substr(buf.size() - 4), std::string(4, kGuard)); }
};

inline std::string padded(const std::string &text, int n) {
  std::string out = text.substr(0, static_cast<size_t>(n));
  out.resize(static_cast<size_t>(n), ' ');
  return out;
}

template <class K>
struct Probe;

// Text inputs: ids longer than 9, or a zero byte ending the text early.
struct TextProbe {
  explicit TextProbe(Run run)
      : bytes(run == kLong ? std::string("x\0yz", 4) : std::string(" Text  in \t "),
              run == kLong ? 4 : 12),
        id(run == kLong ? "AB        " : "ABCDEFGHIJKL  ", run == kLong ? 10 : 14) {}
  Bytes bytes, id;
  void nulls() {}
  void check(const Spy &) const {}
  void bounds() const {}
};

template <>
struct Probe<::sys_twin::Id> : TextProbe {
  using TextProbe::TextProbe;
  auto raw() { return std::tuple<const int *, const char *>(&id.len, id.buf.data()); }
  void expect(const Spy &spy, std::vector<std::string> &e) const {
    e.push_back(spy.run == kLong ? "s:AB" : "s:ABCDEFGHI");
  }
};
template <>
struct Probe<::sys_twin::IdUncut> : TextProbe {
  using TextProbe::TextProbe;
  auto raw() { return std::tuple<const int *, const char *>(&id.len, id.buf.data()); }
  void expect(const Spy &spy, std::vector<std::string> &e) const {
    e.push_back(spy.run == kLong ? "s:AB" : "s:ABCDEFGHIJKL");
  }
};
template <>
struct Probe<::sys_twin::Text> : TextProbe {
  using TextProbe::TextProbe;
  auto raw() { return std::tuple<const int *, const char *>(&bytes.len, bytes.buf.data()); }
  void expect(const Spy &spy, std::vector<std::string> &e) const {
    e.push_back(spy.run == kLong ? "s:x" : "s: Text  in");
  }
};
template <>
struct Probe<::sys_twin::Trimmed> : TextProbe {
  using TextProbe::TextProbe;
  auto raw() { return std::tuple<const int *, const char *>(&bytes.len, bytes.buf.data()); }
  void expect(const Spy &spy, std::vector<std::string> &e) const {
    e.push_back(spy.run == kLong ? "s:x" : "s:Text  in");
  }
};
template <>
struct Probe<::sys_twin::FieldLen> : TextProbe {
  using TextProbe::TextProbe;
  auto raw() { return std::tuple<const char *, const int *>(bytes.buf.data(), &bytes.len); }
  void expect(const Spy &spy, std::vector<std::string> &e) const {
    e.push_back(spy.run == kLong ? "s:x" : "s: Text  in");
  }
};

template <>
struct Probe<::sys_twin::TwoIdsOneLen> {
  explicit Probe(Run) {}
  int len = 12;
  std::string a = "ABCDEFGHIJKL", b = "MNOP        ";
  auto raw() {
    return std::tuple<const int *, const char *, const char *>(&len, a.data(), b.data());
  }
  void nulls() {}
  void expect(const Spy &, std::vector<std::string> &e) const {
    e.push_back("s:ABCDEFGHI");
    e.push_back("s:MNOP");
  }
  void check(const Spy &) const {}
  void bounds() const {}
};

template <>
struct Probe<::sys_twin::ThreeTextsOneLen> {
  explicit Probe(Run) {}
  int len = 6;
  std::string a = "1.5   ", b = "-2    ", c = " 3e1  ";
  auto raw() {
    return std::tuple<const int *, const char *, const char *, const char *>(&len, a.data(),
                                                                             b.data(), c.data());
  }
  void nulls() {}
  void expect(const Spy &, std::vector<std::string> &e) const {
    e.push_back("s:1.5");
    e.push_back("s:-2");
    e.push_back("s: 3e1");
  }
  void check(const Spy &) const {}
  void bounds() const {}
};

// Numbers in: 5, then -1; null in the third run.
template <class T>
struct NumberProbe {
  explicit NumberProbe(Run run) : value(run == kShort ? 5 : -1) {}
  T value;
  bool null = false;
  auto raw() { return std::tuple<const T *>(null ? nullptr : &value); }
  void nulls() { null = true; }
  void check(const Spy &) const {}
  void bounds() const {}
};
template <>
struct Probe<::sys_twin::Int> : NumberProbe<int> {
  using NumberProbe::NumberProbe;
  void expect(const Spy &, std::vector<std::string> &e) const {
    e.push_back("i:" + std::to_string(value));
  }
};
template <>
struct Probe<::sys_twin::IntFirst> : Probe<::sys_twin::Int> {
  using Probe<::sys_twin::Int>::Probe;
};
template <>
struct Probe<::sys_twin::Flag> : NumberProbe<int> {
  using NumberProbe::NumberProbe;
  void expect(const Spy &, std::vector<std::string> &e) const {
    e.push_back(value >= 1 ? "i:1" : "i:0");
  }
};
template <>
struct Probe<::sys_twin::FlagFirst> : Probe<::sys_twin::Flag> {
  using Probe<::sys_twin::Flag>::Probe;
};
template <>
struct Probe<::sys_twin::IntAsText> : NumberProbe<int> {
  using NumberProbe::NumberProbe;
  void expect(const Spy &, std::vector<std::string> &e) const {
    e.push_back("s:" + std::to_string(value));
  }
};
template <>
struct Probe<::sys_twin::Real> : NumberProbe<double> {
  using NumberProbe::NumberProbe;
  void expect(const Spy &, std::vector<std::string> &e) const {
    e.push_back(value > 0 ? "d:5" : "d:-1");
  }
};

// Arrays and pointers passed on as they are.
template <class T>
struct PointerProbe {
  explicit PointerProbe(Run) {}
  T values[16] = {};
  auto raw() { return std::tuple<T *>(values); }
  void nulls() {}
  void expect(const Spy &, std::vector<std::string> &e) const { e.push_back(pointer_text(values)); }
  void check(const Spy &) const {}
  void bounds() const {}
};
template <>
struct Probe<::sys_twin::Reals> : PointerProbe<double> {
  using PointerProbe::PointerProbe;
  auto raw() { return std::tuple<const double *>(values); }
};
template <>
struct Probe<::sys_twin::RealsOut> : PointerProbe<double> {
  using PointerProbe::PointerProbe;
};
template <>
struct Probe<::sys_twin::IntPtr> : PointerProbe<int> {
  using PointerProbe::PointerProbe;
};

// Fields out: 6 or 5 bytes against a longer result, or 20 and 12 bytes.
struct FieldProbe {
  explicit FieldProbe(int n) : bytes(std::string(static_cast<size_t>(n), kUntouched), n) {}
  Bytes bytes;
  auto raw() { return std::tuple<const int *, char *>(&bytes.len, bytes.buf.data()); }
  void nulls() {}
  void bounds() const {
    bytes.guards_kept();
    EXPECT_EQ(bytes.field().find('\0'), std::string::npos) << "a terminator in the field";
  }
  void untouched() const {
    EXPECT_EQ(bytes.field(), std::string(static_cast<size_t>(bytes.len), kUntouched));
  }
};
template <>
struct Probe<::sys_twin::Out> : FieldProbe {
  explicit Probe(Run run) : FieldProbe(run == kLong ? 20 : 6) {}
  void expect(const Spy &, std::vector<std::string> &) const {}
  void check(const Spy &spy) const {
    bytes.guards_kept();
    if (!spy.called) return untouched();
    EXPECT_EQ(bytes.field(), padded(kSpyText, bytes.len));
  }
};
template <>
struct Probe<::sys_twin::OutId> : FieldProbe {
  explicit Probe(Run run) : FieldProbe(run == kLong ? 12 : 5) {}
  void expect(const Spy &, std::vector<std::string> &e) const { e.push_back("b:"); }
  void check(const Spy &spy) const {
    bytes.guards_kept();
    if (!spy.called) return untouched();
    EXPECT_EQ(bytes.field(), padded(kSpyId, bytes.len));
  }
};
template <>
struct Probe<::sys_twin::OutIdFound> : Probe<::sys_twin::OutId> {
  using Probe<::sys_twin::OutId>::Probe;
  void check(const Spy &spy) const {
    if (spy.run == kShort) return Probe<::sys_twin::OutId>::check(spy);
    bytes.guards_kept();
    untouched();  // not found: the field as it was
  }
};
template <>
struct Probe<::sys_twin::InOut> {
  // 4 bytes of "ab cd", or 10 of "ab" and blanks.
  explicit Probe(Run run)
      : bytes(run == kLong ? "ab        " : "ab cd", run == kLong ? 10 : 4), before(bytes.buf) {}
  Bytes bytes;
  std::string before;
  auto raw() { return std::tuple<const int *, char *>(&bytes.len, bytes.buf.data()); }
  void nulls() {}
  void expect(const Spy &spy, std::vector<std::string> &e) const {
    e.push_back(spy.run == kLong ? "b:ab" : "b:ab c");
  }
  void check(const Spy &spy) const {
    bytes.guards_kept();
    if (!spy.called)
      EXPECT_EQ(bytes.buf, before);
    else
      EXPECT_EQ(bytes.field(), bytes.len == 4 ? "XXXXd" : "XX        ");
  }
  void bounds() const { bytes.guards_kept(); }
};

// Integers out.
struct IntOutProbe {
  explicit IntOutProbe(Run) {}
  int value = -99;
  auto raw() { return std::tuple<int *>(&value); }
  void nulls() {}
  void expect(const Spy &, std::vector<std::string> &) const {}
  void bounds() const {}
};
template <>
struct Probe<::sys_twin::IntOut> : IntOutProbe {
  using IntOutProbe::IntOutProbe;
  void check(const Spy &spy) const {
    EXPECT_EQ(value, !spy.called ? -99 : spy.run == kShort ? 7 : 0);
  }
};
template <>
struct Probe<::sys_twin::StatusOut> : IntOutProbe {
  using IntOutProbe::IntOutProbe;
  void check(const Spy &spy) const {
    EXPECT_EQ(value, !spy.called ? -99 : spy.run == kShort ? 0 : 1);
  }
};

// --- Rows ------------------------------------------------------------------------

struct Row {
  std::string name;
  bool hand = false;
  std::function<void()> convert;  // with the recording plain
  std::function<void()> call;     // the twin itself
};

template <class K, class P>
K make_kind(P &probe) {
  return std::make_from_tuple<K>(probe.raw());
}

template <class R, class... K, size_t... I, class F>
auto run_with(std::tuple<Probe<K>...> &probes, std::index_sequence<I...>, F &&plain) {
  return ::sys_twin::run<R>(plain, make_kind<K>(std::get<I>(probes))...);
}

template <class R, class... K, class TwinRet, class... TA, class PlainRet, class... PA>
Row row(const char *name, TwinRet (*twin)(TA...), PlainRet (*plain)(PA...)) {
  using Index = std::index_sequence_for<K...>;
  Row r;
  r.name = name;
  r.convert = [plain] {
    constexpr bool has_numbers = (K::nullable || ... || false);
    for (Run run : {kShort, kLong, kNull}) {
      if (run == kNull && !has_numbers) continue;
      SCOPED_TRACE(run == kShort ? "short fields" : run == kLong ? "long fields" : "null numbers");
      std::tuple<Probe<K>...> probes{Probe<K>(run == kNull ? kShort : run)...};
      if (run == kNull) std::apply([](auto &...p) { (p.nulls(), ...); }, probes);
      Spy spy(run == kNull ? kShort : run);
      auto fake = spy_plain(plain, spy);
      if constexpr (std::is_void_v<typename R::type>) {
        run_with<R, K...>(probes, Index{}, fake);
      } else {
        int got = run_with<R, K...>(probes, Index{}, fake);
        if (run == kNull)
          EXPECT_EQ(got, R::skipped());
        else
          EXPECT_EQ(got, expected_result<R>(run));
      }
      EXPECT_EQ(spy.called, run != kNull);
      if (run != kNull) {
        std::vector<std::string> want;
        std::apply(
            [&](auto &...p) {
              [[maybe_unused]] auto firsts = [&](auto &q, auto k) {
                if (decltype(k)::type::first) q.expect(spy, want);
              };
              [[maybe_unused]] auto others = [&](auto &q, auto k) {
                if (!decltype(k)::type::first) q.expect(spy, want);
              };
              (firsts(p, std::type_identity<K>{}), ...);
              (others(p, std::type_identity<K>{}), ...);
            },
            probes);
        EXPECT_EQ(spy.got, want);
      }
      std::apply([&](auto &...p) { (p.check(spy), ...); }, probes);
    }
  };
  r.call = [twin, plain] {
    (void)plain;  // used only by rows that need the plain routine's result
    std::tuple<Probe<K>...> probes{Probe<K>(kShort)...};
    auto args = std::apply([](auto &...p) { return std::tuple_cat(p.raw()...); }, probes);
    if constexpr (std::is_void_v<TwinRet>) {
      std::apply(twin, args);
    } else {
      int got = std::apply(twin, args);
      if constexpr (R::needs_plain_result) {
        std::tuple<Probe<K>...> again{Probe<K>(kShort)...};
        int want = run_with<R, K...>(again, Index{}, plain);
        EXPECT_EQ(got, want) << "not what the row makes of the plain's result";
      }
    }
    std::apply([](auto &...p) { (p.bounds(), ...); }, probes);
  };
  return r;
}

inline Row hand(const char *name, const void *function) {
  Row r;
  r.name = name;
  r.hand = true;
  r.convert = [function] { EXPECT_NE(function, nullptr); };
  r.call = [] {};
  return r;
}

}  // namespace sys_twin_test

#define SYS_TWIN_TEST_ROW(name, plain, R, ...)                                                 \
  ::sys_twin_test::row<SYS_TWIN_R_##R __VA_OPT__(, SYS_TWIN_MAP(SYS_TWIN_TYPE, __VA_ARGS__))>( \
      #name, name, plain)
#define SYS_TWIN_TEST_HAND(name) ::sys_twin_test::hand(#name, reinterpret_cast<const void *>(&name))
