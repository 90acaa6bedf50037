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
#pragma once

#include <string>

struct sys_objset;

// A new set holding the tree (the caller frees it); n below 1 gives 1.
sys_objset *asmgen_tree(int n);
// The number of component objects asmgen_tree(n) makes.
int asmgen_component_count(int n);
// Writes the model file of every MODEL component of the tree into the
// exchange directory (which must exist), under its EXTERNAL_LOCATION's file
// name, as the CATIA stand-in reads it (two elements of 100 bytes). The
// number written; -1 when one cannot be written.
int asmgen_write_models(const sys_objset *tree, const std::string &exchange_dir);
