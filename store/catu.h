// Model titles and their file names, and model files by title. The shell
// runners of this family: catu_system.h.
//
// A CATIA model titled T lives in the file T with every blank turned into the
// byte 0xB1 and every "/" into 0xB4, followed by ".model"; the way back
// exchanges them again. Bytes are mapped as unsigned values up to the
// terminating zero; everything else stays.
#pragma once

// Direction 2: title to file name; any other: file name to title. In place.
void catu_chars_map(char *text, int direction);
void catu_title_to_filename(char *text);
void catu_filename_to_title(char *text);
// A heap copy of the title mapped to a file name; the caller frees it
// (sys_string_free). Null for null.
char *catu_title_to_filename_create(const char *title);
// Dialog twins: the field's text without trailing blanks is mapped and
// written back blank-padded, so trailing blanks stay blanks.
void catu_title_to_filename_f(const int *len, char *field);
void catu_filename_to_title_f(const int *len, char *field);

// Temporary strings: the mapped title and ".model"; with a directory in
// front ("dir/", one trailing "/" of the directory dropped; an empty
// directory gives the file name alone).
char *catu_filename_create_from_title(const char *title);
char *catu_filename_create_from_title_and_path(const char *directory, const char *title);
// The path's file name without directory and extension, mapped back to a
// title (a temporary string); null when the path has no file name.
char *catu_title_extract_from_filename(const char *path);

// Renames the model file of the old title to that of the new one in the
// directory (word-expanded; variables only, never a command). 1 when renamed
// or when both paths are the same (nothing touched), 0 with the Error "failed
// to rename the catia file %s -> %s" in the log when the rename fails. The
// rename is the file system call, no shell.
int catu_modelfile_rename_by_title(const char *directory, const char *old_title,
                                   const char *new_title);
// (dir), (old title), (new title): 0 when the plain operation gave 1, else 1.
int catu_modelfile_rename_by_title_f(const int *dirlen, const char *dir, const int *oldlen,
                                     const char *old_title, const int *newlen,
                                     const char *new_title);
// 1 when removed, else 0 with the Error "failed to remove the catia file %s"
// in the log.
int catu_modelfile_remove_by_title(const char *directory, const char *title);
// (dir), (title): removes the file only when it exists; always 0.
int catu_modelfile_remove_by_title_f(const int *dirlen, const char *dir, const int *titlelen,
                                     const char *title);
// 0 for an empty title, else 1 when the model file exists.
int catu_modelfile_exists_by_title(const char *directory, const char *title);
// (dir), (title): 1 when the model file exists, else 0; an empty title tests
// the file ".model".
int catu_modelfile_exists_by_title_f(const int *dirlen, const char *dir, const int *titlelen,
                                     const char *title);

// Removes every entry of the directory whose extension is exactly the given
// one (an empty extension matches entries without one; "." and ".." are
// never touched). 0 when the directory cannot be opened, null or empty (the
// working directory is never taken for it), 1 when nothing matched, else the
// result of the last removal (1 removed, 0 failed).
int catu_files_remove_by_apdx(const char *extension, const char *directory);
int catu_modelfiles_remove(const char *directory);  // extension "model"
// (extension), (dir), status out: 0 when the result was 1, else 1.
void catu_files_remove_by_apdx_f(const int *extlen, const char *extension, const int *dirlen,
                                 const char *directory, int *status);
