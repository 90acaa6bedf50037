// The stand-in's drafting texts and the routines that select, read and
// erase them.
#include "standins/catia/catstand_drafting.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "standins/catia/catstand.h"
#include "standins/catia/catstand_elements.h"
#include "standins/catia/catstand_geometry_internal.h"
#include "standins/catia/catstand_internal.h"

namespace {

using catstand_internal::args;
using catstand_internal::done;
using catstand_internal::Draft;
using catstand_internal::DraftElement;
using catstand_internal::DraftView;
using catstand_internal::enter;
using catstand_internal::fail;
using catstand_internal::session;
using catstand_internal::set;
using catstand_internal::value;

// The application gmappl made current, blank-padded to 8 as the data's keys.
std::string current_application() {
  std::string app = session().geometry.application;
  // resize both pads and cuts: an application "DRAW" becomes "DRAW" plus four blanks, and a name
  // longer than 8 loses its tail, so the keys stay eight wide.
  app.resize(8, ' ');
  return app;
}

// The handle of the model the routines name: 1 is the active model.
int model_handle(const int *model, int *code) {
  *code = 0;
  // Only model 1, the active model, is accepted; any other number sets CATSTAND_ERR_ARGUMENT and
  // gives handle 0.
  if (value(model) != 1) {
    *code = CATSTAND_ERR_ARGUMENT;
    return 0;
  }
  int handle = session().active;
  // The handle is returned even when no such model exists, so callers must test the code before
  // using it.
  if (!catstand_internal::model(handle)) *code = CATSTAND_ERR_NO_ACTIVE;
  return handle;
}

// A text of the model not erased; null with the code set otherwise.
DraftElement *text_element(const int *model, const int *element, int *code) {
  int handle = model_handle(model, code);
  if (*code) return nullptr;
  auto &all = session().drafting;
  // Elements are looked up by number in the session's drafting map. The type is not checked here,
  // so a ditto or axis entry of the model passes as well as a text.
  auto it = all.find(value(element));
  // An element of another model, or one gieras marked erased, counts as absent even though it
  // stays in the map.
  if (it == all.end() || it->second.handle != handle || it->second.erased) {
    *code = CATSTAND_ERR_NO_ELEMENT;
    return nullptr;
  }
  return &it->second;
}

bool is_text(const DraftElement &e) {
  // gycttc creates type 99; catstand_text_add may store either type.
  return e.type == 98 || e.type == 99;
}

// Type codes stored in DraftElement::type: catstand_ditto_add uses kDitto and catstand_axis_add
// uses kAxisSystem.
constexpr int kDitto = 40;
constexpr int kAxisSystem = 19;

// The elements a mask selects; false for a mask the stand-in does not know.
bool matches(const std::string &mask, const DraftElement &e, bool *known) {
  *known = true;
  // A current plane of 0 means none was set with gicbpl, so *TXTN and *DITD then match nothing.
  int current = session().current_plane;
  // The mask must equal one of these strings exactly; any other text leaves known false, which
  // gumsel uses to hand the mask on to the geometry selection.
  if (mask == "*TXTD") return is_text(e);
  if (mask == "*TXTN") return is_text(e) && current && e.view == current;
  if (mask == "*DITD") return e.type == kDitto && current && e.view == current;
  if (mask == "*AXS") return e.type == kAxisSystem;
  *known = false;
  return false;
}

Draft *find_draft(int number) {
  // Linear search in creation order; the first draft with that number wins.
  for (Draft &d : session().drafts)
    if (d.number == number) return &d;
  return nullptr;
}

bool model_has_draft(int handle) {
  for (const Draft &d : session().drafts)
    if (d.handle == handle) return true;
  return false;
}

DraftView *find_view(int number, Draft **owner = nullptr) {
  // Views are searched across all drafts, whatever their model; owner, when given, receives the
  // draft holding the view.
  for (Draft &d : session().drafts)
    for (DraftView &v : d.views)
      if (v.number == number) {
        if (owner) *owner = &d;
        return &v;
      }
  return nullptr;
}

std::string reals(std::initializer_list<double> values) {
  std::string out;
  char buf[40];
  for (double v : values) {
    // %g with a blank between values: {2.5, 0.5} gives "2.5 0.5". %g keeps six significant digits,
    // so 0.1234567 is stored as "0.123457".
    std::snprintf(buf, sizeof buf, "%s%g", out.empty() ? "" : " ", v);
    out += buf;
  }
  return out;
}

std::string text_field(const char *field, int width) {
  return catstand_internal::text_of(field, width);
}

// The attribute as a number, or the fallback when it is not set.
double attribute(const DraftElement &e, const char *key, double fallback) {
  auto it = e.attributes.find(key);
  // strtod gives 0.0 for a stored text that does not start with a number, so such an attribute
  // reads as 0 rather than as the fallback.
  return it == e.attributes.end() ? fallback : std::strtod(it->second.c_str(), nullptr);
}

}  // namespace

namespace catstand_routines {

int girtol(const int *model, int *a, int *b, int *c, int *d, int *e, int *error) {
  // A nonzero code from enter ends the call through fail before any output is written.
  int code = enter("GIRTOL", args({value(model)}));
  if (!code) model_handle(model, &code);
  if (code) return fail(error, code);
  // All five outputs are zero for any valid model.
  for (int *out : {a, b, c, d, e}) set(out, 0);
  set(error, 0);
  return 0;
}

int gumsel(const int *model, const int *len, const char *mask, const int *a, const int *b,
           const int *c, const int *d, int *stack, int *error) {
  // A missing mask or a length of 0 or less gives an empty mask, which is unknown and so goes to
  // geometry_select.
  int n = value(len) > 0 && mask ? value(len) : 0;
  std::string m = catstand_internal::text_of(mask, n);
  {
    DraftElement probe;
    bool known = true;
    // An empty probe element is enough here because matches sets known from the mask alone. An
    // unknown mask returns before enter, so no GUMSEL call is logged for it.
    matches(m, probe, &known);
    // Masks of element names select the model's geometry.
    if (!known) return geometry_select(model, len, mask, a, b, c, d, stack, error);
  }
  int code =
      enter("GUMSEL", m + " " + args({value(model), value(a), value(b), value(c), value(d)}));
  set(stack, 0);
  int handle = code ? 0 : model_handle(model, &code);
  if (code) return fail(error, code);
  std::vector<int> picked;
  // The map is ordered by number, so matching elements are pushed in ascending order. Stack pops
  // come out first pushed first, so the caller reads them in that same order.
  for (const auto &[number, e] : session().drafting) {
    bool known = true;
    bool hit = e.handle == handle && !e.erased && matches(m, e, &known);
    if (!known) return fail(error, CATSTAND_ERR_ARGUMENT);
    if (hit) picked.push_back(number);
  }
  // When nothing matches, no stack is created and the call fails with the code chosen below.
  if (picked.empty()) {
    // A mask without any element still has to be known.
    DraftElement probe;
    bool known = true;
    matches(m, probe, &known);
    return fail(error, known ? CATSTAND_ERR_NOTHING_SELECTED : CATSTAND_ERR_ARGUMENT);
  }
  // The stack is made with entry size 4 and holds one element number per entry.
  int id = catstand_internal::stack_new(4);
  // 5, 2: CATIA takes what it collects off the screen (gicsho 0 shows it).
  const bool hide = value(a) == 5 && value(b) == 2;
  for (int number : picked) {
    catstand_internal::stack_push_int(id, number);
    if (hide) session().drafting[number].show = 1;
  }
  set(stack, id);
  set(error, 0);
  return 0;
}

int girtps(const int *model, const int *element, int *type, int *a, int *b, int *error) {
  // The element table is tried before the drafting map, and the model argument is not validated on
  // that path.
  int code = enter("GIRTPS", args({value(model), value(element)}));
  // Points, lines, planes and axis systems are the element table's.
  catstand_element_state picked;
  if (!code && catstand_element_state_get(value(element), &picked)) {
    set(type, picked.kind);
    set(a, 0);
    set(b, 0);
    return done(error);
  }
  DraftElement *e = code ? nullptr : text_element(model, element, &code);
  if (!e) return fail(error, code);
  set(type, e->type);
  set(a, 0);
  set(b, 0);
  set(error, 0);
  return 0;
}

int gyrptx(const int *model, const int *element, double *point, int *error) {
  int code = enter("GYRPTX", args({value(model), value(element)}));
  DraftElement *e = code ? nullptr : text_element(model, element, &code);
  if (!e) return fail(error, code);
  if (point) {
    // Only the x and y of the anchor are written; a null point skips the copy but still succeeds.
    point[0] = e->anchor[0];
    point[1] = e->anchor[1];
  }
  set(error, 0);
  return 0;
}

int girtxd(const int *model, const int *element, double *anchor, int *length, char *text,
           int *error) {
  int code = enter("GIRTXD", args({value(model), value(element)}));
  DraftElement *e = code ? nullptr : text_element(model, element, &code);
  if (!e) return fail(error, code);
  if (anchor) {
    anchor[0] = e->anchor[0];
    anchor[1] = e->anchor[1];
  }
  set(length, static_cast<int>(std::min<size_t>(e->text.size(), 80)));
  catstand_internal::put(text, 80, e->text);
  set(error, 0);
  return 0;
}

int gieras(const int *model, const int *element, int *error) {
  int code = enter("GIERAS", args({value(model), value(element)}));
  // Elements of the element table are removed through catstand_element_erase; drafting texts are
  // only flagged below.
  if (!code && catstand_element_state_get(value(element), nullptr)) {
    catstand_element_erase(value(element));
    return done(error);
  }
  DraftElement *e = code ? nullptr : text_element(model, element, &code);
  if (!e) return fail(error, code);
  // The element stays in the map, so catstand_text_erased reports 1 and gicsho can still reach it.
  e->erased = true;
  set(error, 0);
  return 0;
}

int gicsho(const int *model, const int *element, const int *mode, int *error) {
  int code = enter("GICSHO", args({value(model), value(element), value(mode)}));
  if (!code) model_handle(model, &code);
  if (code) return fail(error, code);
  // An erased text still takes its show mode: the erasure comes first.
  auto &all = session().drafting;
  // The lookup goes straight to the map, with no check of the model handle or of the erased flag.
  auto it = all.find(value(element));
  if (it == all.end()) return fail(error, CATSTAND_ERR_NO_ELEMENT);
  it->second.show = value(mode);
  set(error, 0);
  return 0;
}

int gircdr(const int *model, int *draft, int *error) {
  int code = enter("GIRCDR", args({value(model)}));
  int handle = code ? 0 : model_handle(model, &code);
  if (code) return fail(error, code);
  int current = session().current_draft;
  Draft *d = find_draft(current);
  // A current draft that is missing or belongs to another model is replaced by the model's first
  // draft in creation order; 0 when the model has none.
  if (!d || d->handle != handle) {
    current = 0;
    for (const Draft &each : session().drafts)
      if (each.handle == handle) {
        current = each.number;
        break;
      }
  }
  set(draft, current);
  set(error, 0);
  return 0;
}

int gicdrf(const int *model, const int *draft, int *error) {
  int code = enter("GICDRF", args({value(model), value(draft)}));
  int handle = code ? 0 : model_handle(model, &code);
  if (code) return fail(error, code);
  // Draft 0 is what gircdr reports for a model without drafts: none current.
  if (value(draft) == 0 && !model_has_draft(handle)) {
    session().current_draft = 0;
    set(error, 0);
    return 0;
  }
  Draft *d = find_draft(value(draft));
  if (!d || d->handle != handle) return fail(error, CATSTAND_ERR_NO_ELEMENT);
  session().current_draft = d->number;
  set(error, 0);
  return 0;
}

int gisdrf(const int *model, int *cursor, int *end, int *error) {
  int code = enter("GISDRF", args({value(model), value(cursor)}));
  int handle = code ? 0 : model_handle(model, &code);
  if (code) return fail(error, code);
  // The draft after the cursor's, in order; 0 starts.
  bool after = value(cursor) == 0;
  for (const Draft &d : session().drafts) {
    if (d.handle != handle) continue;
    if (after) {
      set(cursor, d.number);
      set(end, 0);
      set(error, 0);
      return 0;
    }
    after = d.number == value(cursor);
  }
  set(end, 1);
  set(error, 0);
  return 0;
}

int gisvi1(const int *model, const int *draft, int *cursor, int *end, int *error) {
  int code = enter("GISVI1", args({value(model), value(draft), value(cursor)}));
  int handle = code ? 0 : model_handle(model, &code);
  if (code) return fail(error, code);
  Draft *d = find_draft(value(draft));
  if (!d || d->handle != handle) return fail(error, CATSTAND_ERR_NO_ELEMENT);
  // Same cursor walk as gisdrf, over the views of one draft in the order catstand_view_add
  // appended them.
  bool after = value(cursor) == 0;
  for (const DraftView &v : d->views) {
    if (after) {
      set(cursor, v.number);
      set(end, 0);
      set(error, 0);
      return 0;
    }
    after = v.number == value(cursor);
  }
  set(end, 1);
  set(error, 0);
  return 0;
}

int giride(const int *model, const int *element, char *name, int *error) {
  int code = enter("GIRIDE", args({value(model), value(element)}));
  if (!code) model_handle(model, &code);
  if (code) return fail(error, code);
  int number = value(element);
  // Drafts, views and details share one number counter. If more than one still matches, the later
  // lookup wins, with details last.
  const std::string *found = nullptr;
  if (Draft *d = find_draft(number)) found = &d->name;
  if (DraftView *v = find_view(number)) found = &v->name;
  auto it = session().details.find(number);
  if (it != session().details.end()) found = &it->second;
  if (!found) return fail(error, CATSTAND_ERR_NO_ELEMENT);
  catstand_internal::put(name, 80, *found);
  set(error, 0);
  return 0;
}

int girvie(const int *model, const int *view, int *r1, int *r2, int *r3, int *plane, double *r5,
           double *r6, double *r7, int *r8, double *position, int *r10, int *r11, int *error) {
  int code = enter("GIRVIE", args({value(model), value(view)}));
  if (!code) model_handle(model, &code);
  if (code) return fail(error, code);
  Draft *owner = nullptr;
  DraftView *v = find_view(value(view), &owner);
  if (!v) return fail(error, CATSTAND_ERR_NO_ELEMENT);
  set(r1, owner->number);
  for (int *out : {r2, r3, r8, r10, r11}) set(out, 0);
  set(plane, v->number);
  if (r5) *r5 = 1.0;
  if (r6) *r6 = 0.0;
  if (r7) *r7 = 0.0;
  if (position) {
    position[0] = v->position[0];
    position[1] = v->position[1];
  }
  set(error, 0);
  return 0;
}

int gicbpl(const int *model, const int *plane, int *error) {
  int code = enter("GICBPL", args({value(model), value(plane)}));
  if (!code) model_handle(model, &code);
  if (code) return fail(error, code);
  if (!find_view(value(plane))) return fail(error, CATSTAND_ERR_NO_ELEMENT);
  // The current plane decides the view of texts gycttc creates and which elements *TXTN and *DITD
  // select.
  session().current_plane = value(plane);
  set(error, 0);
  return 0;
}

int gicaxm(const int *mode, int *error) {
  if (int code = enter("GICAXM", args({value(mode)}))) return fail(error, code);
  // Only stored; no model check is made and no other routine here reads it.
  session().session_mode = value(mode);
  set(error, 0);
  return 0;
}

int girddi(const int *model, const int *ditto, int *detail, int *error) {
  int code = enter("GIRDDI", args({value(model), value(ditto)}));
  if (!code) model_handle(model, &code);
  if (code) return fail(error, code);
  auto &all = session().drafting;
  auto it = all.find(value(ditto));
  // Only a ditto element is accepted; its detail number is the one catstand_ditto_add recorded.
  if (it == all.end() || it->second.type != kDitto) return fail(error, CATSTAND_ERR_NO_ELEMENT);
  set(detail, it->second.detail);
  set(error, 0);
  return 0;
}

int gmdrds(const int *model, const int *element, int *count, const int *number, int *error) {
  int code = enter("GMDRDS", args({value(model), value(element), value(number)}));
  DraftElement *e = code ? nullptr : text_element(model, element, &code);
  if (!e) return fail(error, code);
  // The key is the padded application, a blank and the number: application "DRAW" and number 3
  // give "DRAW" plus five blanks and "3". A missing key reads as count 0.
  auto it = e->data.find(current_application() + " " + std::to_string(value(number)));
  set(count, it == e->data.end() ? 0 : it->second);
  set(error, 0);
  return 0;
}

int gmdwri(const int *model, const int *element, const int *number, const int *a, const int *b,
           const int *c, int *w1, const int *d, int *w2, const int *e, char *field8, int *error) {
  int code = enter("GMDWRI", args({value(model), value(element), value(number), value(a), value(b),
                                   value(c), value(d), value(e)}));
  DraftElement *t = code ? nullptr : text_element(model, element, &code);
  if (!t) return fail(error, code);
  // Only a is stored, under the same key gmdrds reads; the other inputs are just logged.
  t->data[current_application() + " " + std::to_string(value(number))] = value(a);
  set(w1, 0);
  set(w2, 0);
  // The eight-wide field is filled from an empty text.
  catstand_internal::put(field8, 8, "");
  set(error, 0);
  return 0;
}

int girscr(const int *one, int *count, int *value_out, int *second, int *first, double *reals_out,
           double *arrays, int *error) {
  if (int code = enter("GIRSCR", args({value(one)}))) return fail(error, code);
  const catstand_screen &s = session().screen;
  set(count, s.count);
  set(value_out, s.value);
  // Each array is copied only when given: 4 entries for second, first and reals, and 48 for
  // arrays.
  if (second) std::copy(s.second, s.second + 4, second);
  if (first) std::copy(s.first, s.first + 4, first);
  if (reals_out) std::copy(s.reals, s.reals + 4, reals_out);
  if (arrays) std::copy(s.arrays, s.arrays + 48, arrays);
  set(error, 0);
  return 0;
}

int gicscr(const int *one, const int *count, const int *value_in, const int *second,
           const int *first, const double *reals_in, const double *arrays, int *error) {
  int code =
      enter("GICSCR", args({value(one), value(count), value(value_in), first ? first[0] : 0}));
  if (code) return fail(error, code);
  // The count must be 1 to 4 and every array must be present. All four entries are copied whatever
  // the count, so the caller's arrays must hold 4, and 48 reals for arrays.
  if (value(count) < 1 || value(count) > 4 || !second || !first || !reals_in || !arrays)
    return fail(error, CATSTAND_ERR_ARGUMENT);
  catstand_screen &s = session().screen;
  s.count = value(count);
  s.value = value(value_in);
  std::copy(second, second + 4, s.second);
  std::copy(first, first + 4, s.first);
  std::copy(reals_in, reals_in + 4, s.reals);
  std::copy(arrays, arrays + 48, s.arrays);
  set(error, 0);
  return 0;
}

int gylinm(const int *one, const char *standard, int *error) {
  std::string name = text_field(standard, 16);
  if (int code = enter("GYLINM", name + " " + args({value(one)}))) return fail(error, code);
  // Kept for the session; gycttc copies it into the "standard" attribute of every text it creates
  // afterwards.
  session().standard = name;
  set(error, 0);
  return 0;
}

int gycttc(const int *a, const int *b, const int *triple, const int *c, const double *d,
           const int *pair, const double *anchor, const double *e, const int *f, const int *len,
           const char *string, int *text, int *error) {
  // A negative length counts as 0. A null string also gives an empty text, but then fails below
  // once the call has been logged.
  int n = std::max(value(len), 0);
  std::string str = string ? std::string(string, static_cast<size_t>(n)) : "";
  int code = enter("GYCTTC", str + " " +
                                 args({value(a), value(b), triple ? triple[0] : 0,
                                       triple ? triple[1] : 0, triple ? triple[2] : 0}));
  // Model a must be 1, as for the other routines that take a model.
  int handle = code ? 0 : model_handle(a, &code);
  if (code) return fail(error, code);
  (void)c, (void)d, (void)pair, (void)e, (void)f;
  if (!triple || !anchor || !string) return fail(error, CATSTAND_ERR_ARGUMENT);
  DraftElement t;
  t.handle = handle;
  // New texts are type 99 and take the current plane as their view, which is 0 when gicbpl was not
  // called.
  t.type = 99;
  t.anchor[0] = anchor[0];
  t.anchor[1] = anchor[1];
  t.text = str;
  t.view = session().current_plane;
  t.attributes["standard"] = session().standard;
  // The three orientation values are stored as args renders them.
  t.attributes["orientation"] = args({triple[0], triple[1], triple[2]});
  // Numbers come from the counter shared with drafts, views, details and dittos.
  int number = session().next_drafting++;
  session().drafting[number] = t;
  set(text, number);
  set(error, 0);
  return 0;
}

int gymtap(const int *model, const int *text, const int *two, const int *justification,
           int *error) {
  int code = enter("GYMTAP", args({value(model), value(text), value(two), value(justification)}));
  DraftElement *t = code ? nullptr : text_element(model, text, &code);
  if (!t) return fail(error, code);
  // Stored as a decimal string, readable through catstand_text_attribute.
  t->attributes["justification"] = std::to_string(value(justification));
  set(error, 0);
  return 0;
}

int gyraxd(const int *model, const int *text, int *group, int *a, int *b, char *font,
           double *reals_out, int *height_mode, int *c, char *name, int *linetype,
           double *thickness, int *colour, int *error) {
  int code = enter("GYRAXD", text_field(font, 16) + " " + args({value(model), value(text)}));
  DraftElement *t = code ? nullptr : text_element(model, text, &code);
  if (!t) return fail(error, code);
  // What CATIA gives a new text; the font argument names the font table.
  if (group) std::fill(group, group + 4, 0);
  set(a, 0);
  set(b, 0);
  if (reals_out) {
    // Each value is the attribute gymaxd stored, or the default a new text has: size 2.5, width
    // 1.75, slant 0, space 0.5.
    reals_out[0] = attribute(*t, "size", 2.5);
    reals_out[1] = attribute(*t, "width", 1.75);
    reals_out[2] = attribute(*t, "slant", 0.0);
    reals_out[3] = attribute(*t, "space", 0.5);
  }
  set(height_mode, 0);
  set(c, 0);
  catstand_internal::put(name, 16, "DEFAULT");
  set(linetype, static_cast<int>(attribute(*t, "linetype", 1)));
  if (thickness) {
    thickness[0] = attribute(*t, "thickness", 0.25);
    // The middle entries of thickness and colour are fixed, since gymaxd stores only the first and
    // third.
    thickness[1] = 0.25;
    thickness[2] = attribute(*t, "thickness3", 0.25);
  }
  if (colour) {
    colour[0] = static_cast<int>(attribute(*t, "colour", 7));
    colour[1] = 7;
    colour[2] = static_cast<int>(attribute(*t, "colour3", 7));
  }
  set(error, 0);
  return 0;
}

int gymaxd(const int *model, const int *text, const int *group, const int *a, const int *b,
           const char *font, const double *reals_in, const int *height_mode, const int *c,
           const char *name, const int *linetype, const double *thickness, const int *colour,
           int *error) {
  int code = enter("GYMAXD", args({value(model), value(text)}));
  DraftElement *t = code ? nullptr : text_element(model, text, &code);
  if (!t) return fail(error, code);
  // All four arrays are needed; a missing one fails only after the text was found.
  if (!group || !reals_in || !thickness || !colour) return fail(error, CATSTAND_ERR_ARGUMENT);
  auto &at = t->attributes;
  // Values are kept as text: integers in decimal, reals through reals, so gyraxd reads 3.5 back
  // from "3.5".
  at["group"] = args({group[0], group[1], group[2], group[3]});
  at["a"] = std::to_string(value(a));
  at["b"] = std::to_string(value(b));
  // font, name, group, a, b, c and height_mode are stored but not read by gyraxd;
  // catstand_text_attribute returns them.
  at["font"] = text_field(font, 16);
  at["size"] = reals({reals_in[0]});
  at["width"] = reals({reals_in[1]});
  at["slant"] = reals({reals_in[2]});
  at["space"] = reals({reals_in[3]});
  at["height_mode"] = std::to_string(value(height_mode));
  at["c"] = std::to_string(value(c));
  at["name"] = text_field(name, 16);
  at["linetype"] = std::to_string(value(linetype));
  at["thickness"] = reals({thickness[0]});
  at["thickness3"] = reals({thickness[2]});
  at["colour"] = std::to_string(colour[0]);
  at["colour3"] = std::to_string(colour[2]);
  set(error, 0);
  return 0;
}

}  // namespace catstand_routines

int catstand_text_add(int handle, int type, double x, double y, const char *text,
                      const std::map<std::string, std::string> &attributes) {
  // Gives 0 for an unknown model handle, otherwise the new element's number from the shared
  // counter.
  if (!catstand_internal::model(handle)) return 0;
  DraftElement e;
  e.handle = handle;
  e.type = type;
  e.anchor[0] = x;
  e.anchor[1] = y;
  e.text = text ? text : "";
  e.attributes = attributes;
  int number = session().next_drafting++;
  session().drafting[number] = e;
  return number;
}

std::vector<int> catstand_texts(int handle) {
  std::vector<int> out;
  for (const auto &[number, e] : session().drafting)
    if (e.handle == handle && !e.erased && is_text(e)) out.push_back(number);
  return out;
}

int catstand_text_erased(int element) {
  auto &all = session().drafting;
  auto it = all.find(element);
  // -1 for an unknown element, 1 for erased, 0 otherwise.
  return it == all.end() ? -1 : it->second.erased ? 1 : 0;
}

int catstand_axis_add(int handle, int number) {
  auto &all = session().drafting;
  // The caller picks the number; 0 or less, or a number already in the drafting map, is refused
  // with 0.
  if (!catstand_internal::model(handle) || number <= 0 || all.count(number)) return 0;
  DraftElement e;
  e.handle = handle;
  e.type = kAxisSystem;
  all[number] = e;
  // The counter moves past the chosen number so later elements cannot reuse it: with the counter
  // at 10, adding 15 sets it to 16.
  if (number >= session().next_drafting) session().next_drafting = number + 1;
  return number;
}

int catstand_text_show(int element) {
  auto &all = session().drafting;
  auto it = all.find(element);
  // -1 for an unknown element, otherwise the mode gicsho or a hiding gumsel last set.
  return it == all.end() ? -1 : it->second.show;
}

void catstand_text_view_set(int element, int view) {
  auto &all = session().drafting;
  auto it = all.find(element);
  // An unknown element is ignored.
  if (it != all.end()) it->second.view = view;
}

void catstand_text_data_set(int element, const char *application, int number, int count) {
  auto &all = session().drafting;
  auto it = all.find(element);
  std::string app = application ? application : "";
  // Padded or cut to 8 as current_application does, so the value written here is what gmdrds reads
  // while gmappl has that application current.
  app.resize(8, ' ');
  if (it != all.end()) it->second.data[app + " " + std::to_string(number)] = count;
}

int catstand_text_data(int element, const char *application, int number) {
  auto &all = session().drafting;
  auto it = all.find(element);
  // 0 both for an unknown element and for a key never written.
  if (it == all.end()) return 0;
  std::string app = application ? application : "";
  app.resize(8, ' ');
  auto d = it->second.data.find(app + " " + std::to_string(number));
  return d == it->second.data.end() ? 0 : d->second;
}

std::string catstand_text_string(int element) {
  auto &all = session().drafting;
  auto it = all.find(element);
  return it == all.end() ? "" : it->second.text;
}

std::string catstand_text_attribute(int element, const char *key) {
  auto &all = session().drafting;
  auto it = all.find(element);
  if (it == all.end() || !key) return "";
  auto a = it->second.attributes.find(key);
  return a == it->second.attributes.end() ? "" : a->second;
}

std::vector<int> catstand_view_texts(int view) {
  std::vector<int> out;
  for (const auto &[number, e] : session().drafting)
    if (e.view == view && !e.erased && is_text(e)) out.push_back(number);
  return out;
}

int catstand_draft_add(int handle, const char *name) {
  if (!catstand_internal::model(handle)) return 0;
  Draft d;
  d.handle = handle;
  d.number = session().next_drafting++;
  d.name = name ? name : "";
  session().drafts.push_back(d);
  // The first draft added while none is current becomes current.
  if (!session().current_draft) session().current_draft = d.number;
  return d.number;
}

int catstand_view_add(int draft, const char *name, double x, double y) {
  Draft *d = find_draft(draft);
  if (!d) return 0;
  DraftView v;
  v.number = session().next_drafting++;
  v.name = name ? name : "";
  v.position[0] = x;
  v.position[1] = y;
  // Views keep the order they are added in, which is the order gisvi1 walks.
  d->views.push_back(v);
  return v.number;
}

int catstand_detail_add(int handle, const char *name) {
  if (!catstand_internal::model(handle)) return 0;
  int number = session().next_drafting++;
  // Details hold only a name, which giride reports for the number.
  session().details[number] = name ? name : "";
  return number;
}

int catstand_ditto_add(int view, int detail) {
  Draft *owner = nullptr;
  if (!find_view(view, &owner)) return 0;
  DraftElement e;
  // A ditto takes the model of the draft owning its view; an unknown view gives 0.
  e.handle = owner->handle;
  e.type = kDitto;
  e.view = view;
  e.detail = detail;
  int number = session().next_drafting++;
  session().drafting[number] = e;
  return number;
}

int catstand_current_draft() {
  return session().current_draft;
}

int catstand_session_mode() {
  return session().session_mode;
}

catstand_screen catstand_screen_get() {
  return session().screen;
}

void catstand_screen_set(const catstand_screen &screen) {
  session().screen = screen;
}
