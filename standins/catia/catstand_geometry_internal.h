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
  double placement[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  // application -> descriptor number -> values
  std::map<std::string, std::map<int, Descriptor>> data;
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
};

}  // namespace catstand_internal

// The geometry routines (catstand_geometry.cpp), under names no module
// symbol can be taken for.
namespace catstand_routines {

// gumsel for element-name masks (the drafting gumsel hands them on).
int geometry_select(const int *kind, const int *len, const char *mask, const int *a, const int *b,
                    const int *c, const int *filter, int *stack, int *error);
int gmapps(const int *kind, int *stack, int *error);
int gmappl(const char *name, int *error);
int gmdrdl(const int *kind, const int *element, const int *number, int *present, int *ni, int *nf,
           int *nd, int *nw, int *error);
int gmdrdv(const int *kind, const int *element, const int *number, int *present, int *ni,
           int *ints, int *nf, float *singles, int *nd, double *doubles, int *nw, char *words,
           int *error);
int girmat(const int *kind, const int *element, int *count, double *values, int *error);
int girtex(const int *kind, const int *element, const int *one, int *length, char *text, int *a,
           int *b, int *c, int *error);
int gicsma(const int *kind, const double *surface, const double *volume, int *error);
int gsdiel(const int *kind, const int *element, const double *mass, double *results, int *stack,
           int *error);
int gcwbox(const int *kind, const int *element, int *value, double *lower, double *upper,
           int *error);
int girwdi(const int *kind, const int *instance, int *detail, double *placement, int *error);
int gicdet(const int *kind, const int *detail, int *error);
int gicmas(const int *kind, int *error);
void gumat6(const double *x, const double *y, const double *z, const double *placement,
            double *xo, double *yo, double *zo);
int gircur(const int *kind, int *value, int *layer, int *error);
int girfcu(const int *kind, int *filter, int *error);
int gircfl(const int *kind, const int *filter, int *definition, int *error);
int giccla(const int *kind, const int *layer, int *error);
int gicfil(const int *kind, const int *filter, const int *definition, const int *zero, int *error);
int gibnbl(const int *kind, int *count, int *error);
int gibrea(const int *kind, const int *number, int *length, char *text, char *tag, int *error);

}  // namespace catstand_routines
