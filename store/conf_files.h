// The files that feed the configuration store (conf.h), all object-set text
// files (base/objset_file.h):
//   - option files: the general one ("appdefault", in the data directory) and
//     the personal one ("rhvcatiarc"), read by module start-up in that order,
//     so a personal value wins over a general one;
//   - the message file "lumbrook.msg" in the data directory: object
//     "MESSAGES", one slot per numbered message ("1", "2", ... in plain
//     decimal) with the installation's text for CATIA's message line;
//   - the menu file "lumbrook.menu": object "MENU", one slot per menu keyword
//     number.
// A message text from the file replaces the caller's built-in text of that
// number; a number the file lacks keeps the built-in text (messages) or gets
// one blank (menu keywords).
#pragma once

struct sys_obj;
struct sys_objset;

// Reads an option file into the store. The general, frame, plot and helper
// objects are made first (defaults and environment); the file then merges in:
// an object line selects (or makes, empty) the store's object of that key and
// each slot line replaces one slot; other objects of the file are taken in as
// they stand. Afterwards the normalising setters run again on the current
// values, in a fixed order: "exchangemap" (path, expand), "exchange_dlname"
// (upper), "logfile", "edbapphost", "connectx-script", "connect-file", frame
// "definition-script", "appdefault", "rhvcatiarc", "bindir", "datadir"
// (expand), "team_dlname", "transfer_dlname", "tmpaxis-dlname" (upper),
// "stdumpfile" (expand), plot "plottracefile", "plotinfile", "plotconffile"
// (expand). So each of these but "exchangemap" has a value afterwards
// (possibly ""), and "transfermap" and "tmpaxis-dsname" keep theirs as read.
// 1 when read; 0 with the Error "objset file %s could not be accessed" when
// the file cannot be opened, the store unchanged.
int cst_conf_table_from_envfile_set(const char *path);

// The store's "MESSAGES" or "MENU" object, loaded on first use from the file
// in "datadir" (the file name alone when "datadir" is empty) and kept for the
// module's lifetime; a file without the object gives an empty one. 1 with
// *obj set; 0 and *obj null when the file cannot be read (the Error "message
// file %s could not be accessed", or the Info "menu file %s could not be
// accessed"); the next call tries again.
int cst_conf_messages_load(sys_objset *store, sys_obj **obj);
int cst_conf_menus_load(sys_objset *store, sys_obj **obj);

// The text of a message number (owned by the store), or null. Below 1: Info
// "message number must be >=1"; not in the file: Info "message %d does not
// exits in message file".
const char *cst_conf_message(int number);
// Writes a non-empty message text into the field; otherwise leaves the field
// as it was, so the caller's built-in text stands. Returns 0.
int cst_conf_message_f(const int *number, const int *len, char *field);

// The text of a menu keyword number, or a temporary one-blank text when there
// is none (Info "menu number must be >=1", "menu %d does not exits in menu
// file").
const char *cst_conf_menu(int number);
// Writes cst_conf_menu of the number into the field. Returns 0.
int cst_conf_menu_index_f(const int *number, const int *len, char *field);
// The number of menu slots, once per module: the first call that finds the
// menu writes the count (Info "menu count is : %d"); every later call writes
// 0. While the menu file cannot be read it writes 0 (Info "menu obj not
// found") and the count stays to be given. Returns 0.
int cst_conf_menu_f(int *count);
