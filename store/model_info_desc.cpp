// Descriptor slots of model information records (declared in model_info.h).

#include <cstdio>
#include <string>

#include "base/form.h"
#include "base/obj.h"
#include "base/strlist_builder.h"
#include "store/model_info.h"

namespace {

// The character descriptor keeps its slot below the size of a fixed text
// buffer of the readers: a word is appended only while length + 30 < 16384.
constexpr size_t kCharSlotBound = 16384;
// The reserve is added to the built length before each later word, and the sum is compared with
// the bound.
constexpr size_t kCharSlotReserve = 30;

// For example, kind "INT" with names "E" and "A" and numbers 2 and 1 gives "E_A_2_INT_1".
std::string slot_name(const char *kind, const char *name1, const char *name2, int num1, int num2) {
  std::string format = std::string("%s_%s_%d_") + kind + "_%d";
  return sys_form(format.c_str(), name1, name2, num1, num2);
}

std::string real(double v) {
  char text[64];
  // 1.5 gives "1.5000000000e+00", and -0.25 gives "-2.5000000000e-01".
  std::snprintf(text, sizeof text, "%14.10e", v);
  return text;
}

// The list of count values (at least the first), each braced, set as the slot.
template <class T, class Fmt>
void set_list(sys_obj *obj, const std::string &slot, const T *values, int count, Fmt fmt) {
  // A null object or value array leaves any existing slot unchanged.
  if (!obj || !values) return;
  sys_strlist_builder *list = sys_strlist_builder_create(nullptr);
  // The first value is appended before the loop, so a count of 0 or below still writes values[0].
  sys_strlist_builder_item_append(list, fmt(values[0]).c_str());
  for (int i = 1; i < count; ++i) sys_strlist_builder_item_append(list, fmt(values[i]).c_str());
  // The finished text replaces the whole slot.
  sys_obj_slot_set(obj, slot.c_str(), sys_strlist_builder_finish(&list));
}

}  // namespace

void cst_model_info_xmat_set(sys_obj *obj, const char *name1, const char *name2, int num1, int num2,
                             const double *values, int count) {
  set_list(obj, slot_name("XMAT", name1, name2, num1, num2), values, count, real);
}

void cst_model_info_desc_int_set(sys_obj *obj, const char *name1, const char *name2, int num1,
                                 int num2, const int *values, int count) {
  set_list(obj, slot_name("INT", name1, name2, num1, num2), values, count,
           [](int v) { return std::to_string(v); });
}

void cst_model_info_desc_float_set(sys_obj *obj, const char *name1, const char *name2, int num1,
                                   int num2, const float *values, int count) {
  set_list(obj, slot_name("FLOAT", name1, name2, num1, num2), values, count,
           [](float v) { return real(static_cast<double>(v)); });
}

void cst_model_info_desc_double_set(sys_obj *obj, const char *name1, const char *name2, int num1,
                                    int num2, const double *values, int count) {
  set_list(obj, slot_name("DOUBLE", name1, name2, num1, num2), values, count, real);
}

void cst_model_info_desc_txt_set(sys_obj *obj, const char *name1, const char *name2, int num1,
                                 int num2, const char *text) {
  if (!obj) return;
  // The text is stored unbraced, so braces inside it are kept exactly as given.
  sys_obj_slot_set(obj, slot_name("TXT", name1, name2, num1, num2).c_str(), text);
}

void cst_model_info_desc_char_set(sys_obj *obj, const char *name1, const char *name2, int num1,
                                  int num2, const char *text, int count) {
  if (!obj) return;
  std::string all = text ? text : "";
  auto word = [&all](int i) {
    // Word i starts at byte 8 x i. "ABCDEFGHijk lmno" gives "ABCDEFGH" and "ijk lmno". A word past
    // the end is empty but is still appended.
    size_t at = static_cast<size_t>(i) * 8;
    return at < all.size() ? all.substr(at, 8) : std::string();
  };
  sys_strlist_builder *list = sys_strlist_builder_create(nullptr);
  sys_strlist_builder_item_append(list, word(0).c_str());
  for (int i = 1; i < count; ++i) {
    // The bound is checked before each later word against the built length, so the first word is
    // always written.
    if (sys_strlist_builder_len(list) + kCharSlotReserve >= kCharSlotBound) break;
    sys_strlist_builder_item_append(list, word(i).c_str());
  }
  sys_obj_slot_set(obj, slot_name("CHAR", name1, name2, num1, num2).c_str(),
                   sys_strlist_builder_finish(&list));
}
