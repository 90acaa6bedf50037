// Bounding box of the current model.
#include "dialogs/info/bbox.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/message.h"
#include "base/strlist.h"
#include "base/strutil.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "store/conf.h"

namespace {

constexpr int kNoneSelected = 188;
// The element types of the box, in this order; instances are "*DIT".
constexpr char kTypes[][6] = {"*SOL", "*POL", "*SKI", "*VOL", "*SUR",  "*FAC",
                              "*PIP", "*BLD", "*GPR", "*STR", "*NRBS", "*ITM"};

struct Box {
  double lo[3] = {0, 0, 0};
  double hi[3] = {0, 0, 0};
  bool started = false;

  void add(const double *l, const double *h) {
    if (!started) {  // the first box is copied, not merged with zeros
      std::memcpy(lo, l, sizeof lo);
      std::memcpy(hi, h, sizeof hi);
      started = true;
      return;
    }
    for (int i = 0; i < 3; ++i) {
      if (l[i] < lo[i]) lo[i] = l[i];
      if (h[i] > hi[i]) hi[i] = h[i];
    }
  }
  void add(const double *p) { add(p, p); }
};

// How the option has the selections run.
struct Layers {
  bool switched = false;  // one pass per listed layer, made current
  int top_flag = 1;       // filter flag of the model's own selections
  int detail_flag = 1;    // and inside details
  std::vector<int> list;  // the layers of the passes when switched
};

Layers layers_of(const char *option) {
  Layers l;
  int argc = 0;
  char **argv = nullptr;
  sys_strlist_split(option ? option : "-1", &argc, &argv);
  std::vector<int> values;
  for (int i = 0; i < argc; ++i) {
    // Clamped, not wrapped: a layer number beyond int must not turn into -1.
    long value = argv[i] ? std::strtol(argv[i], nullptr, 10) : 0;
    values.push_back(static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX)));
  }
  sys_strlist_split_free(argc, argv);
  if (values.size() == 1 && values[0] == -1) return l;
  if (values.size() == 1 && values[0] == -2) {
    l.top_flag = l.detail_flag = 0;
    return l;
  }
  l.switched = true;
  l.list = values;
  if (values.size() == 1 && values[0] < -2) l.top_flag = 0;
  return l;
}

// One call's walk: the boxes of the details worked out in this pass.
struct Walk {
  int top_flag = 1, detail_flag = 1;
  bool selected = false;  // CATIA is told when a selection is the call's first
  std::map<int, Box> details;
  std::set<int> open;  // details being worked out: an instance of one inside itself is skipped

  // The workspace's elements matching the mask, as a stack; 0 when none.
  int select(const char *mask, int flag) {
    int one = 1, three = 3, len = static_cast<int>(std::strlen(mask));
    int further = selected ? 1 : 0, stack = 0, error = 0;
    selected = true;
    catia_quietly([&] { gumsel(&one, &len, mask, &three, &one, &further, &flag, &stack, &error); });
    if (error != 0 && error != kNoneSelected) return 0;
    return stack;
  }

  // The box of the current workspace (`workspace`: 0 the master) into box.
  void workspace_box(Box &box, int workspace, int flag) {
    int one = 1;
    for (const char *type : kTypes) {
      int stack = select(type, flag);
      if (stack == 0) continue;
      for (;;) {
        int element = 0, end = 0, error = 0;
        if (guspop(&stack, &element, &end, &error) != 0 || error != 0 || end != 0) break;
        double l[3], h[3];
        int value = 0;
        if (gcwbox(&one, &element, &value, l, h, &error) != 0 || error != 0) continue;
        box.add(l, h);
      }
    }
    int stack = select("*DIT", flag);
    if (stack == 0) return;
    for (;;) {
      int instance = 0, end = 0, error = 0;
      if (guspop(&stack, &instance, &end, &error) != 0 || error != 0 || end != 0) break;
      place(box, instance, workspace);
    }
  }

  // The box of the detail the instance places, its corners placed, into box.
  void place(Box &box, int instance, int enclosing) {
    int one = 1, error = 0, detail = 0;
    if (enclosing != 0)
      gicdet(&one, &enclosing, &error);
    else
      gicmas(&one, &error);
    if (error != 0) return;
    double placement[12];
    if (girwdi(&one, &instance, &detail, placement, &error) != 0 || error != 0) return;
    const Box *own = detail_box(detail);
    if (!own || !own->started) return;
    for (int corner = 0; corner < 8; ++corner) {
      double x = corner & 1 ? own->hi[0] : own->lo[0];
      double y = corner & 2 ? own->hi[1] : own->lo[1];
      double z = corner & 4 ? own->hi[2] : own->lo[2];
      double p[3];
      gumat6(&x, &y, &z, placement, &p[0], &p[1], &p[2]);
      box.add(p);
    }
  }

  // The detail's own box, worked out on first use; null inside itself.
  const Box *detail_box(int detail) {
    auto it = details.find(detail);
    if (it != details.end()) return &it->second;
    if (!open.insert(detail).second) return nullptr;
    int one = 1, error = 0;
    Box own;
    if (gicdet(&one, &detail, &error) == 0 && error == 0) workspace_box(own, detail, detail_flag);
    open.erase(detail);
    return &(details[detail] = own);
  }
};

}  // namespace

int bbox(double *lower, double *upper, const int *instance, const int *detail, int *started) {
  if (!lower || !upper) return 0;
  Layers layers = layers_of(cst_conf_bbox_layer_opt());
  Walk walk;
  walk.top_flag = layers.top_flag;
  walk.detail_flag = layers.detail_flag;
  int one = 1, zero = 0, error = 0;

  if (instance && *instance != 0) {
    Box box;
    if (started && *started) {
      std::memcpy(box.lo, lower, sizeof box.lo);
      std::memcpy(box.hi, upper, sizeof box.hi);
      box.started = true;
    }
    walk.place(box, *instance, detail ? *detail : 0);
    if (box.started) {
      std::memcpy(lower, box.lo, sizeof box.lo);
      std::memcpy(upper, box.hi, sizeof box.hi);
      if (started) *started = 1;
    }
    return 0;
  }

  int value = 0, kept_layer = 0, kept_filter = 0, kept_definition = 0;
  if (layers.switched) {
    bool kept = gircur(&one, &value, &kept_layer, &error) == 0 && error == 0;
    kept = kept && girfcu(&one, &kept_filter, &error) == 0 && error == 0;
    kept = kept && gircfl(&one, &zero, &kept_definition, &error) == 0 && error == 0;
    // A layer and filter CATIA did not tell could not be put back: the
    // user's stay untouched, and one pass runs under them.
    if (!kept) {
      layers.switched = false;
      error = 0;
    }
  }
  Box box;
  size_t passes = layers.switched ? layers.list.size() : 1;
  for (size_t pass = 0; pass < passes; ++pass) {
    if (layers.switched) {
      int layer = layers.list[pass], two = 2;
      giccla(&one, &layer, &error);
      gicfil(&one, &zero, &two, &zero, &error);
    }
    // The layer and filter of this pass decide what a detail shows.
    walk.details.clear();
    walk.workspace_box(box, 0, walk.top_flag);
  }
  gicmas(&one, &error);
  if (layers.switched) {
    giccla(&one, &kept_layer, &error);
    gicfil(&one, &kept_filter, &kept_definition, &zero, &error);
  }
  std::memcpy(lower, box.lo, sizeof box.lo);
  std::memcpy(upper, box.hi, sizeof box.hi);
  if (started) *started = 1;
  return 0;
}

int bbox_to_mm(double *lower, double *upper) {
  int zero = 0, error = 0;
  double unit = 0.0;
  giruni(&zero, &unit, &error);
  if (error != 0 || unit == 0.0 || !std::isfinite(unit)) {
    if (cst_conf_debug_opt() != 0)
      sys_err_message(SYS_ERR_ERROR, "No correct SessionUnit found UNIT = %f IER = %d", unit,
                      error);
    return 1;
  }
  if (unit >= 0.999 && unit <= 1.001) return 0;  // millimetres already
  for (int i = 0; i < 3; ++i) {
    if (lower) lower[i] *= unit;
    if (upper) upper[i] *= unit;
  }
  return 0;
}

int bbox_f(double *lower, double *upper) {
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  int instance = 0, detail = 0, started = 0;
  bbox(lo, hi, &instance, &detail, &started);
  int result = bbox_to_mm(lo, hi);
  if (lower) std::memcpy(lower, lo, sizeof lo);
  if (upper) std::memcpy(upper, hi, sizeof hi);
  return result;
}
