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
#pragma once

#include <cstdint>

struct sys_objset;

// The store; created empty on first use, never null.
sys_objset *cst_storage();
// Makes the backup a deep copy of the store (the previous backup is freed).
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
// Releases the held data block; none held: nothing.
void cst_storage_datbl_free();
// The held data block and (when size is not null) its allocated size; null
// and 0 when none is held. For code that reaches the block directly rather
// than through an anchor.
char *cst_storage_datbl(long *size);

// anchor, image length out, offset out. Sets the image length; for 0 nothing
// else happens. Otherwise the held block is replaced by one of exactly that
// many bytes holding the store's image, reported as its offset from the
// anchor. Written in two walks, so the block is allocated once. An image over
// 2^31 - 1 bytes cannot be handed on: Error message, length 0, no block.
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
// is created or emptied (also when no block is held); null writes on standard
// output; a file that cannot be opened gets nothing.
void cst_storage_datbl_debug(int length, const char *file);
// image length, (file name): a blank name opens no file, so nothing is written.
void cst_storage_datbl_debug_f(const int *length, const int *namelen, const char *name);
