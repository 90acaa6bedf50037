// The stand-in's dialog objects: a tree of named objects with attributes,
// lines and choices, enough for the panels the module builds and reads.
#include "standins/catia/catstand_dialog.h"

#include <algorithm>
#include <cstdlib>

#include "standins/catia/catstand_internal.h"

namespace {

using catstand_internal::args;
using catstand_internal::done;
using catstand_internal::enter;
using catstand_internal::fail;
using catstand_internal::put;
using catstand_internal::session;
using catstand_internal::set;
using catstand_internal::text_of;
using catstand_internal::value;

constexpr int kName = 8;  // object and attribute names are fields of 8
// Texts handed back by gmikey and gmikch are 80-character fields, and the lengths they report are
// capped at 80.
constexpr int kText = 80;

// Finds an object by its id; an unknown id gives null.
catstand_object *by_id(int id) {
  auto &objects = session().objects;
  auto it = objects.find(id);
  return it == objects.end() ? nullptr : &it->second;
}

// Resolves the name to an id and then the id to an object; null when either step finds nothing.
catstand_object *by_name(const std::string &name) {
  auto &ids = session().object_ids;
  auto it = ids.find(name);
  return it == ids.end() ? nullptr : by_id(it->second);
}

// Gives the named object, or makes an empty one with the next id and records its name. created is
// not set here, so an object that is only known is not reported as existing by hmkqee.
catstand_object &known(const std::string &name) {
  if (catstand_object *o = by_name(name)) return *o;
  auto &s = session();
  int id = s.next_object++;
  catstand_object &o = s.objects[id];
  o.id = id;
  o.name = name;
  s.object_ids[name] = id;
  return o;
}

// Compares the type set at creation exactly.
bool is_switch(const catstand_object &o) {
  return o.type == "SWITCH";
}

// The line at a list's pointer; null when the pointer names none.
catstand_line *at_pointer(catstand_object &o) {
  // The pointer is 1-based and counts only the object's own lines. For example, pointer 3 on a
  // list with 2 own lines gives null, even when the list borrows a third row from its key column.
  if (o.pointer < 1 || o.pointer > static_cast<int>(o.lines.size())) return nullptr;
  return &o.lines[static_cast<size_t>(o.pointer - 1)];
}

bool is_list(const catstand_object &o) {
  return o.type == "LIST";
}

// The key column a list's "INDEX" names; null when it names none.
catstand_object *index_column(const catstand_object &o) {
  // The key column is named by the list's INDEX text attribute, which is set through hmkatt.
  auto it = o.texts.find("INDEX");
  return it == o.texts.end() ? nullptr : by_name(it->second);
}

int own_lines(const catstand_object &o) {
  return static_cast<int>(o.lines.size());
}

// A list has the rows of its key column when that has more than its own.
int rows(const catstand_object &o) {
  // For example, a list with 2 own lines whose key column has 5 reports 5 rows; an object that is
  // not a list ignores INDEX.
  int n = own_lines(o);
  if (is_list(o))
    if (const catstand_object *ix = index_column(o)) n = std::max(n, own_lines(*ix));
  return n;
}

// Rows within the own lines use that line's selected flag, while borrowed rows beyond them are
// kept in the marks set.
bool marked(const catstand_object &o, int row) {
  if (row >= 1 && row <= own_lines(o)) return o.lines[static_cast<size_t>(row - 1)].selected != 0;
  return o.marks.count(row) != 0;
}

// Scans rows 1 to rows(o) in order and gives 0 when none is marked.
int first_marked(const catstand_object &o) {
  for (int row = 1, n = rows(o); row <= n; ++row)
    if (marked(o, row)) return row;
  return 0;
}

// Uses the same split as marked. The caller must pass a row of at least 1, as
// catstand_dialog_select checks.
void mark(catstand_object &o, int row, int on) {
  if (row <= own_lines(o))
    o.lines[static_cast<size_t>(row - 1)].selected = on ? 1 : 0;
  else if (on)
    o.marks.insert(row);
  else
    o.marks.erase(row);
}

}  // namespace

namespace catstand_routines {

// The result of enter is ignored here, so each call counts a start and returns 0.
int hmkmot() {
  enter("HMKMOT", "");
  ++session().dialog_started;
  return 0;
}

// An empty parent makes a top-level object (parent 0); a named parent must already exist.
int hmkcre(const char *parent, const char *type, const char *name, int *error) {
  std::string p = text_of(parent, kName), n = text_of(name, kName);
  if (int code = enter("HMKCRE", p + " " + text_of(type, kName) + " " + n))
    return fail(error, code);
  if (n.empty()) return fail(error, CATSTAND_ERR_ARGUMENT);
  const catstand_object *up = p.empty() ? nullptr : by_name(p);
  if (!p.empty() && !up) return fail(error, CATSTAND_ERR_NO_OBJECT_NAME);
  // This may reuse an object made earlier through catstand_dialog_declare. In that case the type
  // set there is replaced, because created is still unset.
  catstand_object &o = known(n);
  if (!o.created) {  // a second creation keeps the object as it is
    o.created = 1;
    o.type = text_of(type, kName);
    o.parent = up ? up->id : 0;
  }
  // The object becomes current even on a repeated creation; hmkati and hmkatt write to the current
  // object.
  session().current_object = o.id;
  return done(error);
}

int hmkati(const char *attribute, const int *v, int *error) {
  std::string a = text_of(attribute, kName);
  if (int code = enter("HMKATI", a + " " + std::to_string(value(v)))) return fail(error, code);
  catstand_object *o = by_id(session().current_object);
  // The call fails when no object is current or the attribute name is empty.
  if (!o || a.empty()) return fail(error, CATSTAND_ERR_ARGUMENT);
  o->ints[a] = value(v);
  return done(error);
}

int hmkatt(const char *attribute, const char *text, const int *length, int *error) {
  std::string a = text_of(attribute, kName);
  if (int code = enter("HMKATT", a + " " + std::to_string(value(length)))) return fail(error, code);
  catstand_object *o = by_id(session().current_object);
  // A negative length is refused before any text is read.
  if (!o || a.empty() || value(length) < 0) return fail(error, CATSTAND_ERR_ARGUMENT);
  o->texts[a] = text_of(text, value(length));
  return done(error);
}

int hmkobv(const char *name, const int *visible, int *error) {
  std::string n = text_of(name, kName);
  if (int code = enter("HMKOBV", n + " " + std::to_string(value(visible))))
    return fail(error, code);
  catstand_object *o = by_name(n);
  if (!o) return fail(error, CATSTAND_ERR_NO_OBJECT_NAME);
  // Any nonzero value is stored as 1.
  o->visible = value(visible) ? 1 : 0;
  return done(error);
}

int hmkqee(const char *name, int *exists, int *error) {
  std::string n = text_of(name, kName);
  if (int code = enter("HMKQEE", n)) return fail(error, code);
  const catstand_object *o = by_name(n);
  set(exists, o && o->created ? 1 : 0);
  return done(error);
}

int hmkhlt(const char *name, int *error) {
  std::string n = text_of(name, kName);
  if (int code = enter("HMKHLT", n)) return fail(error, code);
  catstand_object *o = by_name(n);
  if (!o) return fail(error, CATSTAND_ERR_NO_OBJECT_NAME);
  // Only counts highlights; nothing else changes.
  ++o->highlights;
  return done(error);
}

int gmiqid(const char *name, int *id, int *error) {
  std::string n = text_of(name, kName);
  if (int code = enter("GMIQID", n)) return fail(error, code);
  const catstand_object *o = by_name(n);
  if (!o) return fail(error, CATSTAND_ERR_NO_OBJECT_NAME);
  set(id, o->id);
  return done(error);
}

int gminam(const int *id, char *name, int *error) {
  if (int code = enter("GMINAM", args({value(id)}))) return fail(error, code);
  const catstand_object *o = by_id(value(id));
  if (!o) return fail(error, CATSTAND_ERR_NO_OBJECT_NAME);
  // Writes the name into an 8-character field.
  put(name, kName, o->name);
  return done(error);
}

int gmopro(const int *id, const char *text, const int *length, int *error) {
  if (int code = enter("GMOPRO", args({value(id), value(length)}))) return fail(error, code);
  catstand_object *o = by_id(value(id));
  if (!o) return fail(error, CATSTAND_ERR_NO_OBJECT_NAME);
  if (value(length) < 0) return fail(error, CATSTAND_ERR_ARGUMENT);
  o->title = text_of(text, value(length));
  return done(error);
}

int gmoral(const int *id, int *error) {
  if (int code = enter("GMORAL", args({value(id)}))) return fail(error, code);
  catstand_object *o = by_id(value(id));
  if (!o) return fail(error, CATSTAND_ERR_NO_OBJECT_NAME);
  // Empties the object's lines, pointer and marks; a VALUE object also loses its choice.
  o->lines.clear();
  o->pointer = 0;
  o->marks.clear();
  if (o->type == "VALUE") o->choice.clear();
  // The rows a list took from this column are gone, and their marks.
  for (auto &entry : session().objects) {
    catstand_object &list = entry.second;
    if (!is_list(list) || index_column(list) != o) continue;
    list.marks.clear();
    // The list's own lines remain. For example, a list with 1 own line pointing at borrowed row 4
    // has its pointer reset to 0.
    if (list.pointer > rows(list)) list.pointer = 0;
  }
  return done(error);
}

int gmokch(const int *id, const int *one, const int *length, const char *text, int *error) {
  if (int code = enter("GMOKCH", args({value(id), value(one), value(length)})))
    return fail(error, code);
  catstand_object *o = by_id(value(id));
  if (!o) return fail(error, CATSTAND_ERR_NO_OBJECT_NAME);
  if (value(length) < 0) return fail(error, CATSTAND_ERR_ARGUMENT);
  std::string t = text_of(text, value(length));
  // A switch takes the text as its choice and is set to 1; any other object gets the text appended
  // as an unselected line with key 0.
  if (is_switch(*o)) {
    o->choice = t;
    o->value = 1;
  } else {
    o->lines.push_back({t, 0, 0});
  }
  return done(error);
}

int gmokey(const int *id, const int *one, const int *kind, const int *v, int *work1, int *work2,
           const char *text, int *error, const int *last) {
  (void)one, (void)text, (void)last;
  if (int code = enter("GMOKEY", args({value(id), value(kind), value(v)})))
    return fail(error, code);
  catstand_object *o = by_id(value(id));
  if (!o) return fail(error, CATSTAND_ERR_NO_OBJECT_NAME);
  // Only kind 2, an integer key, is accepted.
  if (value(kind) != 2) return fail(error, CATSTAND_ERR_ARGUMENT);
  // A multi-selection list's value holds the index values of its selected
  // rows: a value written into a list is a selected one.
  o->lines.push_back({"", value(v), 1});
  set(work1, 0);
  set(work2, 0);
  return done(error);
}

int gmikey(const int *id, const int *one, const int *kind, void *out, int *length, int *work,
           char *text, int *error, const int *last) {
  (void)one, (void)last;
  if (int code = enter("GMIKEY", args({value(id), value(kind)}))) return fail(error, code);
  // Id 0 reads the session's keyed text instead of an object.
  if (value(id) == 0) {
    // The prompt's key-in: the keyed real, and the text as typed.
    const std::string &keyed = session().keyed;
    char *end = nullptr;
    const double real = std::strtod(keyed.c_str(), &end);
    // The whole text must parse as a real: "2.5" gives 2.5, while "2.5x" or an empty text fails.
    if (keyed.empty() || end == keyed.c_str() || *end != '\0')
      return fail(error, CATSTAND_ERR_ARGUMENT);
    // Here out is written as a double, but for an object it is written as an int, so the caller's
    // storage must match the id.
    if (out) *static_cast<double *>(out) = real;
    put(text, kText, keyed);
    set(length, static_cast<int>(std::min<size_t>(keyed.size(), kText)));
    set(work, 0);
    return done(error);
  }
  int *v = static_cast<int *>(out);
  catstand_object *o = by_id(value(id));
  if (!o) return fail(error, CATSTAND_ERR_NO_OBJECT_NAME);
  set(work, 0);
  // Kind 2 gives the key of the line at the pointer; other kinds give the choice text and its
  // length, capped at 80.
  if (value(kind) == 2) {
    const catstand_line *line = at_pointer(*o);
    // Fails when the pointer names no own line, including when it names a row borrowed from the
    // key column.
    if (!line) return fail(error, CATSTAND_ERR_NO_LINE);
    set(v, line->key);
  } else {
    put(text, kText, o->choice);
    set(length, static_cast<int>(std::min<size_t>(o->choice.size(), kText)));
  }
  return done(error);
}

int gmiptr(const int *id, int *pointer, int *lines, int *error) {
  if (int code = enter("GMIPTR", args({value(id)}))) return fail(error, code);
  const catstand_object *o = by_id(value(id));
  if (!o) return fail(error, CATSTAND_ERR_NO_OBJECT_NAME);
  set(pointer, o->pointer);
  set(lines, rows(*o));
  return done(error);
}

int gmoptr(const int *id, const int *line, int *error) {
  if (int code = enter("GMOPTR", args({value(id), value(line)}))) return fail(error, code);
  catstand_object *o = by_id(value(id));
  if (!o) return fail(error, CATSTAND_ERR_NO_OBJECT_NAME);
  // The pointer may name any row up to rows(o), borrowed rows included.
  if (value(line) < 1 || value(line) > rows(*o)) return fail(error, CATSTAND_ERR_NO_LINE);
  o->pointer = value(line);
  return done(error);
}

int gmiqva(const int *id, int *v, int *error) {
  if (int code = enter("GMIQVA", args({value(id)}))) return fail(error, code);
  catstand_object *o = by_id(value(id));
  if (!o) return fail(error, CATSTAND_ERR_NO_OBJECT_NAME);
  // Cases are tried in order: first the pointer row's mark, then for a list any marked row gives
  // 1, and otherwise the object's value. For example, a list with pointer 0 and row 3 marked gives
  // 1.
  if (o->pointer >= 1 && o->pointer <= rows(*o))
    set(v, marked(*o, o->pointer) ? 1 : 0);
  else if (is_list(*o) && first_marked(*o) != 0)
    set(v, 1);
  else
    set(v, o->value);
  return done(error);
}

int gmikch(const int *id, const int *one, int *index, char *text, int *error) {
  if (int code = enter("GMIKCH", args({value(id), value(one)}))) return fail(error, code);
  catstand_object *o = by_id(value(id));
  if (!o) return fail(error, CATSTAND_ERR_NO_OBJECT_NAME);
  // An object with rows gives a row and its text; one without rows gives index 0 and its choice.
  if (rows(*o) > 0) {
    // The row at the pointer; a list without one gives its first marked row.
    int row = o->pointer >= 1 && o->pointer <= rows(*o) ? o->pointer : 0;
    if (row == 0 && is_list(*o)) row = first_marked(*o);
    if (row == 0) return fail(error, CATSTAND_ERR_NO_LINE);
    // A borrowed row has no text of its own.
    std::string t = row <= own_lines(*o) ? o->lines[static_cast<size_t>(row - 1)].text : "";
    auto column = o->texts.find("INDEX");
    if (column != o->texts.end()) {  // the index column's line of the same row
      catstand_object *ix = by_name(column->second);
      if (!ix) return fail(error, CATSTAND_ERR_NO_OBJECT_NAME);
      // The key column must hold a line for the row, or the call fails.
      if (row > own_lines(*ix)) return fail(error, CATSTAND_ERR_NO_LINE);
      t = ix->lines[static_cast<size_t>(row - 1)].text;
    }
    set(index, row);
    put(text, kText, t);
  } else {
    set(index, 0);
    put(text, kText, o->choice);
  }
  return done(error);
}

int gmoraz(const int *id, int *error) {
  if (int code = enter("GMORAZ", args({value(id)}))) return fail(error, code);
  catstand_object *o = by_id(value(id));
  if (!o) return fail(error, CATSTAND_ERR_NO_OBJECT_NAME);
  // Clears the choice and the value but keeps the lines and the pointer.
  o->choice.clear();
  o->value = 0;
  return done(error);
}

int gmomdr(const int *id, int *error) {
  if (int code = enter("GMOMDR", args({value(id)}))) return fail(error, code);
  catstand_object *o = by_id(value(id));
  if (!o) return fail(error, CATSTAND_ERR_NO_OBJECT_NAME);
  // Only counts redraws.
  ++o->redraws;
  return done(error);
}

int gmoevt(const int *id, int *error) {
  if (int code = enter("GMOEVT", args({value(id)}))) return fail(error, code);
  catstand_object *o = by_id(value(id));
  if (!o) return fail(error, CATSTAND_ERR_NO_OBJECT_NAME);
  // gmiqva reports this value when no pointer row or marked row applies.
  o->value = 1;
  return done(error);
}

}  // namespace catstand_routines

// Makes or finds the object without marking it created, and sets the type only while hmkcre has
// not yet created it. Returns the object's id.
int catstand_dialog_declare(const char *name, const char *type) {
  catstand_object &o = known(text_of(name, 1 << 16));
  if (!o.created) o.type = text_of(type, 1 << 16);
  return o.id;
}

const catstand_object *catstand_dialog_object(const char *name) {
  return by_name(text_of(name, 1 << 16));
}

// Gives 1 on success, or 0 for an unknown name or a row outside 1 to rows(o).
int catstand_dialog_select(const char *name, int line, int selected) {
  catstand_object *o = by_name(text_of(name, 1 << 16));
  if (!o || line < 1 || line > rows(*o)) return 0;
  mark(*o, line, selected);
  return 1;
}

// Sets the choice and the value directly; a null choice gives an empty text.
int catstand_dialog_choose(const char *name, const char *choice, int v) {
  catstand_object *o = by_name(text_of(name, 1 << 16));
  if (!o) return 0;
  o->choice = choice ? choice : "";
  o->value = v;
  return 1;
}

// Sets the choice only; the value is left as it was.
int catstand_dialog_type(const char *name, const char *text) {
  catstand_object *o = by_name(text_of(name, 1 << 16));
  if (!o) return 0;
  o->choice = text ? text : "";
  return 1;
}

// Gives the number of hmkmot calls made.
int catstand_dialog_started() {
  return session().dialog_started;
}
