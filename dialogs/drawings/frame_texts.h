// The texts of a drawing frame's title block: the frame definition script
// prints one text definition a line for the frame, placeholders in the
// texts ("@" and a name up to the next blank, tab or newline) are filled
// from the document's attributes (the workbench's, or the plot attribute
// file's in plot batch), and the definitions are kept in the frame text
// object of the store (store/storage_frame.h), from which the drawing
// routines read them one text at a time.
//
// A definition is a string list of pairs {key value}; keys are exact, an
// unknown key is ignored, the later of two pairs wins. Keys and defaults:
// string (none), xpos 0.0, ypos 0.0, font (none), orientation 0, color 1,
// size 5.0, width 3.5, slant 0.0, space 1.0, linetype 1, thickness 1.0,
// justification 0. Numbers are read from the value's leading numeric part,
// 0 when it has none. A filled definition is written with all thirteen keys,
// reals "%f".
//
// Frame indexes are 0-based, frame and text numbers 1-based.
#pragma once

struct sys_obj;

// Sets every output to its default, then applies the pairs of the frame's
// text `text`. *string and *font are new heap texts (sys_string_free), null
// when absent. 1 when the text has a definition, else 0 (defaults only).
int frame_text_attrs_parse(const sys_obj *frame, int text, char **string, double *xpos,
                           double *ypos, char **font, int *orientation, int *color, double *size,
                           double *width, double *slant, double *space, int *linetype,
                           double *thickness, int *justification);
// A new object naming every placeholder of the frame's texts, each " ".
sys_obj *frame_placeholders_collect(const sys_obj *frame);
// Fills the placeholders the source delivers; the others keep " ". 1 when
// the values were obtained, 0 when not (no workbench, a failed or cancelled
// reply, DF_UPDATE "FALSE"; in plot batch an unreadable attribute file or
// one without "ATTRS").
int frame_placeholders_fill(sys_obj *placeholders, const char *comid);
// Puts the values into every text and writes each back with all its keys. A
// placeholder with an empty value goes away with its "@"; a value is not
// scanned again. Braces of a value that the list syntax cannot balance and a
// trailing backslash become blanks, so a value never ends the string early
// or adds a key.
void frame_texts_rewrite(sys_obj *frame, const sys_obj *placeholders);

// (frame number, refresh flag, (component id)): the texts of the frame for
// the component, freshly made unless the frame has them and refresh is not
// 1. 0 when the texts are ready; 1 when their values could not be had (the
// texts keep their raw definitions) or the frame number is below 1.
int edb_framedata_actualize_f(const int *frame, const int *refresh, const int *idlen,
                              const char *id);

// (frame index, count out): the frame's number of texts, 0 without object.
int frame_frmetan_opt(int frame, int *count);
// (frame number, count out).
int frame_frmetan_opt_f(const int *frame, int *count);
// (frame number, text number, (string out), xpos, ypos, (font out),
// orientation, color, size, width, slant, space, linetype, thickness,
// justification): the text's attributes; string and font blank-padded (all
// blank when absent). Defaults for a frame or text without definition. 0.
int frame_frmeta_opt_f(const int *frame, const int *text, const int *stringlen, char *string,
                       double *xpos, double *ypos, const int *fontlen, char *font, int *orientation,
                       int *color, double *size, double *width, double *slant, double *space,
                       int *linetype, double *thickness, int *justification);
