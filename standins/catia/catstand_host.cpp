// The stand-in host program's engine: a script of plain lines run against
// a loaded module.
#include "standins/catia/catstand_host.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_elements.h"
#include "standins/catia/catstand_engine.h"
#include "standins/catia/catstand_internal.h"
#include "standins/catia/catstand_loader.h"
#include "standins/catia/catstand_models.h"

struct catstand_host {
  std::string path;
  FILE *out = nullptr;
  bool loaded = false;
  catstand_module module;
  // How far the engine trace, the message line and the module messages have been printed already;
  // tell starts a list from its beginning again when the list has become shorter than its count.
  size_t messages = 0, line = 0, routines = 0;  // what was told already
  // Filled by the point, line, plane and axis lines; drawing under a name already used makes the
  // name point to the new id.
  std::map<std::string, int> elements;          // the user's geometry by name
};

namespace {

// The words of a line: blank-separated, double quotes keep blanks.
bool split(const std::string &line, std::vector<std::string> *words) {
  // `any` marks that a word has begun, so a quoted empty string ("") still yields an empty word;
  // only the blank separates words, so `type:F="a b"` becomes the single word `type:F=a b`.
  std::string word;
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) words->push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  // Words are pushed even when a quote stays open; the false return makes the caller reject the
  // line anyway.
  if (any) words->push_back(word);
  return !quoted;
}

bool number(const std::string &text, int *value) {
  if (text.empty()) return false;
  char *end = nullptr;
  // Base 10 only; the end pointer must reach the terminator, so "12a" fails, and the range stops
  // at -2147483647, which rejects the most negative int too.
  long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || v < -2147483647L || v > 2147483647L) return false;
  *value = static_cast<int>(v);
  return true;
}

// Bytes written as hex pairs, in one or more words; false for anything
// else.
bool hex_bytes(const std::vector<std::string> &words, size_t from, std::string *bytes) {
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (size_t i = from; i < words.size(); ++i) {
    const std::string &w = words[i];
    // Words may split the bytes anywhere, but each must hold whole pairs: "0a0b" "0c" gives three
    // bytes, while "0a0" fails. With no words after `from`, the result is no bytes and true.
    if (w.size() % 2 != 0) return false;
    for (size_t k = 0; k < w.size(); k += 2) {
      const int hi = digit(w[k]), lo = digit(w[k + 1]);
      if (hi < 0 || lo < 0) return false;
      // The high digit counts sixteen times: "ff" gives 15*16+15 = 255, stored in a char.
      bytes->push_back(static_cast<char>(hi * 16 + lo));
    }
  }
  return true;
}

bool real(const std::string &text, double *value) {
  if (text.empty()) return false;
  char *end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  return *end == '\0';
}

// One item of the scripted user; false when the word is none. A pick may
// name an element the script drew (pick:NAME).
bool item(const std::string &word, catstand_item *it, const std::map<std::string, int> *elements) {
  using namespace catstand_user;
  auto rest = [&](size_t from) { return word.substr(from); };
  if (word == "yes") {
    *it = Yes();
  } else if (word.rfind("yes@", 0) == 0) {
    *it = Yes(rest(4));
  } else if (word == "no") {
    *it = No();
  } else if (word == "exit") {
    *it = Exit();
  } else if (word.rfind("pick:", 0) == 0) {
    // pick:N@TEXT answers only a prompt containing TEXT.
    const size_t at = word.find('@');
    // The number or name sits between "pick:" and the first '@': for "pick:12@Select", at is 7, so
    // the text is "12" and the prompt text is "Select"; with no '@', everything after "pick:" is
    // used.
    const std::string what = word.substr(5, at == std::string::npos ? at : at - 5);
    int n = 0;
    // A word that reads as a number is taken as an element id. Only otherwise is it looked up
    // among the drawn names, and without a name map it is no item.
    if (!number(what, &n)) {
      if (!elements || !elements->count(what)) return false;
      n = elements->at(what);
    }
    *it = at == std::string::npos ? Pick(n) : Pick(n, word.substr(at + 1));
  } else if (word.rfind("key:", 0) == 0) {
    *it = Key(rest(4));
  } else if (word.rfind("button:", 0) == 0) {
    *it = Button(rest(7));
  } else if (word.rfind("choose:", 0) == 0) {
    // The group ends at the first '=', so "choose:G=a=b" chooses "a=b" in group G.
    size_t eq = word.find('=');
    if (eq == std::string::npos) return false;
    *it = Choose(word.substr(7, eq - 7), word.substr(eq + 1));
  } else if (word.rfind("type:", 0) == 0) {
    size_t eq = word.find('=');
    if (eq == std::string::npos) return false;
    *it = Type(word.substr(5, eq - 5), word.substr(eq + 1));
  } else if (word.rfind("select:", 0) == 0) {
    size_t eq = word.find('=');
    if (eq == std::string::npos) return false;
    std::vector<int> rows;
    std::stringstream list(word.substr(eq + 1));
    std::string row;
    // Rows are split at commas: "select:L=1,2" gives rows 1 and 2. An empty list gives no rows,
    // and an empty row as in "1,,2" makes the word no item.
    while (std::getline(list, row, ',')) {
      int n = 0;
      if (!number(row, &n)) return false;
      rows.push_back(n);
    }
    *it = Select(rows, word.substr(7, eq - 7));
  } else {
    return false;
  }
  return true;
}

// Stops at the first word that is no item; the items already pushed stay in the script.
bool items(const std::vector<std::string> &words, size_t from, catstand_script *script,
           std::string *failure, const std::map<std::string, int> *elements = nullptr) {
  for (size_t i = from; i < words.size(); ++i) {
    catstand_item it;
    if (!item(words[i], &it, elements)) {
      *failure = "not an item of the user: " + words[i];
      return false;
    }
    script->push_back(it);
  }
  return true;
}

// The panels on screen: visible top-level objects CATIA made, with their
// title and the lines of their lists.
void tell_panels(FILE *out) {
  const auto &objects = catstand_internal::session().objects;
  for (const auto &[id, o] : objects) {
    // Only top-level, visible, created objects count as panels; their children are found by
    // scanning every object and are printed whether visible or not.
    if (o.parent != 0 || !o.visible || !o.created) continue;
    std::fprintf(out, "  panel %s (%s)%s%s\n", o.name.c_str(), o.type.c_str(),
                 o.title.empty() ? "" : ": ", o.title.c_str());
    for (const auto &[cid, child] : objects) {
      if (child.parent != id) continue;
      if (!child.title.empty())
        std::fprintf(out, "    %s: %s\n", child.name.c_str(), child.title.c_str());
      for (const catstand_line &l : child.lines)
        std::fprintf(out, "    %s| %s%s\n", child.name.c_str(), l.text.c_str(),
                     l.selected ? "  (selected)" : "");
    }
  }
}

// What the user saw since the last account.
void tell(catstand_host *h) {
  // Reports in a fixed order: new routine calls on one line, new message-line texts, new module
  // messages with their integer, real and text parameters, and then all panels on screen, old or
  // new.
  const auto &trace = catstand_engine_trace();
  if (h->routines > trace.size()) h->routines = 0;
  if (h->routines < trace.size()) {
    std::fprintf(h->out, "  routines:");
    for (size_t i = h->routines; i < trace.size(); ++i)
      std::fprintf(h->out, " %s", trace[i].c_str());
    std::fprintf(h->out, "\n");
    h->routines = trace.size();
  }
  const auto &line = catstand_message_line();
  if (h->line > line.size()) h->line = 0;
  for (; h->line < line.size(); ++h->line)
    std::fprintf(h->out, "  message line: %s\n", line[h->line].c_str());
  const auto &messages = catstand_messages();
  if (h->messages > messages.size()) h->messages = 0;
  for (; h->messages < messages.size(); ++h->messages) {
    const catstand_message &m = messages[h->messages];
    std::fprintf(h->out, "  message %d", m.number);
    for (int v : m.ints) std::fprintf(h->out, " [%d]", v);
    for (double v : m.reals) std::fprintf(h->out, " [%g]", v);
    for (const std::string &t : m.texts) std::fprintf(h->out, " [%s]", t.c_str());
    std::fprintf(h->out, "\n");
  }
  tell_panels(h->out);
  std::fflush(h->out);
}

bool load(catstand_host *h, std::string *failure) {
  // The module is loaded once, at the first action; when a load is refused, `loaded` stays false
  // and the next action tries again.
  if (h->loaded) return true;
  std::string message;
  // Flushing first keeps the host's earlier output ahead of whatever the loading writes.
  std::fflush(h->out);
  if (!catstand_load(h->path.c_str(), &h->module, &message)) {
    *failure = "module " + h->path + " refused: " + message;
    return false;
  }
  h->loaded = true;
  std::fprintf(h->out, "  module %s loaded\n", h->path.c_str());
  return true;
}

// A set-up line; false with *failure when its words do not fit.
bool setup(const std::vector<std::string> &w, std::string *failure) {
  // The caller guarantees at least one word. Each verb checks its own word count and numbers, and
  // the line is applied at once.
  const std::string &verb = w[0];
  int a = 0, b = 0, c = 0;
  auto bad = [&] {
    *failure = "bad line: " + verb;
    return false;
  };
  if (verb == "env") {
    // A name the environment refuses would leave the line undone.
    if (w.size() != 3 || setenv(w[1].c_str(), w[2].c_str(), 1) != 0) return bad();
  } else if (verb == "model") {
    if (w.size() < 4 || w.size() > 6 || !number(w[1], &a) || !number(w[2], &b) ||
        !number(w[3], &c) || !catstand_model_add(a, b, c))
      return bad();
    // The DD name and title are set only when given; a missing title is passed as an empty string.
    if (w.size() > 4) catstand_model_names_set(a, w[4].c_str(), w.size() > 5 ? w[5].c_str() : "");
  } else if (verb == "active") {
    if (w.size() != 2 || !number(w[1], &a)) return bad();
    catstand_active_set(a);
  } else if (verb == "placement") {
    if (w.size() != 14 || !number(w[1], &a)) return bad();
    // A placement needs exactly twelve reals after the handle, and the handle must be a model that
    // is loaded.
    if (!catstand_model_loaded(a)) return bad();
    double p[12];
    for (int i = 0; i < 12; ++i)
      if (!real(w[static_cast<size_t>(i) + 2], &p[i])) return bad();
    catstand_model_placement_set(a, p);
  } else if (verb == "declare") {
    if (w.size() < 3) return bad();
    catstand_declare_values(w[1].c_str(), std::vector<std::string>(w.begin() + 2, w.end()));
  } else if (verb == "dd") {
    // The stand-in drops a DD name it cannot hold without a word.
    if (w.size() != 4 || w[1].empty() || w[1].size() > 8 || w[1].find(' ') != std::string::npos)
      return bad();
    catstand_dd_add(w[1].c_str(), w[2].c_str(), w[3].c_str(), 1);
  } else if (verb == "file") {
    if (w.size() != 3 || !catstand_model_file_make(w[1].c_str(), w[2].c_str(), 4, 512))
      return bad();
  } else if (verb == "area") {
    // Any byte, so that a store image can be laid out as another writer
    // would leave it.
    std::string bytes;
    // The area name must be 1 to 8 characters long; an area line with no hex words sets an empty
    // area.
    if (w.size() < 2 || w[1].empty() || w[1].size() > 8 || !hex_bytes(w, 2, &bytes)) return bad();
    catstand_area_set(w[1].c_str(), bytes);
  } else if (verb == "fail") {
    if (w.size() < 3 || w.size() > 4 || !number(w[2], &a)) return bad();
    if (w.size() == 4 && !number(w[3], &b)) return bad();
    // Without TIMES, the routine's next call alone fails.
    catstand_fail(w[1].c_str(), a, w.size() == 4 ? b : 1);
  } else {
    *failure = "unknown line: " + verb;
    return false;
  }
  return true;
}

// The user's geometry in the active model: point, line, plane or axis
// system, by the numbers of its line; the element's id, 0 when the words
// do not fit.
int drawn(const std::vector<std::string> &w) {
  // The numbers each shape takes. A line holds the verb, the name and these numbers, so "point P 1
  // 2 3" must have 3+2 = 5 words.
  static const std::map<std::string, size_t> counts = {
      {"point", 3}, {"line", 6}, {"plane", 9}, {"axis", 12}};
  const auto count = counts.find(w[0]);
  if (count == counts.end() || w.size() != count->second + 2) return 0;
  // A name that reads as a number would be taken for an id in pick:.
  int unused = 0;
  if (w[1].empty() || number(w[1], &unused) || w[1].find(' ') != std::string::npos) return 0;
  double v[12];
  for (size_t i = 0; i < count->second; ++i)
    if (!real(w[i + 2], &v[i])) return 0;
  if (w[0] == "point") return catstand_point_add(v[0], v[1], v[2]);
  if (w[0] == "line") return catstand_line_add(v, v + 3);
  if (w[0] == "plane") return catstand_plane_add(v, v + 3, v + 6);
  // Every other verb in the table is "axis", whose twelve numbers are passed whole.
  return catstand_axis_add(v);
}

}  // namespace

catstand_host *catstand_host_create(const char *module_path, FILE *out) {
  // A null module path becomes an empty path, and a null stream becomes standard output; the host
  // is released with catstand_host_free.
  auto *h = new catstand_host;
  h->path = module_path ? module_path : "";
  h->out = out ? out : stdout;
  return h;
}

void catstand_host_free(catstand_host *host) {
  delete host;
}

// Returns 1 when the line went as written, else 0 with the reason in *failure. Blank and # lines,
// say, showarea, edit and drawing lines run without loading the module; only the four action verbs
// load it and run the engine.
int catstand_host_line(catstand_host *h, const std::string &line, std::string *failure) {
  std::string ignored;
  if (!failure) failure = &ignored;
  std::vector<std::string> w;
  if (!split(line, &w)) {
    *failure = "unbalanced quote";
    return 0;
  }
  if (w.empty() || w[0][0] == '#') return 1;
  const std::string &verb = w[0];
  if (verb == "say") {
    std::string text;
    // The words are joined with single blanks, so quotes and repeated blanks in the text are not
    // kept.
    for (size_t i = 1; i < w.size(); ++i) text += (i > 1 ? " " : "") + w[i];
    std::fprintf(h->out, "%s\n", text.c_str());
    return 1;
  }
  if (verb == "showarea") {
    // What the module left in an application data area, byte by byte.
    std::string bytes;
    if (w.size() != 2 || w[1].empty() || w[1].size() > 8) {
      *failure = "bad line: " + verb;
      return 0;
    }
    std::fprintf(h->out, "> %s\n", line.c_str());
    if (!catstand_area(w[1].c_str(), &bytes)) {
      std::fprintf(h->out, "  area %s: none\n", w[1].c_str());
    } else {
      std::fprintf(h->out, "  area %s: %zu bytes", w[1].c_str(), bytes.size());
      // The bytes are printed as two hex digits each, 32 to a row, and each row starts on a new
      // indented line.
      for (size_t i = 0; i < bytes.size(); ++i)
        std::fprintf(h->out, "%s%02x", i % 32 == 0 ? "\n    " : " ",
                     static_cast<unsigned char>(bytes[i]));
      std::fprintf(h->out, "\n");
    }
    std::fflush(h->out);
    return 1;
  }
  if (verb == "edit") {
    // The user's edit in CATIA: no module routine runs.
    int handle = 0;
    if (w.size() != 2 || !number(w[1], &handle) || !catstand_model_edit(handle)) {
      *failure = "bad line: " + verb;
      return 0;
    }
    std::fprintf(h->out, "> %s\n  model %d changed\n", line.c_str(), handle);
    std::fflush(h->out);
    return 1;
  }
  if (verb == "point" || verb == "line" || verb == "plane" || verb == "axis") {
    const int id = drawn(w);
    if (!id) {
      *failure = "bad line: " + verb;
      return 0;
    }
    h->elements[w[1]] = id;
    std::fprintf(h->out, "> %s\n  element %s is %d\n", line.c_str(), w[1].c_str(), id);
    std::fflush(h->out);
    return 1;
  }
  // Every other verb goes to setup, which reports an unknown verb as a failed line.
  if (verb != "start" && verb != "end" && verb != "command" && verb != "menu")
    return setup(w, failure) ? 1 : 0;

  // The action is echoed before the module is loaded, so a refused load is reported after the line
  // that caused it.
  std::fprintf(h->out, "> %s\n", line.c_str());
  std::fflush(h->out);
  if (!load(h, failure)) return 0;
  int ok = 0;
  if (verb == "start" || verb == "end") {
    if (w.size() != 1) {
      *failure = "bad line: " + verb;
      return 0;
    }
    ok = verb == "start" ? catstand_engine_start(failure) : catstand_engine_end(failure);
  } else {
    if (w.size() < 2) {
      *failure = "bad line: " + verb;
      return 0;
    }
    catstand_script script;
    // Items start at the third word; pick:NAME can reach elements drawn earlier in this script.
    if (!items(w, 2, &script, failure, &h->elements)) return 0;
    if (verb == "command") {
      ok = catstand_engine_command(w[1], script, failure);
    } else {
      std::vector<std::string> path;
      // The menu path is split at slashes: "File/Save" gives the keys "File" and "Save".
      std::stringstream keys(w[1]);
      std::string key;
      while (std::getline(keys, key, '/')) path.push_back(key);
      ok = catstand_engine_menu(path, script, failure);
    }
  }
  // Flushing standard output first puts whatever was written there during the action ahead of the
  // account.
  std::fflush(stdout);
  // The account is given even when the action failed.
  tell(h);
  return ok;
}

// Lines are counted from 1 and a trailing carriage return is dropped; a failed line is reported
// and the script goes on. The result is the number of failed lines, 0 when every line went as
// written.
int catstand_host_script(catstand_host *h, const std::string &script) {
  std::stringstream lines(script);
  std::string line;
  int failed = 0, number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string failure;
    if (!catstand_host_line(h, line, &failure)) {
      std::fprintf(h->out, "  line %d failed: %s\n", number, failure.c_str());
      ++failed;
    }
  }
  std::fflush(h->out);
  return failed;
}

int catstand_host_items(const std::string &text, catstand_script *script, std::string *failure) {
  std::vector<std::string> words;
  std::string why;
  if (!split(text, &words)) {
    if (failure) *failure = "unbalanced quotes";
    return 0;
  }
  // No drawn names are passed here, so pick:NAME is no item; only numeric picks work.
  if (!items(words, 0, script, failure ? failure : &why)) return 0;
  return 1;
}

// Set-up lines take effect as they are read, and the module is loaded only at the first action
// line.
const char *catstand_host_usage() {
  return "usage: catiahost MODULE [SCRIPT]\n"
         "Loads the CATIA module file MODULE into the stand-in CATIA host and runs the\n"
         "script (a file, or standard input when none is given), telling after each\n"
         "action what the user would see: the routines the dialog called, the message\n"
         "line, the module messages with their parameters, and the panels on screen.\n"
         "\n"
         "Script: one line each; words separated by blanks, \"double quotes\" keep\n"
         "blanks; lines starting with # are comments. Set-up lines (before the module\n"
         "is loaded, at the first action, so that its configuration sees them):\n"
         "  env NAME VALUE                   an environment variable\n"
         "  model HANDLE OBJECT OVERLAY [DDNAME [TITLE]]   a model in the session\n"
         "  active HANDLE                    the active model (0: none)\n"
         "  placement HANDLE N1 ... N12      where a model sits\n"
         "  declare NAME VALUE...            a CATIA declaration and its values\n"
         "  dd DDNAME DATASET TYPE           a DD name allocated to a data set\n"
         "  file DDNAME TITLE                a model file under a DD name\n"
         "  fail ROUTINE CODE [TIMES]        the routine's next calls fail\n"
         "  area NAME [HH...]                an application data area holding the\n"
         "                                   bytes given in hex (any byte)\n"
         "Actions:\n"
         "  start                            module start\n"
         "  end                              application exit\n"
         "  command CODE [ITEM...]           the command of that code\n"
         "  menu KEY[/KEY...] [ITEM...]      the command of the menu path\n"
         "  edit HANDLE                      the user changes the model's geometry\n"
         "  showarea NAME                    prints the area's bytes in hex (or none)\n"
         "  say TEXT                         prints the text\n"
         "  point NAME X Y Z                 the user draws a point in the active\n"
         "  line NAME DX DY DZ PX PY PZ      model: a line (direction, a point),\n"
         "  plane NAME O(3) U(3) V(3)        a plane (origin, two vectors) or an\n"
         "  axis NAME N1 ... N12             axis system (x, y, z axes, origin);\n"
         "                                   pick:NAME picks it\n"
         "Items: yes, yes@TEXT, no, exit, pick:N, pick:NAME, pick:N@TEXT, key:TEXT,\n"
         "       button:NAME, choose:GROUP=CHOICE, select:LIST=1,2,...,\n"
         "       type:FIELD=TEXT\n"
         "Exit status: 0 when every line went as written, 1 otherwise, 2 for bad usage.\n";
}
