// The geometry of the stand-in session's current model, as tests set it up
// and read it back: elements by type in the master workspace and in
// details, instances of details with their placements, application data per
// application and descriptor, the user's layer and filter, the specific
// masses handed over last, and the model's comment lines.
//
// An element's type is what a selection mask matches: the mask without
// trailing blanks, '*' standing for any run of characters, compared without
// regard to case ("*sol" and "*SOL" select the type "SOL"). Instances are
// elements of type "DIT". A selection with the filter flag 1 takes only the
// elements the filter lets through: with the filter definition 2 those on
// the current layer, with any other definition all.
//
// Ids: elements from 1001 up, details from 1 up; workspace 0 is the master.
#pragma once

#include <string>
#include <vector>

#include "standins/catia/catstand_drafting.h"  // CATSTAND_ERR_NOTHING_SELECTED: gumsel matched nothing

enum {
  CATSTAND_ERR_NO_APPLICATION = 7051,   // gmappl of an application the model lacks
  CATSTAND_ERR_NO_GEOMETRY = 7052,      // no element, instance or detail of that id
  CATSTAND_ERR_NO_COMMENT_LINE = 7053,  // gibrea past the model's comment lines
};

// A new detail workspace; its id.
int catstand_detail_add();
// A new element of the type in the workspace, on the layer; its id (0 when
// the workspace is not known).
int catstand_element_add(int workspace, const char *type, int layer = 0);
// An instance ("DIT") in the workspace placing the detail (12 doubles: the
// X, Y and Z axes and the origin); its id.
int catstand_instance_add(int workspace, int detail, const double *placement, int layer = 0);
// What gcwbox reports.
// Gives the element to the model of that session number (girele's model
// number); 0, as made: the active model.
void catstand_element_model_set(int element, int model);
void catstand_element_box_set(int element, const double *lower, const double *upper);
// What gsdiel reports first: the element's volume or area and its centre.
void catstand_element_mass_set(int element, double quantity, double x, double y, double z);
// What girmat reports (a point's coordinates first).
void catstand_element_values_set(int element, const std::vector<double> &values);
void catstand_element_text_set(int element, const char *text);
// Descriptor `number` of the element under the application (8 characters
// at most): its integers, single reals, double reals and 8-character words
// (the words' text, cut into 8s; a last shorter word is blank-padded).
void catstand_element_descriptor_set(int element, const char *application, int number,
                                     const std::vector<int> &ints,
                                     const std::vector<float> &singles,
                                     const std::vector<double> &doubles, const char *words);
// The model's applications, as gmapps lists them.
void catstand_applications_set(const std::vector<std::string> &names);
// The user's current layer, filter and filter definition.
void catstand_layer_set(int layer);
void catstand_filter_set(int filter, int definition);
int catstand_layer();
int catstand_filter();
int catstand_filter_definition();
// The workspace current now (0: the master).
int catstand_workspace();
// The masses gicsma took last (surface, volume).
double catstand_surface_mass();
double catstand_volume_mass();
// A comment line of the model; `reported` is the length gibrea reports for
// it (below 0: the text's own).
void catstand_comment_add(const char *tag, const char *text, int reported = -1);
