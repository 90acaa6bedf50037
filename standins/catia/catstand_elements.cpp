// The stand-in's picks and temporary elements over the one element table
// (catstand_elements.h). Each routine logs its call first and takes an
// injected failure before acting; a failure sets the error, answers
// CATIA's error return and leaves the outputs alone.
#include "standins/catia/catstand_elements.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "standins/catia/catstand_geometry.h"
#include "standins/catia/catstand_internal.h"

namespace {

using catstand_internal::args;
using catstand_internal::done;
using catstand_internal::Element;
using catstand_internal::enter;
using catstand_internal::fail;
using catstand_internal::Geometry;
using catstand_internal::session;
using catstand_internal::set;
using catstand_internal::value;

using Vec = std::array<double, 3>;

// The geometry lives in the session, so every routine here and the setup functions at the end of
// the file read and change the same element table.
Geometry &geo() {
  return session().geometry;
}

// Answers a pointer into the table, or nullptr when the id has no entry; callers check it before
// use.
Element *find(int id) {
  auto it = geo().elements.find(id);
  return it == geo().elements.end() ? nullptr : &it->second;
}

// A null pointer gives the zero vector, which the callers then treat as zero length or parallel.
Vec vec(const double *v) {
  return v ? Vec{v[0], v[1], v[2]} : Vec{0, 0, 0};
}
double dot(const Vec &a, const Vec &b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
double norm(const Vec &a) {
  return std::hypot(a[0], a[1], a[2]);
}
Vec cross(const Vec &a, const Vec &b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec scaled(const Vec &a, double f) {
  return {a[0] * f, a[1] * f, a[2] * f};
}
// Parallel (or one of them zero) when their product is this small against
// their lengths.
constexpr double kParallel = 1e-12;
// The test is relative to the lengths, so (1,0,0) and (2,0,0) give n = 0 and are parallel, while
// (1,0,0) and (0,1,0) give n = 1, above 1e-12, and are not. A zero vector makes both sides 0, so
// it counts as parallel. The negated comparison also counts NaN as parallel, and isfinite catches
// an infinite product.
bool parallel(const Vec &a, const Vec &b) {
  const double n = norm(cross(a, b));
  return !(n > kParallel * norm(a) * norm(b)) || !std::isfinite(n);
}

// Any kind not listed, the axis kind included, gets "AXS".
const char *type_of(int kind) {
  switch (kind) {
    case CATSTAND_KIND_POINT:
      return "PT";
    case CATSTAND_KIND_LINE:
      return "LN";
    case CATSTAND_KIND_VECTOR:
      return "VEC";
    case CATSTAND_KIND_PLANE:
      return "PLN";
    case CATSTAND_KIND_ARC:
      return "CIR";
    case CATSTAND_KIND_SYMMETRY:
      return "SYM";
    default:
      return "AXS";
  }
}

// A new element of the kind in the master workspace; its id.
int made(int kind, std::vector<double> description, bool temporary, int model = 0) {
  // The element is dereferenced at once, so catstand_element_add is relied on to answer an id now
  // in the table. Recording the current command is what lets gidelt with element 0 clear only this
  // command's temporaries.
  const int id = catstand_element_add(0, type_of(kind));
  Element &e = *find(id);
  e.kind = kind;
  e.description = std::move(description);
  e.temporary = temporary;
  e.model = model;
  e.command = geo().command;
  return id;
}

// A line's description: its unit direction at 3 to 5 and the point at 6 to
// 8 (the zero vector stays zero).
std::vector<double> line_values(const Vec &direction, const Vec &point) {
  // The first two values stay 0. A direction of (3,4,0) is stored as (0.6,0.8,0), and a zero
  // direction is kept as zeros rather than divided by zero.
  const double n = norm(direction);
  const Vec d = n > 0 ? scaled(direction, 1.0 / n) : Vec{0, 0, 0};
  return {0, 0, d[0], d[1], d[2], point[0], point[1], point[2]};
}

// A plane's description from its origin and two vectors.
std::vector<double> plane_values(const Vec &origin, const Vec &u, const Vec &v) {
  // The values are interleaved by coordinate: origin at 0, 3 and 6, u at 1, 4 and 7, v at 2, 5 and
  // 8. symmetry reads plane descriptions back in this layout.
  std::vector<double> d(9);
  for (size_t i = 0; i < 3; ++i) {
    d[3 * i] = origin[i];
    d[3 * i + 1] = u[i];
    d[3 * i + 2] = v[i];
  }
  return d;
}

// The mirror R, t as a placement's 12 values.
std::vector<double> mirror(const double (&r)[3][3], const Vec &t) {
  // R goes in column by column into values 0 to 8, and t into 9 to 11.
  std::vector<double> m(12);
  for (size_t col = 0; col < 3; ++col)
    for (size_t row = 0; row < 3; ++row) m[3 * col + row] = r[row][col];
  for (size_t i = 0; i < 3; ++i) m[9 + i] = t[i];
  return m;
}

// The symmetry element of the kind about the element: its id, or 0 with
// *code set.
int symmetry(int kind, int element, int *code) {
  // The element must exist and be of the requested kind. A point p gives R = -I and t = 2p, so x
  // maps to 2p - x.
  const Element *e = find(element);
  if (!e || e->kind != kind) {
    *code = CATSTAND_ERR_WRONG_KIND;
    return 0;
  }
  const std::vector<double> &d = e->description;
  double r[3][3] = {};
  Vec t{};
  if (kind == CATSTAND_KIND_POINT) {
    for (size_t i = 0; i < 3; ++i) {
      r[i][i] = -1;
      t[i] = 2 * d[i];
    }
  } else {
    Vec n{}, q{};
    if (kind == CATSTAND_KIND_LINE) {
      n = {d[2], d[3], d[4]};
      q = {d[5], d[6], d[7]};
    } else {
      // A plane's normal is u x v, taken from the interleaved layout that plane_values writes.
      n = cross({d[1], d[4], d[7]}, {d[2], d[5], d[8]});
      q = {d[0], d[3], d[6]};
    }
    const double l = norm(n);
    // A zero or non-finite normal cannot be normalised, so the call fails before dividing.
    if (!(l > 0) || !std::isfinite(l)) {
      *code = CATSTAND_ERR_ZERO_VECTOR;
      return 0;
    }
    n = scaled(n, 1.0 / l);
    // A line: R = 2nn' - I, t = (I - R)q; a plane: R = I - 2nn', t = 2(n.q)n.
    const double sign = kind == CATSTAND_KIND_LINE ? 1.0 : -1.0;
    // Take a line along z through (1,0,0): R = diag(-1,-1,1) and t = q - Rq = (2,0,0), so (0,0,5)
    // maps to (2,0,5). For the plane z = 3, t = (0,0,6), so the origin maps to (0,0,6).
    for (size_t i = 0; i < 3; ++i)
      for (size_t j = 0; j < 3; ++j) r[i][j] = sign * (2 * n[i] * n[j] - (i == j ? 1.0 : 0.0));
    for (size_t i = 0; i < 3; ++i) {
      if (kind == CATSTAND_KIND_LINE) {
        t[i] = q[i];
        for (size_t j = 0; j < 3; ++j) t[i] -= r[i][j] * q[j];
      } else {
        t[i] = 2 * dot(n, q) * n[i];
      }
    }
  }
  // The symmetry element is permanent and belongs to no model.
  return made(CATSTAND_KIND_SYMMETRY, mirror(r, t), false);
}

}  // namespace

namespace catstand_routines {

int gmisel(const int *kind, int *element, int *type, int *error) {
  if (int code = enter("GMISEL", args({value(kind)}))) return fail(error, code);
  // With nothing picked the call fails; otherwise the picked id is handed back even when it has no
  // entry in the table.
  if (session().picked == 0) return fail(error, CATSTAND_ERR_NO_ELEMENT);
  set(element, session().picked);
  const Element *e = find(session().picked);
  set(type, e ? e->kind : 0);  // a model picked as a whole has no kind
  return done(error);
}

int girma2(const int *kind, const int *element, int *count, double *values, int *error) {
  if (int code = enter("GIRMA2", args({value(kind), value(element)}))) return fail(error, code);
  // The kind is only checked to be 0 or 1; it does not change what is read.
  if (value(kind) != 0 && value(kind) != 1) return fail(error, CATSTAND_ERR_ARGUMENT);
  const Element *e = find(value(element));
  // An element whose kind is 0 has no description to give, so it answers the same error as a
  // missing one.
  if (!e || e->kind == 0) return fail(error, CATSTAND_ERR_NO_GEOMETRY);
  // The caller's buffer must hold the whole description: 3 values for a point, 8 for a line or
  // vector, 9 for a plane, and 12 for an arc, axis system or symmetry.
  if (values) std::copy(e->description.begin(), e->description.end(), values);
  set(count, static_cast<int>(e->description.size()));
  return done(error);
}

int gcwtpt(const int *a, const int *b, const double *point, int *element, int *error) {
  if (int code = enter("GCWTPT", args({value(a), value(b)}))) return fail(error, code);
  if (!point) return fail(error, CATSTAND_ERR_ARGUMENT);
  set(element, made(CATSTAND_KIND_POINT, {point[0], point[1], point[2]}, true));
  return done(error);
}

int gcwtve(const int *a, const int *b, const int *display, const int *start, const double *vector,
           int *element, int *error) {
  if (int code = enter("GCWTVE", args({value(a), value(b), value(display), value(start)})))
    return fail(error, code);
  const int d = value(display);
  // Only display codes 0, 1, 2, 4 and 24 are accepted.
  if (d != 0 && d != 1 && d != 2 && d != 4 && d != 24)
    return fail(error, CATSTAND_ERR_DISPLAY_KIND);
  const Element *from = find(value(start));
  if (!from || from->kind != CATSTAND_KIND_POINT) return fail(error, CATSTAND_ERR_NOT_A_POINT);
  if (!vector) return fail(error, CATSTAND_ERR_ARGUMENT);
  // The vector is stored like a line, with its unit direction anchored at the start point's
  // coordinates. It is always temporary, and its display code is kept.
  const int id =
      made(CATSTAND_KIND_VECTOR, line_values(vec(vector), vec(from->description.data())), true);
  find(id)->display = d;
  set(element, id);
  return done(error);
}

int gcwln(const int *a, const double *start, const int *b, const double *end, const int *c,
          int *element, int *error) {
  if (int code = enter("GCWLN", args({value(a), value(b), value(c)}))) return fail(error, code);
  if (!start || !end) return fail(error, CATSTAND_ERR_ARGUMENT);
  const Vec s = vec(start), e = vec(end);
  set(element, made(CATSTAND_KIND_LINE, line_values({e[0] - s[0], e[1] - s[1], e[2] - s[2]}, s),
                    geo().temporary_mode == 1));
  return done(error);
}

int gcwaxs(const int *a, const double *origin, const double *first, const double *second,
           const int *b, int *element, int *error) {
  if (int code = enter("GCWAXS", args({value(a), value(b)}))) return fail(error, code);
  if (!origin || !first || !second) return fail(error, CATSTAND_ERR_ARGUMENT);
  const Vec d1 = vec(first), d2 = vec(second);
  // Parallel or zero directions would leave y undefined, so they fail before any division.
  if (parallel(d1, d2)) return fail(error, CATSTAND_ERR_PARALLEL);
  // Gram-Schmidt: first=(2,0,0) and second=(1,1,0) give x=(1,0,0), across=(0,1,0), y=(0,1,0) and
  // z=(0,0,1). The record holds x, y, z and the origin, the same 12 values catstand_axis_add
  // takes.
  const Vec x = scaled(d1, 1.0 / norm(d1));
  const Vec across = {d2[0] - dot(d2, x) * x[0], d2[1] - dot(d2, x) * x[1],
                      d2[2] - dot(d2, x) * x[2]};
  const Vec y = scaled(across, 1.0 / norm(across));
  const Vec z = cross(x, y);
  set(element,
      made(CATSTAND_KIND_AXIS,
           {x[0], x[1], x[2], y[0], y[1], y[2], z[0], z[1], z[2], origin[0], origin[1], origin[2]},
           geo().temporary_mode == 1));
  return done(error);
}

int giihlt(const int *kind, const int *element, const int *on, int *error) {
  if (int code = enter("GIIHLT", args({value(kind), value(element), value(on)})))
    return fail(error, code);
  Element *e = find(value(element));
  if (!e) return fail(error, CATSTAND_ERR_NO_GEOMETRY);
  // Any nonzero value turns highlighting on. The element's kind is not checked.
  e->highlighted = value(on) != 0;
  return done(error);
}

int gictmm(const int *mode, int *error) {
  if (int code = enter("GICTMM", args({value(mode)}))) return fail(error, code);
  if (value(mode) != 0 && value(mode) != 1) return fail(error, CATSTAND_ERR_ARGUMENT);
  // Mode 1 makes the lines, axis systems and arcs created later temporary.
  geo().temporary_mode = value(mode);
  return done(error);
}

int gidelt(const int *kind, const int *element, int *error) {
  if (int code = enter("GIDELT", args({value(kind), value(element)}))) return fail(error, code);
  auto &elements = geo().elements;
  // Element 0 erases only the temporaries made under the current command and succeeds even when
  // there are none.
  if (value(element) == 0) {
    std::erase_if(elements, [](const auto &entry) {
      return entry.second.temporary && entry.second.command == geo().command;
    });
    return done(error);
  }
  const Element *e = find(value(element));
  if (!e) return fail(error, CATSTAND_ERR_NO_GEOMETRY);
  // The id is recorded before the erase because e points into the table and is not used after it.
  // Deleting a temporary element leaves no record.
  if (!e->temporary) geo().user_deleted.push_back(e->id);
  elements.erase(value(element));
  return done(error);
}

int gumvec(const double *a, const double *b, double *result, int *error) {
  if (int code = enter("GUMVEC", "")) return fail(error, code);
  if (!a || !b) return fail(error, CATSTAND_ERR_ARGUMENT);
  // Parallel or zero inputs have no unit normal, so they fail; the result is written only when a
  // buffer is given.
  if (parallel(vec(a), vec(b))) return fail(error, CATSTAND_ERR_PARALLEL);
  const Vec c = cross(vec(a), vec(b));
  const Vec u = scaled(c, 1.0 / norm(c));
  if (result) std::copy(u.begin(), u.end(), result);
  return done(error);
}

int guvuvv(const int *n, const double *vector, double *unit, double *length, int *error) {
  if (int code = enter("GUVUVV", args({value(n)}))) return fail(error, code);
  // Only three-component vectors are handled.
  if (value(n) != 3 || !vector) return fail(error, CATSTAND_ERR_ARGUMENT);
  const double l = norm(vec(vector));
  if (!(l > 0) || !std::isfinite(l)) return fail(error, CATSTAND_ERR_ZERO_VECTOR);
  if (unit)
    for (int i = 0; i < 3; ++i) unit[i] = vector[i] / l;
  if (length) *length = l;
  return done(error);
}

int guvovv(const int *n, const double *a, const double *b, const double *tolerance, int *flag,
           int *error) {
  if (int code = enter("GUVOVV", args({value(n)}))) return fail(error, code);
  if (value(n) != 3 || !a || !b || !tolerance) return fail(error, CATSTAND_ERR_ARGUMENT);
  const Vec u = vec(a), v = vec(b);
  const double c = norm(cross(u, v));
  set(flag, !(c > *tolerance * norm(u) * norm(v)) || !std::isfinite(c) ? 1 : 0);
  return done(error);
}

int gcwcir(const int *a, const double *first, const double *second, const double *centre,
           const double *radius, const double *start, const double *end, int *element, int *error) {
  if (int code = enter("GCWCIR", args({value(a)}))) return fail(error, code);
  if (!first || !second || !centre || !radius || !start || !end)
    return fail(error, CATSTAND_ERR_ARGUMENT);
  // Only the two axes are checked; they are stored as given, not normalised, followed by the
  // radius and the start and end values.
  if (parallel(vec(first), vec(second))) return fail(error, CATSTAND_ERR_PARALLEL);
  set(element, made(CATSTAND_KIND_ARC,
                    {centre[0], centre[1], centre[2], first[0], first[1], first[2], second[0],
                     second[1], second[2], *radius, *start, *end},
                    geo().temporary_mode == 1));
  return done(error);
}

int gspcll(const int *a, const int *first, const int *second, int *element, int *error) {
  if (int code = enter("GSPCLL", args({value(a), value(first), value(second)})))
    return fail(error, code);
  const Element *l1 = find(value(first)), *l2 = find(value(second));
  if (!l1 || !l2 || l1->kind != CATSTAND_KIND_LINE || l2->kind != CATSTAND_KIND_LINE)
    return fail(error, CATSTAND_ERR_WRONG_KIND);
  const std::vector<double> &d1 = l1->description, &d2 = l2->description;
  const Vec u = {d1[2], d1[3], d1[4]}, p = {d1[5], d1[6], d1[7]};
  Vec v = {d2[2], d2[3], d2[4]};
  // When the directions are parallel, the second vector runs from the first line's point to the
  // second line's. Directions (1,0,0) with points (0,0,0) and (0,2,0) give v=(0,2,0).
  if (parallel(u, v)) v = {d2[5] - p[0], d2[6] - p[1], d2[7] - p[2]};
  // Still parallel means the lines lie on one line, so no plane is defined.
  if (parallel(u, v)) return fail(error, CATSTAND_ERR_NO_PLANE);
  const int id = made(CATSTAND_KIND_PLANE, plane_values(p, u, v), false);
  // The plane gets two texts, both present; gidtex clears them one at a time.
  find(id)->texts = {true, true};
  set(element, id);
  return done(error);
}

int girntx(const int *a, const int *element, int *count, int *error) {
  if (int code = enter("GIRNTX", args({value(a), value(element)}))) return fail(error, code);
  const Element *e = find(value(element));
  if (!e) return fail(error, CATSTAND_ERR_NO_GEOMETRY);
  set(count, static_cast<int>(e->texts.size()));
  return done(error);
}

int gidtex(const int *a, const int *element, const int *number, int *error) {
  if (int code = enter("GIDTEX", args({value(a), value(element), value(number)})))
    return fail(error, code);
  Element *e = find(value(element));
  if (!e) return fail(error, CATSTAND_ERR_NO_GEOMETRY);
  const int n = value(number);
  // Numbers are one-based, and clearing a text twice fails the second time.
  if (n < 1 || n > static_cast<int>(e->texts.size()) || !e->texts[static_cast<size_t>(n - 1)])
    return fail(error, CATSTAND_ERR_NO_TEXT);
  e->texts[static_cast<size_t>(n - 1)] = false;
  return done(error);
}

int gstco1(const int *count, const int *element, const int *zero, const int *unset, int *out,
           int *error, const int *last) {
  (void)zero, (void)unset, (void)last;
  if (int code = enter("GSTCO1", args({value(count), value(element)}))) return fail(error, code);
  // Only the count and the element are used; the result is a new permanent symmetry element.
  int code = 0;
  const int id = symmetry(CATSTAND_KIND_POINT, value(element), &code);
  if (!id) return fail(error, code);
  set(out, id);
  return done(error);
}

int gstcl1(const int *count, const int *element, const int *zero, const int *unset, int *out,
           int *error, const int *last) {
  (void)zero, (void)unset, (void)last;
  if (int code = enter("GSTCL1", args({value(count), value(element)}))) return fail(error, code);
  int code = 0;
  const int id = symmetry(CATSTAND_KIND_LINE, value(element), &code);
  if (!id) return fail(error, code);
  set(out, id);
  return done(error);
}

int gstcp1(const int *count, const int *element, const int *zero, const int *zero2,
           const int *unset, int *out, int *error, const int *last) {
  (void)zero, (void)zero2, (void)unset, (void)last;
  if (int code = enter("GSTCP1", args({value(count), value(element)}))) return fail(error, code);
  int code = 0;
  const int id = symmetry(CATSTAND_KIND_PLANE, value(element), &code);
  if (!id) return fail(error, code);
  set(out, id);
  return done(error);
}

int gmisew(const int *pick, int *window, int *a, int *b, int *error) {
  if (int code = enter("GMISEW", args({value(pick)}))) return fail(error, code);
  set(window, geo().pick_window);
  set(a, 0);
  set(b, 0);
  return done(error);
}

}  // namespace catstand_routines

// --- Setting up and reading back ---------------------------------------------------

int catstand_point_add(double x, double y, double z, int model) {
  // Elements added for tests are permanent and tagged with the given model.
  return made(CATSTAND_KIND_POINT, {x, y, z}, false, model);
}

int catstand_line_add(const double *direction, const double *point, int model) {
  return made(CATSTAND_KIND_LINE, line_values(vec(direction), vec(point)), false, model);
}

int catstand_plane_add(const double *origin, const double *u, const double *v, int model) {
  return made(CATSTAND_KIND_PLANE, plane_values(vec(origin), vec(u), vec(v)), false, model);
}

bool catstand_element_description_set(int element, const std::vector<double> &description) {
  // The description replaces the old one with no check of the element's kind or of its length.
  Element *e = find(element);
  if (!e) return false;
  e->description = description;
  return true;
}

bool catstand_element_erase(int element) {
  // Unlike gidelt, this logs no call, takes no injected failure and records nothing in
  // user_deleted.
  return geo().elements.erase(element) > 0;
}

std::vector<bool> catstand_element_texts(int element) {
  const Element *e = find(element);
  return e ? e->texts : std::vector<bool>{};
}

int catstand_axis_add(const double *record, int model) {
  // Exactly 12 values are read from the record.
  return made(CATSTAND_KIND_AXIS, std::vector<double>(record, record + 12), false, model);
}

bool catstand_element_state_get(int element, catstand_element_state *state) {
  const Element *e = find(element);
  // A kind of 0 counts as no geometry here, as in girma2. A null state lets callers test for
  // presence only.
  if (!e || e->kind == 0) return false;
  if (state) *state = {e->kind, e->description, e->temporary, e->highlighted, e->display, e->model};
  return true;
}

std::vector<int> catstand_temporaries() {
  std::vector<int> out;
  for (const auto &[id, e] : geo().elements)
    if (e.temporary) out.push_back(id);
  return out;
}

const std::vector<int> &catstand_user_deleted() {
  return geo().user_deleted;
}

int catstand_temporary_mode() {
  return geo().temporary_mode;
}

void catstand_pick_window_set(int window) {
  geo().pick_window = window;
}
