// The stand-in's geometry routines: selections by mask, application data,
// boxes, mass properties, details and instances, layer and filter, comment
// lines. Each logs its call first and takes an injected failure before
// acting; a failure sets the error and answers CATIA's error return.
#include "standins/catia/catstand_geometry.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "standins/catia/catstand_internal.h"

namespace {

using catstand_internal::args;
using catstand_internal::Descriptor;
using catstand_internal::done;
using catstand_internal::Element;
using catstand_internal::enter;
using catstand_internal::fail;
using catstand_internal::Geometry;
using catstand_internal::put;
using catstand_internal::session;
using catstand_internal::set;
using catstand_internal::text_of;
using catstand_internal::value;

Geometry &geo() {
  return session().geometry;
}

Element *find(int id) {
  auto it = geo().elements.find(id);
  return it == geo().elements.end() ? nullptr : &it->second;
}

// Workspace 0 is always known; any other number counts only once catstand_detail_add has
// registered it as a detail.
bool workspace_known(int w) {
  return w == 0 || std::find(geo().details.begin(), geo().details.end(), w) != geo().details.end();
}

// '*' matches any run; the rest character by character, case ignored.
bool matches(const char *mask, const char *text) {
  // An empty mask matches only empty text, so a mask without a trailing '*' must use up the whole
  // type.
  if (*mask == '\0') return *text == '\0';
  // The star tries every suffix of the text, the empty one included. For example, "L*" against
  // "LIN" matches 'L', then tries "IN", "N" and "" with an empty mask, and succeeds on "".
  if (*mask == '*') {
    for (const char *t = text;; ++t) {
      if (matches(mask + 1, t)) return true;
      if (*t == '\0') return false;
    }
  }
  // Text ran out while mask characters other than '*' remain, so there can be no match.
  if (*text == '\0') return false;
  if (std::tolower(static_cast<unsigned char>(*mask)) !=
      std::tolower(static_cast<unsigned char>(*text)))
    return false;
  return matches(mask + 1, text + 1);
}

// Copies min(have, room) values; room below 0 counts as 0. Answers the count copied.
template <class T>
int copy_values(const std::vector<T> &have, int room, T *out) {
  // Have 5 and room 3 copies 3; a room of -1 copies none. With a null out nothing is copied and
  // the answer is 0, whatever n came to.
  int n = std::min(static_cast<int>(have.size()), std::max(room, 0));
  if (out)
    for (int i = 0; i < n; ++i) out[i] = have[static_cast<size_t>(i)];
  return out ? n : 0;
}

// Descriptors are looked up only under the application gmappl last chose. Data stored under
// another application reads as absent here.
const Descriptor *descriptor(const Element &e, int number) {
  auto app = e.data.find(geo().application);
  if (app == e.data.end()) return nullptr;
  auto d = app->second.find(number);
  return d == app->second.end() ? nullptr : &d->second;
}

}  // namespace

namespace catstand_routines {

// Each routine below runs in the same order: log the call through enter, take an injected failure
// before touching state, act, then answer through done or fail.
int geometry_select(const int *kind, const int *len, const char *mask, const int *a, const int *b,
                    const int *c, const int *filter, int *stack, int *error) {
  if (int code = enter(
          "GUMSEL", args({value(kind), value(len), value(a), value(b), value(c), value(filter)})))
    return fail(error, code);
  set(stack, 0);
  // The stack output was already cleared, so a bad length or a null mask fails with the stack
  // still 0.
  if (value(len) <= 0 || !mask) return fail(error, CATSTAND_ERR_ARGUMENT);
  std::string m = text_of(mask, value(len));
  const Geometry &g = geo();
  std::vector<int> found;
  for (const auto &[id, e] : g.elements) {
    // Only elements of the current workspace (set by gicdet and gicmas) whose type fits the mask
    // are taken.
    if (e.workspace != g.workspace || !matches(m.c_str(), e.type.c_str())) continue;
    // The layer check applies only when the caller's filter is 1 and the current definition is 2.
    // Otherwise elements on any layer pass.
    if (value(filter) == 1 && g.definition == 2 && e.layer != g.layer) continue;
    found.push_back(id);
  }
  // No match is a failure, not an empty stack; the stack output stays 0.
  if (found.empty()) return fail(error, CATSTAND_ERR_NOTHING_SELECTED);
  int id = catstand_internal::stack_new(4);
  for (int e : found) catstand_internal::stack_push_int(id, e);
  set(stack, id);
  return done(error);
}

// The kind is only logged. The new stack holds one 8-character entry per application name.
int gmapps(const int *kind, int *stack, int *error) {
  if (int code = enter("GMAPPS", args({value(kind)}))) return fail(error, code);
  int id = catstand_internal::stack_new(8);
  for (const std::string &name : geo().applications) {
    char field[8];
    // The name is laid into an 8-character field, and the entry is built from exactly those 8
    // characters.
    put(field, 8, name);
    session().stacks[id].entries.emplace_back(field, 8);
  }
  set(stack, id);
  return done(error);
}

int gmappl(const char *name, int *error) {
  std::string n = text_of(name, 8);
  if (int code = enter("GMAPPL", n)) return fail(error, code);
  const auto &apps = geo().applications;
  // The name must equal one in the list set by catstand_applications_set; an unknown name leaves
  // the current application unchanged.
  if (std::find(apps.begin(), apps.end(), n) == apps.end())
    return fail(error, CATSTAND_ERR_NO_APPLICATION);
  geo().application = n;
  return done(error);
}

// A missing element fails, while a missing descriptor does not: present is 0 and every count is 0.
// nw counts 8-character words, rounded up.
int gmdrdl(const int *kind, const int *element, const int *number, int *present, int *ni, int *nf,
           int *nd, int *nw, int *error) {
  if (int code = enter("GMDRDL", args({value(kind), value(element), value(number)})))
    return fail(error, code);
  const Element *e = find(value(element));
  if (!e) return fail(error, CATSTAND_ERR_NO_GEOMETRY);
  const Descriptor *d = descriptor(*e, value(number));
  set(present, d ? 1 : 0);
  set(ni, d ? static_cast<int>(d->ints.size()) : 0);
  set(nf, d ? static_cast<int>(d->singles.size()) : 0);
  set(nd, d ? static_cast<int>(d->doubles.size()) : 0);
  set(nw, d ? static_cast<int>((d->words.size() + 7) / 8) : 0);
  return done(error);
}

// Each array is filled up to the count the caller passed in, and that count is overwritten with
// how many values were written.
int gmdrdv(const int *kind, const int *element, const int *number, int *present, int *ni, int *ints,
           int *nf, float *singles, int *nd, double *doubles, int *nw, char *words, int *error) {
  if (int code = enter("GMDRDV", args({value(kind), value(element), value(number), value(ni),
                                       value(nf), value(nd), value(nw)})))
    return fail(error, code);
  const Element *e = find(value(element));
  if (!e) return fail(error, CATSTAND_ERR_NO_GEOMETRY);
  const Descriptor *d = descriptor(*e, value(number));
  set(present, d ? 1 : 0);
  // The counts come in as the caller's room and go out as what was written.
  Descriptor none;
  // An absent descriptor goes through the same copying as an empty one, so every count comes back
  // 0.
  if (!d) d = &none;
  set(ni, copy_values(d->ints, value(ni), ints));
  set(nf, copy_values(d->singles, value(nf), singles));
  set(nd, copy_values(d->doubles, value(nd), doubles));
  int have = static_cast<int>((d->words.size() + 7) / 8);
  // For example, 16 stored characters make have 2; with nw 5 the routine writes 16 characters and
  // sets nw to 2. A null words buffer gives 0.
  int n = words ? std::min(have, std::max(value(nw), 0)) : 0;
  put(words, n * 8, d->words);
  set(nw, n);
  return done(error);
}

// count is the room in values on the way in and the number copied on the way out, as in gmdrdv.
int girmat(const int *kind, const int *element, int *count, double *values, int *error) {
  if (int code = enter("GIRMAT", args({value(kind), value(element), value(count)})))
    return fail(error, code);
  const Element *e = find(value(element));
  if (!e) return fail(error, CATSTAND_ERR_NO_GEOMETRY);
  set(count, copy_values(e->values, value(count), values));
  return done(error);
}

// The text field is 80 characters wide and length never exceeds 80. A 100-character text reports
// 80, and a, b and c are always set to 0.
int girtex(const int *kind, const int *element, const int *one, int *length, char *text, int *a,
           int *b, int *c, int *error) {
  if (int code = enter("GIRTEX", args({value(kind), value(element), value(one)})))
    return fail(error, code);
  const Element *e = find(value(element));
  if (!e) return fail(error, CATSTAND_ERR_NO_GEOMETRY);
  put(text, 80, e->text);
  set(length, static_cast<int>(std::min<size_t>(e->text.size(), 80)));
  set(a, 0);
  set(b, 0);
  set(c, 0);
  return done(error);
}

// A null argument stores 0. The stored values are read back through catstand_surface_mass and
// catstand_volume_mass.
int gicsma(const int *kind, const double *surface, const double *volume, int *error) {
  if (int code = enter("GICSMA", args({value(kind)}))) return fail(error, code);
  geo().surface_mass = surface ? *surface : 0;
  geo().volume_mass = volume ? *volume : 0;
  return done(error);
}

int gsdiel(const int *kind, const int *element, const double *mass, double *results, int *stack,
           int *error) {
  if (int code = enter("GSDIEL", args({value(kind), value(element)}))) return fail(error, code);
  (void)mass;  // the quantity is the volume or area: the caller multiplies by the mass
  const Element *e = find(value(element));
  if (!e) return fail(error, CATSTAND_ERR_NO_GEOMETRY);
  // results needs room for 4 doubles: the quantity first, then the centre's x, y and z.
  if (results) {
    results[0] = e->quantity;
    for (int i = 0; i < 3; ++i) results[1 + i] = e->centre[i];
  }
  set(stack, 0);
  return done(error);
}

// The box corners are copied only into the outputs that are non-null. result is always 0.
int gcwbox(const int *kind, const int *element, int *result, double *lower, double *upper,
           int *error) {
  if (int code = enter("GCWBOX", args({value(kind), value(element)}))) return fail(error, code);
  const Element *e = find(value(element));
  if (!e) return fail(error, CATSTAND_ERR_NO_GEOMETRY);
  for (int i = 0; i < 3; ++i) {
    if (lower) lower[i] = e->lower[i];
    if (upper) upper[i] = e->upper[i];
  }
  set(result, 0);
  return done(error);
}

// Only an element with a nonzero detail, as catstand_instance_add makes one, counts as an
// instance. placement receives 12 doubles.
int girwdi(const int *kind, const int *instance, int *detail, double *placement, int *error) {
  if (int code = enter("GIRWDI", args({value(kind), value(instance)}))) return fail(error, code);
  const Element *e = find(value(instance));
  if (!e || e->detail == 0) return fail(error, CATSTAND_ERR_NO_GEOMETRY);
  set(detail, e->detail);
  if (placement) std::copy(std::begin(e->placement), std::end(e->placement), placement);
  return done(error);
}

int gicdet(const int *kind, const int *detail, int *error) {
  if (int code = enter("GICDET", args({value(kind), value(detail)}))) return fail(error, code);
  // Detail 0 is refused here even though workspace_known accepts it; only gicmas returns to
  // workspace 0.
  if (value(detail) == 0 || !workspace_known(value(detail)))
    return fail(error, CATSTAND_ERR_NO_GEOMETRY);
  // Switching the workspace changes which elements geometry_select can find.
  geo().workspace = value(detail);
  return done(error);
}

int gicmas(const int *kind, int *error) {
  if (int code = enter("GICMAS", args({value(kind)}))) return fail(error, code);
  geo().workspace = 0;
  return done(error);
}

// This routine has no error return. An injected failure or a null input returns without writing
// any output.
void gumat6(const double *x, const double *y, const double *z, const double *p, double *xo,
            double *yo, double *zo) {
  if (enter("GUMAT6", "")) return;
  if (!x || !y || !z || !p) return;
  // The inputs are copied first, so the outputs may point at the inputs.
  double in[3] = {*x, *y, *z}, out[3];
  // p holds three columns followed by a translation in p[9..11]. With the identity columns and
  // p[9]=10, x=1 gives xo=11.
  for (int i = 0; i < 3; ++i)
    out[i] = p[i] * in[0] + p[3 + i] * in[1] + p[6 + i] * in[2] + p[9 + i];
  if (xo) *xo = out[0];
  if (yo) *yo = out[1];
  if (zo) *zo = out[2];
}

// value_out is always 0 and layer is the current layer.
int gircur(const int *kind, int *value_out, int *layer, int *error) {
  if (int code = enter("GIRCUR", args({value(kind)}))) return fail(error, code);
  set(value_out, 0);
  set(layer, geo().layer);
  return done(error);
}

int girfcu(const int *kind, int *filter, int *error) {
  if (int code = enter("GIRFCU", args({value(kind)}))) return fail(error, code);
  set(filter, geo().filter);
  return done(error);
}

// The filter asked about is only logged; the answer is always the current definition.
int gircfl(const int *kind, const int *filter, int *definition, int *error) {
  if (int code = enter("GIRCFL", args({value(kind), value(filter)}))) return fail(error, code);
  set(definition, geo().definition);
  return done(error);
}

int giccla(const int *kind, const int *layer, int *error) {
  if (int code = enter("GICCLA", args({value(kind), value(layer)}))) return fail(error, code);
  geo().layer = value(layer);
  return done(error);
}

// Both filter and definition are replaced. The zero argument is only logged.
int gicfil(const int *kind, const int *filter, const int *definition, const int *zero, int *error) {
  if (int code =
          enter("GICFIL", args({value(kind), value(filter), value(definition), value(zero)})))
    return fail(error, code);
  geo().filter = value(filter);
  geo().definition = value(definition);
  return done(error);
}

int gibnbl(const int *kind, int *count, int *error) {
  if (int code = enter("GIBNBL", args({value(kind)}))) return fail(error, code);
  set(count, static_cast<int>(geo().comments.size()));
  return done(error);
}

int gibrea(const int *kind, const int *number, int *length, char *text, char *tag, int *error) {
  if (int code = enter("GIBREA", args({value(kind), value(number)}))) return fail(error, code);
  int n = value(number);
  const auto &lines = geo().comments;
  // Comment lines count from 1, so number 0 or a number past the last line fails.
  if (n < 1 || n > static_cast<int>(lines.size())) return fail(error, CATSTAND_ERR_NO_COMMENT_LINE);
  const auto &line = lines[static_cast<size_t>(n - 1)];
  // The text goes into a 70-character field and the tag into a 6-character field.
  put(text, 70, line.text);
  put(tag, 6, line.tag);
  set(length, line.reported >= 0 ? line.reported : static_cast<int>(line.text.size()));
  return done(error);
}

}  // namespace catstand_routines

// --- Setting up and reading back ---------------------------------------------------

int catstand_detail_add() {
  // Registering the detail is what lets gicdet and catstand_element_add accept it as a workspace.
  int id = geo().next_detail++;
  geo().details.push_back(id);
  return id;
}

int catstand_element_add(int workspace, const char *type, int layer) {
  // An unregistered workspace adds nothing and answers 0.
  if (!workspace_known(workspace)) return 0;
  Element e;
  e.id = geo().next_element++;
  e.workspace = workspace;
  e.type = type ? type : "";
  e.layer = layer;
  int id = e.id;
  geo().elements.emplace(id, std::move(e));
  return id;
}

int catstand_instance_add(int workspace, int detail, const double *placement, int layer) {
  // The detail is stored without checking it against the registered details. placement, when
  // given, must hold 12 doubles.
  int id = catstand_element_add(workspace, "DIT", layer);
  if (Element *e = find(id)) {
    e->detail = detail;
    if (placement) std::copy(placement, placement + 12, e->placement);
  }
  return id;
}

void catstand_element_model_set(int element, int model) {
  if (Element *e = find(element)) e->model = model;
}

// Both lower and upper are read as 3 doubles each and must not be null.
void catstand_element_box_set(int element, const double *lower, const double *upper) {
  if (Element *e = find(element)) {
    std::copy(lower, lower + 3, e->lower);
    std::copy(upper, upper + 3, e->upper);
  }
}

void catstand_element_mass_set(int element, double quantity, double x, double y, double z) {
  if (Element *e = find(element)) {
    e->quantity = quantity;
    e->centre[0] = x;
    e->centre[1] = y;
    e->centre[2] = z;
  }
}

void catstand_element_values_set(int element, const std::vector<double> &values) {
  if (Element *e = find(element)) e->values = values;
}

void catstand_element_text_set(int element, const char *text) {
  if (Element *e = find(element)) e->text = text ? text : "";
}

void catstand_element_descriptor_set(int element, const char *application, int number,
                                     const std::vector<int> &ints,
                                     const std::vector<float> &singles,
                                     const std::vector<double> &doubles, const char *words) {
  Element *e = find(element);
  if (!e) return;
  // A null words argument stores no characters.
  Descriptor d{ints, singles, doubles, words ? words : ""};
  // Words are padded with blanks to a multiple of 8. For example, 10 characters get 6 blanks and
  // make 2 words for gmdrdl and gmdrdv.
  if (size_t rest = d.words.size() % 8) d.words.append(8 - rest, ' ');
  // The descriptor is keyed by the application's 8-character field and its number; a second call
  // with the same key replaces the first.
  e->data[text_of(application, 8)][number] = std::move(d);
}

// The list is replaced, but the application chosen by gmappl stays as it was.
void catstand_applications_set(const std::vector<std::string> &names) {
  geo().applications = names;
}

void catstand_layer_set(int layer) {
  geo().layer = layer;
}

void catstand_filter_set(int filter, int definition) {
  geo().filter = filter;
  geo().definition = definition;
}

int catstand_layer() {
  return geo().layer;
}
int catstand_filter() {
  return geo().filter;
}
int catstand_filter_definition() {
  return geo().definition;
}
int catstand_workspace() {
  return geo().workspace;
}
double catstand_surface_mass() {
  return geo().surface_mass;
}
double catstand_volume_mass() {
  return geo().volume_mass;
}

// Pass a reported length of -1 or less to let gibrea report the text's real size.
void catstand_comment_add(const char *tag, const char *text, int reported) {
  geo().comments.push_back({tag ? tag : "", text ? text : "", reported});
}
