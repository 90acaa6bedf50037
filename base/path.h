// Pieces of a path. Results point into the argument or are temporary strings
// (tmpstr.h), as each function says; nothing here touches the file system.
#pragma once

// Pointer just after the last "/" (the path itself without one); null for a
// null or empty path or one that ends in "/".
const char *sys_pathfile_file_name(const char *path);
// Pointer just after the last "." of the file name; null when there is no
// file name, it ends in ".", or its only "." is its first character
// ("/a/.profile" has no extension).
const char *sys_pathfile_extension(const char *path);
// Temporary string: the file name without "." and extension (the whole file
// name when it has none); null when there is no file name.
char *sys_pathfile_file_name_no_ext(const char *path);
// Temporary string: the directory part without its last "/"; "/" for a file
// directly under the root; the whole path when it ends in "/"; null for a
// null or empty path or a bare file name.
char *sys_pathfile_path(const char *path);
// Temporary string "dir/name.ext". One "/" at the end of the directory is
// dropped first; an empty extension leaves out "." too; an empty directory
// leaves out "dir/". The directory "/" stays the root: "/" and "f" give "/f".
char *sys_pathfile_create(const char *directory, const char *name, const char *extension);
