// Generated assemblies for the stand-in workbench: a reply tree of n
// Documents, shaped as a READ reply is, to measure and demonstrate the link
// at sizes no hand-made fixture reaches.
//
// A balanced tree, level by level: Document i places Documents 30i+1 to
// 30i+30 (those below n) through one relation each. A leaf Document has
// three components, an assembly Document one (its assembly model). So no
// list in the set holds more than 30 keys, and every value is short: the
// reply fits the wire whatever n is.
//
// Keys: "ROOT" for Document 0, "D<i>" for the others, "L<i>" for the relation
// placing Document i, "C<i>_<j>" for component j of Document i. Workbench
// ids: EDESC_ID "E<i>", relation NHA_ID "N<i>" with MATRIX_INDEX "0",
// component ID "W<m>" (m counting components from 0), DOCREL_ID "G<j>".
//
// Each component's model file can be written too, in the CATIA stand-in's
// format, so that a READ of the tree really loads every model.
//
// The shape with shared sub-assemblies: each Document is placed by its
// parent p times, through relations "L<i>" (MATRIX_INDEX "0") and
// "L<i>_<k>" (MATRIX_INDEX "<k>", k from 1), all with NHA_ID "N<i>" and all
// naming the one document object, as a workbench sends a sub-assembly
// placed twice. A READ of it holds one Document per placement.
#pragma once

#include <string>

struct sys_objset;

// A new set holding the tree (the caller frees it); n below 1 gives 1.
sys_objset *asmgen_tree(int n);
// The number of component objects asmgen_tree(n) makes.
int asmgen_component_count(int n);
// The tree of n document objects with every one but the root placed
// `placements` times (below 1 gives 1; 1 gives asmgen_tree(n)).
sys_objset *asmgen_tree_placed(int n, int placements);
// The Documents a READ of asmgen_tree_placed(n, placements) holds: one per
// placement.
long long asmgen_placement_count(int n, int placements);
// The least n whose tree holds at least `documents` Documents when every
// sub-assembly is placed `placements` times.
int asmgen_size_for_placements(long long documents, int placements);
// Writes the model file of every MODEL component of the tree into the
// exchange directory (which must exist), under its EXTERNAL_LOCATION's file
// name, as the CATIA stand-in reads it (two elements of 100 bytes). The
// number written; -1 when one cannot be written.
int asmgen_write_models(const sys_objset *tree, const std::string &exchange_dir);
