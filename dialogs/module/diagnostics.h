// Error parameters, timing traces and a debug dump, shared by the dialog
// routines. Dialog calling convention: every argument by reference, texts as
// blank-padded fields; each returns 0.
#pragma once

// (error number, integer count, integers, real count, reals, text count,
// texts, text width): hands up to 12 integers, 12 reals and 5 texts to
// CATIA as the parameters of the next error message (guepar, only when a
// count is above 0) and lets CATIA report its last interface error under
// the number (gilerr). The texts are text count fields of the width, one
// after the other; each goes on cut or padded to 80 with its length without
// trailing blanks. More than 12 integers or reals, or more than 5 texts,
// give nothing at all, and so does a count above 0 without its array. A
// count below 0 counts as 0.
int vgiler(const int *number, const int *int_count, const int *ints, const int *real_count,
           const double *reals, const int *text_count, const char *texts, const int *text_width);

// (time word, routine name, name length): elapsed-time lines on standard
// output. A word of 0 starts: "TIME, START, " with the name and the time
// now, and the word becomes now. Any other word ends: "TIME, END, " with
// the name and now, "TIME, SUM, " with the name and the seconds since the
// word (0 when the clock went back), and the word becomes now; a caller
// that measures again clears it first.
int timediff(int *time_word, const char *name, const int *name_length);
// The clock timediff reads, in seconds since the epoch; null puts the
// system clock back.
void timediff_clock_set(long (*clock)());

// Debug only, listed in no routine table: the whole configuration store on
// standard output, then three test lines with the integer ("ttest %d",
// "ttest %i", "%d, %s" with "Ha"), each flushed.
int helphelp(const int *value);
