// The object-set text file: the system's one text format for structured data
// (option, message and menu files, the root info file, every debug dump of an
// object set). Line oriented and editable by hand:
//
//   @KEY
//   {SLOT} value
//   {OTHER} {x} {y z}
//   <empty line>
//
// One key line "@%s\n" per object, one slot line "{%s} %s\n" per slot (the
// blank after the brace is written for an empty value too), then "\n";
// objects and slots in walk order. Values are written as they stand, braces
// included.
//
// The reader takes more than the writer makes: comment lines ("#" first),
// empty lines, lines continued by a trailing backslash. A slot line is read as
// a string list: element 0 (braces removed) is the name, the raw text from
// element 1 on is the value, both trimmed (so surrounding blanks of a value
// are lost). "@ key" gives the key " key"; slot lines before the first key
// line or after a bare "@" belong to no object and are skipped. Reading
// merges: objects the file names gain or replace the slots it gives, all
// else stays, so several files can be layered into one set.
//
// Values the plain layout cannot carry: a value (after trimming) that ends in
// a backslash is written with one more backslash and an empty line after it,
// which the reader joins back to the same value. A slot name with blanks
// around it is written as it stands ("{ name } value") and reads back, as
// every name does, trimmed, with its value. A name or value that no line can
// carry (a line break, braces the list reader cannot balance) or a key that
// no key line can carry is left out, and an Error message names key and
// slot; the rest of the file is written as usual.
#pragma once

#include <cstdio>

#include "base/objset.h"

// Writes the set to an open stream (standard output when null); the stream
// stays open. 1 on success; 0 for a null set or when a write fails.
int sys_objset_file_write1_stream(const sys_objset *set, FILE *stream);
// Writes the set to the file (truncated first; a null path: standard output).
// 1 on success; 0 for a null set, a file that cannot be opened, or a write
// or close that fails (a full disk).
int sys_objset_file_write1(const sys_objset *set, const char *path);
// Writes the set to a file made anew at the path, for directories others
// may write into: whatever the name held is removed first, so a link planted
// there is replaced, never written through. 1 on success; 0 for a null set
// or path, a name that cannot be made anew (a directory) or a failed write.
int sys_objset_file_write1_new(const sys_objset *set, const char *path);
// Reads the file into the set, merging. 1 when read; 0 for a null set or a
// file that cannot be opened (no message). A slot line that is not a valid
// string list reports the list error.
int sys_objset_file_read1(sys_objset *set, const char *path);
