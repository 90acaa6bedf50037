// Printf forms. Every text conversion whose argument is null prints "0"
// (flags, width, precision and length dropped); an empty text prints nothing.
// The formatter walks the format itself and takes each argument with its own
// type, so the repair never reinterprets an argument; "%n" writes nothing.
#pragma once

#include <cstdarg>
#include <string>

// A temporary string holding the formatted text; null format gives "".
char *sys_form(const char *format, ...) __attribute__((format(printf, 1, 2)));
char *sys_vform(const char *format, va_list ap);
// Appends the formatted text to `out` (the engine behind every printf form).
void sys_vform_append(std::string &out, const char *format, va_list ap);
// Rewrites a heap copy of a format so each "%...s" whose argument is null
// reads "%d". Kept for callers that want the repaired format itself.
void sys_form_correct(char **format, va_list ap);
// Fills conversions from a vector of texts, positional (%n$) or sequential.
// Null after an Error message on a bad format.
char *sys_form_args(const char *format, int argc, char **argv);
