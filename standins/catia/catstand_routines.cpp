// The stand-in's CATIA routines: what the system's calls rely on, no more.
// Each logs its call first and takes an injected failure before acting.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "standins/catia/catstand_internal.h"

namespace {

using catstand_internal::args;
using catstand_internal::enter;
using catstand_internal::Model;
using catstand_internal::put;
using catstand_internal::session;
using catstand_internal::set;
using catstand_internal::text_of;
using catstand_internal::value;

}  // namespace

namespace catstand_routines {

void gueact(const int *mode, int *previous) {
  if (enter("GUEACT", args({value(mode)}))) return;
  set(previous, session().error_mode);
  session().error_mode = value(mode);
}

int g7mcjn(const int *kind, const int *direction, int *handle, int *element, int *error) {
  if (int code = enter("G7MCJN", args({value(kind), value(direction), value(handle)}))) {
    set(error, code);
    return 1;
  }
  int err = 0;
  if (value(kind) != 1) {
    err = CATSTAND_ERR_ARGUMENT;
  } else if (value(direction) == 0) {
    if (const Model *m = catstand_internal::model(value(handle)))
      set(element, m->handle == session().active ? 0 : m->overlay);
    else
      err = CATSTAND_ERR_NO_MODEL;
  } else if (value(direction) == 1) {
    // The model of that number; 0 is the active one.
    if (value(element) == 0) {
      if (session().active)
        set(handle, session().active);
      else
        err = CATSTAND_ERR_NO_ACTIVE;
    } else if (const Model *m = catstand_internal::element(value(element))) {
      set(handle, m->handle);
    } else {
      err = CATSTAND_ERR_NO_ELEMENT;
    }
  } else {
    err = CATSTAND_ERR_ARGUMENT;
  }
  set(error, err);
  return err ? 1 : 0;
}

int g7mcjo(const int *handle, int *object, int *error) {
  if (int code = enter("G7MCJO", args({value(handle)}))) {
    set(error, code);
    return 1;
  }
  const Model *m = catstand_internal::model(value(handle));
  if (m) set(object, m->object);
  set(error, m ? 0 : CATSTAND_ERR_NO_MODEL);
  return m ? 0 : 1;
}

void g7mdat(const int *object, int *data, int *swap, char *field6, char *field8, int *error) {
  if (int code = enter("G7MDAT", args({value(object)}))) {
    set(error, code);
    return;
  }
  auto &groups = session().groups;
  auto it = groups.find(value(object));
  if (it == groups.end()) {
    set(error, CATSTAND_ERR_NO_OBJECT);
    return;
  }
  const Model *m = catstand_internal::model(it->second.front());
  set(data, m->data);
  set(swap, m->swap);
  put(field6, 6, "");
  put(field8, 8, "");
  set(error, 0);
}

void giodrp(const int *kind, const int *overlay, int *error) {
  if (int code = enter("GIODRP", args({value(kind), value(overlay)}))) {
    set(error, code);
    return;
  }
  if (value(kind) != 1) {
    set(error, CATSTAND_ERR_ARGUMENT);
    return;
  }
  // The active model is no overlay (element 0) and cannot be dropped so.
  const Model *m = value(overlay) == 0 ? nullptr : catstand_internal::element(value(overlay));
  if (!m) {
    set(error, CATSTAND_ERR_NO_ELEMENT);
    return;
  }
  catstand_internal::drop(m->handle);
  set(error, 0);
}

void g7mlom(const int *group, int *stack, int *count, int *error) {
  if (int code = enter("G7MLOM", args({value(group)}))) {
    set(error, code);
    return;
  }
  auto &s = session();
  auto it = s.groups.find(value(group));
  if (it == s.groups.end()) {
    set(count, 0);
    set(error, CATSTAND_ERR_NO_OBJECT);
    return;
  }
  int id = catstand_internal::stack_new(4);
  for (int handle : it->second) catstand_internal::stack_push_int(id, handle);
  set(stack, id);
  set(count, static_cast<int>(it->second.size()));
  set(error, 0);
}

int gionam(const int *kind, const int *element, char *ddname, char *title, int *data, int *error) {
  if (int code = enter("GIONAM", args({value(kind), value(element)}))) {
    set(error, code);
    return 1;
  }
  const Model *m = value(kind) == 1 ? catstand_internal::element(value(element)) : nullptr;
  if (!m) {
    set(error, value(kind) == 1 ? CATSTAND_ERR_NO_ELEMENT : CATSTAND_ERR_ARGUMENT);
    return 1;
  }
  put(ddname, 8, m->ddname);
  put(title, 80, m->title);
  set(data, 0);
  set(error, 0);
  return 0;
}

int g7mren(const int *group, const char *what, const int *len, const char *name, int *error) {
  if (int code = enter("G7MREN", args({value(group), value(len)}))) {
    set(error, code);
    return 1;
  }
  if (text_of(what, 4) != "FILE" || value(len) <= 0) {
    set(error, CATSTAND_ERR_ARGUMENT);
    return 1;
  }
  auto &groups = session().groups;
  auto it = groups.find(value(group));
  if (it == groups.end()) {
    set(error, CATSTAND_ERR_NO_OBJECT);
    return 1;
  }
  // The name is the DD name (8) and the title behind it.
  int width = value(len);
  std::string file = text_of(name, width);
  std::string ddname = text_of(name, std::min(width, 8));
  std::string title = name && width > 8 ? text_of(name + 8, width - 8) : "";
  for (int handle : it->second) {
    Model *m = catstand_internal::model(handle);
    m->file = file;
    m->ddname = ddname;
    m->title = title;
  }
  set(error, 0);
  return 0;
}

void g7aquv(const char *owner, const char *name, const char *type, const int *len, char *out,
            const int *zero, int *error) {
  (void)zero;
  std::string key = text_of(name, 64);
  if (int code = enter("G7AQUV", args({value(len)}) + " " + key)) {
    set(error, code);
    return;
  }
  if (value(len) <= 0 && text_of(type, 64) == "STRING") {
    set(error, CATSTAND_ERR_ARGUMENT);
    return;
  }
  const auto &declarations = session().declarations;
  auto it = declarations.find(key);
  const std::string kind = text_of(type, 64);
  const bool typed = kind == "INTEGER" || kind == "LOGICAL";
  if (text_of(owner, 27) != "CATIA" || (kind != "STRING" && !typed) || it == declarations.end()) {
    set(error, CATSTAND_ERR_NOT_DECLARED);
    return;
  }
  const std::string text = it->second.empty() ? "" : it->second.front();
  if (kind == "INTEGER") {
    // An integer value's argument is an integer, whatever the field.
    int number = std::atoi(text.c_str());
    if (out) std::memcpy(out, &number, sizeof number);
  } else if (kind == "LOGICAL") {
    std::string upper = text;
    for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (out) *out = (upper == "TRUE" || upper == ".TRUE." || std::atoi(text.c_str()) != 0) ? 1 : 0;
  } else {
    put(out, value(len), text);
  }
  set(error, 0);
}

void giruni(const int *zero, double *unit, int *error) {
  if (int code = enter("GIRUNI", args({value(zero)}))) {
    set(error, code);
    return;
  }
  if (unit) *unit = session().unit;
  set(error, 0);
}

// The header of the model's file: user, date and time blank; the model's
// version text as both its version and its release.
int giover(const int *kind, const int *element, char *user, char *date, char *time, char *version,
           char *release, int *error) {
  if (int code = enter("GIOVER", args({value(kind), value(element)}))) {
    set(error, code);
    return 1;
  }
  const Model *m = value(kind) == 1 ? catstand_internal::element(value(element)) : nullptr;
  if (!m) {
    set(error, value(kind) == 1 ? CATSTAND_ERR_NO_ELEMENT : CATSTAND_ERR_ARGUMENT);
    return 1;
  }
  put(user, 8, "");
  put(date, 8, "");
  put(time, 8, "");
  put(version, 20, m->version);
  put(release, 20, m->version);
  set(error, 0);
  return 0;
}

// A placement: axes X, Y, Z and the origin, each 3 numbers; the axes are the
// columns of its rotation R, and it takes a point p to R p + origin.

void gumat4(const double *a, const double *b, double *c) {
  if (enter("GUMAT4", "")) return;
  if (!a || !b || !c) return;
  // Apply A, then B: p -> Rb (Ra p + oa) + ob. Each axis of A and A's
  // origin are carried by B; worked into a copy, as C may be A or B.
  double r[12];
  for (int v = 0; v < 4; ++v) {
    const double *x = a + 3 * v;
    for (int i = 0; i < 3; ++i)
      r[3 * v + i] = b[i] * x[0] + b[3 + i] * x[1] + b[6 + i] * x[2] + (v == 3 ? b[9 + i] : 0.0);
  }
  for (int i = 0; i < 12; ++i) c[i] = r[i];
}

void gumin3(const double *a, const int *zero, double *inverse, int *error) {
  if (int code = enter("GUMIN3", args({value(zero)}))) {
    set(error, code);
    return;
  }
  if (!a || !inverse) {
    set(error, CATSTAND_ERR_ARGUMENT);
    return;
  }
  const double *x = a, *y = a + 3, *z = a + 6, *o = a + 9;
  auto cross = [](const double *u, const double *v, double *w) {
    w[0] = u[1] * v[2] - u[2] * v[1];
    w[1] = u[2] * v[0] - u[0] * v[2];
    w[2] = u[0] * v[1] - u[1] * v[0];
  };
  auto dot = [](const double *u, const double *v) {
    return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
  };
  double rows[3][3];
  cross(y, z, rows[0]);
  cross(z, x, rows[1]);
  cross(x, y, rows[2]);
  double det = dot(x, rows[0]);
  // Singular relative to the axes' own size, so a placement in any unit
  // inverts alike.
  double scale = std::sqrt(dot(x, x) * dot(y, y) * dot(z, z));
  if (!(std::fabs(det) > 1e-12 * scale)) {
    set(error, CATSTAND_ERR_SINGULAR);
    return;
  }
  double r[12];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[3 * j + i] = rows[i][j] / det;  // column j: new axis j
  for (int i = 0; i < 3; ++i) r[9 + i] = -dot(rows[i], o) / det;
  for (int i = 0; i < 12; ++i) inverse[i] = r[i];
  set(error, 0);
}

}  // namespace catstand_routines
