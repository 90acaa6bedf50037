// The elements a step picks and the temporary elements it shows, in the
// stand-in's one element table (the current model's geometry,
// catstand_geometry.h): each has an id from the table's counter, never
// used again, a kind, a description, whether it is temporary, its
// highlight and the model that owns it (girele's session number, 0 the
// active model).
//
// Descriptions (girma2's values, numbered from 1): a point 3 values, its
// coordinates; a line 8, the unit direction at 3 to 5 and a point at 6 to
// 8; a plane 9, two vectors at 2, 5, 8 and 3, 6, 9 (1, 4, 7 its origin); an
// axis system 12, the x, y and z axes and the origin; a vector 8, as a
// line: its unit direction and its start.
//
// An arc (gcwcir) 12 values: its centre, the two directions, the radius
// and the start and end angles; a symmetry element (gstco1, gstcl1,
// gstcp1) 12, the mirror as a placement: about a point c (-I, 2c), about
// a line through p along the unit u (2uu' - I, (I - R)p), about a plane
// through q with the unit normal n (I - 2nn', 2(n.q)n). A plane gspcll
// makes through two lines has its origin at the first line's point and
// the two directions (the second line's point taken for a parallel one),
// and carries two texts (girntx, gidtex); gieras erases an element.
//
// Temporaries: gcwtpt and gcwtve make them always, gcwln, gcwaxs and gcwcir
// while gictmm's mode is 1. gidelt of element 0 deletes every temporary the
// running command made (each command the engine starts is a new one); a
// deleted element that was not temporary goes, but is recorded apart
// (catstand_user_deleted), so tests see user geometry lost.
#pragma once

#include <vector>

enum {
  CATSTAND_KIND_POINT = 1,
  CATSTAND_KIND_LINE = 2,
  CATSTAND_KIND_VECTOR = 3,
  CATSTAND_KIND_PLANE = 4,
  CATSTAND_KIND_ARC = 6,
  CATSTAND_KIND_AXIS = 19,
  CATSTAND_KIND_SYMMETRY = 20,
};

enum {
  CATSTAND_ERR_PARALLEL = 7061,      // gumvec, gcwaxs: the vectors are parallel
  CATSTAND_ERR_ZERO_VECTOR = 7062,   // guvuvv of the zero vector
  CATSTAND_ERR_NOT_A_POINT = 7063,   // gcwtve from an element that is no point
  CATSTAND_ERR_DISPLAY_KIND = 7064,  // gcwtve of a display kind CATIA has not
  CATSTAND_ERR_NO_PLANE = 7065,      // gspcll of two lines that give no plane
  CATSTAND_ERR_NO_TEXT = 7066,       // gidtex of a text the element does not carry
  CATSTAND_ERR_WRONG_KIND = 7067,    // gstco1, gstcl1, gstcp1 of an element of another kind
};

// User geometry of the active model (or of the model with that session
// number); the new element's id.
int catstand_point_add(double x, double y, double z, int model = 0);
int catstand_line_add(const double *direction, const double *point, int model = 0);
int catstand_plane_add(const double *origin, const double *u, const double *v, int model = 0);
int catstand_axis_add(const double *record, int model = 0);

// An element as the table holds it; false when there is none of that id
// (never made, or deleted).
struct catstand_element_state {
  int kind = 0;
  std::vector<double> description;
  bool temporary = false;
  bool highlighted = false;
  int display = 0;  // a vector's display kind
  int model = 0;
};
bool catstand_element_state_get(int element, catstand_element_state *state);
// The element's description replaced as it is, unchecked (CATIA's answer
// of a hostile or broken model); false when there is none.
bool catstand_element_description_set(int element, const std::vector<double> &description);
// gieras of an element of the table: gone; false when there is none.
bool catstand_element_erase(int element);
// The texts the element carries by number: true while there.
std::vector<bool> catstand_element_texts(int element);
// The temporary elements there are, in the order made.
std::vector<int> catstand_temporaries();
// The elements not temporary that gidelt deleted, in order.
const std::vector<int> &catstand_user_deleted();
// gictmm's mode.
int catstand_temporary_mode();
// The window gmisew answers for a pick (1 after the reset); the scale of
// each window is girscr's (catstand_screen's reals).
void catstand_pick_window_set(int window);
