#include "dialogs/drawings/frame_texts.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/field.h"
#include "base/message.h"
#include "base/obj.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "base/shell.h"
#include "base/strlist.h"
#include "base/strutil.h"
#include "store/catu_system.h"
#include "store/conf.h"
#include "store/plotinfo.h"
#include "store/storage_frame.h"
#include "workbench/comm.h"

namespace {

struct Attrs {
  std::optional<std::string> string;
  double xpos = 0.0;
  double ypos = 0.0;
  std::optional<std::string> font;
  int orientation = 0;
  int color = 1;
  double size = 5.0;
  double width = 3.5;
  double slant = 0.0;
  double space = 1.0;
  int linetype = 1;
  double thickness = 1.0;
  int justification = 0;
};

double real_of(const char *value) {
  return value ? std::strtod(value, nullptr) : 0.0;
}

int int_of(const char *value) {
  if (!value) return 0;
  errno = 0;
  long n = std::strtol(value, nullptr, 10);
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}

Attrs parse(const char *definition) {
  Attrs a;
  int argc = 0;
  char **argv = nullptr;
  if (!definition || !sys_strlist_split(definition, &argc, &argv)) return a;
  for (int i = 0; i < argc; ++i) {
    const char *k = sys_strlist_index(argv[i], 0);
    if (!k) continue;
    std::string key = k;
    const char *value = sys_strlist_index(argv[i], 1);
    auto text = [&]() -> std::optional<std::string> {
      if (!value) return std::nullopt;
      return std::string(value);
    };
    if (key == "string")
      a.string = text();
    else if (key == "xpos")
      a.xpos = real_of(value);
    else if (key == "ypos")
      a.ypos = real_of(value);
    else if (key == "font")
      a.font = text();
    else if (key == "orientation")
      a.orientation = int_of(value);
    else if (key == "color")
      a.color = int_of(value);
    else if (key == "size")
      a.size = real_of(value);
    else if (key == "width")
      a.width = real_of(value);
    else if (key == "slant")
      a.slant = real_of(value);
    else if (key == "space")
      a.space = real_of(value);
    else if (key == "linetype")
      a.linetype = int_of(value);
    else if (key == "thickness")
      a.thickness = real_of(value);
    else if (key == "justification")
      a.justification = int_of(value);
  }
  sys_strlist_split_free(argc, argv);
  return a;
}

std::string real(double v) {
  int need = std::snprintf(nullptr, 0, "%f", v);
  std::string out(static_cast<size_t>(need) + 1, '\0');
  std::snprintf(out.data(), out.size(), "%f", v);
  out.resize(static_cast<size_t>(need));
  return out;
}

// A font name with white space in braces, or only its first word would
// read back; any other name as it is. White space is what the list reader
// splits on, carriage return, vertical tab and form feed too.
std::string braced_if_blank(const std::string &font) {
  if (font.find_first_of(" \t\n\v\f\r") == std::string::npos) return font;
  return "{" + font + "}";
}

std::string written(const Attrs &a) {
  std::string out;
  out += "{string {" + a.string.value_or("") + "}} ";
  out += "{xpos " + real(a.xpos) + "} ";
  out += "{ypos " + real(a.ypos) + "} ";
  out += "{font " + braced_if_blank(a.font.value_or("")) + "} ";
  out += "{orientation " + std::to_string(a.orientation) + "} ";
  out += "{color " + std::to_string(a.color) + "} ";
  out += "{size " + real(a.size) + "}  ";
  out += "{width " + real(a.width) + "} ";
  out += "{slant " + real(a.slant) + "} ";
  out += "{space " + real(a.space) + "} ";
  out += "{linetype " + std::to_string(a.linetype) + "} ";
  out += "{thickness " + real(a.thickness) + "} ";
  out += "{justification " + std::to_string(a.justification) + "} ";
  return out;
}

bool name_end(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\0';
}

// The placeholder names of a string, in order (empty names left out).
std::vector<std::string> placeholders_of(const std::string &s) {
  std::vector<std::string> names;
  size_t i = 0;
  while ((i = s.find('@', i)) != std::string::npos) {
    size_t start = ++i;
    while (i < s.size() && !name_end(s[i])) ++i;
    if (i > start) names.push_back(s.substr(start, i - start));
  }
  return names;
}

// The value as it may stand inside the braced string: braces without a
// partner and a trailing backslash (which would escape the closing brace)
// become blanks. A backslash sequence is one unit, as the list reader
// steps over it.
std::string pasteable(std::string v) {
  std::vector<size_t> open;
  for (size_t i = 0; i < v.size(); ++i) {
    char c = v[i];
    if (c == '\\') {
      if (i + 1 == v.size())
        v[i] = ' ';
      else
        ++i;
    } else if (c == '{') {
      open.push_back(i);
    } else if (c == '}') {
      if (open.empty())
        v[i] = ' ';
      else
        open.pop_back();
    }
  }
  for (size_t i : open) v[i] = ' ';
  return v;
}

// The same with every brace a blank: for a value whose nested braces the
// list reader still reads otherwise where it stands (a brace counts only
// next to a blank or another brace).
std::string braceless(std::string v) {
  v = pasteable(v);
  for (char &c : v)
    if (c == '{' || c == '}') c = ' ';
  return v;
}

std::string filled(const std::string &s, const sys_obj *values, std::string (*clean)(std::string)) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '@') {
      out += s[i++];
      continue;
    }
    size_t start = ++i;
    while (i < s.size() && !name_end(s[i])) ++i;
    if (i == start) continue;  // a lone "@" is dropped
    const char *value = sys_obj_slotvalue_get(values, s.substr(start, i - start).c_str());
    if (value && *value) out += clean(value);
  }
  return out;
}

// The text with every brace, double quote and backslash a blank.
std::string unquoted(std::string v) {
  for (char &c : v)
    if (c == '{' || c == '}' || c == '"' || c == '\\') c = ' ';
  return v;
}

// Whether the written form reads back with the string and font it was
// made of.
bool reads_back(const Attrs &a) {
  Attrs back = parse(written(a).c_str());
  return back.string.value_or("") == a.string.value_or("") &&
         back.font.value_or("") == a.font.value_or("");
}

int debug_level() {
  return cst_conf_debug_opt();
}

std::string str(const char *t) {
  return t ? t : "";
}

// The source's values for the placeholders it names.
void copy_values(const sys_obj *source, sys_obj *placeholders) {
  sys_obj_cursor *cursor = nullptr;
  while (sys_obj_slot_cursor_next(source, &cursor)) {
    const char *name = sys_obj_slotname_cget(cursor);
    if (sys_obj_slot_exists(placeholders, name))
      sys_obj_slot_set(placeholders, name, sys_obj_slotvalue_cget(cursor));
  }
}

int fill_from_plot_file(sys_obj *placeholders) {
  std::string path = str(cst_plotinfo_plotattrfile());
  sys_objset *set = sys_objset_create();
  int result = 0;
  if (!sys_objset_file_read1(set, path.c_str())) {
    sys_err_message(SYS_ERR_INFO, "could not read Attribute File %s", path.c_str());
  } else if (sys_obj *attrs = sys_objset_obj_get(set, "ATTRS")) {
    copy_values(attrs, placeholders);
    result = 1;
  } else {
    sys_err_message(SYS_ERR_INFO, "Object ATTRS not found!");
  }
  sys_objset_rm(&set);
  return result;
}

int fill_from_workbench(sys_obj *placeholders, const char *comid) {
  if (!commInit()) return 0;
  commRequestDocumentAttrs(comid, placeholders);
  sys_obj *reply = nullptr;
  int update = 0;
  int result = 0;
  if (commReturnDocumentAttrs(&reply, &update) == 0 && update == 1) {
    copy_values(reply, placeholders);
    result = 1;
  }
  sys_obj_rm(&reply);
  commEnd();
  return result;
}

}  // namespace

int frame_text_attrs_parse(const sys_obj *frame, int text, char **string, double *xpos,
                           double *ypos, char **font, int *orientation, int *color, double *size,
                           double *width, double *slant, double *space, int *linetype,
                           double *thickness, int *justification) {
  const char *definition = sys_obj_slotvalue_get(frame, std::to_string(text).c_str());
  Attrs a = parse(definition);
  if (string) *string = a.string ? sys_string_dup(a.string->c_str()) : nullptr;
  if (xpos) *xpos = a.xpos;
  if (ypos) *ypos = a.ypos;
  if (font) *font = a.font ? sys_string_dup(a.font->c_str()) : nullptr;
  if (orientation) *orientation = a.orientation;
  if (color) *color = a.color;
  if (size) *size = a.size;
  if (width) *width = a.width;
  if (slant) *slant = a.slant;
  if (space) *space = a.space;
  if (linetype) *linetype = a.linetype;
  if (thickness) *thickness = a.thickness;
  if (justification) *justification = a.justification;
  return definition ? 1 : 0;
}

sys_obj *frame_placeholders_collect(const sys_obj *frame) {
  sys_obj *placeholders = sys_obj_create();
  int count = sys_obj_slot_count(frame);
  for (int i = 0; i < count; ++i) {
    Attrs a = parse(sys_obj_slotvalue_get(frame, std::to_string(i).c_str()));
    if (!a.string) continue;
    for (const std::string &name : placeholders_of(*a.string))
      sys_obj_slot_set(placeholders, name.c_str(), " ");
  }
  return placeholders;
}

int frame_placeholders_fill(sys_obj *placeholders, const char *comid) {
  if (cst_conf_plot_batch_opt() != 0) return fill_from_plot_file(placeholders);
  return fill_from_workbench(placeholders, comid);
}

void frame_texts_rewrite(sys_obj *frame, const sys_obj *placeholders) {
  int count = sys_obj_slot_count(frame);
  for (int i = 0; i < count; ++i) {
    std::string slot = std::to_string(i);
    Attrs a = parse(sys_obj_slotvalue_get(frame, slot.c_str()));
    // A font that would not read back as it is (a brace, quote or
    // backslash that ends or opens its pair) loses those characters, or the
    // rest of the definition would be read from inside it.
    if (a.font) {
      Attrs font_only;
      font_only.font = a.font;
      if (!reads_back(font_only)) a.font = unquoted(*a.font);
    }
    std::string raw = a.string.value_or("");
    a.string = filled(raw, placeholders, pasteable);
    // The written string must read back as it was made; where a value's
    // braces still end it early, they go too.
    if (!reads_back(a)) a.string = filled(raw, placeholders, braceless);
    // The raw text itself may hold braces that only a quoted element could
    // carry (a "{" that does not count beside one that does): they go too,
    // or the definition would not read back at all.
    if (!reads_back(a)) a.string = braceless(*a.string);
    sys_obj_slot_set(frame, slot.c_str(), written(a).c_str());
  }
}

int edb_framedata_actualize_f(const int *frame, const int *refresh, const int *idlen,
                              const char *id) {
  int index = storage_frame_index(frame);
  if (index < 0) return 1;
  int again = refresh ? *refresh : 0;
  std::string comid = sys_field_id(idlen, id);

  sys_obj *obj = storage_frame_object_lookup(index);
  if (debug_level() > 0)
    sys_err_message(SYS_ERR_INFO, "storage_frame_object_get %d, vFrObj=%s", index,
                    obj ? "exists" : "NULL");
  if (obj && again != 1) return 0;
  obj = storage_frame_object_create(index);

  std::string name = str(cst_conf_framefrname_opt(index));
  // Every part a single shell word: the frame name comes from an option
  // file and may hold anything.
  std::string command = std::string(sys_shell_quote(cst_conf_datadir_opt())) + "/" +
                        sys_shell_quote(cst_conf_frame_script_opt()) + " " +
                        sys_shell_quote(name.c_str());
  int count = 0;
  char **lines = nullptr;
  int status = catu_system_eval(command.c_str(), &count, &lines);
  bool started = status >= 0;
  if (debug_level() > 0)
    sys_err_message(SYS_ERR_INFO, "drawingframe %s, exitStatus = %s\n", name.c_str(),
                    started ? "TRUE" : "FALSE");
  if (started)
    for (int i = 0; i < count; ++i) storage_frame_object_val_set(index, i, lines[i]);
  sys_system_eval_free(count, lines);

  sys_obj *placeholders = frame_placeholders_collect(obj);
  int got = frame_placeholders_fill(placeholders, comid.c_str());
  if (got == 1) frame_texts_rewrite(obj, placeholders);
  sys_obj_rm(&placeholders);
  return got == 1 ? 0 : 1;
}

int frame_frmetan_opt(int frame, int *count) {
  if (count) *count = sys_obj_slot_count(storage_frame_object_lookup(frame));
  return 0;
}

int frame_frmetan_opt_f(const int *frame, int *count) {
  return frame_frmetan_opt(storage_frame_index(frame), count);
}

int frame_frmeta_opt_f(const int *frame, const int *text, const int *stringlen, char *string,
                       double *xpos, double *ypos, const int *fontlen, char *font, int *orientation,
                       int *color, double *size, double *width, double *slant, double *space,
                       int *linetype, double *thickness, int *justification) {
  const sys_obj *obj = storage_frame_object_lookup(storage_frame_index(frame));
  char *s = nullptr, *f = nullptr;
  frame_text_attrs_parse(obj, storage_frame_index(text), &s, xpos, ypos, &f, orientation, color,
                         size, width, slant, space, linetype, thickness, justification);
  sys_field_put(stringlen, string, s);
  sys_field_put(fontlen, font, f);
  sys_string_free(&s);
  sys_string_free(&f);
  return 0;
}
