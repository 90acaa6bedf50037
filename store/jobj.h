// Model groups: the components that name one model CATIA holds loaded once
// (one model file standing in the assembly several times). A group is the
// store object "JOBJ%d" with the group number, the model object number CATIA
// reports, which the members carry in their slot "JOBJ". Its members share
// the DL name, the model information record and the marks of the update
// commands.
//
// Slots: doccoms (member ids in the order they joined, each braced), and the
// marks SWAPED, SAVED, LISTED ("TRUE"/"FALSE"; missing reads false). The
// object has no "type", so walks by kind pass over it.
//
// Only the operations that store something create a missing group (append
// and the mark setters); a query never creates one, so asking about a group
// leaves no empty object behind in the store.
//
// Cost: a change of the member list writes the list text once (a slot is
// replaced whole) and never parses it (member_list.h); a group of 5,000
// members is built and emptied member by member without a quadratic parse.
//
// A member's own "JOBJ" slot is the caller's: removing a member from its
// group does not touch it (cst_docfile_jobj_rm, docfile.h).
#pragma once

struct sys_obj;

// The group object, created empty when the store holds none.
sys_obj *cst_jobj_obj_get(int n);
// The group object, or null; creates nothing.
sys_obj *cst_jobj_obj_find(int n);
int cst_jobj_obj_exists(int n);  // 1/0
// The member list text (owned by the group), null when there is no group or
// no member list.
const char *cst_jobj_doccoms(int n);

// Appends the id to the member list, creating the group when missing; an id
// already listed is listed again.
void cst_jobj_jmdlo_append(int n, const char *id);
// Takes the first listing of the id out. A group without a member list, or
// whose last member this was, is removed with its marks; an id not listed
// leaves the group as it was; no group: nothing.
void cst_jobj_jmdlo_rm(int n, const char *id);
// 1 when a member's "JMDLO" (0 when missing) equals the handle, else 0.
int cst_jobj_jmdlo_exists(int n, int handle);

void cst_jobj_swaped_set(int n);
void cst_jobj_swaped_unset(int n);
int cst_jobj_swaped(int n);  // 1 for "TRUE" in any letter case
void cst_jobj_saved_set(int n);
void cst_jobj_saved_unset(int n);
int cst_jobj_saved(int n);
void cst_jobj_listed_set(int n);
void cst_jobj_listed_unset(int n);
int cst_jobj_listed(int n);

// --- Dialog twins ---------------------------------------------------------------
// The group number by reference; ids cut to 9 characters. The mark setters
// set for a flag of 1 or more and clear for anything below.
void cst_jobj_jmdlo_append_f(const int *n, const int *idlen, const char *id);
void cst_jobj_jmdlo_rm_f(const int *n, const int *idlen, const char *id);
void cst_jobj_jmdlo_exists_f(const int *n, const int *handle, int *result);
void cst_jobj_obj_exists_f(const int *n, int *result);
void cst_jobj_swaped_set_f(const int *n, const int *flag);
void cst_jobj_swaped_f(const int *n, int *result);
void cst_jobj_saved_set_f(const int *n, const int *flag);
void cst_jobj_saved_f(const int *n, int *result);
void cst_jobj_listed_set_f(const int *n, const int *flag);
void cst_jobj_listed_f(const int *n, int *result);
