// The store's side of a request: the received tree read into the store
// (READ, REREAD, a temporary sub-assembly), the workplane moved (WP SET),
// and the document a drop request names.
#pragma once

struct sys_objset;

// (type, set, root id out of CST_ID_BUFLEN): 1 done, 0 failed.
//   1 and 2, READ: the store emptied (Info "CATIA-storage cleared") and
//     built from the set's tree (merge mode 4), read_modus 0, every
//     "*.sheet" file of the exchange directory removed. A tree that yields
//     no root Document puts the store and option "wpmodus" back as they
//     were before the READ: 0.
//   3, REREAD: the tree merged into the store keeping the models still
//     loaded (merge mode 3), read_modus 1. A tree that yields no root
//     Document: 0, the store as the merge left it.
//   For 1 to 3 Info "entered the ASSEMBLY READ/REREAD-case" and a backup
//   of the store taken before the merge; the tree's root Document gets
//   tmpflag 0 and DESCRIPTION "virtual root" and becomes the store's root.
//   4: Info "entered the ASSEMBLY_ADD_TMP-case"; with a workplane and a root
//     Document (else Error "No workplane found" / "No root desc id found",
//     0) the set's "ROOT" object becomes a new sub-assembly related below
//     the root, every Document of it with tmpflag 1 and without the
//     workplane mark (the workplane stays where it was); read_modus 2; its
//     top's id is the root id. No top Document made: 0, the store as it was.
//   Any other type: 1, nothing done.
int gii_storage_update(int type, sys_objset *set, char *rootid);

// WP SET: the workplane moved to the Document that ROOT's "NHA_ID_LIST" and
// "EDESC_ID" name (storage_update_workplane, mode 0); 1 when moved.
int gii_wp_set(sys_objset *set);

// A drop request's document: ROOT's "SUBASSRELATIONS" names a relation
// object (its first element), whose "SUBASSRELATIONS" names a document
// object; the Document found is the one whose edesc_id is that object's
// "EDESC_ID" and whose relation above has the relation object's "NHA_ID".
// 1 and its id in the buffer (CST_ID_BUFLEN); 0 and "" when the set does
// not lead there or no Document matches.
int gii_subass_drp(sys_objset *set, char *id);
