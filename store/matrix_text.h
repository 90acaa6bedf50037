// Placement matrices as the session store keeps them: texts of numbers
// separated by white space, in the slots of relations (docrel.h) and
// components (docfile.h).
//
// A placement is 12 reals: the x axis, the y axis, the z axis and the origin,
// three each.
//   - Relative form (relation "matrix", component "MATRIX" and their old
//     copies): 16 numbers, row by row, each axis row closed by 0.0 and the
//     origin row by 1.0. Written "%23.16e" with one blank inside a row and
//     sixteen blanks between rows, so a written matrix has 16 fields of 23
//     characters and every double comes back bit for bit.
//   - Absolute form (relation "abs_matrix", "old_abs_matrix"): the 12 reals
//     in order, in groups of four with sixteen blanks between groups (the
//     groups do not follow the rows).
// The identities are fixed short texts, and they differ: the relation's
// relative identity ends in a blank, the component's does not.
//
// Reading takes exactly 16 numbers for the relative form (the fourth number
// of each row is not examined) and exactly 12 for the absolute form; each
// element is read as its leading real. Any other count, an absent text
// counting 0, prints "FEHLER bei der Anzahl der Matrixelemente (%d)\n" with
// the count on standard output and reports failure with the caller's reals
// untouched, so a caller never passes on numbers that were not read.
#pragma once

#include <string>

extern const char *const CST_RELMAT_IDENTITY;  // relation "matrix"
extern const char *const CST_COMMAT_IDENTITY;  // component "MATRIX"
extern const char *const CST_ABSMAT_IDENTITY;  // relation "abs_matrix"

// Relative text from 12 reals (0.0 inserted after each axis, 1.0 after the
// origin) or from 16 reals in their order. A null array gives "".
std::string cst_matrix_text_d12(const double *m12);
std::string cst_matrix_text_d16(const double *m16);
// Absolute text from 12 reals; a null array gives "".
std::string cst_matrix_text_abs(const double *m12);

// 1 and m12 := elements 0-2, 4-6, 8-10, 12-14 of a 16-number text; 0 with
// the message otherwise. A null m12 only checks.
int cst_matrix_text_read16(const char *text, double *m12);
// 1 and m12 := the 12 numbers of a 12-number text; 0 with the message otherwise.
int cst_matrix_text_read12(const char *text, double *m12);
