// The session store: one object set per loaded module holding what the
// module knows about the session's assembly between commands, its single
// undo copy, and the binary image through which it passes from one module of
// the CATIA session to the next (the module frame writes the image into
// CATIA application data and reads it back after another module held it).
//
// Each module links its own copy of this file's state: the store, the
// backup and the data block are module-wide singletons.
//
// Store ids: keys of the store. Plain operations take and return them whole;
// operations called by dialog routines keep at most the first 9 characters of
// an id they are given and write ids into 10-character fields
// (dialog_field.h).
//
// Binary image: records without header, count or trailer. Per object, in
// the store's walk order, a key record, then per slot (object walk order) a
// name record and a value record. A record is a 4-byte unsigned length, a
// 4-byte type (1 key, 2 slot name, 3 slot value), both in host byte order,
// then exactly that many text bytes (no terminator, no padding). Keys and
// names are never empty; values may be. Length of an image: per object 8 +
// key length, per slot 16 + name length + value length; an empty store has
// an image of length 0.
//
// The state of the session as a whole (the object "ROOT"), the finds over
// the whole store, its debug dumps and the customer records of "ROOT" are
// declared here too, each in a section of its own that names the file
// holding it; the store's records by kind have headers of their own
// (storage_added_id.h, storage_eplot.h, storage_info.h, storage_root_info.h,
// storage_search.h).
#pragma once

#include <cstdint>

struct sys_obj;
struct sys_objset;

// The store; created empty on first use, never null.
sys_objset *cst_storage();
// Makes the backup a deep copy of the store that walks as the store does
// (the previous backup is freed).
void cst_storage_backup();
// Swaps store and backup; twice gives the first state back. Without a backup
// the store is empty afterwards and the former store is the backup.
void cst_storage_reset();
// Frees every object of the store; the backup is untouched.
void cst_storage_clear();
// Frees the store, the backup and the held block (module exit); the next
// use starts with an empty store and no backup.
void cst_storage_rm();
// Removes and frees the object under the id; no such object: nothing.
void cst_storage_obj_rm(const char *id);
// The same, as the record writers remove: the search indexes
// (storage_search.h, docfile_index.h) stay current across the removal, so
// code that removes many objects between searches costs no rebuild per
// object. In store_record.cpp.
void cst_storage_obj_rm_in_step(const char *id);
// A number that changes whenever the store changes as a whole or loses an
// object: cleared, swapped with the backup, removed, loaded from an image,
// an object removed. Search indexes kept beside the store note it when they
// are built and build themselves anew when it has moved on.
unsigned long cst_storage_generation();
// The object's "type" (owned by the object), null when object or slot is absent.
const char *cst_storage_type(const char *id);
// (id), (field) out: the type blank-padded; absent: a blank field.
void cst_storage_type_f(const int *idlen, const char *id, const int *len, char *field);

// The image length of the store in bytes.
long cst_storage_datbl_size();
// Releases the held data block; none held: nothing. Its room is kept for the
// next block until cst_storage_rm (or the module state's reset).
void cst_storage_datbl_free();
// The held data block and (when size is not null) its allocated size; null
// and 0 when none is held. For code that reaches the block directly rather
// than through an anchor.
char *cst_storage_datbl(long *size);

// anchor, image length out, offset out. Sets the image length; for 0 nothing
// else happens. Otherwise the held block is replaced by one of exactly that
// many bytes holding the store's image, reported as its offset from the
// anchor. Written in one walk into the kept room, grown as needed. An image
// over 2^31 - 1 bytes cannot be handed on: Error message, length 0, no block.
void cst_storage_datbl_create_f(const void *anchor, int *length, intptr_t *offset);
// anchor, length, offset out: replaces the held block by one of `length`
// bytes for CATIA to fill and reports its offset.
void cst_storage_datbl_alloc_f(const void *anchor, const int *length, intptr_t *offset);

// image length, result out. Rebuilds the store from the first `length` bytes
// of the held block: result 0 when rebuilt (length 0 or less gives an empty
// store), 1 when no block is held ("No storage block allocated!\n" on
// standard output, the block stays) or the image is malformed. The block is
// released on every other path.
//
// The whole image is checked before the store is touched. A malformed image
// prints one line on standard output where the reader finds the fault, then
// gives the Error "The storage structure read from application data area is
// invalid!"; the store stays as it was. Lines, by the first fault met (a
// group starts with a key or a slot name; the name's value follows it):
//   "unsuspected end of data block 1\n"  the image ends inside a group's
//                                        length word or right after it
//   "unsuspected end of data block 2\n"  ... inside its type word or right
//                                        after it
//   "1st datablock element is not a object\n"  the first group is no key
//   "unsuspected end of data block 3\n"  a key's text runs past the end
//   "unsuspected end of data block 4\n"  a name's text reaches the end
//   "unsuspected end of data block 5\n"  the image ends inside the value's
//                                        length word or right after it
//   "wrong type: %d\n"                   a name not followed by a value
//   "unsuspected end of data block 6\n"  the value's type word or text runs
//                                        past the end
//   "unknown type found: %d\n"           a group of another type
//   no line: a key or name of length 0, a zero byte inside a text (the
//   store holds terminated texts only), or a length beyond the held block.
// An object without slots is an object, also as the last of the image; keys
// are taken whole. A successful read leaves the backup as it was (a command
// may have parked the session's store there) and raises the key counter
// above every all-digit key loaded.
void cst_storage_create_from_datbl_f(const int *length, int *result);

// Writes the first `length` bytes of the held block as text: "\n@%s\n" per
// key, "{%s} %s\n" per slot, "{%s}\n" for an empty value, stopping silently
// at the first record the reader would reject. A file name names a file that
// is made anew (also when no block is held): whatever the name held is
// removed first, so a symbolic link planted there is replaced, never
// written through; null writes on standard output; a file that cannot be
// made gets nothing.
void cst_storage_datbl_debug(int length, const char *file);
// image length, (file name): a blank name opens no file, so nothing is written.
void cst_storage_datbl_debug_f(const int *length, const int *namelen, const char *name);

// === The session state object (root_state.cpp) ===============================
// The session state object: what the module knows about the session as a
// whole rather than about one document. It is the object "ROOT" of the
// session store, so it is backed up, swapped back, written into
// the image and reloaded with the rest of the store.
//
// Slots: root_desc_id, workplane_desc_id (empty: the root is the workplane),
// first_comid_in_list (store ids); wp_modus, selected_model_id,
// swap_model_id, active_model_id, read_modus (0 READ, 1 REREAD or REPLACE,
// 2 ADD TMP), model_to_drop (integers; CATIA model handles, 0 for none);
// cmd_status (string list of status lines); last_trafo, store_trafo,
// old_store_trafo (transformation texts of 12 numbers: three axis rows and
// the translation).
//
// Results: the plain getters report found as 1; their dialog twins report
// found as 0 and not found as 1, as the dialog routines test them. Plain
// getters of ids write into buffers of CST_ID_BUFLEN (10) bytes; twins take
// ids cut to 9 characters and write them back blank-padded.

// The object under "ROOT", created when absent; its "type" is set to "ROOT"
// on every call. Every operation below goes through it.
sys_obj *cst_root_obj();

// Transformation texts: 12 reals as "%23.16e", one blank inside a row,
// fifteen between rows; the identity stands for a missing or malformed one.
extern const char *const CST_TRAFO_IDENTITY;

int cst_storage_rootdocdesc(char *buffer);  // 1 when set, else 0 and ""
void cst_storage_rootdocdesc_set(const char *id);
// workplane_desc_id when set (1), else as cst_storage_rootdocdesc.
int cst_storage_workplane(char *buffer);
void cst_storage_workplane_set(const char *id);
int cst_storage_fst_comid(char *buffer);  // 1 when not empty
void cst_storage_fst_comid_set(const char *id);
int cst_storage_wp_modus();
void cst_storage_wp_modus_set(int mode);
// *handle := the model handle; 1 when it is not 0.
int cst_storage_selected_model(int *handle);
int cst_storage_swap_model(int *handle);
int cst_storage_active_model(int *handle);
void cst_storage_selected_model_set(int handle);
void cst_storage_swap_model_set(int handle);
void cst_storage_active_model_set(int handle);
int cst_storage_read_modus();
void cst_storage_read_modus_set(int mode);
int cst_storage_model_to_drop();
void cst_storage_model_to_drop_set(int handle);

void cst_storage_cmd_status_set(const char *list);
void cst_storage_cmd_status_append(const char *text);  // one element
// Adds the workbench's status text as lines: every "@EOL@" ends a line, the
// result is read as a string list (one element per line), and each line's
// words are packed into items below 99 characters, each appended as one
// element. Nothing is removed first. A text that is no valid list adds
// nothing (the list layer reports the error).
void cst_storage_cmd_status_add(const char *status);
const char *cst_storage_cmd_status();  // owned by the object; null when absent
void cst_storage_cmd_status_rm();

// The stored texts; null when absent.
const char *cst_storage_last_trafo();
void cst_storage_last_trafo_set(const char *trafo);
const char *cst_storage_store_trafo();
void cst_storage_store_trafo_set(const char *trafo);
// When last_trafo is not empty: old_store_trafo := store_trafo (when that is
// not empty), store_trafo := last_trafo, 1. Else nothing, 0.
int cst_storage_store_trafo_copy();
// When old_store_trafo holds exactly 12 elements: store_trafo := it (the old
// copy stays). Else nothing.
void cst_storage_store_trafo_restore();

// --- Dialog twins --------------------------------------------------------------
int cst_storage_rootdocdesc_f(const int *len, char *field);  // 0 when set; blank when none
void cst_storage_rootdocdesc_set_f(const int *len, const char *id);
int cst_storage_workplane_f(const int *len, char *field);  // 0 when found
void cst_storage_workplane_set_f(const int *len, const char *id);
int cst_storage_fst_comid_f(const int *len, char *field);  // 0 when not empty
void cst_storage_fst_comid_set_f(const int *len, const char *id);
void cst_storage_wp_modus_f(int *mode);
void cst_storage_wp_modus_set_f(const int *mode);
// *handle := the handle; 0 when it is not 0, else 1.
int cst_storage_selected_model_f(int *handle);
int cst_storage_swap_model_f(int *handle);
int cst_storage_active_model_f(int *handle);
void cst_storage_selected_model_set_f(const int *handle);
void cst_storage_swap_model_set_f(const int *handle);
void cst_storage_active_model_set_f(const int *handle);
void cst_storage_read_modus_f(int *mode);
void cst_storage_read_modus_set_f(const int *mode);
void cst_storage_model_to_drop_f(int *handle);
void cst_storage_model_to_drop_set_f(const int *handle);
void cst_storage_cmd_status_append_f(const int *len, const char *text);
// 12 reals out, status out: 0 when the slot holds exactly 12 elements, else
// 1 and the identity.
void cst_storage_last_trafo_f(double *trafo, int *status);
void cst_storage_store_trafo_f(double *trafo, int *status);
void cst_storage_last_trafo_set_f(const double *trafo);  // 12 reals
// status out: 0 when copied, 1 when last_trafo was empty.
void cst_storage_store_trafo_copy_f(int *status);

// === Finds over the whole store (storage_find.cpp) ===========================
// Searches over the session store as a whole: the object of a model title,
// the object of a loaded CATIA model, the number of Documents.
//
// The title and model searches run once per component or per session model
// inside a command, so they go through the store's search index
// (storage_search.h): one lookup each, with the answer a walk in the store's
// walk order would give. An empty title and a model handle of 0 or less find
// nothing (a walk would otherwise stop at the first object that merely lacks
// the slot, such as "ROOT"). None of them finds or counts an INFO copy
// (storage_info.h), whatever slots the answer it holds had.

// 1 and the id of the first object whose DESCRIPTION equals the title, into
// the 10-character buffer; 0 and an empty buffer when none does.
int cst_storage_docfile_search_by_description(const char *title, char *buffer);
// The same for the first object whose JMDLO (leading integer) is the handle.
int cst_storage_descid_search_by_jmdlo(int handle, char *buffer);
// Number of objects whose "type" is "Document", INFO copies aside (one walk).
int cst_storage_count_descid();

// handle, (field) out: the found id and function result 0; not found: the
// field untouched and 1.
int cst_storage_descid_by_jmdlo_f(const int *handle, const int *len, char *field);
void cst_storage_count_descid_f(int *count);

// === Debug dumps (storage_dump.cpp) ==========================================
// Debug dumps of the session store: the whole store as an object-set text
// file in the exchange directory (option "exchangemap"), or one object with
// the sub-objects it leads to on standard output. The dialog routines and
// the multi-creation request write them at points of their own choosing.

// The whole store to "<exchange directory>/storage.dmp".
void cst_storage_dump();

// With the id of a stored object: prints the object and its sub-objects on
// standard output, depth first. Per object "   slot <%s> = <%s>\n" for each
// slot in walk order, then "\n"; then by its "type": a "Document" goes on
// with each component of doccoms in order, then each relation of rels in
// order; a "RelDescriptor" with the child Document its lower names; a
// "DocComponent" with each plot file record of PLOTFILES in order; a
// "PlotFile" ends there; any other type (or none) prints "UNKNOWN TYPE %s\n"
// with the type (null prints 0, as printf forms do) and ends there. An object
// reached a second time (a cycle in a damaged tree) and ids that name no
// object are passed over, so the print always ends.
//
// Otherwise (null id, or one that names no object) writes the whole store to
// "<exchange directory>/storage.dmp" when the file name is null or empty,
// else to "<exchange directory>/<file name>". Without an exchange directory
// nothing is written. A file that cannot be written is left to the
// object-set file writer.
void cst_storage_debug(const char *id, const char *file);

// (length, id), (length, file name). An id field that is blank (or of length
// 0) is no id: the store goes to the named file ("storage.dmp" when that is
// blank too). With an id (cut to 9 characters) the file name is not passed
// on, so an id that names no object writes "storage.dmp".
void cst_storage_debug_f(const int *idlen, const char *id, const int *namelen, const char *name);

// === Customer attributes (custom.cpp; the slots: custom.h) ===================
// Absent objects report absence (0, -1 or null as each operation says) and
// nothing changes.

// The list texts (owned by the object), null when absent.
const char *cst_storage_custom_attrs(const char *id);
const char *cst_storage_custom_vals(const char *id);
int cst_storage_custom_attrs_exists(const char *id);  // 1 when CUSTOM_ATTRS exists
// "QEL_DRAWING": 1 for a value of 1 or more, 0 for 0 (a text without a
// leading number too), -1 for a negative value, an absent name or an object
// without CUSTOM_ATTRS. No length check.
int cst_storage_cusdraw_get(const char *id);
// When "MULTIPOS" is a name whose value is exactly 1: appends the id to
// MultiPosList of "ROOT" (again on every call). No length check.
void cst_storage_mulpos_opt_set(const char *id);
void cst_storage_mulpos_delete();  // removes MultiPosList
int cst_storage_mulpos_exists();   // 1 when "ROOT" has MultiPosList

// CUSTOM_INFO_ID of "ROOT"; the getter gives null when absent.
void cst_storage_cusinfo_infoid_set(const char *text);
const char *cst_storage_cusinfo_infoid();

// --- Dialog twins ----------------------------------------------------------------
// Ids are passed on as given, except in custattrs_exists_f, which cuts them
// to 9 characters.
void cst_storage_custattrs_exists_f(const int *idlen, const char *id, int *result);
int cst_storage_cusdraw_get_f(const int *idlen, const char *id);
void cst_storage_mulpos_opt_set_f(const int *idlen, const char *id);
void cst_storage_mulpos_delete_f();
void cst_storage_mulpos_exists_f(int *result);
// The field first, then its length (the one twin written that way).
void cst_storage_cusinfo_infoid_set_f(const char *field, const int *len);
