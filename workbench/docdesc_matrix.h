// Placements over the document tree: the relative matrix of a relation
// (slot matrix: the child's placement in its parent), its absolute matrix
// (abs_matrix: the child's placement in the root) and the one-step backups
// the setters take (old_matrix, old_abs_matrix); and the length unit all
// stored matrices are kept in.
//
// A placement is 12 reals: the X, Y and Z axes, then the origin. Placements
// compose with CATIA's gumat4 (catbind/catia_routines.h): gumat4(A, B, C)
// makes C "apply A, then B". Every operation here keeps one meaning:
//
//   absolute(child) = gumat4(relative(relation above child), absolute(parent))
//
// with the root's own absolute placement the identity, so the absolute
// placement of a Document is its relative placement followed by each
// ancestor's in turn, and a relative placement recomputed from an absolute
// one is its inverse: relative = gumat4(absolute, inverse(absolute(parent))).
//
// The per-Document operations work on the relation named by the Document's
// higher; a Document without one (the root, a broken chain) is left alone.
// Ids are taken at most 9 characters long.
//
// Walking up: the ways from a relation to the root (or to the workplane) end
// there; a Document without relation above it before that, a relation
// without parent, or a way that runs in a circle is a broken chain: the
// Error "relation not connected to a document!" is logged and nothing is
// stored. A stored matrix that cannot be read (matrix_text.h prints why)
// ends the operation the same way, without a message of its own. Inversion
// failures happen before anything is stored.
#pragma once

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

// --- Setters with a one-step backup ---------------------------------------------------
// old_matrix := matrix, then matrix := the placement (12) / the 16 numbers.
void docdesc_matrix_update(const char *id, const double *m12);
void docdesc_matrix_set(const char *id, const double *m16);
// old_abs_matrix := abs_matrix, then abs_matrix := the placement.
void docdesc_abs_matrix_set(const char *id, const double *m12);
// matrix := old_matrix and abs_matrix := old_abs_matrix (an absent backup
// empties the slot, as the store's recover does).
void docdesc_matrix_recover(const char *id);

// --- Computed placements ---------------------------------------------------------------
// Given the Document's absolute placement, the absolute placement of every
// relation below it, each with its backup, depth first in rels order. Each
// Document is visited once; a relation whose matrix cannot be read keeps its
// subtree as it was.
void docdesc_abs_matrix_set_all(const char *id, const double *m12);
// What docdesc_abs_matrix_set_all would store, in its order, storing
// nothing: so a caller can look at every placement before the first is
// written. A relation found in `relatives` (by id) counts with that
// relative placement instead of its stored one. Stored with
// docdesc_abs_matrix_plan_store (each with its backup, in order).
struct DocdescAbsAt {
  std::string relation;
  std::array<double, 12> abs;
};
using DocdescRelatives = std::unordered_map<std::string, std::array<double, 12>>;
std::vector<DocdescAbsAt> docdesc_abs_matrix_plan(const char *id, const double *m12,
                                                  const DocdescRelatives *relatives = nullptr);
void docdesc_abs_matrix_plan_store(const std::vector<DocdescAbsAt> &plan);
// abs_matrix of the relation (no backup) from its own relative placement and
// those above it. 0 without a root or on a broken chain, else 1.
int docdesc_abs_matrix_calc(const char *relation);
// matrix of the relation (no backup) from its abs_matrix and the relative
// placements above it. 1, or 0 when the relation has no parent Document, the
// chain breaks, or the parent's absolute placement is singular (the Error
// "matrix could not be inverted!"). At option debug above 45 the parent's
// placement and the result go to standard output ("vDMat[%d] = %23.16e\n",
// "vTrafo[%d] = %23.16e\n").
int docdesc_matrix_calc_by_abs(const char *relation);
// A new relative placement from a given absolute one G (root terms); stores
// nothing, the caller stores the result (docdesc_matrix_update). Result 1,
// or 0 for the root or a Document without relation above it (the Error
// "relation not connected to a document!").
//   - Below the root directly: G itself.
//   - Option wpmodus not 0, or the Document is the workplane: the relative
//     placement of the Document in its parent, G then the inverse of the
//     parent's absolute placement.
//   - wpmodus 0, any other Document: the relative placement of the
//     Document's sub-assembly directly below the workplane that puts the
//     Document at G: the inverses of the relative placements from the
//     Document up to that sub-assembly (nearest first), then G, then the
//     inverse of the workplane's absolute placement (the identity for the
//     root). A Document outside the workplane's subtree is a broken chain;
//     a singular relative placement on the way gives "matrix could not be
//     inverted!".
// A singular parent or workplane placement gives "abs matrix could not be
// inverted!". At option debug above 45: "vAktAbsMat[%d] = %23.16e\n" (not for
// the workplane itself in mode 0) and "vNewRelMat[%d] = %23.16e\n".
int docdesc_matrix_calc_by_abs2(const char *id, const double *given, double *result);

// --- The length unit --------------------------------------------------------------------
// Brings every stored matrix to CATIA's session unit (giruni): each relation
// (object with slot matrix) and each component (slot MATRIX) whose UNIT
// names a positive number differing from the session unit by more than
// 0.001 has the origins of its matrices (relative, and absolute for a
// relation) multiplied by UNIT / session unit; the axes are never scaled.
// Every such object's UNIT becomes the session unit ("%f"). Objects in store
// walk order. When giruni fails or reports 0.0: the Error "No correct
// SessionUnit found UNIT = %f IER = %d" and nothing changes.
void docdesc_all_unit_set();

// --- Dialog twins (base/twin.h) -----------------------------------------------------------
// (id), placement (12).
void docdesc_matrix_update_f(const int *idlen, const char *id, const double *m12);
// (id), matrix (16, four rows of four).
void docdesc_matrix_set_f(const int *idlen, const char *id, const double *m16);
void docdesc_abs_matrix_set_f(const int *idlen, const char *id, const double *m12);
// docdesc_abs_matrix_set_all with the Document's own absolute placement:
// that of the relation above it, the identity for the root. Nothing when
// the Document has neither.
void docdesc_abs_matrix_set_all_f(const int *idlen, const char *id);
void docdesc_matrix_recover_f(const int *idlen, const char *id);
// (relation id); no result.
void docdesc_matrix_calc_by_abs_f(const int *idlen, const char *id);
// (id), given placement (12), result placement (12): 0 when done, 1 when not.
int docdesc_matrix_calc_by_abs2_f(const int *idlen, const char *id, const double *given,
                                  double *result);
// (relation id): 0 when done, 11 when not.
int docdesc_abs_matrix_calc_f(const int *idlen, const char *id);
void docdesc_all_unit_set_f();
