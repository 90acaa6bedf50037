// Same-part lists: the leaf Documents below a Document grouped by the
// placement they stand at, for the dialogs that pick one part of several
// identical ones and mark groups as selected.
//
// A same-part list is a list of groups; a group is a list of leaf Document
// ids (Documents without relations) whose relations above them carry equal
// nha_id and equal MATRIX_INDEX (absent and empty count as equal), in
// depth-first order; each group is one braced element, so groups {12, 15}
// and {13} read "{{12} {15}} {{13}}". Groups stand in the order of their
// first leaves, and a group is known by its first id.
//
// A selection flag list holds "1" or "0" per group of a same-part list, in
// group order.
//
// Dialog calling convention of store/dialog_field.h; handles as in
// docdesc_list.h.
#pragma once

// Document id, handle out: the same-part list of the leaves at and below the
// Document; the result is the number of groups.
int docdesc_spart_list_f(const int *idlen, const char *id, int *handle);
// Position (from 0), same-part handle, handle out: the group at the position
// as a new handle; its number of ids. An unknown handle gives the Error
// "Identifier %d not found", a position outside the list the Info "spart
// list has only %d elements"; both 0 and the handle out -1.
int docdesc_spart_sub_list_by_pos_f(const int *pos, const int *spart, int *handle);
// Document id, same-part handle, handle out: the group whose first id equals
// the Document id (both read as decimal integers) as a new handle; its
// number of ids. An unknown handle: the Error "Identifier %d not found"; no
// such group: the Info "part id %s not found in list"; both 0 and -1.
int docdesc_spart_sub_list_by_desc_f(const int *idlen, const char *id, const int *spart,
                                     int *handle);
// Document id, same-part handle, flag handle (in and out; -1 for none yet):
// marks the Document's group selected. With -1 a new flag list is registered
// ("1" for the group, "0" for every other) and its handle written back;
// otherwise the group's flag is set to "1" in the existing list (other flags
// keep theirs, so selections accumulate) through dyn_databl_replace, whose
// handle is written back. 0; 1 with an Error: " ListList Identifier %d not
// found" (same-part handle), " List Identifier %d not found" (flag handle),
// "Descriptor %s not found" (no group of the Document), " list elem %d does
// not exist" (the flag list shorter than the group's index; unchanged).
int docdesc_spart_reg_sel_part_f(const int *idlen, const char *id, const int *spart, int *flags);
// Index, flag handle, selected out: 1 when element index of the flag list
// reads "1", else 0 (an unknown handle too).
void docdesc_spart_is_sel_f(const int *index, const int *flags, int *selected);
