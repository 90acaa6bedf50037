// Dialog twins made from table rows.
//
// A twin (a function named `_f`) is what a dialog routine calls. The one
// order of its arguments, as the dialog routines pass them:
//   - every argument by reference (a pointer);
//   - a text as two arguments, its length first, then the blank-padded field
//     (field.h): (const int *len, const char *field) in, (const int *len,
//     char *field) out; a field carries no terminator; a store id in a field
//     of 10 holding at most 9;
//   - integers as int *, reals as double * (a matrix as 12 or 16 doubles);
//   - in the order the operation's table lists them, outputs where listed.
// Its result is 0 for success and 1 for failure unless its operation says
// otherwise; predicates give 1 for true.
//
// Most twins only turn those arguments into the plain operation's and its
// result back, so a layer lists them in a table, LAYER/twins.def, one row a
// twin:
//
//   TWIN(cst_docfile_desc_f, cst_docfile_desc, VOID, ID, OUT)
//
// names the twin, its plain operation, the twin's result and the kinds of
// its arguments in the twin's order. The kinds give the twin's parameters,
// so a row that does not match the header's declaration stops the build;
// the row's code comes from the kinds, so no twin can forget to cut an id,
// pad a field or invert a status. The same rows make the layer's test table
// (twin_test_util.h), and a check of the build (tests/build) finds every
// twin the layer's headers declare in its table. A twin that does more than
// convert is written by hand, beside its plain operation, and listed as
//
//   TWIN_HAND(cst_conf_menu_f, "counts the menu file once")
//
// Where the system breaks the order (kept, as the dialog routines are written
// against it), a kind or result of its own says so in the row: FIELD_LEN
// (the field before its length), TWO_IDS_ONE_LEN and THREE_TEXTS_ONE_LEN
// (one length for several fields), ID_UNCUT (an id passed on uncut), the
// _FIRST kinds (the plain takes the value before the id), STATUS11 (11 for
// failure) and a row without kinds (a twin without arguments). Twins that
// hand a heap block over as an offset from an anchor (sys_block_offset),
// and twins that pad several id fields to the length of their first text
// argument (sys_field_put_n), are written by hand. lastcr, setchr and
// strapp (store/fieldutil.h) take each field alone with the lengths last, by
// value: dialog helpers of their own, not twins.
//
// The plain operation gets the converted arguments in the twin's order,
// except those of a kind ending in _FIRST, which come before all others.
// Its result goes to the argument that takes it (OUT, INT_OUT, STATUS_OUT,
// OUT_ID_FOUND) and to the twin's result.
//
// Twin results:
//   VOID      none
//   ZERO      always 0
//   RESULT    the plain's integer as it is (predicates, counts)
//   STATUS    0 when the plain gave non-zero, else 1
//   STATUS11  0 when the plain gave non-zero, else 11
//
// Argument kinds, with the twin's parameters and what the plain gets:
//   ID            (len, field)  the text cut to 9 characters
//   ID_UNCUT      (len, field)  an id taken whole, as some setters do
//   TEXT          (len, field)  the text without trailing white space
//   TRIMMED       (len, field)  the text without white space at either end
//   FIELD_LEN     (field, len)  TEXT with the field first
//   TWO_IDS_ONE_LEN     (len, field, field)          two ids of one length
//   THREE_TEXTS_ONE_LEN (len, field, field, field)   three texts of one length
//   INT, INT_FIRST      (const int *)  the value
//   FLAG, FLAG_FIRST    (const int *)  1 for a value of 1 or more, else 0
//   INT_AS_TEXT         (const int *)  the value as decimal text
//   REAL                (const double *)  the value
//   REALS               (const double *)  the array itself
//   REALS_OUT           (double *)     the array itself, written by the plain
//   INT_PTR             (int *)        the pointer itself, written by the plain
//   OUT           (len, field)  nothing; the plain's text result written back
//   OUT_ID        (len, field)  a buffer of 10 that the plain fills with an
//                               id, written back after the call
//   OUT_ID_FOUND  (len, field)  the same, written back only when the plain
//                               gave non-zero (else the field is untouched)
//   INOUT         (len, field)  the text, changed in place, written back
//   INT_OUT       (int *)       nothing; the plain's integer result
//   STATUS_OUT    (int *)       nothing; 0 when the plain gave non-zero, else 1
// A write-back pads with blanks and cuts to the field's length. A null
// number (INT, FLAG, INT_AS_TEXT, REAL and their _FIRST forms) means no
// value: the plain is not called and the twin gives its result for nothing
// done (ZERO and RESULT 0, STATUS 1, STATUS11 11).
#pragma once

#include <cctype>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "base/field.h"

namespace sys_twin {

// --- Twin results --------------------------------------------------------------

struct Void {
  using type = void;
  static constexpr bool needs_plain_result = false;
  static void skipped() {}
  static void done() {}
  template <class T>
  static void done(const T &) {}
};

struct Zero {
  using type = int;
  static constexpr bool needs_plain_result = false;
  static int skipped() { return 0; }
  static int done() { return 0; }
  template <class T>
  static int done(const T &) {
    return 0;
  }
};

struct Result {
  using type = int;
  static constexpr bool needs_plain_result = true;
  static int skipped() { return 0; }
  template <class T>
  static int done(const T &r) {
    static_assert(std::is_integral_v<T>, "RESULT needs a plain with an integer result");
    return static_cast<int>(r);
  }
};

struct Status {
  using type = int;
  static constexpr bool needs_plain_result = true;
  static int skipped() { return 1; }
  template <class T>
  static int done(const T &r) {
    static_assert(std::is_integral_v<T>, "STATUS needs a plain with an integer result");
    return sys_twin_status(r != 0);
  }
};

struct Status11 {
  using type = int;
  static constexpr bool needs_plain_result = true;
  static int skipped() { return 11; }
  template <class T>
  static int done(const T &r) {
    static_assert(std::is_integral_v<T>, "STATUS11 needs a plain with an integer result");
    return r != 0 ? 0 : 11;
  }
};

// --- Argument kinds ------------------------------------------------------------
// A kind is made from the twin's parameters (`raw`); it gives the plain its
// arguments (`args`), may take the plain's result (`take`, a `sink`) and
// writes back after the call (`after`).

struct Kind {
  static constexpr bool first = false;  // the plain takes it before the others
  static constexpr bool sink = false;   // takes the plain's result
  static constexpr bool nullable = false;
  bool missing() const { return false; }
  std::tuple<> args() { return {}; }
  template <class T>
  void take(const T &) {}
  void after() {}
};

// A text for the plain, kept while it runs.
struct TextArg : Kind {
  explicit TextArg(std::string text) : text(std::move(text)) {}
  std::tuple<const char *> args() { return {text.c_str()}; }
  std::string text;
};

struct Text : TextArg {
  using raw = std::tuple<const int *, const char *>;
  Text(const int *len, const char *field) : TextArg(sys_field_text(len, field)) {}
};

struct Id : TextArg {
  using raw = std::tuple<const int *, const char *>;
  Id(const int *len, const char *field) : TextArg(sys_field_id(len, field)) {}
};

struct IdUncut : Text {
  using Text::Text;
};

inline std::string without_leading_white(std::string text) {
  size_t n = 0;
  while (n < text.size() && std::isspace(static_cast<unsigned char>(text[n]))) ++n;
  return text.erase(0, n);
}

struct Trimmed : TextArg {
  using raw = std::tuple<const int *, const char *>;
  Trimmed(const int *len, const char *field)
      : TextArg(without_leading_white(sys_field_text(len, field))) {}
};

struct FieldLen : TextArg {
  using raw = std::tuple<const char *, const int *>;
  FieldLen(const char *field, const int *len) : TextArg(sys_field_text(len, field)) {}
};

struct TwoIdsOneLen : Kind {
  using raw = std::tuple<const int *, const char *, const char *>;
  TwoIdsOneLen(const int *len, const char *a, const char *b)
      : a(sys_field_id(len, a)), b(sys_field_id(len, b)) {}
  std::tuple<const char *, const char *> args() { return {a.c_str(), b.c_str()}; }
  std::string a, b;
};

struct ThreeTextsOneLen : Kind {
  using raw = std::tuple<const int *, const char *, const char *, const char *>;
  ThreeTextsOneLen(const int *len, const char *a, const char *b, const char *c)
      : a(sys_field_text(len, a)), b(sys_field_text(len, b)), c(sys_field_text(len, c)) {}
  std::tuple<const char *, const char *, const char *> args() {
    return {a.c_str(), b.c_str(), c.c_str()};
  }
  std::string a, b, c;
};

struct Int : Kind {
  using raw = std::tuple<const int *>;
  static constexpr bool nullable = true;
  explicit Int(const int *p) : p(p) {}
  bool missing() const { return !p; }
  std::tuple<int> args() { return {*p}; }
  const int *p;
};

struct IntFirst : Int {
  static constexpr bool first = true;
  using Int::Int;
};

struct Flag : Int {
  using Int::Int;
  std::tuple<int> args() { return {*p >= 1 ? 1 : 0}; }
};

struct FlagFirst : Flag {
  static constexpr bool first = true;
  using Flag::Flag;
};

struct IntAsText : TextArg {
  using raw = std::tuple<const int *>;
  static constexpr bool nullable = true;
  explicit IntAsText(const int *p) : TextArg(p ? std::to_string(*p) : ""), p(p) {}
  bool missing() const { return !p; }
  const int *p;
};

struct Real : Kind {
  using raw = std::tuple<const double *>;
  static constexpr bool nullable = true;
  explicit Real(const double *p) : p(p) {}
  bool missing() const { return !p; }
  std::tuple<double> args() { return {*p}; }
  const double *p;
};

template <class P>
struct Pass : Kind {
  using raw = std::tuple<P>;
  explicit Pass(P p) : p(p) {}
  std::tuple<P> args() { return {p}; }
  P p;
};
struct Reals : Pass<const double *> {
  using Pass::Pass;
};
struct RealsOut : Pass<double *> {
  using Pass::Pass;
};
struct IntPtr : Pass<int *> {
  using Pass::Pass;
};

struct Out : Kind {
  using raw = std::tuple<const int *, char *>;
  static constexpr bool sink = true;
  Out(const int *len, char *field) : len(len), field(field) {}
  template <class T>
  void take(const T &text) {
    static_assert(std::is_convertible_v<T, const char *>, "OUT needs a plain with a text result");
    sys_field_put(len, field, text);
  }
  const int *len;
  char *field;
};

struct OutId : Kind {
  using raw = std::tuple<const int *, char *>;
  OutId(const int *len, char *field) : len(len), field(field) {}
  std::tuple<char *> args() { return {buffer}; }
  void after() { sys_field_put(len, field, buffer); }
  const int *len;
  char *field;
  char buffer[SYS_ID_BUFLEN] = "";
};

struct OutIdFound : OutId {
  static constexpr bool sink = true;
  using OutId::OutId;
  template <class T>
  void take(const T &found) {
    static_assert(std::is_integral_v<T>, "OUT_ID_FOUND needs a plain with an integer result");
    if (found) sys_field_put(len, field, buffer);
  }
  void after() {}
};

struct InOut : Kind {
  using raw = std::tuple<const int *, char *>;
  InOut(const int *len, char *field) : len(len), field(field), text(sys_field_text(len, field)) {}
  std::tuple<char *> args() { return {text.data()}; }
  void after() { sys_field_put(len, field, text.c_str()); }
  const int *len;
  char *field;
  std::string text;
};

struct IntOut : Kind {
  using raw = std::tuple<int *>;
  static constexpr bool sink = true;
  explicit IntOut(int *p) : p(p) {}
  template <class T>
  void take(const T &value) {
    static_assert(std::is_integral_v<T>, "INT_OUT needs a plain with an integer result");
    if (p) *p = static_cast<int>(value);
  }
  int *p;
};

struct StatusOut : IntOut {
  using IntOut::IntOut;
  template <class T>
  void take(const T &value) {
    static_assert(std::is_integral_v<T>, "STATUS_OUT needs a plain with an integer result");
    if (p) *p = sys_twin_status(value != 0);
  }
};

// --- The call ------------------------------------------------------------------

template <bool First, class K>
auto plain_args(K &k) {
  if constexpr (std::decay_t<K>::first == First)
    return k.args();
  else
    return std::tuple<>{};
}

// Converts the kinds' arguments, calls the plain and writes the results back.
template <class R, class F, class... K>
typename R::type run(F &&plain, K &&...k) {
  if ((k.missing() || ... || false)) return R::skipped();
  auto args = std::tuple_cat(plain_args<true>(k)..., plain_args<false>(k)...);
  using Ret = decltype(std::apply(plain, args));
  if constexpr (std::is_void_v<Ret>) {
    static_assert(!(std::decay_t<K>::sink || ... || false),
                  "an argument takes the plain's result, but the plain has none");
    static_assert(!R::needs_plain_result, "the twin's result needs a plain with a result");
    std::apply(plain, args);
    (k.after(), ...);
    return R::done();
  } else {
    Ret r = std::apply(plain, args);
    (k.take(r), ...);
    (k.after(), ...);
    return R::done(r);
  }
}

// The function type a row gives its twin: the result and the kinds'
// parameters in order.
template <class Ret, class Tuple>
struct function_of;
template <class Ret, class... A>
struct function_of<Ret, std::tuple<A...>> {
  using type = Ret(A...);
};
template <class R, class... K>
using signature =
    typename function_of<typename R::type,
                         decltype(std::tuple_cat(std::declval<typename K::raw>()...))>::type;

}  // namespace sys_twin

// --- Rows into code --------------------------------------------------------------
// The kinds' names in a row, their types and their parameters; parameters
// are numbered by the kind's place in the row.

#define SYS_TWIN_R_VOID ::sys_twin::Void
#define SYS_TWIN_R_ZERO ::sys_twin::Zero
#define SYS_TWIN_R_RESULT ::sys_twin::Result
#define SYS_TWIN_R_STATUS ::sys_twin::Status
#define SYS_TWIN_R_STATUS11 ::sys_twin::Status11

#define SYS_TWIN_T_ID ::sys_twin::Id
#define SYS_TWIN_S_ID FIELD_IN
#define SYS_TWIN_T_ID_UNCUT ::sys_twin::IdUncut
#define SYS_TWIN_S_ID_UNCUT FIELD_IN
#define SYS_TWIN_T_TEXT ::sys_twin::Text
#define SYS_TWIN_S_TEXT FIELD_IN
#define SYS_TWIN_T_TRIMMED ::sys_twin::Trimmed
#define SYS_TWIN_S_TRIMMED FIELD_IN
#define SYS_TWIN_T_FIELD_LEN ::sys_twin::FieldLen
#define SYS_TWIN_S_FIELD_LEN FIELD_FIRST
#define SYS_TWIN_T_TWO_IDS_ONE_LEN ::sys_twin::TwoIdsOneLen
#define SYS_TWIN_S_TWO_IDS_ONE_LEN TWO_FIELDS
#define SYS_TWIN_T_THREE_TEXTS_ONE_LEN ::sys_twin::ThreeTextsOneLen
#define SYS_TWIN_S_THREE_TEXTS_ONE_LEN THREE_FIELDS
#define SYS_TWIN_T_INT ::sys_twin::Int
#define SYS_TWIN_S_INT NUM_IN
#define SYS_TWIN_T_INT_FIRST ::sys_twin::IntFirst
#define SYS_TWIN_S_INT_FIRST NUM_IN
#define SYS_TWIN_T_FLAG ::sys_twin::Flag
#define SYS_TWIN_S_FLAG NUM_IN
#define SYS_TWIN_T_FLAG_FIRST ::sys_twin::FlagFirst
#define SYS_TWIN_S_FLAG_FIRST NUM_IN
#define SYS_TWIN_T_INT_AS_TEXT ::sys_twin::IntAsText
#define SYS_TWIN_S_INT_AS_TEXT NUM_IN
#define SYS_TWIN_T_REAL ::sys_twin::Real
#define SYS_TWIN_S_REAL REAL_IN
#define SYS_TWIN_T_REALS ::sys_twin::Reals
#define SYS_TWIN_S_REALS REAL_IN
#define SYS_TWIN_T_REALS_OUT ::sys_twin::RealsOut
#define SYS_TWIN_S_REALS_OUT REAL_OUT
#define SYS_TWIN_T_INT_PTR ::sys_twin::IntPtr
#define SYS_TWIN_S_INT_PTR NUM_OUT
#define SYS_TWIN_T_OUT ::sys_twin::Out
#define SYS_TWIN_S_OUT FIELD_OUT
#define SYS_TWIN_T_OUT_ID ::sys_twin::OutId
#define SYS_TWIN_S_OUT_ID FIELD_OUT
#define SYS_TWIN_T_OUT_ID_FOUND ::sys_twin::OutIdFound
#define SYS_TWIN_S_OUT_ID_FOUND FIELD_OUT
#define SYS_TWIN_T_INOUT ::sys_twin::InOut
#define SYS_TWIN_S_INOUT FIELD_OUT
#define SYS_TWIN_T_INT_OUT ::sys_twin::IntOut
#define SYS_TWIN_S_INT_OUT NUM_OUT
#define SYS_TWIN_T_STATUS_OUT ::sys_twin::StatusOut
#define SYS_TWIN_S_STATUS_OUT NUM_OUT

// Parameter shapes: the declarations and the names.
#define SYS_TWIN_DECL_FIELD_IN(i) const int *l##i, const char *f##i
#define SYS_TWIN_NAME_FIELD_IN(i) l##i, f##i
#define SYS_TWIN_DECL_FIELD_OUT(i) const int *l##i, char *f##i
#define SYS_TWIN_NAME_FIELD_OUT(i) l##i, f##i
#define SYS_TWIN_DECL_FIELD_FIRST(i) const char *f##i, const int *l##i
#define SYS_TWIN_NAME_FIELD_FIRST(i) f##i, l##i
#define SYS_TWIN_DECL_TWO_FIELDS(i) const int *l##i, const char *f##i, const char *g##i
#define SYS_TWIN_NAME_TWO_FIELDS(i) l##i, f##i, g##i
#define SYS_TWIN_DECL_THREE_FIELDS(i) \
  const int *l##i, const char *f##i, const char *g##i, const char *h##i
#define SYS_TWIN_NAME_THREE_FIELDS(i) l##i, f##i, g##i, h##i
#define SYS_TWIN_DECL_NUM_IN(i) const int *n##i
#define SYS_TWIN_NAME_NUM_IN(i) n##i
#define SYS_TWIN_DECL_NUM_OUT(i) int *n##i
#define SYS_TWIN_NAME_NUM_OUT(i) n##i
#define SYS_TWIN_DECL_REAL_IN(i) const double *r##i
#define SYS_TWIN_NAME_REAL_IN(i) r##i
#define SYS_TWIN_DECL_REAL_OUT(i) double *r##i
#define SYS_TWIN_NAME_REAL_OUT(i) r##i

#define SYS_TWIN_CAT(a, b) SYS_TWIN_CAT_(a, b)
#define SYS_TWIN_CAT_(a, b) a##b

#define SYS_TWIN_TYPE(K, i) SYS_TWIN_T_##K
#define SYS_TWIN_DECL(K, i) SYS_TWIN_CAT(SYS_TWIN_DECL_, SYS_TWIN_S_##K)(i)
#define SYS_TWIN_MAKE(K, i) SYS_TWIN_T_##K(SYS_TWIN_CAT(SYS_TWIN_NAME_, SYS_TWIN_S_##K)(i))

// M(kind, place) for each kind of a row, comma-separated; up to 10 kinds.
#define SYS_TWIN_COUNT(...) \
  SYS_TWIN_COUNT_(__VA_ARGS__ __VA_OPT__(, ) 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define SYS_TWIN_COUNT_(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, n, ...) n
#define SYS_TWIN_MAP(M, ...) \
  SYS_TWIN_CAT(SYS_TWIN_MAP_, SYS_TWIN_COUNT(__VA_ARGS__))(M, __VA_ARGS__)
#define SYS_TWIN_MAP_0(M, ...)
#define SYS_TWIN_MAP_1(M, a) M(a, 1)
#define SYS_TWIN_MAP_2(M, a, b) M(a, 1), M(b, 2)
#define SYS_TWIN_MAP_3(M, a, b, c) M(a, 1), M(b, 2), M(c, 3)
#define SYS_TWIN_MAP_4(M, a, b, c, d) M(a, 1), M(b, 2), M(c, 3), M(d, 4)
#define SYS_TWIN_MAP_5(M, a, b, c, d, e) M(a, 1), M(b, 2), M(c, 3), M(d, 4), M(e, 5)
#define SYS_TWIN_MAP_6(M, a, b, c, d, e, f) M(a, 1), M(b, 2), M(c, 3), M(d, 4), M(e, 5), M(f, 6)
#define SYS_TWIN_MAP_7(M, a, b, c, d, e, f, g) \
  M(a, 1), M(b, 2), M(c, 3), M(d, 4), M(e, 5), M(f, 6), M(g, 7)
#define SYS_TWIN_MAP_8(M, a, b, c, d, e, f, g, h) \
  M(a, 1), M(b, 2), M(c, 3), M(d, 4), M(e, 5), M(f, 6), M(g, 7), M(h, 8)
#define SYS_TWIN_MAP_9(M, a, b, c, d, e, f, g, h, j) \
  M(a, 1), M(b, 2), M(c, 3), M(d, 4), M(e, 5), M(f, 6), M(g, 7), M(h, 8), M(j, 9)
#define SYS_TWIN_MAP_10(M, a, b, c, d, e, f, g, h, j, k) \
  M(a, 1), M(b, 2), M(c, 3), M(d, 4), M(e, 5), M(f, 6), M(g, 7), M(h, 8), M(j, 9), M(k, 10)

// The function type a row gives its twin.
#define SYS_TWIN_SIGNATURE(R, ...) \
  ::sys_twin::signature<SYS_TWIN_R_##R __VA_OPT__(, SYS_TWIN_MAP(SYS_TWIN_TYPE, __VA_ARGS__))>

// The twin's definition from its row; first checked against the header's
// declaration, so that a row cannot define a second function beside it.
#define SYS_TWIN_DEFINE(name, plain, R, ...)                                        \
  static_assert(std::is_same_v<decltype(name), SYS_TWIN_SIGNATURE(R, __VA_ARGS__)>, \
                #name ": the row's kinds differ from the declaration");             \
  SYS_TWIN_R_##R::type name(SYS_TWIN_MAP(SYS_TWIN_DECL, __VA_ARGS__)) {             \
    return ::sys_twin::run<SYS_TWIN_R_##R>(                                         \
        plain __VA_OPT__(, SYS_TWIN_MAP(SYS_TWIN_MAKE, __VA_ARGS__)));              \
  }
