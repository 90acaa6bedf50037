#include "workbench/soft_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "base/field.h"
#include "base/message.h"
#include "store/catu.h"
#include "store/conf.h"
#include "store/docfile.h"

namespace {

std::string text(const char *t) {
  return t ? t : "";
}

bool tracing() {
  return cst_conf_debug_opt() > 45;
}

// lstat: the entry itself, a link not followed.
bool is_entry(const std::string &path, struct stat *st) {
  return ::lstat(path.c_str(), st) == 0;
}

bool same_entry(const std::string &a, const std::string &b) {
  struct stat sa, sb;
  return is_entry(a, &sa) && is_entry(b, &sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

int soft_link_to_model_create(const char *comid) {
  std::string dir = text(cst_conf_edbexmap_opt());
  std::string title_path =
      text(catu_filename_create_from_title_and_path(dir.c_str(), cst_docfile_desc(comid)));
  std::string exloc = text(cst_docfile_exlocation(comid));
  if (tracing()) {
    sys_err_message(SYS_ERR_INFO, "Title = %s", title_path.c_str());
    sys_err_message(SYS_ERR_INFO, "Exloc = %s", exloc.c_str());
  }
  if (exloc == title_path) {
    sys_err_message(SYS_ERR_INFO, "symbolic link not needed, names do not differ");
    return 0;
  }
  // "." and ".." would name the directory or its parent, not a model file.
  std::string name = text(cst_docfile_exlocation_without_path(comid));
  std::string model = dir + "/" + name;
  struct stat st;
  if (dir.empty() || name.empty() || name == "." || name == ".." ||
      ::stat(model.c_str(), &st) != 0) {
    sys_err_message(SYS_ERR_INFO, "Model %s does not exist", model.c_str());
    return 0;
  }
  // A location elsewhere with the title-derived file name puts the model
  // itself at the title path: a link there would replace it by a link to
  // itself. The entries are compared, so any spelling of the directory
  // counts.
  if (same_entry(model, title_path)) {
    sys_err_message(SYS_ERR_INFO, "symbolic link not needed, names do not differ");
    return 0;
  }
  std::string target = "./" + name;
  if (is_entry(title_path, &st)) {
    // Only a link of ours may go; a stale one is replaced like any other.
    if (!S_ISLNK(st.st_mode) || ::unlink(title_path.c_str()) != 0) {
      sys_err_message(SYS_ERR_INFO, "can't create symbolic link %s to %s", title_path.c_str(),
                      target.c_str());
      return 0;
    }
  }
  if (tracing()) {
    sys_err_message(SYS_ERR_INFO, "Title = %s", title_path.c_str());
    sys_err_message(SYS_ERR_INFO, "Exloc = %s", target.c_str());
  }
  if (::symlink(target.c_str(), title_path.c_str()) != 0) {
    sys_err_message(SYS_ERR_INFO, "symbolic link %s to %s could not be created", title_path.c_str(),
                    target.c_str());
    return 0;
  }
  return 1;
}

void unlink_model_soft_link_f(const int *len, const char *title) {
  std::string dir = text(cst_conf_edbexmap_opt());
  if (dir.empty()) return;
  std::string title_text = sys_field_text(len, title);
  std::string path =
      text(catu_filename_create_from_title_and_path(dir.c_str(), title_text.c_str()));
  struct stat st;
  if (is_entry(path, &st) && S_ISLNK(st.st_mode)) ::unlink(path.c_str());
}
