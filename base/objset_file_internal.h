// The object-set text reader's reads, for the reader and its tests.
#pragma once

#include <cstddef>
#include <cstdio>

#include "base/objset.h"

// What each read asks for after the first: lines are taken from reads of
// this size, the unended rest of one kept for the next.
inline constexpr size_t sys_objset_file_read_size = 1 << 20;

// Reads an open stream into the set as sys_objset_file_read1 reads a file,
// its first read asking for `first` bytes (1 to sys_objset_file_read_size),
// the later ones for sys_objset_file_read_size; the stream stays open. The
// file reader sizes the first read to the file; a test puts the end of a
// read where it likes. 1 when read; 0 for a null set or stream.
int sys_objset_file_read1_sized(sys_objset *set, FILE *stream, size_t first);
