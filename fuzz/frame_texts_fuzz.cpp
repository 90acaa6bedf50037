// Fuzz target for the texts of a drawing frame: definitions as a frame
// definition script prints them (or as another module left them in the
// store), filled with attribute values as a workbench or a plot attribute
// file delivers them, and rewritten.
//
// Input: records separated by 0x1E. The first holds the frame's texts,
// separated by 0x1F. Each further record is the value of the next collected
// placeholder, in the collected object's order (a value is a C string: it
// ends at a zero byte); a record of the single byte 0x18 delivers nothing
// for its placeholder, which then keeps " ". Placeholders without a record
// keep " " too.
//
// Properties, beyond no crash, overrun or leak:
// - the collected names are the placeholders the texts hold ("@" and a name
//   up to a blank, tab, newline or the end);
// - every rewritten definition is a list of the thirteen pairs, in the
//   written order, each a key and at most one value: no value adds, drops,
//   moves or renames a key;
// - it parses back to the values it was made of: the string is the raw
//   string with each placeholder replaced by its value (removed when empty),
//   where only braces and backslashes may have become blanks; the font
//   likewise (double quotes too), present exactly when it was;
//   integers equal, reals as their six decimals read back;
// - a definition that needs no blanking comes back exactly.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/message.h"
#include "base/obj.h"
#include "base/strlist.h"
#include "base/strutil.h"
#include "dialogs/drawings/frame_texts.h"

namespace {

struct Parsed {
  std::optional<std::string> string, font;
  double xpos, ypos, size, width, slant, space, thickness;
  int orientation, color, linetype, justification;
};

Parsed parse(const sys_obj *frame, int text) {
  Parsed p{};
  char *s = nullptr, *f = nullptr;
  frame_text_attrs_parse(frame, text, &s, &p.xpos, &p.ypos, &f, &p.orientation, &p.color, &p.size,
                         &p.width, &p.slant, &p.space, &p.linetype, &p.thickness, &p.justification);
  if (s) p.string = s;
  if (f) p.font = f;
  sys_string_free(&s);
  sys_string_free(&f);
  return p;
}

void check(bool ok, const char *what, const std::string &detail = "") {
  if (!ok) {
    std::fprintf(stderr, "frame texts fuzz: %s\n%s\n", what, detail.c_str());
    std::abort();
  }
}

std::vector<std::string> split(const std::string &s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

bool name_end(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

std::set<std::string> names_in(const std::string &s) {
  std::set<std::string> names;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '@') continue;
    size_t start = i + 1, end = start;
    while (end < s.size() && !name_end(s[end])) ++end;
    if (end > start) names.insert(s.substr(start, end - start));
    i = end - 1;
  }
  return names;
}

// The fill as the definition of placeholders says it, values unaltered.
std::string fill(const std::string &s, const sys_obj *values) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    if (s[i] != '@') {
      out += s[i++];
      continue;
    }
    size_t start = ++i;
    while (i < s.size() && !name_end(s[i])) ++i;
    if (i == start) continue;
    const char *v = sys_obj_slotvalue_get(values, s.substr(start, i - start).c_str());
    if (v) out += v;
  }
  return out;
}

// The characters of the list syntax that a string (in braces) or a font
// may lose to blanks.
const char kStringSyntax[] = "{}\\";
const char kFontSyntax[] = "{}\\\"";

// `got` is `want` with at most the given characters made blanks.
bool same_but_blanked(const std::string &got, const std::string &want, const char *syntax) {
  if (got.size() != want.size()) return false;
  for (size_t i = 0; i < got.size(); ++i)
    if (got[i] != want[i] && !(std::strchr(syntax, want[i]) && want[i] && got[i] == ' '))
      return false;
  return true;
}

bool holds_any(const std::string &s, const char *syntax) {
  return s.find_first_of(syntax) != std::string::npos;
}

double six_decimals(double v) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%f", v);
  return std::strtod(buf, nullptr);
}

bool same_real(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || a == b;
}

const char *const kKeys[] = {"string",   "xpos",      "ypos",         "font",  "orientation",
                             "color",    "size",      "width",        "slant", "space",
                             "linetype", "thickness", "justification"};

void check_keys(const std::string &def) {
  int argc = 0;
  char **argv = nullptr;
  check(sys_strlist_split(def.c_str(), &argc, &argv) == 1, "rewritten definition unreadable", def);
  check(argc == 13, "rewritten definition not thirteen pairs", def);
  for (int i = 0; i < argc; ++i) {
    const char *key = sys_strlist_index(argv[i], 0);
    check(key && std::strcmp(key, kKeys[i]) == 0, "a key changed", def);
    check(sys_strlist_len(argv[i]) <= 2, "a pair with more than a value", def);
  }
  sys_strlist_split_free(argc, argv);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // The list reader reports syntax errors; keep the fuzzer's report readable.
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  sys_err_message_output_set(0);
  sys_err_logfile_set(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 16384) return 0;
  std::vector<std::string> records =
      split(std::string(reinterpret_cast<const char *>(data), size), '\x1e');
  std::vector<std::string> texts = split(records[0], '\x1f');

  sys_obj *frame = sys_obj_create();
  for (size_t i = 0; i < texts.size(); ++i)
    sys_obj_slot_set(frame, std::to_string(i).c_str(), texts[i].c_str());
  const int count = sys_obj_slot_count(frame);

  std::vector<Parsed> before;
  std::set<std::string> names;
  for (int i = 0; i < count; ++i) {
    before.push_back(parse(frame, i));
    for (const std::string &n : names_in(before.back().string.value_or(""))) names.insert(n);
  }

  sys_obj *values = frame_placeholders_collect(frame);
  std::set<std::string> collected;
  std::vector<std::string> order;
  sys_obj_cursor *cursor = nullptr;
  while (sys_obj_slot_cursor_next(values, &cursor)) {
    const char *name = sys_obj_slotname_cget(cursor);
    check(std::strcmp(sys_obj_slotvalue_cget(cursor), " ") == 0, "collected name not \" \"");
    collected.insert(name);
    order.push_back(name);
  }
  check(collected == names, "collected names differ from the placeholders");
  for (size_t i = 0; i < order.size() && i + 1 < records.size(); ++i)
    if (records[i + 1] != "\x18")
      sys_obj_slot_set(values, order[i].c_str(), records[i + 1].c_str());

  frame_texts_rewrite(frame, values);
  check(sys_obj_slot_count(frame) == count, "rewrite changed the number of texts");

  for (int i = 0; i < count; ++i) {
    const Parsed &a = before[i];
    const std::string def = sys_obj_slotvalue_get(frame, std::to_string(i).c_str());
    check_keys(def);
    Parsed b = parse(frame, i);
    std::string want = fill(a.string.value_or(""), values);
    std::string got = b.string.value_or("");
    check(same_but_blanked(got, want, kStringSyntax), "string does not read back",
          def + "\nwant: " + want);
    check(a.font.has_value() == b.font.has_value(), "font appeared or vanished", def);
    if (a.font)
      check(same_but_blanked(*b.font, *a.font, kFontSyntax), "font does not read back", def);
    if (!holds_any(want, kStringSyntax))
      check(got == want, "a string without syntax characters changed", def);
    if (a.font && !holds_any(*a.font, kFontSyntax))
      check(b.font == a.font, "a font without syntax characters changed", def);
    check(same_real(b.xpos, six_decimals(a.xpos)) && same_real(b.ypos, six_decimals(a.ypos)) &&
              same_real(b.size, six_decimals(a.size)) &&
              same_real(b.width, six_decimals(a.width)) &&
              same_real(b.slant, six_decimals(a.slant)) &&
              same_real(b.space, six_decimals(a.space)) &&
              same_real(b.thickness, six_decimals(a.thickness)),
          "a real does not read back", def);
    check(b.orientation == a.orientation && b.color == a.color && b.linetype == a.linetype &&
              b.justification == a.justification,
          "an integer does not read back", def);
  }
  sys_obj_rm(&values);
  sys_obj_rm(&frame);
  return 0;
}
