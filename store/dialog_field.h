// Helpers of the dialog calling convention, shared by every dialog twin
// (name ending `_f`) of the store and workbench layers.
//
// The one order of a twin's arguments, as the dialog routines pass them:
//   - every argument by reference (a pointer);
//   - a text as two arguments, its length first, then the blank-padded
//     field: (const int *len, const char *field) in, (const int *len,
//     char *field) out; a field carries no terminator;
//   - integers as int *, reals as double * (a matrix as 12 or 16 doubles);
//   - in the order the operation's table lists them, outputs where listed.
// A twin's function result is 0 for success and 1 for failure unless its
// operation says otherwise; predicates give 1 for true.
//
// Where the system itself breaks this order (kept, as the dialog routines
// are written against it):
//   - lastcr, setchr, strapp take each field alone and the lengths last, by
//     value (fieldutil.h);
//   - cst_storage_cusinfo_infoid_set_f takes the field before its length;
//   - cst_storage_added_id_cp_set_f passes one length for two fields;
//   - the twins that hand a heap block to a dialog routine take an anchor
//     first and report the block as a byte offset from it
//     (cst_storage_datbl_create_f, cst_storage_datbl_alloc_f, dyn_malloc_f
//     with the anchor last);
//   - a few twins report 11 for failure, and twins that write several id
//     fields pad all of them to the length of their first text argument;
//   - some twins pass an id on uncut (a few relation and document setters),
//     and cst_conf_plot_width_opt_f takes no argument at all.
#pragma once

#include <cstdint>
#include <string>

// A store id holds at most 9 characters; a plain operation writes one into a
// buffer of 10 (the 9 and a terminator).
constexpr int CST_ID_MAXLEN = 9;
constexpr int CST_ID_BUFLEN = 10;

// The text of a (length, field) argument: the field's bytes up to its length
// (a zero byte ends it early) without trailing white space, as f2cset reads
// it. Empty for a null length or field, or a length of 0 or less.
std::string cst_field_text(const int *len, const char *field);

// A store id from a dialog routine: the field's text cut to 9 characters.
std::string cst_field_id(const int *len, const char *field);

// Writes the text into the field, cut to the length and blank-padded; no
// terminator. A null text leaves a field of blanks; a null field or a length
// of 0 or less writes nothing.
void cst_field_put(const int *len, char *field, const char *text);
// The same with the length by value, for twins that pad further fields to
// the length of their first text argument.
void cst_field_put_n(int len, char *field, const char *text);

// A key cut to 9 characters, for operations that hand an id to a dialog
// routine. Null gives "".
std::string cst_id_cut(const char *key);
// Writes the key, cut to 9 characters and terminated, into a buffer of at
// least CST_ID_BUFLEN bytes; a null key gives "". A null buffer: nothing.
void cst_id_copy(char *buffer, const char *key);

// The twin's result from a plain result that is 1 (or any non-zero) for
// success: 0 for success, 1 for failure.
inline int cst_f_status(int plain_result) {
  return plain_result ? 0 : 1;
}

// Byte offset of a heap block from the anchor (an array of the dialog
// routine), so the routine can address the block as its own array at that
// offset. Pointer-sized: on 64-bit the distance does not fit 32 bits.
inline intptr_t cst_block_offset(const void *anchor, const void *block) {
  return reinterpret_cast<intptr_t>(block) - reinterpret_cast<intptr_t>(anchor);
}
