// The CATIA version the session's models were made with, as option
// catiaversion (a three-digit number) holds it for the components created
// later.
#pragma once

// Reads the release text of the header of the model with that handle (giover on the
// element g7mcjn gives for it; element 0 when g7mcjn fails). On a giover
// failure: the Error "Not possible to check CATIA version IER = %d" and
// nothing changes. A text (without trailing blanks) of fewer than 10
// characters changes nothing; otherwise the characters 5, 3 and 1 places
// before its end are the digits a, b, c (a non-digit counting 0) and
// catiaversion becomes 100a + 10b + c: "CATIA V4.2.3" gives 423.
void docdesc_catiaver_set(int handle);

// --- Dialog twin (base/twin.h) ---------------------------------------------------------
// (model handle).
void docdesc_catiaver_set_f(const int *handle);
