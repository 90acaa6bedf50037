// Model-file paths of a component, all from its "EXTERNAL_LOCATION": the
// file name is the text after the last "/", the extension the text after
// the last "." of the file name (path.h).
//
// The exchange and transfer directories hold model files under the file
// name the workbench gave; a name "." or ".." there would name the
// directory or its parent, so those count as no file name.
#pragma once

// The file name, a pointer into the stored text; null when the location is
// empty or ends in "/".
const char *cst_docfile_exlocation_without_path(const char *id);
// The file name without its extension (temporary); null without a file name.
char *cst_docfile_exlocation_without_path_ext(const char *id);
// The directory part (temporary): "/" for a file right below the root, the
// whole location when it ends in "/"; null when the location is empty or
// holds no "/".
char *cst_docfile_exloc_path(const char *id);
// Directory part and file name without extension joined by "/" (temporary);
// a location without a directory part gives the plain name. Null for an
// empty location.
char *cst_docfile_exlocation_without_ext(const char *id);
// The model file in the exchange directory (option "exchangemap") or the
// transfer directory ("transfermap"): the directory, "/", the file name (one
// trailing "/" of the directory dropped); without a file name, the directory
// alone. Temporary strings.
char *cst_docfile_exlocation_on_exmap(const char *id);
char *cst_docfile_exlocation_on_transmap(const char *id);
// 1 when there is a file name and that file exists in the exchange directory.
int cst_docfile_exlocation_on_exmap_exists(const char *id);
// From the file name's extension, compared exactly: 2 "CATPart", 1 "model",
// 0 anything else.
int cst_docfile_getmodeltype(const char *id);
// Makes room for writing the model file in the exchange directory: a file
// there that is not writable gets mode 0644; when that fails, the Info
// "chmod u+w failed to Model \"%s\"" and the file is removed; when that fails
// too, the Info "Model \"%s\" couldn't be removed" and 0. A location without
// a file name, or one that names a directory, touches nothing and gives 0.
// Otherwise 1.
int cst_docfile_model_write_prepare(const char *id);

// --- Dialog twins ------------------------------------------------------------------
// (idlen, id) first, cut to 9 characters; results blank-padded, blanks for none.
void cst_docfile_exlocation_no_ext_f(const int *idlen, const char *id, const int *len, char *field);
void cst_docfile_exloc_without_path_f(const int *idlen, const char *id, const int *len,
                                      char *field);
void cst_docfile_exloc_no_path_ext_f(const int *idlen, const char *id, const int *len, char *field);
void cst_docfile_exloc_on_exmap_f(const int *idlen, const char *id, const int *len, char *field);
void cst_docfile_exloc_on_transmap_f(const int *idlen, const char *id, const int *len, char *field);
void cst_docfile_exloc_path_f(const int *idlen, const char *id, const int *len, char *field);
int cst_docfile_getmodeltype_f(const int *idlen, const char *id);  // 2, 1 or 0
// result: 0 done, 1 failed.
void cst_docfile_model_write_prep_f(const int *idlen, const char *id, int *result);
