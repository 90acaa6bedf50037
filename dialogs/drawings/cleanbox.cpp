/*
 * Erases drafting texts whose anchor point lies inside configured rectangles. cleanbox_f reads a
 * frame detail's four coordinate lists from cleanbox.conf, interleaves them into a flat table of
 * (x1, y1, x2, y2) quadruples and passes it to txdel0. txdel0 selects texts with the pattern
 * "*TXTD" onto a CATIA selection stack, reads each element's anchor, and for the first box holding
 * it calls gieras and, when that succeeds, gicsho with mode 0. The stack is released with gusend
 * on the normal way out and on the error way out. strlim supplies the significant length of the
 * blank-padded pattern that gumsel receives.
 */
#include "dialogs/drawings/cleanbox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/field.h"
#include "base/obj.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "base/strlist.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_internal.h"
#include "store/conf.h"

namespace {

// The list's elements as reals; an absent element reads 0.0 later on.
std::vector<double> reals(const char *list) {
  std::vector<double> out;
  int argc = 0;
  char **argv = nullptr;
  // sys_strlist_split allocates argv, which is freed only when the split succeeded. A null list or
  // a failed split gives an empty vector, and an empty X1 list means zero boxes.
  if (list && sys_strlist_split(list, &argc, &argv)) {
    for (int i = 0; i < argc; ++i) out.push_back(argv[i] ? std::strtod(argv[i], nullptr) : 0.0);
    sys_strlist_split_free(argc, argv);
  }
  return out;
}

double at(const std::vector<double> &v, size_t i) {
  // Reading past the end gives 0.0, so Y1, X2 or Y2 lists shorter than X1 still yield a box. For
  // example, a missing Y2 for box 2 makes its y range end at 0.
  return i < v.size() ? v[i] : 0.0;
}

// Inside with the edges; NaN compares false and so lies outside. A corner
// that is NaN makes the whole box hold nothing: min and max would otherwise
// pass it over when it comes second and leave a box of one line.
bool inside(const double *box, double x, double y) {
  for (int i = 0; i < 4; ++i)
    if (std::isnan(box[i])) return false;
  // Corners may come in either order: (200, 10, 150, 40) becomes x 150..200 and y 10..40.
  double x1 = std::min(box[0], box[2]), x2 = std::max(box[0], box[2]);
  double y1 = std::min(box[1], box[3]), y2 = std::max(box[1], box[3]);
  return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}

void trace(const std::string &text) {
  dialog_internal::trace(45, "txdel0", text);
}

}  // namespace

void strlim(const char *text, int *first, int *last, const int *length) {
  int f = 0, l = 0;
  // A null text, a null length or a length of 0 or less scans nothing, so both outputs are 0.
  int n = text && length ? *length : 0;
  for (int i = 0; i < n; ++i) {
    if (text[i] == ' ') continue;
    // Positions count from 1 so that 0 can mean no non-blank, and f is taken only at the first
    // hit. For "  ab c  " with length 8, first is 3 and last is 6.
    if (!f) f = i + 1;
    l = i + 1;
  }
  if (first) *first = f;
  if (last) *last = l;
}

int txdel0(const int *model, const int *count, const double *boxes, int *ier, const int *flag) {
  (void)flag;  // only "*TXTD" is ever asked for
  int error = 0;
  // IER may be null; codes then go to a local so every later *ier stays valid.
  if (!ier) ier = &error;
  // A negative count or a null table means no box. The selection still runs, but nothing matches.
  int n_boxes = count && boxes ? std::max(*count, 0) : 0;
  trace(": START  ");
  int stack = 0;
  bool stack_freed = false;
  // gilerr and gusend may overwrite the code, so it is saved first and written back. The caller
  // then sees the first error.
  auto error_end = [&]() {
    int code = *ier;
    gilerr(&code);
    // The stack is CATIA's memory: freed here too, keeping the first error.
    if (stack && !stack_freed) {
      int unused = 0;
      gusend(&stack, &unused);
    }
    *ier = code;
    return 1;
  };

  int t[5] = {};
  if (girtol(model, &t[0], &t[1], &t[2], &t[3], &t[4], ier)) return error_end();

  std::string pattern = "*TXTD";
  // The pattern goes out as a 70-character blank-padded field. strlim yields its significant
  // length, 5, which gumsel gets as the mask length.
  pattern.resize(70, ' ');
  int seventy = 70, first = 0, length = 0;
  strlim(pattern.data(), &first, &length, &seventy);
  {
    CatiaErrorsQuiet quiet;
    int one = 1, zero = 0;
    gumsel(model, &length, pattern.data(), &one, &zero, &zero, &zero, &stack, ier);
  }
  // 188 is let through like 0. When no stack was created, the function ends with 0 and leaves IER
  // as gumsel set it.
  if (*ier != 0 && *ier != 188) return error_end();
  if (stack == 0) return 0;

  int elements = 0;
  if (gusinf(&stack, &elements, ier)) return error_end();
  for (int i = 1; i <= elements; ++i) {
    int element = 0, four = static_cast<int>(sizeof element);
    if (gusrea(&stack, &i, &four, &element, ier)) return error_end();
    int type = 0, a = 0, b = 0;
    if (girtps(model, &element, &type, &a, &b, ier)) return error_end();
    double point[2] = {0.0, 0.0};
    // Only types 98 and 99 have an anchor read; any other element is skipped before the box test.
    // The text that girtxd reads is not used further.
    if (type == 98) {
      if (gyrptx(model, &element, point, ier)) return error_end();
    } else if (type == 99) {
      int len = 0;
      char text[80];
      if (girtxd(model, &element, point, &len, text, ier)) return error_end();
    } else {
      continue;
    }
    for (int k = 0; k < n_boxes; ++k) {
      if (!inside(boxes + 4 * k, point[0], point[1])) continue;
      trace("loesche text: px = " + std::to_string(point[0]) + " " + std::to_string(point[1]));
      *ier = 0;
      {
        CatiaErrorsQuiet quiet;
        gieras(model, &element, ier);
      }
      if (*ier == 0) {
        int zero = 0;
        if (gicsho(model, &element, &zero, ier)) return error_end();
      }
      // A text inside several boxes is erased once.
      break;
    }
  }
  // This is set before gusend, so if gusend fails, error_end does not free the same stack a second
  // time.
  stack_freed = true;
  if (gusend(&stack, ier)) return error_end();
  trace(": ENDE  ");
  return 0;
}

int cleanbox_f(const int *len, const char *name) {
  std::string detail = sys_field_text(len, name);
  const char *dir = cst_conf_datadir_opt();
  std::string path = std::string(dir ? dir : "") + "/cleanbox.conf";
  sys_objset *set = sys_objset_create();
  // Without a readable file, nothing is erased and no CATIA call is made.
  if (!sys_objset_file_read1(set, path.c_str())) {
    sys_objset_rm(&set);
    return 0;
  }
  const sys_obj *boxes = sys_objset_obj_get(set, "CLEANBOX");
  auto list = [&](const char *suffix) {
    return reals(sys_obj_slotvalue_get(boxes, (detail + "/" + suffix).c_str()));
  };
  std::vector<double> x1 = list("X1"), y1 = list("Y1"), x2 = list("X2"), y2 = list("Y2");
  sys_objset_rm(&set);

  // Every box the file gives: the table has no fixed size.
  std::vector<double> table;
  // The box count is X1's length, and extra entries in the other three lists are ignored.
  table.reserve(4 * x1.size());
  for (size_t i = 0; i < x1.size(); ++i)
    for (double v : {x1[i], at(y1, i), at(x2, i), at(y2, i)}) table.push_back(v);
  // Model 1 is used. txdel0's result and IER are discarded, so cleanbox_f always returns 0.
  int model = 1, count = static_cast<int>(x1.size()), ier = 0, flag = 0;
  txdel0(&model, &count, table.data(), &ier, &flag);
  return 0;
}
