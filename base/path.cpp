/*
 * Splits and builds "/"-separated paths with pointer and string_view arithmetic alone, never
 * touching the file system. The file name and extension are pointers into the argument; the other
 * results are tmp_copy temporary strings. The extension and the name without extension both go
 * through the file name, so a path ending in "/" has neither.
 */
#include "base/path.h"

#include <cstring>
#include <string>
#include <string_view>

#include "base/text_internal.h"

using sys_text::tmp_copy;

const char *sys_pathfile_file_name(const char *path) {
  if (path == nullptr || *path == '\0') return nullptr;
  const char *slash = strrchr(path, '/');
  if (slash == nullptr) return path;
  // "a/b/" ends in "/" and so has no file name: the result is null rather than an empty text.
  return slash[1] == '\0' ? nullptr : slash + 1;
}

const char *sys_pathfile_extension(const char *path) {
  const char *name = sys_pathfile_file_name(path);
  if (name == nullptr) return nullptr;
  const char *dot = strrchr(name, '.');
  // dot == name rejects a dot that is only at the start: ".profile" has no extension, but ".a.b"
  // gives "b".
  if (dot == nullptr || dot == name || dot[1] == '\0') return nullptr;
  return dot + 1;
}

char *sys_pathfile_file_name_no_ext(const char *path) {
  const char *name = sys_pathfile_file_name(path);
  if (name == nullptr) return nullptr;
  const char *ext = sys_pathfile_extension(path);
  if (ext == nullptr) return tmp_copy(name);
  // The length stops before the dot. For "b.tar.gz", ext is 6 past name, so 6 - 1 = 5 characters
  // give "b.tar".
  return tmp_copy(std::string_view(name, static_cast<size_t>(ext - 1 - name)));
}

char *sys_pathfile_path(const char *path) {
  if (path == nullptr || *path == '\0') return nullptr;
  std::string_view p(path);
  // A path ending in "/" is taken as a directory and comes back whole, "/" included.
  if (p.back() == '/') return tmp_copy(p);
  size_t slash = p.rfind('/');
  if (slash == std::string_view::npos) return nullptr;
  // A slash at position 0 means a file under the root, so "/a" gives "/" rather than an empty
  // text.
  if (slash == 0) return tmp_copy("/");
  return tmp_copy(p.substr(0, slash));
}

char *sys_pathfile_create(const char *directory, const char *name, const char *extension) {
  std::string_view dir = directory ? directory : "";
  std::string_view n = name ? name : "";
  std::string_view ext = extension ? extension : "";
  std::string out;
  // The two extra bytes hold the "/" and "." that may be added.
  out.reserve(dir.size() + n.size() + ext.size() + 2);
  if (!dir.empty()) {
    // Drop one trailing "/" so none is doubled; the root keeps its "/".
    if (dir.back() == '/') dir.remove_suffix(1);
    out += dir;
    out += '/';
  }
  out += n;
  if (!ext.empty()) {
    out += '.';
    out += ext;
  }
  return tmp_copy(out);
}
