// Whole files over the binary framing.
//
// A file goes as a counted string holding its size in decimal, then, when
// the size is above 0, its bytes raw in pieces of 4000 (the last piece the
// rest). Both sides add up a checksum: the sum of the file's bytes taken as
// signed 8-bit values, in 32 bits (wrapping).
//
// Results: 1, -10 transfer failure, -20 time-out, -30 a size text that is
// not a decimal number, -50 file error. *size and *checksum are 0 first.
#pragma once

// Sends the regular file at path: -50 when it cannot be examined or opened,
// is not a regular file or is too large for the size text.
int net_psend_file_by_name(int sock, const char *path, int *size, int *checksum);
// Receives a file and writes it to path (created or truncated; -50 when it
// cannot be). A size of 0 writes nothing and leaves no file at path: one
// that was there is removed, so its old content cannot pass for the one
// received. The size text is bounded by secs, then one alarm of secs
// bounds all the data. A failed piece leaves the bytes written so far.
int net_preceive_file_by_name(int sock, int secs, const char *path, int *size, int *checksum);
