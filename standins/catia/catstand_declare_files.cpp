// DD names, dynamic allocations and declaration values: g7adec, g7aqry,
// gifdsn, gifddn and gifdyn.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "standins/catia/catstand_files.h"
#include "standins/catia/catstand_internal.h"
#include "standins/catia/catstand_models.h"

namespace {

using catstand_internal::DdEntry;
using catstand_internal::enter;
using catstand_internal::fail;
using catstand_internal::session;
using catstand_internal::set;
using catstand_internal::value;
namespace files = catstand_files;

const int kNameWidth = 64;
const int kValueWidth = 250;
const int kEntryWidth = 68;

std::string trimmed(const char *text) {
  return files::text(text, text ? static_cast<int>(std::char_traits<char>::length(text)) : 0);
}

const DdEntry *dd_entry(const std::string &ddname) {
  auto &dds = session().dds;
  auto it = dds.find(ddname);
  return it == dds.end() ? nullptr : &it->second;
}

// The key of a data set in the session's index: the type and the data set
// in upper case, as gifddn compares them. They are parted by a zero byte,
// which neither holds (a blank may: type "A B" of "X" is not "A" of "B X").
std::string dataset_key(const std::string &type, const std::string &dataset) {
  return type + std::string(1, '\0') + files::upper(dataset);
}

// Sets the DD name's entry, keeping the index by data set.
void dd_set(const std::string &ddname, DdEntry entry) {
  auto &s = session();
  auto it = s.dds.find(ddname);
  if (it != s.dds.end()) {
    auto old = s.dds_by_dataset.find(dataset_key(it->second.type, it->second.dataset));
    if (old != s.dds_by_dataset.end()) {
      old->second.erase(ddname);
      if (old->second.empty()) s.dds_by_dataset.erase(old);
    }
  }
  s.dds_by_dataset[dataset_key(entry.type, entry.dataset)].insert(ddname);
  s.dds[ddname] = std::move(entry);
}

// "<dir>" "<DL>" as a declaration value.
std::string value_of(const std::string &directory, const std::string &dlname) {
  return "\"" + directory + "\" \"" + dlname + "\"";
}

}  // namespace

namespace catstand_files {

std::string upper(std::string text) {
  for (char &ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

int value_split(const std::string &value, std::string *directory, std::string *dlname) {
  std::vector<std::string> words;
  size_t pos = 0;
  while (true) {
    while (pos < value.size() && value[pos] == ' ') ++pos;
    if (pos == value.size()) break;
    size_t end;
    if (value[pos] == '"') {
      end = value.find('"', pos + 1);
      if (end == std::string::npos) return 0;  // unbalanced quotes
      words.push_back(value.substr(pos + 1, end - pos - 1));
      ++end;
    } else {
      end = value.find(' ', pos);
      if (end == std::string::npos) end = value.size();
      words.push_back(value.substr(pos, end - pos));
    }
    pos = end;
  }
  if (words.size() != 2) return 0;
  *directory = words[0];
  *dlname = words[1];
  return 1;
}

int dd_directory(const std::string &ddname, std::string *directory) {
  const DdEntry *e = dd_entry(text(ddname.c_str(), static_cast<int>(ddname.size())));
  if (!e) return CATSTAND_ERR_NO_DD;
  if (!e->dataset.empty() && e->dataset[0] == '/') {
    *directory = e->dataset;
    return 0;
  }
  for (const auto &[name, values] : session().declarations)
    for (const std::string &v : values) {
      std::string dir, dl;
      if (value_split(v, &dir, &dl) && dl == e->dataset && !dir.empty()) {
        *directory = dir;
        return 0;
      }
    }
  return CATSTAND_ERR_NO_DIRECTORY;
}

}  // namespace catstand_files

namespace catstand_routines {

// (1, declaration (64), path (44), DL name (24), flag, DD name out (8),
// error): allocates a new DD name for the path (or, when it is blank, the
// DL name), of the file type the declaration's last word names ("CATIA.MODEL":
// "MODEL   "), and adds "<path>" "<DL name>" to the declaration's values.
// The flag is not examined.
int g7adec(const int *kind, const char *declaration, const char *path, const char *dlname,
           const int *flag, char *ddname, int *error) {
  std::string decl = files::text(declaration, kNameWidth), dir = files::text(path, 44),
              dl = files::text(dlname, 24);
  if (int code = enter("G7ADEC", std::to_string(value(kind)) + " " + std::to_string(value(flag)) +
                                     " " + decl + " " + dir + " " + dl))
    return fail(error, code);
  if (value(kind) != 1 || decl.empty() || (dir.empty() && dl.empty()))
    return fail(error, CATSTAND_ERR_ARGUMENT);
  auto &s = session();
  // A new DD name is one not in use: tests add names of the same pattern.
  char name[16] = "";
  for (int n = s.next_dd++, tries = 0; tries < 100000; ++n, ++tries) {
    std::snprintf(name, sizeof name, "DYN%05d", n % 100000);
    if (!s.dds.count(name)) break;
    name[0] = '\0';
  }
  if (!name[0]) return fail(error, CATSTAND_ERR_ARGUMENT);
  std::string type = files::upper(decl.substr(decl.rfind('.') + 1)).substr(0, 8);
  dd_set(name, {dir.empty() ? dl : dir, type, true});
  auto &values = s.declarations[decl];
  std::string entry = value_of(dir, dl);
  if (std::find(values.begin(), values.end(), entry) == values.end()) values.push_back(entry);
  files::put(ddname, 8, name);
  if (int code = catstand_internal::late("G7ADEC")) return fail(error, code);
  set(error, 0);
  return 0;
}

// ("CATIA" (27), declaration (64), "STRING" (64), count in/out, names out
// (64 each), values out (250 each), lengths out, error). Count 0 asks for
// the number of values only; a count n above 0 fills the first n (at most
// as many as there are) and gives back how many it filled. Each name is the
// declaration's; each length the value's without trailing blanks, at most
// 250.
int g7aqry(const char *owner, const char *name, const char *type, int *count, char *names,
           char *values, int *lengths, int *error) {
  std::string decl = files::text(name, kNameWidth);
  if (int code = enter("G7AQRY", std::to_string(value(count)) + " " + decl))
    return fail(error, code);
  if (files::text(owner, 27) != "CATIA" || files::text(type, kNameWidth) != "STRING" ||
      value(count) < 0)
    return fail(error, CATSTAND_ERR_ARGUMENT);
  const auto &declarations = session().declarations;
  auto it = declarations.find(decl);
  if (it == declarations.end()) return fail(error, CATSTAND_ERR_NOT_DECLARED);
  const std::vector<std::string> &all = it->second;
  int n = value(count) == 0 ? static_cast<int>(all.size())
                            : std::min(value(count), static_cast<int>(all.size()));
  if (value(count) > 0)
    for (int i = 0; i < n; ++i) {
      std::string v =
          files::text(all[i].c_str(), std::min(static_cast<int>(all[i].size()), kValueWidth));
      if (names) files::put(names + static_cast<size_t>(i) * kNameWidth, kNameWidth, decl);
      if (values) files::put(values + static_cast<size_t>(i) * kValueWidth, kValueWidth, v);
      set(lengths ? lengths + i : nullptr, static_cast<int>(v.size()));
    }
  set(count, n);
  set(error, 0);
  return 0;
}

// (file type (8), DD name (8), data set out (44), a field out (6), error):
// the data set of a DD name of that type; the field is blanked.
int gifdsn(const char *type, const char *ddname, char *dataset, char *field, int *error) {
  std::string t = files::text(type, 8), dd = files::text(ddname, 8);
  if (int code = enter("GIFDSN", t + " " + dd)) return fail(error, code);
  const DdEntry *e = dd_entry(dd);
  if (!e || e->type != t) return fail(error, CATSTAND_ERR_NO_DD);
  files::put(dataset, 44, e->dataset);
  files::put(field, 6, "");
  set(error, 0);
  return 0;
}

// (file type (8), data set (44), DD name out (8), a field out (6), error):
// the DD name allocated to the data set with that type, the data set
// compared regardless of case; the field is blanked.
int gifddn(const char *type, const char *dataset, char *ddname, char *field, int *error) {
  std::string t = files::text(type, 8), ds = files::text(dataset, 44);
  if (int code = enter("GIFDDN", t + " " + ds)) return fail(error, code);
  const auto &index = session().dds_by_dataset;
  auto it = index.find(dataset_key(t, ds));
  if (it == index.end()) return fail(error, CATSTAND_ERR_NO_DATASET);
  files::put(ddname, 8, *it->second.begin());
  files::put(field, 6, "");
  set(error, 0);
  return 0;
}

// (file type (8), stack out, count out, error): the dynamic allocations of
// that type as a stack of 68-character entries for guspop; stack 0 and
// count 0 when there are none.
int gifdyn(const char *type, int *stack, int *count, int *error) {
  std::string t = files::text(type, 8);
  if (int code = enter("GIFDYN", t)) return fail(error, code);
  auto &s = session();
  std::deque<std::string> entries;
  for (const auto &[name, e] : s.dds) {
    ++s.walked;
    if (!e.dynamic || e.type != t) continue;
    std::string entry(kEntryWidth, ' ');
    entry.replace(0, std::min<size_t>(44, e.dataset.size()), files::upper(e.dataset).substr(0, 44));
    entry.replace(44, name.size(), name);
    entry.replace(52, e.type.size(), e.type);
    entries.push_back(entry);
  }
  set(count, static_cast<int>(entries.size()));
  if (entries.empty()) {
    set(stack, 0);
  } else {
    int id = catstand_internal::stack_new(68);
    for (std::string &e : entries) s.stacks[id].entries.push_back(std::move(e));
    set(stack, id);
  }
  set(error, 0);
  return 0;
}

}  // namespace catstand_routines

void catstand_dd_add(const char *ddname, const char *dataset, const char *type, int dynamic) {
  std::string dd = trimmed(ddname);
  if (dd.empty() || dd.size() > 8) return;
  dd_set(dd, {trimmed(dataset), trimmed(type).substr(0, 8), dynamic != 0});
}

std::string catstand_dd_dataset(const char *ddname) {
  const DdEntry *e = dd_entry(trimmed(ddname));
  return e ? e->dataset : "";
}

int catstand_dd_declared() {
  return session().next_dd - 1;
}

void catstand_declare_values(const char *name, const std::vector<std::string> &values) {
  if (name) session().declarations[name] = values;
}

std::vector<std::string> catstand_declare_values_of(const char *name) {
  const auto &declarations = session().declarations;
  auto it = declarations.find(name ? name : "");
  return it == declarations.end() ? std::vector<std::string>{} : it->second;
}

void catstand_fail_late(const char *routine, int code, int times) {
  if (!routine || times == 0) return;
  session().late_failures[routine] = {code, times};
}
