// The stand-in's drafting: texts of a model, with an anchor point, a string
// and attributes, numbered as elements from 101 on across the session. The
// drafting routines take model 1 for the active model; a text erased with
// gieras leaves every selection but keeps its record for tests to read.
//
// Selection masks gumsel knows: "*TXTD", every text of the model; "*TXTN",
// the texts of the current view, "*DITD", the dittos of the current view
// (the view whose plane gicbpl made current), and "*AXS", the model's axis
// systems. So a second frame view of a draft keeps the texts just drawn in
// the first. Any other mask is a
// pattern of element names and selects the model's geometry
// (catstand_geometry.h). A selection of nothing answers error 188 with stack
// 0. Failures are injected as for every routine (catstand_fail): the
// routine's error argument is set and it answers 1.
//
// Drafts hold views in order; drafts, views, details, dittos and texts are
// numbered as elements from one counter. A view's plane is its number. The
// current draft is the one gicdrf made current (the first added until
// then). New texts (gycttc) go into the current view; their attributes as
// gylinm, gymtap and gymaxd set them are kept as texts under the keys
// "standard", "orientation" (the triple), "justification", "font", "size",
// "width", "slant", "space", "height_mode", "linetype", "thickness",
// "thickness3", "colour", "colour3", "name". Application data is kept per
// application and number, under the application gmappl made current
// (catstand_geometry.h: one current application for the model). The screen starts as the standard
// single view.
//
// Plot sheets (gishet to gisend) are recorded as catstand_sheet.
#pragma once

#include <map>
#include <string>
#include <vector>

// Error of a selection that found nothing.
constexpr int CATSTAND_ERR_NOTHING_SELECTED = 188;

// A text of the model (type 98 or 99) anchored at (x, y); its element
// number, 0 when no such model is loaded.
int catstand_text_add(int handle, int type, double x, double y, const char *text,
                      const std::map<std::string, std::string> &attributes = {});
// The model's texts not erased, in element order.
std::vector<int> catstand_texts(int handle);
// 1 when the element was erased, 0 when not, -1 when there is no such text.
int catstand_text_erased(int element);
// An axis system of the model under the element number (mask "*AXS", as
// CATIA numbers them also below the texts' 101); the number, 0 when no such
// model is loaded or the number is taken.
int catstand_axis_add(int handle, int number);
// The show mode gicsho set last for the element; -1 when none.
int catstand_text_show(int element);

// A text placed in a view (catstand_text_add makes texts outside views).
void catstand_text_view_set(int element, int view);
// Application data of `count` words under the number for the application.
void catstand_text_data_set(int element, const char *application, int number, int count);
int catstand_text_data(int element, const char *application, int number);
std::string catstand_text_string(int element);
// The text's attribute; "" when not set.
std::string catstand_text_attribute(int element, const char *key);
// The texts of a view not erased, in element order.
std::vector<int> catstand_view_texts(int view);

// A draft of the model; its element number, 0 when no such model.
int catstand_draft_add(int handle, const char *name);
// A view of the draft at the position; its number, 0 when no such draft.
int catstand_view_add(int draft, const char *name, double x, double y);
// A detail of the model and a ditto of it in a view; their numbers.
int catstand_detail_add(int handle, const char *name);
int catstand_ditto_add(int view, int detail);
int catstand_current_draft();
int catstand_session_mode();  // gicaxm's last mode, 0 at start

struct catstand_screen {
  int count = 1;
  int value = 0;
  int first[4] = {4, 0, 0, 0};
  int second[4] = {0, 0, 0, 0};
  double reals[4] = {1.0, 0.0, 0.0, 0.0};
  double arrays[48] = {};
  bool operator==(const catstand_screen &) const = default;
};
catstand_screen catstand_screen_get();
void catstand_screen_set(const catstand_screen &screen);

// One window giswad put on a sheet.
struct catstand_sheet_window {
  double size[2];
  double corner[3];
};
struct catstand_sheet {
  std::string library;  // gishet's DD name
  std::string title;    // giscre's, without trailing blanks
  std::vector<catstand_sheet_window> windows;
  bool ended = false;  // gisend
};
const std::vector<catstand_sheet> &catstand_sheets();
