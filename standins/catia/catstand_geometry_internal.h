// The geometry of the stand-in session's current model: elements in the
// master workspace and in details, their application data, the user's layer
// and filter, the specific masses and the model's comment lines.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace catstand_internal {

struct Descriptor {
  std::vector<int> ints;
  std::vector<float> singles;
  std::vector<double> doubles;
  std::string words;  // 8-character words, one after the other
};

struct Element {
  int id = 0;
  int workspace = 0;  // 0 the master, else a detail
  std::string type;   // "SOL", "PT", "DIT", ...: what a mask matches
  int layer = 0;
  double lower[3] = {0, 0, 0};
  double upper[3] = {0, 0, 0};
  double quantity = 0;  // volume or area, for gsdiel
  double centre[3] = {0, 0, 0};
  std::vector<double> values;  // girmat: a point's coordinates first
  std::string text;            // girtex
  int detail = 0;              // an instance: the detail it places
  int model = 0;               // session number of the model owning it; 0: the active one
  double placement[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  // application -> descriptor number -> values
  std::map<std::string, std::map<int, Descriptor>> data;
  // What the picks and the temporary elements need (catstand_elements.h):
  // the kind girtps and gmisel tell (0: none of theirs), the description
  // girma2 reads, whether a step made it to show itself, its highlight, the
  // display kind of a vector and the command that made it.
  int kind = 0;
  std::vector<double> description;
  bool temporary = false;
  bool highlighted = false;
  int display = 0;
  long command = 0;
  // The texts it carries by number (a plane gspcll made): true while there.
  std::vector<bool> texts;
};

struct CommentLine {
  std::string tag;
  std::string text;
  int reported = -1;  // the length gibrea reports; below 0: the text's
};

struct Geometry {
  std::map<int, Element> elements;  // by id, in the order made
  int next_element = 1001;
  int next_detail = 1;
  std::vector<int> details;
  std::vector<std::string> applications;  // gmapps, in order
  std::string application;                // made current by gmappl
  int workspace = 0;
  int layer = 0;
  int filter = 0;
  int definition = 0;  // 2: the filter lets the current layer through only
  double surface_mass = 0, volume_mass = 0;
  std::vector<CommentLine> comments;
  int temporary_mode = 0;         // gictmm's: 1 while temporaries are made
  int pick_window = 1;            // gmisew's answer
  long command = 0;               // commands the engine started
  std::vector<int> user_deleted;  // elements not temporary that gidelt deleted
};

}  // namespace catstand_internal

// gumsel for element-name masks (catstand_geometry.cpp; the drafting gumsel
// hands them on).
namespace catstand_routines {

int geometry_select(const int *kind, const int *len, const char *mask, const int *a, const int *b,
                    const int *c, const int *filter, int *stack, int *error);

}  // namespace catstand_routines
