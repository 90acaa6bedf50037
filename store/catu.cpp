/*
 * Maps between model titles and their file names, and renames, removes and tests model files found
 * by title. A title becomes a file name by turning each blank and slash into a high byte, and a
 * file name becomes a title by turning those bytes back. The path functions add the "model"
 * extension through sys_pathfile_create. The _f variants first turn their length and text pairs
 * into strings with cst_field_text. The last two functions remove every file with a given
 * extension from one directory.
 */
#include "store/catu.h"

#include <dirent.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/file.h"
#include "base/form.h"
#include "base/message.h"
#include "base/path.h"
#include "base/strutil.h"
#include "base/tmpstr.h"
#include "store/catu_system.h"
#include "store/dialog_field.h"

namespace {

// A slash in a title would split the file name into directories, so blank and slash are written as
// these bytes instead.
constexpr unsigned char kBlankSubstitute = 0xB1;
constexpr unsigned char kSlashSubstitute = 0xB4;
constexpr const char *kModelExtension = "model";

using CharMap = std::array<unsigned char, 256>;

// Builds an identity table with two entries changed. With to_filename, ' ' (0x20) maps to 0xB1 and
// '/' maps to 0xB4. Otherwise 0xB1 maps to ' ' and 0xB4 maps to '/'. A title that already holds
// 0xB1 keeps it in its file name, so it comes back as a blank.
constexpr CharMap make_map(bool to_filename) {
  CharMap m{};
  for (int i = 0; i < 256; ++i) m[i] = static_cast<unsigned char>(i);
  if (to_filename) {
    m[' '] = kBlankSubstitute;
    m['/'] = kSlashSubstitute;
  } else {
    m[kBlankSubstitute] = ' ';
    m[kSlashSubstitute] = '/';
  }
  return m;
}

constexpr CharMap kTitleToFile = make_map(true);
constexpr CharMap kFileToTitle = make_map(false);

void map_bytes(char *p, size_t n, const CharMap &m) {
  // The byte is indexed as unsigned, so bytes above 127 use entries 128 to 255 rather than a
  // negative index.
  for (size_t i = 0; i < n; ++i) p[i] = static_cast<char>(m[static_cast<unsigned char>(p[i])]);
}

// The directory as the rename sees it: its variables expanded.
const char *expanded_dir(const char *directory) {
  char *e = sys_string_wordexp(directory);
  // When expansion gives nothing, the directory is used as given.
  return e ? e : directory;
}

}  // namespace

void catu_chars_map(char *text, int direction) {
  if (!text) return;
  // Direction 2 maps title to file name; any other value maps file name to title. A null text is
  // left alone.
  map_bytes(text, std::strlen(text), direction == 2 ? kTitleToFile : kFileToTitle);
}

void catu_title_to_filename(char *text) {
  catu_chars_map(text, 2);
}

void catu_filename_to_title(char *text) {
  catu_chars_map(text, 1);
}

char *catu_title_to_filename_create(const char *title) {
  char *copy = sys_string_dup(title);
  catu_title_to_filename(copy);
  return copy;
}

char *catu_filename_create_from_title(const char *title) {
  // A null title counts as an empty name. For example, "A B" goes to the path builder as 'A',
  // 0xB1, 'B' with the extension "model".
  std::string name = title ? title : "";
  catu_title_to_filename(name.data());
  return sys_pathfile_create(nullptr, name.c_str(), kModelExtension);
}

char *catu_filename_create_from_title_and_path(const char *directory, const char *title) {
  std::string name = title ? title : "";
  catu_title_to_filename(name.data());
  return sys_pathfile_create(directory, name.c_str(), kModelExtension);
}

char *catu_title_extract_from_filename(const char *path) {
  char *name = sys_pathfile_file_name_no_ext(path);
  catu_filename_to_title(name);
  return name;
}

int catu_modelfile_rename_by_title(const char *directory, const char *old_title,
                                   const char *new_title) {
  catu_no_abnormal_end();
  const char *dir = expanded_dir(directory);
  std::string from = catu_filename_create_from_title_and_path(dir, old_title);
  std::string to = catu_filename_create_from_title_and_path(dir, new_title);
  // When both titles give the same path, nothing is renamed and the call succeeds.
  if (from == to) return 1;
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    sys_err_log(SYS_ERR_ERROR, "failed to rename the catia file %s -> %s", from.c_str(),
                to.c_str());
    return 0;
  }
  return 1;
}

int catu_modelfile_remove_by_title(const char *directory, const char *title) {
  // Unlike the rename, this does not expand variables in the directory.
  std::string path = catu_filename_create_from_title_and_path(directory, title);
  if (std::remove(path.c_str()) == 0) return 1;
  sys_err_log(SYS_ERR_ERROR, "failed to remove the catia file %s", path.c_str());
  return 0;
}

int catu_modelfile_remove_by_title_f(const int *dirlen, const char *dir, const int *titlelen,
                                     const char *title) {
  std::string d = cst_field_text(dirlen, dir);
  std::string t = cst_field_text(titlelen, title);
  // The file is removed only if it exists, so a missing file logs no error. The result is 0 either
  // way.
  if (sys_file_exists(catu_filename_create_from_title_and_path(d.c_str(), t.c_str())))
    catu_modelfile_remove_by_title(d.c_str(), t.c_str());
  return 0;
}

int catu_modelfile_exists_by_title(const char *directory, const char *title) {
  // A null or empty title counts as absent and no path is built.
  if (!title || !*title) return 0;
  return sys_file_exists(catu_filename_create_from_title_and_path(directory, title)) ? 1 : 0;
}

int catu_modelfile_exists_by_title_f(const int *dirlen, const char *dir, const int *titlelen,
                                     const char *title) {
  std::string d = cst_field_text(dirlen, dir);
  std::string t = cst_field_text(titlelen, title);
  return sys_file_exists(catu_filename_create_from_title_and_path(d.c_str(), t.c_str())) ? 1 : 0;
}

int catu_files_remove_by_apdx(const char *extension, const char *directory) {
  // No directory is no directory to clean: never the working directory, or
  // an unset "exchangemap" would empty wherever the program was started.
  if (!directory || !*directory) return 0;
  DIR *listing = opendir(directory);
  if (!listing) return 0;
  std::string wanted = extension ? extension : "";
  int result = 1;
  while (dirent *e = readdir(listing)) {
    // "." and ".." have no extension by the path rules; an empty extension
    // would otherwise try to remove the directory and its parent.
    if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
    const char *ext = sys_pathfile_extension(e->d_name);
    // An entry without an extension matches only when the wanted extension is empty.
    if (wanted != (ext ? ext : "")) continue;
    std::string path = sys_pathfile_create(directory, e->d_name, nullptr);
    // The result holds only the last matching file's removal; with no match it stays 1.
    result = std::remove(path.c_str()) == 0 ? 1 : 0;
  }
  closedir(listing);
  return result;
}

int catu_modelfiles_remove(const char *directory) {
  return catu_files_remove_by_apdx(kModelExtension, directory);
}
