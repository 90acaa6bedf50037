// Weight and centre of gravity.
#include "dialogs/info/model_weight.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "base/field.h"
#include "base/form.h"
#include "base/message.h"
#include "base/strlist.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/info/number_fields.h"
#include "dialogs/module/dialog_internal.h"
#include "store/dialog_field.h"
#include "store/docfile_info.h"
#include "store/model_info.h"
#include "store/storage.h"

namespace {

// The error gumsel reports when nothing matches the mask; srcele treats it as an empty selection,
// not a failure.
constexpr int kNoneSelected = 188;
// The descriptor read in rgewa's first pass; a single element carrying it decides the result
// before any part descriptor is looked at.
constexpr int kSumDescriptor = 17398;
// Read only when no element carries the sum descriptor. Its doubles hold the thickness at index 0
// and the weight at index 2, and its words hold the material code at bytes 8 to 23.
constexpr int kPartDescriptor = 17389;
constexpr int kMaterialDescriptor = 700;
// The material name is exactly 9 words of 8 characters, which fills the 72-character name field;
// any other word count makes reamat answer 1.
constexpr int kMaterialWords = 9;
// The element types weighed, in this order.
constexpr char kTypes[][4] = {"SUR", "FAC", "VOL", "SKI", "POL", "SOL"};

// The room the reading keeps for one weight descriptor and a point.
struct Values {
  // The sizes here must stay equal to the counts read_descriptor and read_point pass to CATIA, or
  // a large descriptor is written past the room.
  int ints[2];
  float singles[2];
  double doubles[8];
  char words[6 * 8];
  double coords[12];
  // Words are filled with blanks, not zeros, so unread words match the blank-padded text fields
  // they are copied into.
  void clear() {
    std::fill(std::begin(ints), std::end(ints), 0);
    std::fill(std::begin(singles), std::end(singles), 0.0f);
    std::fill(std::begin(doubles), std::end(doubles), 0.0);
    std::fill(std::begin(words), std::end(words), ' ');
    std::fill(std::begin(coords), std::end(coords), 0.0);
  }
};

// Reads descriptor `number` of the element into the room; 1 on a CATIA
// failure. present out.
int read_descriptor(const int *selector, int element, int number, Values &v, int *present,
                    int *error) {
  // Clearing before each read means a descriptor shorter than the room leaves zeros, not the
  // previous element's values.
  v.clear();
  // These are the capacities of `Values`: 2 ints, 2 singles, 8 doubles and 6 words. The test with
  // 40 doubles and 40 words checks that nothing is written past them.
  int ni = 2, nf = 2, nd = 8, nw = 6;
  *present = 0;
  return gmdrdv(selector, &element, &number, present, &ni, v.ints, &nf, v.singles, &nd, v.doubles,
                &nw, v.words, error);
}

// The point's first three coordinates into X, Y, Z; 1 on a CATIA failure.
int read_point(const int *selector, int element, Values &v, char *x, char *y, char *z, int *error) {
  // Matches the 12 entries of `coords`; only the first three are shown.
  int count = 12;
  std::fill(std::begin(v.coords), std::end(v.coords), 0.0);
  if (girmat(selector, &element, &count, v.coords, error) != 0 || *error != 0) return 1;
  // Each coordinate fills a 23-character E23.16 field, so 12.5 becomes " 0.1250000000000000E+02".
  sys_field_put_n(23, x, number_field_e23_16(v.coords[0]).c_str());
  sys_field_put_n(23, y, number_field_e23_16(v.coords[1]).c_str());
  sys_field_put_n(23, z, number_field_e23_16(v.coords[2]).c_str());
  dialog_internal::trace(45, "RGEWA punkt vom summengewicht", "");
  dialog_internal::trace(45, "",
                         number_field_e23_16(v.coords[0]) + number_field_e23_16(v.coords[1]) +
                             number_field_e23_16(v.coords[2]));
  return 0;
}

// The customer attribute's value as a mass: 0.0 when absent or not a
// number ("nan" and "inf" read as numbers, but weigh nothing sensible).
double mass_of(const char *names, const char *values, const char *name) {
  // A negative index stands for a missing name; with no names list there is nothing to search.
  int i = names ? sys_strlist_item_search(names, name, 0) : -1;
  if (i < 0 || !values) return 0.0;
  const char *value = sys_strlist_index(values, i);
  // strtod gives 0.0 for text that is not a number, so "abc" weighs nothing. An overflow such as
  // "1e400" gives an infinity, which the next line also turns into 0.0.
  double mass = value ? std::strtod(value, nullptr) : 0.0;
  return std::isfinite(mass) ? mass : 0.0;
}

}  // namespace

int srcele(const int *selector, const char *mask, int *stack, int *count, int *error) {
  int len = 70, two = 2, zero = 0, one = 1;
  *stack = 0;
  *count = 0;
  *error = 0;
  // The selection runs through catia_quietly; the tests check that the error display is back to
  // its earlier state afterwards, even when switching it fails.
  catia_quietly([&] { gumsel(selector, &len, mask, &two, &zero, &one, &zero, stack, error); });
  if (*error == kNoneSelected) *error = 0;
  if (*error != 0) {
    *stack = 0;
    return 1;
  }
  // With no stack there is nothing to count, and count is already 0.
  if (*stack == 0) return 0;
  if (gusinf(stack, count, error) != 0 || *error != 0) {
    *count = 0;
    return 1;
  }
  return 0;
}

int reamat(const int *selector, const int *element, char *name, int *error) {
  // Blank first, so a missing descriptor (error -1, answer 0) leaves a blank name, and rgewa still
  // accepts the part.
  sys_field_clear(72, name);
  *error = 0;
  // gmdrdl fills in `present` and the four counts. Only the word count is checked, so the value
  // read below asks for words alone.
  int number = kMaterialDescriptor, present = 0, ni = 0, nf = 0, nd = 0, nw = 0;
  if (gmdrdl(selector, element, &number, &present, &ni, &nf, &nd, &nw, error) != 0 || *error != 0)
    return 1;
  if (present != 1) {
    *error = -1;
    return 0;
  }
  // The message goes to standard output, not the dialog. Answering 1 turns the whole reading into
  // RGEWA_FAILED.
  if (nw != kMaterialWords) {
    std::printf("### Check UDB Material \n");
    std::fflush(stdout);
    return 1;
  }
  int ints[1] = {0};
  float singles[1] = {0};
  double doubles[1] = {0};
  char words[kMaterialWords * 8];
  std::memset(words, ' ', sizeof words);
  ni = nf = nd = 0;
  nw = kMaterialWords;
  if (gmdrdv(selector, element, &number, &present, &ni, ints, &nf, singles, &nd, doubles, &nw,
             words, error) != 0 ||
      *error != 0)
    return 1;
  // All 72 bytes are copied, with no terminator, so `name` must hold 72 characters.
  std::memcpy(name, words, sizeof words);
  return 0;
}

int rgewa(const int *selector, char *weight, char *thick, char *code, char *name, char *x, char *y,
          char *z, char *message, int *result) {
  *result = RGEWA_PART;
  // The weight texts blank, and the coordinates with them when asked.
  const std::pair<char *, int> texts[] = {{weight, 8}, {thick, 8}, {code, 16}, {name, 72}};
  auto clear = [&](bool coordinates) {
    for (auto [field, width] : texts) sys_field_clear(width, field);
    if (coordinates)
      for (char *field : {x, y, z}) sys_field_clear(23, field);
  };
  // Every text starts blank, so fields left unset by a pass read as blanks.
  clear(true);
  Values v;
  v.clear();

  char mask[70];
  // The 70-character mask selects point elements; srcele passes its width as 70.
  sys_field_put_n(70, mask, "*pt");
  int stack = 0, count = 0, error = 0;
  if (srcele(selector, mask, &stack, &count, &error) != 0) {
    *result = RGEWA_FAILED;
    return 1;
  }
  if (count <= 0) {
    *result = RGEWA_NONE;
    return 0;
  }
  auto failed = [&] {
    *result = RGEWA_FAILED;
    return 1;
  };
  char application[8];
  sys_field_put_n(8, application, "QWTAP001");
  // Descriptors are read under this application, and the tests register it before reading. If it
  // cannot be activated, the result is RGEWA_FAILED.
  if (gmappl(application, &error) != 0 || error != 0) return failed();

  int four = 4, sums = 0;
  for (int i = 1; i <= count; ++i) {
    int element = 0, present = 0;
    if (gusrea(&stack, &i, &four, &element, &error) != 0 || error != 0) return failed();
    if (read_descriptor(selector, element, kSumDescriptor, v, &present, &error) != 0 || error != 0)
      return failed();
    if (present != 1) continue;
    ++sums;
    // The stored weight is divided by 1000, so 12500 shows as "  12.500". Each sum point
    // overwrites the texts, which matters only when there is exactly one.
    sys_field_put_n(8, weight, number_field_f8_3(v.doubles[0] / 1000.0).c_str());
    // Only the first character is set; the rest stays blank from the clear above.
    thick[0] = code[0] = name[0] = '-';
    if (read_point(selector, element, v, x, y, z, &error) != 0) return failed();
  }
  if (sums == 1) {
    *result = RGEWA_SUM;
    return 0;
  }
  // Two sum points blank every field, the coordinates included, and report the conflict in the
  // message.
  if (sums > 1) {
    sys_field_put_n(35, message, "MULTIPLE SUM NOT ALLOWED");
    clear(true);
    *result = RGEWA_MULTIPLE_SUM;
    return 0;
  }

  int parts = 0;
  // This pass runs only when no element carries a sum descriptor. With several part points, the
  // last one's values stay in the fields until the branch below blanks them.
  for (int i = 1; i <= count; ++i) {
    int element = 0, present = 0;
    if (gusrea(&stack, &i, &four, &element, &error) != 0 || error != 0) return failed();
    if (read_descriptor(selector, element, kPartDescriptor, v, &present, &error) != 0 || error != 0)
      return failed();
    if (present != 1) continue;
    ++parts;
    sys_field_put_n(8, weight, number_field_f8_3(v.doubles[2] / 1000.0).c_str());
    // The threshold is exclusive: a thickness of exactly 0.0001 shows "-". A thickness of 2.5
    // shows "   2.500", with no division.
    if (v.doubles[0] > 0.0001)
      sys_field_put_n(8, thick, number_field_f8_3(v.doubles[0]).c_str());
    else
      sys_field_put_n(8, thick, "-");
    std::memcpy(code, v.words + 8, 16);
    if (read_point(selector, element, v, x, y, z, &error) != 0) return failed();
    int material_error = 0;
    // Only answer 1 (a failed call, or a wrong word count) fails the reading. An absent material
    // sets `material_error` to -1, which is ignored.
    if (reamat(selector, &element, name, &material_error) != 0) return failed();
  }
  if (parts == 1) {
    *result = RGEWA_PART;
  } else if (parts > 1) {
    sys_field_put_n(35, message, "#QWTAP/SUM REQUESTED");
    // The weight texts are blanked but the coordinates are kept, so the last part point's X, Y and
    // Z stay.
    clear(false);
    *result = RGEWA_SUM_WANTED;
  } else {
    *result = RGEWA_NONE;
  }
  return 0;
}

void info_modelweight_create(const char *component_id) {
  if (!component_id) return;
  std::string id = component_id;
  char record[CST_ID_BUFLEN];
  // Without a record there is nowhere to store the slots, so nothing is computed.
  if (!cst_docfile_info_record(id.c_str(), record)) return;
  const char *names = cst_storage_custom_attrs(id.c_str());
  if (!names) return;
  const char *values = cst_storage_custom_vals(id.c_str());
  double volume = mass_of(names, values, "VolumeMass");
  double surface = mass_of(names, values, "SurfaceMass");
  bool volume_counts = volume != 0.0, surface_counts = surface != 0.0;
  // A mass that does not count is still passed to gicsma as 1.0, never as 0, and the types using
  // it are skipped below.
  if (!volume_counts) volume = 1.0;
  if (!surface_counts) surface = 1.0;
  if (!volume_counts && !surface_counts) {
    sys_err_message(SYS_ERR_ERROR, "Keine Gueltige Volume- oder SurfaceMass");
    return;
  }
  int one = 1, error = 0;
  gicsma(&one, &surface, &volume, &error);
  if (error != 0) {
    sys_err_message(SYS_ERR_ERROR, "gicsma returns with error");
    return;
  }
  // The types are taken in kTypes order, so VOL is handled before SOL. Slots are written only for
  // types that are weighed and have a selection.
  for (const char *type : kTypes) {
    bool by_volume = std::strcmp(type, "VOL") == 0 || std::strcmp(type, "SOL") == 0;
    if (!(by_volume ? volume_counts : surface_counts)) continue;
    double mass = by_volume ? volume : surface;
    std::string mask = std::string("*") + type;
    int len = 4, two = 2, zero = 0, stack = 0;
    catia_quietly(
        [&] { gumsel(&one, &len, mask.c_str(), &two, &zero, &one, &one, &stack, &error); });
    // The gumsel error is not checked: an empty stack, from any cause, simply leaves this type's
    // slots unset.
    if (stack == 0) continue;
    double total = 0, centre[3] = {0, 0, 0};
    for (;;) {
      int element = 0, end = 0;
      // A failed pop ends the loop: its end flag cannot be trusted to turn.
      if (guspop(&stack, &element, &end, &error) != 0 || error != 0 || end != 0) break;
      double results[16] = {};
      int properties = 0;
      if (gsdiel(&one, &element, &mass, results, &properties, &error) != 0 || error != 0)
        continue;  // no figures for this element: it adds nothing
      // Figures CATIA could not give as numbers add nothing.
      if (!std::all_of(results, results + 4, [](double r) { return std::isfinite(r); })) continue;
      // This is a running weighted mean of the centres. For quantities 1 at x=10 and then 1 at
      // x=0: the first step gives (0 + 10) / 1 = 10, and the second gives (1·10 + 1·0) / 2 = 5.
      double m = results[0], sum = total + m;
      // A total that stays 0 leaves the centre where it is: no 0 / 0.
      if (sum != 0.0)
        for (int i = 0; i < 3; ++i) {
          double c = (total * centre[i] + m * results[1 + i]) / sum;
          // Products beyond the doubles' range: the same mean, taken as a step.
          if (!std::isfinite(c)) c = centre[i] + (results[1 + i] - centre[i]) * (m / sum);
          if (std::isfinite(c)) centre[i] = c;
        }
      total = sum;
    }
    // The summed quantities are scaled by the type's mass only here: quantities 1 + 1 with mass
    // 7.85 give 15.7.
    total *= mass;
    cst_model_info_set(record, sys_form("%sWEIGHT", type), sys_form("%e", total));
    cst_model_info_set(record, sys_form("%sCOG", type),
                       sys_form("{%e} {%e} {%e}", centre[0], centre[1], centre[2]));
  }
}

void info_modelweight_create_f(const int *len, const char *id) {
  // Turns the length and field into an id string before calling the C-string version.
  std::string text = sys_field_id(len, id);
  info_modelweight_create(text.c_str());
}
