#include "store/docfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/message.h"
#include "base/path.h"
#include "base/tmpstr.h"
#include "store/conf.h"

namespace {

const char *location(const char *id) {
  return cst_docfile_exlocation(id);
}

// The file name when it names a file in a directory, else null.
const char *model_file_name(const char *id) {
  const char *name = cst_docfile_exlocation_without_path(id);
  if (!name || !std::strcmp(name, ".") || !std::strcmp(name, "..")) return nullptr;
  return name;
}

char *in_directory(const char *directory, const char *id) {
  std::string dir = directory ? directory : "";
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  const char *name = model_file_name(id);
  if (!name) return sys_tmpstr_create(dir.c_str());
  if (dir.empty()) return sys_tmpstr_create(name);
  if (dir == "/") return sys_tmpstr_concat("/", name);
  return sys_tmpstr_concatn(dir.c_str(), "/", name, nullptr);
}

// The directory an exchange-directory path lies in, resolved ("" when it
// cannot be).
std::string resolved_directory(const std::string &path) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  char *real = realpath(dir.c_str(), nullptr);
  std::string result = real ? real : "";
  std::free(real);
  return result;
}

// The file a model write through the exchange-directory entry at path would
// reach, into target, with its status into st: the entry itself when it is a
// regular file; for a link, its resolved target, which must be a regular
// file inside the directory. The directory holds title-derived links by
// design, and a link planted there must not lead a mode change elsewhere.
// False, with an Error, for anything else.
bool write_target(const std::string &path, struct stat &st, std::string &target) {
  if (S_ISREG(st.st_mode)) {
    target = path;
    return true;
  }
  if (!S_ISLNK(st.st_mode)) {
    sys_err_message(SYS_ERR_ERROR, "Model \"%s\" is not a regular file", path.c_str());
    return false;
  }
  char *real = realpath(path.c_str(), nullptr);
  target = real ? real : "";
  std::free(real);
  if (target.empty() || stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    sys_err_message(SYS_ERR_ERROR, "Model \"%s\" is a link to no regular file", path.c_str());
    return false;
  }
  std::string dir = resolved_directory(path);
  std::string prefix = dir == "/" ? dir : dir + "/";
  if (dir.empty() || target.compare(0, prefix.size(), prefix) != 0) {
    sys_err_message(SYS_ERR_ERROR,
                    "Model \"%s\" is a link to \"%s\" outside the exchange directory", path.c_str(),
                    target.c_str());
    return false;
  }
  return true;
}

// Mode 0644 on the regular file at target, the very file st describes: it is
// opened without following a link and changed through the open descriptor,
// so a link swapped in meanwhile leads nowhere. 0 when changed, else -1.
int chmod_regular(const std::string &target, const struct stat &st) {
  int fd = open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat now;
  int result = -1;
  if (fstat(fd, &now) == 0 && S_ISREG(now.st_mode) && now.st_dev == st.st_dev &&
      now.st_ino == st.st_ino)
    result = fchmod(fd, 0644);
  close(fd);
  return result;
}

}  // namespace

const char *cst_docfile_exlocation_without_path(const char *id) {
  return sys_pathfile_file_name(location(id));
}

char *cst_docfile_exlocation_without_path_ext(const char *id) {
  return sys_pathfile_file_name_no_ext(location(id));
}

char *cst_docfile_exloc_path(const char *id) {
  return sys_pathfile_path(location(id));
}

char *cst_docfile_exlocation_without_ext(const char *id) {
  const char *loc = location(id);
  if (!loc || !*loc) return nullptr;
  std::string dir = sys_pathfile_path(loc) ? sys_pathfile_path(loc) : "";
  const char *name = sys_pathfile_file_name_no_ext(loc);
  if (!name) return sys_tmpstr_create(dir.c_str());  // the location ends in "/"
  if (dir.empty()) return sys_tmpstr_create(name);
  return sys_tmpstr_concatn(dir.c_str(), "/", name, nullptr);
}

char *cst_docfile_exlocation_on_exmap(const char *id) {
  return in_directory(cst_conf_edbexmap_opt(), id);
}

char *cst_docfile_exlocation_on_transmap(const char *id) {
  return in_directory(cst_conf_edbtransmap_opt(), id);
}

int cst_docfile_exlocation_on_exmap_exists(const char *id) {
  if (!model_file_name(id)) return 0;
  struct stat st;
  return stat(cst_docfile_exlocation_on_exmap(id), &st) == 0 ? 1 : 0;
}

int cst_docfile_getmodeltype(const char *id) {
  const char *ext = sys_pathfile_extension(location(id));
  if (!ext) return 0;
  if (!std::strcmp(ext, "CATPart")) return 2;
  if (!std::strcmp(ext, "model")) return 1;
  return 0;
}

int cst_docfile_model_write_prepare(const char *id) {
  if (!model_file_name(id)) return 0;
  std::string path = cst_docfile_exlocation_on_exmap(id);
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return 1;  // no file in the way
  if (S_ISDIR(st.st_mode)) return 0;
  std::string target;
  if (!write_target(path, st, target)) return 0;
  if (access(target.c_str(), W_OK) == 0) return 1;
  if (chmod_regular(target, st) == 0) return 1;
  sys_err_message(SYS_ERR_INFO, "chmod u+w failed to Model \"%s\"", path.c_str());
  if (std::remove(path.c_str()) == 0) return 1;
  sys_err_message(SYS_ERR_INFO, "Model \"%s\" couldn't be removed", path.c_str());
  return 0;
}
