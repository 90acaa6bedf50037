#include "store/docfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/message.h"
#include "base/path.h"
#include "base/tmpstr.h"
#include "store/conf.h"
#include "store/dialog_field.h"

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

void put(const int *len, char *field, const char *text) {
  cst_field_put(len, field, text);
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
  if (access(path.c_str(), W_OK) == 0) return 1;
  if (chmod(path.c_str(), 0644) == 0) return 1;
  sys_err_message(SYS_ERR_INFO, "chmod u+w failed to Model \"%s\"", path.c_str());
  if (std::remove(path.c_str()) == 0) return 1;
  sys_err_message(SYS_ERR_INFO, "Model \"%s\" couldn't be removed", path.c_str());
  return 0;
}

// --- Dialog twins ------------------------------------------------------------------

void cst_docfile_exlocation_no_ext_f(const int *idlen, const char *id, const int *len,
                                     char *field) {
  put(len, field, cst_docfile_exlocation_without_ext(cst_field_id(idlen, id).c_str()));
}
void cst_docfile_exloc_without_path_f(const int *idlen, const char *id, const int *len,
                                      char *field) {
  put(len, field, cst_docfile_exlocation_without_path(cst_field_id(idlen, id).c_str()));
}
void cst_docfile_exloc_no_path_ext_f(const int *idlen, const char *id, const int *len,
                                     char *field) {
  put(len, field, cst_docfile_exlocation_without_path_ext(cst_field_id(idlen, id).c_str()));
}
void cst_docfile_exloc_on_exmap_f(const int *idlen, const char *id, const int *len, char *field) {
  put(len, field, cst_docfile_exlocation_on_exmap(cst_field_id(idlen, id).c_str()));
}
void cst_docfile_exloc_on_transmap_f(const int *idlen, const char *id, const int *len,
                                     char *field) {
  put(len, field, cst_docfile_exlocation_on_transmap(cst_field_id(idlen, id).c_str()));
}
void cst_docfile_exloc_path_f(const int *idlen, const char *id, const int *len, char *field) {
  put(len, field, cst_docfile_exloc_path(cst_field_id(idlen, id).c_str()));
}
int cst_docfile_getmodeltype_f(const int *idlen, const char *id) {
  return cst_docfile_getmodeltype(cst_field_id(idlen, id).c_str());
}
void cst_docfile_model_write_prep_f(const int *idlen, const char *id, int *result) {
  int done = cst_docfile_model_write_prepare(cst_field_id(idlen, id).c_str());
  if (result) *result = cst_f_status(done);
}
