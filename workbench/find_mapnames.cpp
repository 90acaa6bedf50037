/*
 * Matches one declaration line against a caller's directory path or DD name. quoted() takes the
 * n-th double-quoted value, and find_mapnames compares one side after word expansion, upper-casing
 * DD names. On a match it hands back the line's other value as a temporary string. find_mapnames_f
 * wraps this for blank-padded fields.
 */
#include "workbench/find_mapnames.h"

#include <string>

#include "base/field.h"
#include "base/strutil.h"
#include "base/tmpstr.h"
#include "store/conf.h"

namespace {

// The n-th double-quoted value (0-based); false when the line has not
// enough double quotes.
bool quoted(const char *line, int n, std::string *value) {
  if (!line) return false;
  std::string l = line;
  size_t open = std::string::npos;
  size_t at = 0;
  // Quotes are paired in order, so value 1 comes after the first closing quote. For "/p" "DD1 the
  // second pair has no closing quote and the result is false.
  for (int i = 0; i <= n; i++) {
    open = l.find('"', at);
    if (open == std::string::npos) return false;
    size_t close = l.find('"', open + 1);
    if (close == std::string::npos) return false;
    if (i == n) {
      *value = l.substr(open + 1, close - open - 1);
      return true;
    }
    at = close + 1;
  }
  return false;
}

std::string expanded(const std::string &text) {
  return cst_conf_wordexp(text.c_str());
}

std::string upper(const std::string &text) {
  return sys_string_to_upper(text.c_str());
}

}  // namespace

char *find_mapnames_path(const char *line) {
  std::string path;
  if (!quoted(line, 0, &path)) return nullptr;
  // Only one slash is dropped: "/p//" gives "/p/".
  if (!path.empty() && path.back() == '/') path.pop_back();
  return sys_tmpstr_create(path.c_str());
}

char *find_mapnames_ddname(const char *line) {
  std::string ddname;
  if (!quoted(line, 1, &ddname)) return nullptr;
  return sys_tmpstr_create(ddname.c_str());
}

int find_mapnames(const char *line, const char **path, const char **ddname) {
  std::string p = path && *path ? *path : "";
  std::string n = ddname && *ddname ? *ddname : "";
  // This early 1 returns before *path and *ddname are assigned, so both keep their input.
  if ((p.empty() && n.empty()) || !line || !*line) return 1;
  const char *line_path = find_mapnames_path(line);
  const char *line_ddname = find_mapnames_ddname(line);
  // The line must hold both values even when only one of them is compared.
  if (!line_path || !line_ddname) return 0;
  std::string lp = line_path, ln = line_ddname;
  if (!n.empty()) {
    // A DD name takes precedence: any given path is ignored and replaced by the line's path.
    if (upper(expanded(n)) != upper(expanded(ln))) return 0;
    if (path) *path = sys_tmpstr_create(expanded(lp).c_str());
    return 1;
  }
  // The size of at least 2 keeps "/" as it is. "/x/y/" becomes "/x/y", while "/x/y//" becomes
  // "/x/y/" and fails to match.
  if (p.size() >= 2 && p.back() == '/') p.pop_back();
  // Paths are compared case-sensitively, unlike DD names.
  if (expanded(p) != expanded(lp)) return 0;
  if (ddname) *ddname = sys_tmpstr_create(upper(ln).c_str());
  return 1;
}

int find_mapnames_f(const int *linelen, const char *line, const int *pathlen, char *path,
                    const int *ddlen, char *ddname) {
  std::string l = sys_field_text(linelen, line);
  std::string p = sys_field_text(pathlen, path);
  std::string n = sys_field_text(ddlen, ddname);
  // On a match, the side that is not replaced still points into p or n, which live until the
  // function returns.
  const char *pp = p.c_str(), *np = n.c_str();
  if (!find_mapnames(l.c_str(), &pp, &np)) return 1;
  // The fields are only written after a match; otherwise they keep their text.
  sys_field_put(pathlen, path, pp);
  sys_field_put(ddlen, ddname, np);
  return 0;
}
