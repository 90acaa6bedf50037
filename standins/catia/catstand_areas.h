// The application data areas of the stand-in CATIA session, as tests set
// them up and read them back.
//
// An area is named by 8 characters (trailing blanks ignored) and holds bytes.
// The areas belong to the session, so every module loaded into it sees the
// same ones; a test writing an area plays another module or a customer exit.
//
// The routines (giaper, giarea, giawri, giadel) follow CATIA's rules as the
// stand-in keeps them:
// - giaper fails only when a failure is injected (or the name is blank);
// - giarea of an absent area fails; so does a read of a negative length, at
//   a negative position, or past the area's end, and the buffer is then
//   untouched; a read of fewer bytes than the area holds works;
// - giawri refuses a negative length, and an area that exists (callers
//   delete it first) unless the session writes areas over
//   (catstand_area_write_over): then it replaces it;
// - giadel of an absent area fails.
// Each failure sets the error argument and answers 1 (CATIA's error return).
#pragma once

#include <string>

enum {
  CATSTAND_ERR_NO_AREA = 7101,      // no application data area of that name
  CATSTAND_ERR_AREA_RANGE = 7102,   // a length or position outside the area
  CATSTAND_ERR_AREA_EXISTS = 7103,  // giawri of an area that is still there
};

// Whether giawri replaces an area that is still there (off at reset). The
// link module's guarded read of 8 bytes cannot find the 4 of "EDMPORT ",
// so its old area is not deleted and only a write over it replaces it: the
// session process (catiasession) writes areas over.
void catstand_area_write_over(bool over);
// Sets the area's bytes (creates it); a null name does nothing.
void catstand_area_set(const char *name, const std::string &bytes);
// Removes the area.
void catstand_area_remove(const char *name);
// 1 with *bytes set when the area exists, else 0.
int catstand_area(const char *name, std::string *bytes);
// The next `times` calls of the routine (upper case, such as "GIAWRI") on
// that area fail with the code; every such call when times is below 0. Calls
// on other areas are not affected.
void catstand_area_fail(const char *routine, const char *name, int code, int times = 1);
