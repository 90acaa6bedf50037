/*
 * Reads and writes process environment variables whose values are colon-separated lists. Each list
 * operation splits the current value with split_view into views, adds the new elements before or
 * after them, and hands the whole list to set_joined, which drops repeats and stores the result
 * through sys_envvar_set. Every stored entry is a heap text given to putenv and recorded in
 * env_entries for the rest of the process. The same split serves sys_envvar_val_split and the PATH
 * walk of sys_which. The user and group names come from the reentrant user and group database
 * calls.
 */
#include "base/env.h"

#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/mem.h"
#include "base/strutil.h"
#include "base/text_internal.h"
#include "base/tmpstr.h"

namespace {

using Elements = std::vector<std::string_view>;

using sys_text::tmp_copy;

// Cuts a list value at its separators. The views point into `value`.
Elements split_view(std::string_view value) {
  Elements out;
  if (value.empty()) return out;
  size_t start = 0;
  // The first character is never a separator; a colon after a backslash is
  // part of its element.
  for (size_t i = 1; i < value.size(); ++i) {
    // Example: "a::b" is cut at index 1 and index 2, giving "a" and "", and the end then gives
    // "b"; "::" gives ":" and "" because index 0 is never tested.
    if (value[i] == ':' && value[i - 1] != '\\') {
      out.push_back(value.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(value.substr(start));  // the value's end closes the last one
  return out;
}

// Null entries become empty elements. The views point into the caller's texts, so the arrays must
// stay alive until set_joined has built its result.
void add_array(Elements &out, int count, char **array) {
  if (count < 1 || array == nullptr) return;
  for (int i = 0; i < count; ++i) out.emplace_back(array[i] ? array[i] : "");
}

// Reads n const char * arguments, and a null one becomes an empty element; the caller owns
// va_start and va_end.
Elements va_elements(int n, va_list ap) {
  Elements out;
  for (int i = 0; i < n; ++i) {
    const char *text = va_arg(ap, const char *);
    out.emplace_back(text ? text : "");
  }
  return out;
}

// Joins the elements without repeats (first occurrence kept) and sets the
// variable. A hash set keeps this linear in the number of elements.
void set_joined(const char *name, const Elements &elements) {
  std::unordered_set<std::string_view> seen;
  std::string joined;
  bool first = true;
  for (std::string_view e : elements) {
    // A repeat is skipped before its separator is written, so it leaves no doubled colon. Example:
    // "a::b::c" plus "c" gives a, "", b, "", c, c, which joins to "a::b:c" because the second
    // empty element is dropped like any repeat.
    if (!seen.insert(e).second) continue;
    if (!first) joined += ':';
    joined += e;
    first = false;
  }
  // When no element was given, joined is empty and sys_envvar_set stores the two quote characters.
  sys_envvar_set(name, joined.c_str());
}

// The variable's current elements; `keep` holds the text the views point into.
Elements current_elements(const char *name, std::string &keep) {
  const char *value = (name && *name) ? getenv(name) : nullptr;
  // The value is copied into keep so the views stay valid while set_joined and putenv change the
  // environment; a null or empty name reads as an unset variable and gives no elements.
  keep = value ? value : "";
  return split_view(keep);
}

void add_around(const char *name, Elements added, bool prepend) {
  std::string keep;
  Elements now = current_elements(name, keep);
  // Order decides which copy of a repeat survives. Prepending puts the new elements first, so one
  // already present moves to the front, while appending leaves it where it was. Example:
  // prepending "/usr/bin" to "/bin:/usr/bin" gives "/usr/bin:/bin".
  if (prepend) {
    added.insert(added.end(), now.begin(), now.end());
    set_joined(name, added);
  } else {
    now.insert(now.end(), added.begin(), added.end());
    set_joined(name, now);
  }
}

// putenv keeps the pointer it is given, so every entry stays allocated. The
// list itself is reachable from a global, which also tells leak checkers
// that the entries are held on purpose.
std::vector<char *> &env_entries() {
  // The vector is never deleted, and each stored value adds one entry, so memory grows with every
  // call that sets a variable.
  static auto *entries = new std::vector<char *>;
  return *entries;
}

}  // namespace

int sys_envvar_exists(const char *name) {
  if (name == nullptr || *name == '\0') return 0;
  return getenv(name) != nullptr ? 1 : 0;
}

char *sys_envvar_get(const char *name) {
  if (name == nullptr || *name == '\0') return nullptr;
  const char *value = getenv(name);
  return value ? tmp_copy(value) : nullptr;
}

void sys_envvar_set(const char *name, const char *value) {
  if (name == nullptr || *name == '\0') return;
  if (value == nullptr || *value == '\0') value = "\"\"";
  std::string entry = std::string(name) + "=" + value;
  // Each call stores a new entry, and an earlier entry for the same name stays allocated.
  char *kept = sys_string_dup(entry.c_str());
  env_entries().push_back(kept);
  putenv(kept);
}

int sys_envvar_val_split(const char *value, int *count, char ***array) {
  if (count) *count = 0;
  if (array) *array = nullptr;
  if (value == nullptr || *value == '\0') return 0;
  Elements elements = split_view(value);
  int n = static_cast<int>(elements.size());
  // With either output pointer null, only the count is returned and nothing is allocated.
  if (count == nullptr || array == nullptr) return n;
  auto **out = static_cast<char **>(sys_malloc(sizeof(char *) * elements.size()));
  // The views are not terminated, so each one is copied into a std::string to give sys_string_dup
  // a terminated text.
  for (int i = 0; i < n; ++i) out[i] = sys_string_dup(std::string(elements[i]).c_str());
  *count = n;
  *array = out;
  return n;
}

void sys_envvar_val_split_free(int count, char **array) {
  // A count below 1 or a null array frees nothing, which matches what sys_envvar_val_split leaves
  // for an empty value.
  if (count < 1 || array == nullptr) return;
  for (int i = 0; i < count; ++i) sys_string_free(&array[i]);
  sys_malloc_free(&array);
}

void sys_envvar_lists_set(const char *name, int count1, char **array1, int count2, char **array2) {
  if (name == nullptr || *name == '\0') return;
  Elements elements;
  add_array(elements, count1, array1);
  add_array(elements, count2, array2);
  set_joined(name, elements);
}

void sys_envvar_vset(const char *name, int count, char **array) {
  sys_envvar_lists_set(name, count, array, 0, nullptr);
}

void sys_envvar_nset(const char *name, int n, ...) {
  // An n below 1 returns before va_start and leaves the variable unchanged; an empty list can be
  // set only through sys_envvar_lists_set.
  if (n < 1 || name == nullptr || *name == '\0') return;
  va_list ap;
  va_start(ap, n);
  Elements elements = va_elements(n, ap);
  va_end(ap);
  set_joined(name, elements);
}

void sys_envvar_append(const char *name, const char *element) {
  // An empty element is refused here. Null entries in the array forms instead become empty
  // elements and are added.
  if (element == nullptr || *element == '\0' || name == nullptr || *name == '\0') return;
  add_around(name, Elements{element}, false);
}

void sys_envvar_vappend(const char *name, int count, char **array) {
  if (count < 1 || name == nullptr || *name == '\0') return;
  Elements added;
  add_array(added, count, array);
  add_around(name, std::move(added), false);
}

void sys_envvar_nappend(const char *name, int n, ...) {
  if (n < 1 || name == nullptr || *name == '\0') return;
  va_list ap;
  va_start(ap, n);
  Elements added = va_elements(n, ap);
  va_end(ap);
  add_around(name, std::move(added), false);
}

void sys_envvar_prepend(const char *name, const char *element) {
  if (element == nullptr || *element == '\0' || name == nullptr || *name == '\0') return;
  add_around(name, Elements{element}, true);
}

void sys_envvar_vprepend(const char *name, int count, char **array) {
  if (count < 1 || name == nullptr || *name == '\0') return;
  Elements added;
  add_array(added, count, array);
  add_around(name, std::move(added), true);
}

void sys_envvar_nprepend(const char *name, int n, ...) {
  if (n < 1 || name == nullptr || *name == '\0') return;
  va_list ap;
  va_start(ap, n);
  Elements added = va_elements(n, ap);
  va_end(ap);
  add_around(name, std::move(added), true);
}

char *sys_envhome_get() {
  return sys_envvar_get("HOME");
}
char *sys_envpath_get() {
  return sys_envvar_get("PATH");
}
void sys_envpath_append(const char *directory) {
  sys_envvar_append("PATH", directory);
}

char *sys_envuser_get() {
  // What cuserid gives: the user entry of the effective user id.
  std::vector<char> buf(16384);
  passwd entry{};
  passwd *found = nullptr;
  // A lookup that fails, finds no entry, or has strings that do not fit the 16384-byte buffer
  // falls through to the USER variable.
  if (getpwuid_r(geteuid(), &entry, buf.data(), buf.size(), &found) == 0 && found &&
      found->pw_name && *found->pw_name) {
    return tmp_copy(found->pw_name);
  }
  return sys_envvar_get("USER");
}

char *sys_login_curusername() {
  return sys_envuser_get();
}

char *sys_login_curgroupname() {
  // The name may have come from USER. It is looked up again by name to get the primary group id,
  // so a USER name that is absent from the database gives null.
  const char *user = sys_login_curusername();
  if (user == nullptr || *user == '\0') return nullptr;
  std::vector<char> buf(16384);
  passwd pw{};
  passwd *pw_found = nullptr;
  if (getpwnam_r(user, &pw, buf.data(), buf.size(), &pw_found) != 0 || !pw_found) return nullptr;
  std::vector<char> gbuf(16384);
  group gr{};
  group *gr_found = nullptr;
  if (getgrgid_r(pw.pw_gid, &gr, gbuf.data(), gbuf.size(), &gr_found) != 0 || !gr_found ||
      !gr.gr_name) {
    return nullptr;
  }
  return tmp_copy(gr.gr_name);
}

char *sys_which(const char *program) {
  if (program == nullptr || *program == '\0') return nullptr;
  std::string_view whole(program);
  // A trailing slash leaves no file name to search for.
  if (whole.back() == '/') return nullptr;
  size_t slash = whole.rfind('/');
  // Only the last path component is searched for: "/any/where/prog" looks for "prog".
  std::string name(slash == std::string_view::npos ? whole : whole.substr(slash + 1));
  const char *path = getenv("PATH");
  if (path == nullptr) return nullptr;
  std::string keep(path);
  // PATH is cut with the same escape rule as list values. An empty element opens "", which fails,
  // and is skipped like any directory that cannot be listed.
  for (std::string_view dir : split_view(keep)) {
    std::string d(dir);
    DIR *listing = opendir(d.c_str());
    if (listing == nullptr) continue;
    bool found = false;
    // Entries are compared by name only, so a subdirectory or a non-executable file of that name
    // also matches; the first directory in PATH order wins.
    while (dirent *e = readdir(listing)) {
      if (name == e->d_name) {
        found = true;
        break;
      }
    }
    closedir(listing);
    if (found) return tmp_copy(d + "/" + name);
  }
  return nullptr;
}
