// List reader: walks the elements of one string list in order, each found
// from where the last one ended, so reading a list of n elements costs O(n)
// in all (sys_strlist_index(list, i) in a loop over i is quadratic). The
// reader reads its own copy of the list, so the text handed in may change
// or be reused while the reader walks (a temporary string, a slot that is
// set anew).
//
//   sys_strlist_reader *r = sys_strlist_reader_create(list);
//   char *id;
//   while (sys_strlist_reader_next(r, &id) == 1) ...
//   sys_strlist_reader_free(&r);
#pragma once

struct sys_strlist_reader;

// A reader at the start of a copy of `list` (null: the empty list).
sys_strlist_reader *sys_strlist_reader_create(const char *list);
// Steps to the next element. 1: there is one, and *value (when `value` is
// given) receives it as sys_strlist_index gives element i: a temporary
// string, null for an empty element. 0: the list has ended (*value null).
// -1: a syntax error, reported as the other list functions report it (once)
// and returned from then on (*value null).
int sys_strlist_reader_next(sys_strlist_reader *reader, char **value);
// Index of the element the last step found; -1 before the first.
int sys_strlist_reader_index(const sys_strlist_reader *reader);
// Frees the reader and sets *reader to null; null is left alone.
void sys_strlist_reader_free(sys_strlist_reader **reader);
