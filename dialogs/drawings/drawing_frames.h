// Drawing frames: the drafts and views of the active model that are drawing
// sheets (by their names), the configured frame details shown in them, the
// title-block texts erased and drawn again, and a plot sheet per frame.
//
// Dialog calling convention: every argument by reference, texts as
// blank-padded fields; a field whose width is the caller's comes with that
// width by value, last. Logicals are one byte. IER is 0 on success, else a
// module error number or CATIA's code. The model is always 1, the active
// one.
//
// Every text drawn here carries application data of "KALVEXAP" under the
// number 14713; the next fill erases the texts that carry it. A frame
// applies to a ditto when its detail's name contains the frame's name, so a
// detail whose name holds two frame names is processed for both.
#pragma once

// The application data number that marks a frame text.
constexpr int FRAME_TEXT_MARK = 14713;

// (IER out, DETECTED out): processes every frame view of every drawing
// sheet of the active model; DETECTED is set when a frame was found. All
// names in option "frames" are taken, however many. An error has been shown
// with gueror on return; on that path neither the screen nor the current
// draft is given back.
int strfrm(int *ier, unsigned char *detected);

// (count out, width 1, draft indicator out, width 2, view indicator out):
// the number of names in option "frames" and the two indicators.
int framnum(int *count, const int *len1, char *draft_indicator, const int *len2,
            char *view_indicator);
// (count, length (not used), names out, width of one name): the first
// `count` frame names into consecutive fields of the width.
int framget(const int *count, const int *len, char *names, int width);

// (mode, IER out): 1 saves the screen, 2 switches to the standard single
// view when the saved one is not, 3 gives the saved screen back once the
// standard one was set. IER is CATIA's (callers make it 21008).
int setview(const int *mode, int *ier);

// (view, frame count, frame names (count fields of 80), component id (30),
// FOUND out, IER out): processes one frame view. The session mode switched
// on for the view is off again on every way out.
int strfrmf(const int *view, const int *count, const char *names, const char *comid,
            unsigned char *found, int *ier);

// (frame number, count out): the number of the frame's texts.
int metfrmn(const int *frame, int *count);
// (frame number, text number, string (100) out, xpos, ypos, orientation,
// color, size, width, slant, space, font (16) out, linetype, thickness,
// justification): one text of the frame; the font follows the spacing.
int metfrmg(const int *frame, const int *text, char *string, double *xpos, double *ypos,
            int *orientation, int *color, double *size, double *width, double *slant, double *space,
            char *font, int *linetype, double *thickness, int *justification);

// (string (100), xpos, ypos, orientation, color, size, width, slant, space,
// font (16), linetype, thickness, justification, IER out): draws one marked
// text in the current view. A blank string draws nothing (IER 0). Errors are
// not shown.
int strfpnt(const char *string, const double *xpos, const double *ypos, const int *orientation,
            const int *color, const double *size, const double *width, const double *slant,
            const double *space, const char *font, const int *linetype, const double *thickness,
            const int *justification, int *ier);
