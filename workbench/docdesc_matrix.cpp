// Placements over the document tree and the length unit of the stored
// matrices.
#include "workbench/docdesc_matrix.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/message.h"
#include "base/obj.h"
#include "base/objset.h"
#include "catbind/catia_routines.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/storage.h"
#include "store/storage_info.h"
#include "workbench/docdesc_internal.h"

using namespace docdesc_internal;

namespace {

using Placement = std::array<double, 12>;

constexpr Placement kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

const char *const kNotConnected = "relation not connected to a document!";

Placement placement(const double *m12) {
  Placement p;
  for (int i = 0; i < 12; ++i) p[static_cast<size_t>(i)] = m12[i];
  return p;
}

bool relative_of(const std::string &relation, Placement *p) {
  return !relation.empty() && cst_docrel_D12matrix_get(relation.c_str(), p->data()) == 1;
}

bool absolute_of(const std::string &relation, Placement *p) {
  return !relation.empty() && cst_docrel_D12abs_matrix_get(relation.c_str(), p->data()) == 1;
}

// Apply a, then b.
Placement then(const Placement &a, const Placement &b) {
  Placement c{};
  gumat4(a.data(), b.data(), c.data());
  return c;
}

bool inverse(const Placement &a, Placement *inv) {
  int zero = 0, error = 0;
  gumin3(a.data(), &zero, inv->data(), &error);
  return error == 0;
}

void debug_print(const char *name, const Placement &p) {
  if (cst_conf_debug_opt() <= 45) return;
  for (int i = 0; i < 12; ++i)
    std::printf("%s[%d] = %23.16e\n", name, i, p[static_cast<size_t>(i)]);
}

// The relations from the one above `from` up to the Document `to`, nearest
// first. False on a broken chain (logged): a Document without relation
// above it before `to`, a relation without parent, a circle, or no `to`.
bool way_up(std::string from, const std::string &to, std::vector<std::string> *way) {
  std::unordered_set<std::string> seen;
  while (to.empty() || from != to) {
    std::string s = from.empty() ? std::string() : higher(from);
    count_objects();
    if (to.empty() || !is_document(from) || s.empty() || !seen.insert(s).second) {
      sys_err_log(SYS_ERR_ERROR, kNotConnected);
      return false;
    }
    way->push_back(s);
    from = upper(s);
  }
  return true;
}

// The relative placements of the relations of a way composed in order,
// nearest first: the placement of the way's start in the way's end.
bool compose_way(const std::vector<std::string> &way, Placement *p) {
  for (const std::string &s : way) {
    Placement r;
    if (!relative_of(s, &r)) return false;
    *p = then(*p, r);
  }
  return true;
}

}  // namespace

// --- Setters ---------------------------------------------------------------------------

void docdesc_matrix_update(const char *id, const double *m12) {
  std::string r = higher(cut(id));
  if (r.empty() || !m12) return;
  cst_docrel_matrix_backup(r.c_str());
  cst_docrel_D12matrix_set(r.c_str(), m12);
}

void docdesc_matrix_set(const char *id, const double *m16) {
  std::string r = higher(cut(id));
  if (r.empty() || !m16) return;
  cst_docrel_matrix_backup(r.c_str());
  cst_docrel_D16matrix_set(r.c_str(), m16);
}

void docdesc_abs_matrix_set(const char *id, const double *m12) {
  std::string r = higher(cut(id));
  if (r.empty() || !m12) return;
  cst_docrel_abs_matrix_backup(r.c_str());
  cst_docrel_D12abs_matrix_set(r.c_str(), m12);
}

void docdesc_matrix_recover(const char *id) {
  std::string r = higher(cut(id));
  if (r.empty()) return;
  cst_docrel_matrix_recover(r.c_str());
  cst_docrel_abs_matrix_recover(r.c_str());
}

// --- Computed placements ------------------------------------------------------------------

std::vector<DocdescAbsAt> docdesc_abs_matrix_plan(const char *id, const double *m12,
                                                  const DocdescRelatives *relatives) {
  std::vector<DocdescAbsAt> plan;
  std::string start = cut(id);
  if (!m12 || !is_document(start)) return plan;
  struct Step {
    std::string doc;
    Placement abs;
  };
  std::vector<Step> stack{{start, placement(m12)}};
  std::unordered_set<std::string> seen{start};
  while (!stack.empty()) {
    Step step = std::move(stack.back());
    stack.pop_back();
    std::vector<Step> below;
    for (const Link &link : links(step.doc)) {
      Placement rel;
      const auto given =
          relatives ? relatives->find(link.relation) : DocdescRelatives::const_iterator();
      if (relatives && given != relatives->end())
        rel = given->second;
      else if (!relative_of(link.relation, &rel))
        continue;
      Placement abs = then(rel, step.abs);
      plan.push_back({link.relation, abs});
      if (!link.child.empty() && seen.insert(link.child).second) below.push_back({link.child, abs});
    }
    for (auto it = below.rbegin(); it != below.rend(); ++it) stack.push_back(std::move(*it));
  }
  return plan;
}

void docdesc_abs_matrix_plan_store(const std::vector<DocdescAbsAt> &plan) {
  for (const DocdescAbsAt &at : plan) {
    cst_docrel_abs_matrix_backup(at.relation.c_str());
    cst_docrel_D12abs_matrix_set(at.relation.c_str(), at.abs.data());
  }
}

void docdesc_abs_matrix_set_all(const char *id, const double *m12) {
  docdesc_abs_matrix_plan_store(docdesc_abs_matrix_plan(id, m12));
}

int docdesc_abs_matrix_calc(const char *relation) {
  std::string r = cut(relation), root = root_id();
  if (root.empty()) return 0;
  // The relation's own placement first, then each one above it in turn.
  Placement abs;
  std::vector<std::string> way;
  if (!relative_of(r, &abs) || !way_up(upper(r), root, &way) || !compose_way(way, &abs)) return 0;
  cst_docrel_D12abs_matrix_set(r.c_str(), abs.data());
  return 1;
}

int docdesc_matrix_calc_by_abs(const char *relation) {
  std::string r = cut(relation), parent = upper(r);
  if (!is_document(parent)) {
    sys_err_log(SYS_ERR_ERROR, kNotConnected);
    return 0;
  }
  // The parent's absolute placement from the relative ones, so an
  // abs_matrix not yet recomputed above does not count.
  Placement parent_abs = kIdentity, inv, abs;
  std::vector<std::string> way;
  if (!way_up(parent, root_id(), &way) || !compose_way(way, &parent_abs)) return 0;
  debug_print("vDMat", parent_abs);
  if (!inverse(parent_abs, &inv)) {
    sys_err_log(SYS_ERR_ERROR, "matrix could not be inverted!");
    return 0;
  }
  if (!absolute_of(r, &abs)) return 0;
  // absolute = relative, then the parent's; so relative = absolute, then
  // the parent's inverse.
  Placement rel = then(abs, inv);
  debug_print("vTrafo", rel);
  cst_docrel_D12matrix_set(r.c_str(), rel.data());
  return 1;
}

int docdesc_matrix_calc_by_abs2(const char *id, const double *given, double *result) {
  std::string d = cut(id), root = root_id();
  std::string r = higher(d), f = upper(r);
  if (!given || !result || root.empty() || d == root || !is_document(d) || !is_document(f)) {
    sys_err_log(SYS_ERR_ERROR, kNotConnected);
    return 0;
  }
  if (f == root) {
    for (int i = 0; i < 12; ++i) result[i] = given[i];
    return 1;
  }
  char wpbuf[CST_ID_BUFLEN];
  cst_storage_workplane(wpbuf);
  std::string wp = wpbuf;
  bool mode0 = cst_conf_wp_modus_opt() == 0;
  Placement w = placement(given), p;
  if (!mode0 || d == wp) {
    std::string above = higher(f);
    if (above.empty()) {
      sys_err_log(SYS_ERR_ERROR, kNotConnected);
      return 0;
    }
    if (!absolute_of(above, &p)) return 0;
  } else {
    // Up to the sub-assembly directly below the workplane: each relative
    // placement on the way but that sub-assembly's own is taken off G.
    std::vector<std::string> way;
    if (!way_up(f, wp, &way)) return 0;
    way.insert(way.begin(), r);
    way.pop_back();
    for (const std::string &s : way) {
      Placement rel, inv;
      if (!relative_of(s, &rel)) return 0;
      if (!inverse(rel, &inv)) {
        sys_err_log(SYS_ERR_ERROR, "matrix could not be inverted!");
        return 0;
      }
      w = then(inv, w);
    }
    if (wp == root)
      p = kIdentity;
    else if (!absolute_of(higher(wp), &p))
      return 0;
  }
  if (!mode0 || d != wp) debug_print("vAktAbsMat", w);
  Placement inv;
  if (!inverse(p, &inv)) {
    sys_err_log(SYS_ERR_ERROR, "abs matrix could not be inverted!");
    return 0;
  }
  Placement n = then(w, inv);
  debug_print("vNewRelMat", n);
  for (int i = 0; i < 12; ++i) result[i] = n[static_cast<size_t>(i)];
  return 1;
}

// --- The length unit ----------------------------------------------------------------------

namespace {

// The factor a matrix stored in UNIT is rescaled by; 0 when it stays. A UNIT
// that names no positive number is not taken as a unit: scaling by it would
// throw every origin away.
double rescale_factor(const char *unit_text, double unit) {
  if (!unit_text || !*unit_text) return 0;
  char *end = nullptr;
  double u = std::strtod(unit_text, &end);
  if (end == unit_text || !(u > 0)) return 0;
  if (u <= unit + 0.001 && u >= unit - 0.001) return 0;
  return u / unit;
}

void scale_origin(Placement *p, double factor) {
  for (size_t i = 9; i < 12; ++i) (*p)[i] *= factor;
}

}  // namespace

void docdesc_all_unit_set() {
  int zero = 0, error = 0;
  double unit = 1.0;
  giruni(&zero, &unit, &error);
  if (error != 0 || unit == 0.0) {
    sys_err_message(SYS_ERR_ERROR, "No correct SessionUnit found UNIT = %f IER = %d", unit, error);
    return;
  }
  char unit_text[64];
  std::snprintf(unit_text, sizeof unit_text, "%f", unit);

  struct Holder {
    std::string id;
    bool relation, component;
  };
  std::vector<Holder> holders;
  sys_objset *store = cst_storage();
  sys_objset_cursor *cursor = nullptr;
  while (sys_objset_cursor_next(store, &cursor)) {
    const sys_obj *obj = sys_objset_obj_cget(cursor);
    bool relation = sys_obj_slot_exists(obj, "matrix") == 1;
    bool component = sys_obj_slot_exists(obj, "MATRIX") == 1;
    if ((relation || component) && !cst_storage_info_is_copy(sys_objset_key_cget(cursor)))
      holders.push_back({sys_objset_key_cget(cursor), relation, component});
  }

  for (const Holder &h : holders) {
    const char *id = h.id.c_str();
    double factor = rescale_factor(cst_docrel_get(id, "UNIT"), unit);
    Placement p;
    if (h.relation) {
      if (factor != 0 && cst_docrel_D12matrix_get(id, p.data())) {
        scale_origin(&p, factor);
        cst_docrel_D12matrix_set(id, p.data());
      }
      // A relation placed but never given an absolute placement has none
      // to scale.
      if (factor != 0 && cst_docrel_get(id, "abs_matrix") &&
          cst_docrel_D12abs_matrix_get(id, p.data())) {
        scale_origin(&p, factor);
        cst_docrel_D12abs_matrix_set(id, p.data());
      }
    }
    if (h.component && factor != 0 && cst_docfile_D12matrix_get(id, p.data())) {
      scale_origin(&p, factor);
      cst_docfile_D12matrix_set(id, p.data());
    }
    cst_docrel_set(id, "UNIT", unit_text);
  }
}

// --- Dialog twins with steps of their own -----------------------------------------------------

void docdesc_abs_matrix_set_all_f(const int *idlen, const char *id) {
  std::string d = cst_field_id(idlen, id);
  Placement abs = kIdentity;
  if (d.empty() || (d != root_id() && !absolute_of(higher(d), &abs))) return;
  docdesc_abs_matrix_set_all(d.c_str(), abs.data());
}
