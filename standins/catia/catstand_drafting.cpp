// The stand-in's drafting texts and the routines that select, read and
// erase them.
#include "standins/catia/catstand_drafting.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "standins/catia/catstand.h"
#include "standins/catia/catstand_geometry_internal.h"
#include "standins/catia/catstand_internal.h"

namespace {

using catstand_internal::args;
using catstand_internal::DraftElement;
using catstand_internal::enter;
using catstand_internal::session;
using catstand_internal::set;
using catstand_internal::value;

int fail(int *error, int code) {
  set(error, code);
  return 1;
}

// The handle of the model the routines name: 1 is the active model.
int model_handle(const int *model, int *code) {
  *code = 0;
  if (value(model) != 1) {
    *code = CATSTAND_ERR_ARGUMENT;
    return 0;
  }
  int handle = session().active;
  if (!catstand_internal::model(handle)) *code = CATSTAND_ERR_NO_ACTIVE;
  return handle;
}

// A text of the model not erased; null with the code set otherwise.
DraftElement *text_element(const int *model, const int *element, int *code) {
  int handle = model_handle(model, code);
  if (*code) return nullptr;
  auto &all = session().drafting;
  auto it = all.find(value(element));
  if (it == all.end() || it->second.handle != handle || it->second.erased) {
    *code = CATSTAND_ERR_NO_ELEMENT;
    return nullptr;
  }
  return &it->second;
}

bool is_text(const DraftElement &e) {
  return e.type == 98 || e.type == 99;
}

// The elements a mask selects; false for a mask the stand-in does not know.
bool matches(const std::string &mask, const DraftElement &e, bool *known) {
  *known = true;
  if (mask == "*TXTD") return is_text(e);
  *known = false;
  return false;
}

}  // namespace

namespace catstand_routines {

int girtol(const int *model, int *a, int *b, int *c, int *d, int *e, int *error) {
  int code = enter("GIRTOL", args({value(model)}));
  if (!code) model_handle(model, &code);
  if (code) return fail(error, code);
  for (int *out : {a, b, c, d, e}) set(out, 0);
  set(error, 0);
  return 0;
}

int gumsel(const int *model, const int *len, const char *mask, const int *a, const int *b,
           const int *c, const int *d, int *stack, int *error) {
  int n = value(len) > 0 && mask ? value(len) : 0;
  std::string m = catstand_internal::text_of(mask, n);
  {
    DraftElement probe;
    bool known = true;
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
  for (const auto &[number, e] : session().drafting) {
    bool known = true;
    bool hit = e.handle == handle && !e.erased && matches(m, e, &known);
    if (!known) return fail(error, CATSTAND_ERR_ARGUMENT);
    if (hit) picked.push_back(number);
  }
  if (picked.empty()) {
    // A mask without any element still has to be known.
    DraftElement probe;
    bool known = true;
    matches(m, probe, &known);
    return fail(error, known ? CATSTAND_ERR_NOTHING_SELECTED : CATSTAND_ERR_ARGUMENT);
  }
  int id = catstand_internal::stack_new(4);
  for (int number : picked) catstand_internal::stack_push_int(id, number);
  set(stack, id);
  set(error, 0);
  return 0;
}

int girtps(const int *model, const int *element, int *type, int *a, int *b, int *error) {
  int code = enter("GIRTPS", args({value(model), value(element)}));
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
  DraftElement *e = code ? nullptr : text_element(model, element, &code);
  if (!e) return fail(error, code);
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
  auto it = all.find(value(element));
  if (it == all.end()) return fail(error, CATSTAND_ERR_NO_ELEMENT);
  it->second.show = value(mode);
  set(error, 0);
  return 0;
}

}  // namespace catstand_routines

int catstand_text_add(int handle, int type, double x, double y, const char *text,
                      const std::map<std::string, std::string> &attributes) {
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
  return it == all.end() ? -1 : it->second.erased ? 1 : 0;
}

int catstand_text_show(int element) {
  auto &all = session().drafting;
  auto it = all.find(element);
  return it == all.end() ? -1 : it->second.show;
}
