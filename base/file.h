// File tests and file operations. Results are 1/0 (or the value asked for);
// null and empty paths give 0 or null, never a failure of the process.
//
// Paths marked "quotes allowed" may be enclosed in double quotes, as callers
// quote names for the shell: a leading double quote is removed, and with it
// a closing one at the end.
#pragma once

// 1 when the path can be examined (stat) and has a non-zero inode number.
// Quotes allowed.
int sys_file_exists(const char *path);
// The inode number (stat); 0 when the path cannot be examined. Quotes allowed.
unsigned long sys_file_inode(const char *path);
// From lstat: 0 directory, 1 regular file, 2 FIFO, 3 symbolic link, 4 socket,
// -1 any other kind or a path that cannot be examined. A null or empty path
// gives 0, the value of a directory: callers test for that before.
// Quotes allowed.
int sys_file_type(const char *path);
// 1 when access() grants `mode`; white space around the path and quotes
// allowed.
int sys_file_access_get(const char *path, int mode);
// Last access "a", modification "m" or status change "c" in seconds since
// the epoch; 0 for another kind or a path that cannot be examined. Quotes
// allowed.
long sys_file_last_time_int(const char *path, const char *kind);

int sys_file_remove(const char *path);   // 1 when remove() succeeded
int sys_file_unlinks(const char *path);  // removes a symbolic link only; 1 when done
// 0 when either path is null; 1 without action when they are equal;
// otherwise 1 when rename() succeeded.
int sys_file_rename(const char *old_path, const char *new_path);
// Copies the source file onto the target as "cp -f" does: the target is
// overwritten (removed and made anew when it cannot be opened for writing),
// a new target takes the source's permission bits less the file creation
// mask; a directory as target receives the file under the source's name.
// No shell is involved, so any characters in the names are safe.
// 0 when the source does not exist, is a directory, either path is empty, or
// the copy fails; 1 when done, when the paths are equal, or when both name
// the same file already. Quotes allowed.
int sys_file_copy(const char *source, const char *target);
int sys_file_chmod_600(const char *path);  // 1 on success
int sys_dir_create_775(const char *path);  // mkdir 0775 (less the mask); 1 on success
int sys_dir_create_700(const char *path);

// A fresh temporary file name (under TMPDIR, else /tmp), as a temporary
// string. The file is made, empty and private to the user, when the name is
// chosen (mkstemp), so nobody can plant a file or a link under it first; the
// caller removes it. Null when no file can be made.
char *sys_file_tmpnam();
// The name of the first entry of the directory (null: "./") with that inode
// number (as lstat reports it); null when none or the directory cannot be
// listed.
char *sys_file_name_from_inode(const char *directory, unsigned long inode);
