// Environment variables, colon lists in their values, the login and group
// name, and the program search along PATH.
//
// A list value holds elements separated by ":". A colon right after a
// backslash does not separate (the backslash stays in the element), and the
// first character of a value never separates, so ":x" is one element.
// Texts returned are temporary strings (tmpstr.h) unless a function says
// otherwise.
#pragma once

// 1 when the variable is set, also with an empty value; 0 when not or for null.
int sys_envvar_exists(const char *name);
// The value; null when unset or for a null or empty name.
char *sys_envvar_get(const char *name);
// Enters "name=value" with putenv. Each entry is a heap text kept for the rest
// of the process (the environment points into it). A null or empty value is
// written as the two characters "" so the variable never reads as unset.
// Nothing for a null or empty name.
void sys_envvar_set(const char *name, const char *value);

// Splits a list value into a heap array of heap texts; *count and *array are
// set to 0 and null first. Adjacent separators give an empty element.
// Returns the count (0 for a null or empty value).
int sys_envvar_val_split(const char *value, int *count, char ***array);
// Frees the texts and the array; the caller's pointer is left as it was.
void sys_envvar_val_split_free(int count, char **array);

// Sets the variable to the elements of array 1 then array 2 joined by ":".
// A repeated element is dropped, the first occurrence kept: appending an
// element already present changes nothing, prepending one moves it to the
// front. No elements at all set the value as an empty one ("").
void sys_envvar_lists_set(const char *name, int count1, char **array1, int count2, char **array2);
void sys_envvar_vset(const char *name, int count, char **array);
void sys_envvar_nset(const char *name, int n, ...);  // n texts; nothing for n < 1
// The current elements followed by the element(s). Nothing for a null or
// empty element, or a count below 1.
void sys_envvar_append(const char *name, const char *element);
void sys_envvar_vappend(const char *name, int count, char **array);
void sys_envvar_nappend(const char *name, int n, ...);
// The element(s) followed by the current elements.
void sys_envvar_prepend(const char *name, const char *element);
void sys_envvar_vprepend(const char *name, int count, char **array);
void sys_envvar_nprepend(const char *name, int n, ...);

char *sys_envhome_get();                         // HOME
char *sys_envpath_get();                         // PATH
void sys_envpath_append(const char *directory);  // PATH gains the directory
// The login name of the process's user from the user database, else USER;
// null when neither is known.
char *sys_envuser_get();

// "dir/name" for the first PATH directory whose listing holds an entry of
// exactly that name (only the file name of `program` counts). The entry is
// found by name only: its kind and permissions are not tested, and a
// directory that cannot be listed is passed over. Null for an empty name, a
// name ending in "/", or when no directory holds it.
char *sys_which(const char *program);

char *sys_login_curusername();  // as sys_envuser_get
// The primary group of that user; null when the user or the group is unknown.
char *sys_login_curgroupname();
