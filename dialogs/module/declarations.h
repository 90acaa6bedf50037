// The directories CATIA knows by logical names: a directory path (a data
// set of up to 44 characters), a DL name (24, a library) and a DD name (8,
// an allocated file name). These two translate between them.
//
// Dialog calling convention: every argument by reference, texts as
// blank-padded fields of the widths given, no lengths passed; each returns 0
// and reports through its error code.
#pragma once

// (directory (44, in/out), DL name (24, in/out), declaration name (64),
// error out): fills whichever of directory and DL name is blank from the
// first value of the CATIA declaration ("CATIA.MODEL", "CATIA.SHEET") that
// names the other; values read `"<directory>" "<DLNAME>"`, empty ones are
// passed over. Errors: 20924 (shown) when both fields come in blank or a
// match leaves both blank; 20922 (not shown: the caller decides) when the
// declaration has no value or none matches; CATIA's code (shown) when the
// declaration cannot be read.
int dlncds(char *directory, char *dlname, const char *declaration, int *error);

// (data set (44, upper-cased in place), data set out (44), DD name out (8),
// file type (8), error out): the DD name under which CATIA has dynamically
// allocated the data set as that file type, and the data set CATIA has for
// it. An allocation matches when its data set's first blank stands where the
// name's does (a name of 44 without blank: as the 45th) and the texts before
// it are equal. Callers that keep their own spelling pass a copy. Nothing
// found: both blank, error 0. A CATIA failure: its code, and at trace level
// 45 or more a trace line and CATIA's last error printed.
int vrumap(char *dataset, char *dataset_out, char *ddname, const char *type, int *error);
