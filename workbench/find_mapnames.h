// Matching a line of CATIA's declarations against a directory path or a DD
// name, to find the DD name of a data-set path or the path of a DD name.
//
// A declaration line holds double-quoted values: the first is a directory
// path, the second a DD name. Both sides of a comparison are word-expanded
// (cst_conf_wordexp: environment variables only, never a shell or a
// command), so "$HOME/models" in an option matches the expanded path a
// declaration gives, and the other way round.
#pragma once

// The first double-quoted value without one trailing "/"; null when the
// line has fewer than two double quotes. A temporary string.
char *find_mapnames_path(const char *line);
// The second double-quoted value; null when the line has fewer than four
// double quotes. A temporary string.
char *find_mapnames_ddname(const char *line);

// *path and *ddname are texts in and results out (null reads as empty).
// 1 without comparing when both are empty or the line is empty, both left
// as they are. With a DD name: 1 when it equals the line's DD name, both
// expanded and upper-cased, and *path becomes the line's path, expanded.
// Without one: 1 when the path (without one trailing "/" when it has two
// characters or more) equals the line's path, both expanded, and *ddname
// becomes the line's DD name, upper-cased. A line without both values
// matches nothing. Otherwise 0, and what is left in *path and *ddname is
// not to be used. Results are temporary strings.
int find_mapnames(const char *line, const char **path, const char **ddname);
// (line), (path), (DD name): 0 when find_mapnames gave 1, and only then the
// two fields written, blank-padded; else 1.
int find_mapnames_f(const int *linelen, const char *line, const int *pathlen, char *path,
                    const int *ddlen, char *ddname);
