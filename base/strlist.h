// String lists: plain texts in the system's list syntax. Elements are
// separated by white space; an element holding white space is written in
// braces or double quotes. Every list-valued slot, configuration line and
// object-set file line is read with these functions.
//
// The syntax looks like Tcl's but is not Tcl's:
//  - backslash sequences are stepped over as one unit and never decoded, so
//    an element comes back with its backslashes as written;
//  - a "{" counts only after a blank or "{" (the opening brace counts as the
//    "{" before the first character) and a "}" only before a blank, "}" or
//    the end of the text. An element ends at the first "}" that leaves the
//    level at 0 or below. When the text ends first and some "}" was counted,
//    the element is read again from its start with the level 1 minus the
//    level at the end; this second pass ends at a brace. So values with
//    single unbalanced braces survive being written in braces.
//  - an element in braces or quotes must be followed by white space or the
//    end of the text;
//  - an empty element reads back as null from sys_strlist_index.
//
// Syntax errors print their message once per operation that scans the list
// ("unmatched open brace in list\n", "unmatched open quote in list\n" and the
// quotes-followed-by text on standard output; the braces-followed-by text as
// an Error message) and make the operation fail: 0, null or -1.
//
// Results are temporary strings (tmpstr.h) and have no size ceiling; only
// sys_strlist_split hands out a heap block.
//
// Writing elements: append, prepend, replace and create_by_argv write an item
// as "{item}" wherever the brace rule ends that element at its own closing
// brace, whatever follows it: every item without braces, quotes or
// backslashes, and most with them. Any other item is written "\"item\"",
// or bare when neither form holds, so it reads back as the item in every
// place of a list. Two kinds of item have no such form in this syntax: one
// ending in an odd run of backslashes that holds white space or starts with
// a brace or quote, and one holding a double quote and braces that do not
// balance that holds white space or starts with a brace or quote. Such an
// item is written bare when that reads back as the last element, else in
// braces; an element after it absorbs it.
//
// Every function answers from the text it is given and returns a new text;
// none changes its arguments or keeps anything about a text between calls.
// Building a long list by appends or reading one by successive indexes costs
// O(n) per call: use the list builder (strlist_builder.h) and the list
// reader (strlist_reader.h) for that.
#pragma once

// 1 on success, 0 on a syntax error (argc 0, argv null). argv is one heap
// block: argc + 1 pointers (the last null) followed by the element texts. An
// empty or null list gives argc 0 and argv null; a list of white space only
// gives argc 0 and a block.
int sys_strlist_split(const char *list, int *argc, char ***argv);
// Frees the block of sys_strlist_split; a null block is left alone.
void sys_strlist_split_free(int argc, char **argv);
// Number of elements; 0 for null, empty or a syntax error.
int sys_strlist_len(const char *list);
// Element i (0-based, -1 the last); null past the end, for other negative i,
// for an empty element or a syntax error.
char *sys_strlist_index(const char *list, int i);
// The raw text of elements first to last as written, trailing white space
// cut. first < 0 counts as 0, last -1 is the end, first > last reads element
// last. Null when the range holds nothing.
char *sys_strlist_range(const char *list, int first, int last);
// The list without element i: the raw ranges before and after joined by one
// blank. A negative i gives the list unchanged.
char *sys_strlist_item_rm_by_index(const char *list, int i);
// Index of the first element equal to text (an empty or null text equals an
// empty element); -1 when none or on a syntax error. Mode 0 only: another
// mode prints "ACTUNG sys_strlist_item_search nicht fuer mode %d impl.\n"
// and compares exactly all the same.
int sys_strlist_item_search(const char *list, const char *text, int mode);
// A new list with element i set to item (null item: empty) and every element
// rewritten ("{a} {x} {c}"). Null when list and item are both null, when i
// is outside 0..len-1 or on a syntax error.
char *sys_strlist_item_replace(const char *list, const char *item, int i);
// "list {item}"; null list: "{item}"; null item: the list; both null: null.
char *sys_strlist_item_append(const char *list, const char *item);
// "{item} list"; null list: "{item}"; null item: the list; both null: null.
char *sys_strlist_item_prepend(const char *list, const char *item);
// "list1 list2"; a null one gives the other; both null: null.
char *sys_strlist_concat(const char *list1, const char *list2);
// argv[first] .. argv[last], each "{%s}", one blank between; indices outside
// 0..argc-1 are skipped; first > last gives "".
char *sys_strlist_create_by_argv(int argc, char **argv, int first, int last);

// --- Scanner, exposed for tests -----------------------------------------------
struct sys_strlist_element {
  const char *start;  // first character of the value
  int size;           // characters of the value
  const char *next;   // where the search for the next element starts
  int braced;         // 1 when the element was written in braces
  int end;            // 1 when the text held no further element
};
// Finds the element at or after `text`. 1 found (or end of list), 0 syntax
// error (message printed).
int sys_strlist_element_find(const char *text, sys_strlist_element *element);
// Characters one backslash sequence at `text` (text[0] is the backslash)
// spans; *value receives what it would decode to.
int sys_strlist_backslash(const char *text, char *value);
// Copies n characters as they stand into dst and terminates them.
void sys_strlist_element_copy(char *dst, const char *src, int n);
// Copies n characters decoding each backslash sequence; returns the length.
int sys_strlist_element_unescape(char *dst, const char *src, int n);
