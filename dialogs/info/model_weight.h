// Weight and centre of gravity of the current model: read from what the
// weight application left on its point elements (rgewa), or computed by
// CATIA per element type with the component's specific masses
// (info_modelweight_create). Dialog calling convention: every argument by
// reference, texts as blank-padded fields of the widths given.
#pragma once

// rgewa results; the message info shows for one is 84 + the result.
enum {
  RGEWA_SUM = 1,            // one sum point: weight and centre from it
  RGEWA_PART = 0,           // no sum point, one part point
  RGEWA_NONE = -1,          // no point, or none with weight data
  RGEWA_MULTIPLE_SUM = -2,  // "MULTIPLE SUM NOT ALLOWED", every text blank
  RGEWA_SUM_WANTED = -3,    // "#QWTAP/SUM REQUESTED", the weight texts blank
  RGEWA_FAILED = -4,        // a CATIA routine failed, or a material not of 9 words
};

// (model selector (1), weight (8), thickness (8), material code (16),
// material name (72), X, Y, Z (23 each), message (35), result out): the
// weight texts in F8.3 (the stored weight / 1000), the point's coordinates
// in E23.16. The message is written only for results -2 and -3. Answers 1
// (CATIA's error return) after a CATIA failure, else 0. Callers switch
// CATIA's error display off around it.
int rgewa(const int *selector, char *weight, char *thick, char *code, char *name, char *x, char *y,
          char *z, char *message, int *result);
// (model selector, name mask (70), stack out, count out, error out): the
// model's elements matching the mask; count 0 and stack 0 when none (CATIA's
// "nothing selected", 188, is no error here). Answers 1 on another failure.
int srcele(const int *selector, const char *mask, int *stack, int *count, int *error);
// (model selector, element, material name (72) out, error out): descriptor
// 700 of the element. Error -1 when the element has none (the name blank);
// answers 1 when a CATIA call fails or the descriptor is not 9 words ("###
// Check UDB Material " on standard output).
int reamat(const int *selector, const int *element, char *name, int *error);

// Weight and centre of gravity per element type into the component's
// record (made when missing): slots "%sWEIGHT" ("%e") and "%sCOG" ("{%e}
// {%e} {%e}") for SUR, FAC, VOL, SKI, POL and SOL, from the customer
// attributes "VolumeMass" (SOL, VOL) and "SurfaceMass" (the others).
void info_modelweight_create(const char *component_id);
// (id length, id field of 30).
void info_modelweight_create_f(const int *len, const char *id);
