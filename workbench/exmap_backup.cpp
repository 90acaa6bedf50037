/*
 * Moves the model files of the directory named by option "exchangemap" aside as backups and later
 * restores or drops them. Both public functions first collect the directory's entries through
 * entries(), then filter each path by extension and by file type before renaming or removing it.
 * The "_f" functions only forward to them.
 */
#include "workbench/exmap_backup.h"

#include <dirent.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/file.h"
#include "base/message.h"
#include "base/path.h"
#include "store/conf.h"

namespace {

// The paths "dir/name" of the directory's entries, in directory order;
// false with the error when it cannot be opened.
bool entries(std::string *dir, std::vector<std::string> *paths) {
  // A null option becomes an empty directory name, which opendir does not open, so the caller gets
  // false and the Error.
  const char *opt = cst_conf_edbexmap_opt();
  *dir = opt ? opt : "";
  DIR *d = ::opendir(dir->c_str());
  if (!d) {
    sys_err_message(SYS_ERR_ERROR, "unable to open %s", dir->c_str());
    return false;
  }
  while (const struct dirent *e = ::readdir(d)) {
    // Only "." and ".." are dropped here; directories and other entries stay in the list and are
    // filtered out by the callers.
    if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
    paths->push_back(*dir + "/" + e->d_name);
  }
  ::closedir(d);
  return true;
}

bool has_extension(const std::string &path, const char *ext) {
  // The comparison is case-sensitive, so "u.MODEL" is not a model. A path without an extension
  // gives null and never matches.
  const char *e = sys_pathfile_extension(path.c_str());
  return e && !std::strcmp(e, ext);
}

bool file_or_link(const std::string &path) {
  int type = sys_file_type(path.c_str());
  return type == 1 || type == 3;
}

}  // namespace

int rename_all_exmap_models() {
  std::string dir;
  std::vector<std::string> paths;
  if (!entries(&dir, &paths)) return 1;
  for (const std::string &p : paths) {
    // For example, "dir/a.model" becomes "dir/a.model.bak", which restore_exmap_bak_files later
    // finds by its "bak" extension.
    if ((has_extension(p, "model") || has_extension(p, "CATPart")) && file_or_link(p))
      sys_file_rename(p.c_str(), (p + ".bak").c_str());
  }
  return 0;
}

int restore_exmap_bak_files() {
  std::string dir;
  std::vector<std::string> paths;
  if (!entries(&dir, &paths)) return 1;
  for (const std::string &p : paths) {
    if (!has_extension(p, "bak") || !file_or_link(p)) continue;
    // For "dir/a.model.bak" the name without the extension is "a.model", so the target is
    // "dir/a.model".
    const char *name = sys_pathfile_file_name_no_ext(p.c_str());
    std::string target = dir + "/" + (name ? name : "");
    // When the read delivered a new file under that name, the new file is kept and the old backup
    // is deleted instead of being renamed over it.
    if (sys_file_exists(target.c_str())) {
      if (cst_conf_debug_opt() > 45) sys_err_message(SYS_ERR_INFO, "%s will be removed", p.c_str());
      sys_file_remove(p.c_str());
    } else {
      sys_file_rename(p.c_str(), target.c_str());
    }
  }
  return 0;
}

int rename_all_exmap_models_f() {
  return rename_all_exmap_models();
}

int restore_exmap_bak_files_f() {
  return restore_exmap_bak_files();
}
