#include "workbench/comm_reread.h"

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/message.h"
#include "base/obj.h"
#include "base/objset.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docfile_index.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/storage.h"
#include "store/storage_added_id.h"
#include "store/storage_info.h"
#include "workbench/docdesc_comobj.h"
#include "workbench/docdesc_free_models_list.h"
#include "workbench/docdesc_internal.h"
#include "workbench/docdesc_jmdlo_list.h"
#include "workbench/storage_helpers.h"

namespace {

namespace tree = docdesc_internal;

std::string text(const char *t) {
  return t ? t : "";
}
// The store object of the id; null when absent.
const sys_obj *stored(const std::string &id) {
  return id.empty() ? nullptr : sys_objset_obj_get(cst_storage(), id.c_str());
}
std::string wire(const sys_obj *obj, const char *slot) {
  return text(sys_obj_slotvalue_get(obj, slot));
}

// --- Changed positions of relations, by (NHA_ID, MATRIX_INDEX) -----------------------
// What docdesc_nha_id_found_in_tree answers from the store's root, for every
// key at once, in one walk of the tree: the first relation with the key in
// depth-first order decides, its matrix when its updass is not 0; a match
// that is not marked ends the search in its Document's remaining relations
// (and below them) but not in the levels above.
class NhaIndex {
 public:
  NhaIndex() {
    std::string root = tree::root_id();
    if (!tree::is_document(root)) return;
    struct Frame {
      std::vector<tree::Link> rels;
      size_t next = 0;
      std::vector<std::string> blocked;
    };
    // Room for the keys of every relation of the store (two each) at once.
    const auto objects = static_cast<size_t>(sys_objset_obj_count(cst_storage()));
    answers_.reserve(objects / 2);
    std::unordered_set<std::string> seen{root};
    seen.reserve(objects / 4);
    std::unordered_map<std::string, int> blocked;
    std::vector<Frame> stack;
    stack.push_back({tree::links(root), 0, {}});
    while (!stack.empty()) {
      Frame &f = stack.back();
      if (f.next >= f.rels.size()) {
        for (const std::string &k : f.blocked) --blocked[k];
        stack.pop_back();
        continue;
      }
      const tree::Link &r = f.rels[f.next++];
      // The relation's slots read from its object, found once.
      const sys_obj *rel = stored(r.relation);
      const char *nha = sys_obj_slotvalue_get(rel, "nha_id");
      if (nha) {
        const char *matrix = sys_obj_slotvalue_get(rel, "matrix");
        bool marked = sys_obj_slotvalue_get_int(rel, "updass") != 0;
        for (const std::string &k :
             {any_key(nha), index_key(nha, text(sys_obj_slotvalue_get(rel, "MATRIX_INDEX")))}) {
          if (answers_.count(k)) continue;
          if (auto b = blocked.find(k); b != blocked.end() && b->second > 0) continue;
          if (marked) {
            answers_[k] = matrix ? std::optional<std::string>(matrix) : std::nullopt;
          } else {
            ++blocked[k];
            f.blocked.push_back(k);
          }
        }
      }
      if (r.child.empty() || !seen.insert(r.child).second) continue;
      tree::count_objects();
      std::vector<tree::Link> below = tree::links(r.child);
      stack.push_back({std::move(below), 0, {}});
    }
  }
  // The carried matrix; null when none.
  const std::string *find(const std::string &nha, const char *index) const {
    tree::count_lookups();
    auto it = answers_.find(index ? index_key(nha, index) : any_key(nha));
    if (it == answers_.end() || !it->second) return nullptr;
    return &*it->second;
  }

 private:
  static std::string any_key(const std::string &nha) { return nha + '\x01'; }
  static std::string index_key(const std::string &nha, const std::string &index) {
    return nha + '\x02' + index;
  }
  std::unordered_map<std::string, std::optional<std::string>> answers_;
};

// What cst_docfile_geomat_found answers, for every geometry ("ID" and
// "DOCREL_ID" of a component) at once, from one walk of the store: the first
// component of the geometry in walk order decides. The store does not change
// while a preparation runs, so its texts serve as the keys.
class GeoMatrices {
 public:
  GeoMatrices() {
    const sys_objset *store = cst_storage();
    first_.reserve(static_cast<size_t>(sys_objset_obj_count(store)));
    sys_objset_cursor *c = nullptr;
    while (sys_objset_cursor_next(store, &c)) {
      const sys_obj *o = sys_objset_obj_cget(c);
      const char *type = sys_obj_slotvalue_get(o, "type");
      if (!type || std::strcmp(type, "DocComponent") != 0) continue;
      if (cst_storage_info_is_copy(sys_objset_key_cget(c))) continue;
      auto [it, fresh] = first_.try_emplace(
          Key{view(sys_obj_slotvalue_get(o, "ID")), view(sys_obj_slotvalue_get(o, "DOCREL_ID"))},
          nullptr);
      // The answer is taken while the object is at hand: a later lookup
      // need not visit it again.
      if (fresh && sys_obj_slotvalue_get_int(o, "UPDPOS") != 0)
        it->second = sys_obj_slotvalue_get(o, "MATRIX");
    }
  }
  // The matrix carried by the first component of the geometry when its
  // position was updated; null otherwise.
  const char *find(const char *id, const char *docrel) const {
    auto it = first_.find(Key{view(id), view(docrel)});
    return it == first_.end() ? nullptr : it->second;
  }

 private:
  using Key = std::pair<std::string_view, std::string_view>;
  struct Hash {
    size_t operator()(const Key &k) const {
      std::hash<std::string_view> h;
      return h(k.first) * 31 + h(k.second);
    }
  };
  static std::string_view view(const char *t) { return t ? t : ""; }
  std::unordered_map<Key, const char *, Hash> first_;
};

// The marks of one preparation: model lists are collected per component
// object and written once at the end, so an object named by many Documents
// is not rewritten per instance.
struct Prepare {
  bool keep_any = false, keep_positions = false;
  std::unique_ptr<NhaIndex> nha;
  std::unique_ptr<GeoMatrices> geo;
  struct Lists {
    std::unique_ptr<tree::ListBuilder> jmdlo, jobj;
  };
  std::unordered_map<sys_obj *, Lists> lists;
  std::vector<sys_obj *> order;
  // The document objects on the way down to the one being matched: the
  // reader reads a document object once per relation that names it, but not
  // a relation back to one on its way (a cycle), and neither is it matched
  // here, or the models matched for it would stay loaded with no component.
  std::unordered_set<const sys_obj *> on_path;
  // Objects the reader will make, counted as the walk goes: it stops where
  // the reader stops.
  long long limit = 0, made = 0;
  // Relations back up passed over, which the reader counts apart.
  long long back = 0;
  // The size of the model lists' table when its first component comes: a
  // bound from the reply's objects, so a large tree does not rebuild it.
  size_t room = 0;

  Prepare(int mode, const sys_objset *reply)
      : keep_any(mode >= 2),
        keep_positions(mode == 1 || mode == 3),
        limit(cst_conf_reply_object_limit_opt()),
        room(static_cast<size_t>(sys_objset_obj_count(reply)) / 4) {}
  bool room_for(long long n) {
    made += n;
    return made <= limit;
  }
  // False, and the walk ends as the reader's does, after more relations
  // back up than the limit.
  bool passed_back() {
    if (++back <= limit) return true;
    made = limit + 1;
    return false;
  }
  ~Prepare() {
    for (sys_obj *c : order) {
      Lists &l = lists[c];
      if (l.jmdlo->appended() == 0) continue;
      sys_obj_slot_set(c, "JMDLO_LIST", l.jmdlo->finish());
      sys_obj_slot_set(c, "JOBJ_LIST", l.jobj->finish());
    }
  }
  Prepare(const Prepare &) = delete;
  Prepare &operator=(const Prepare &) = delete;

  const GeoMatrices &geo_matrices() {
    if (!geo) geo = std::make_unique<GeoMatrices>();
    return *geo;
  }
  const NhaIndex &nha_index() {
    if (!nha) nha = std::make_unique<NhaIndex>();
    return *nha;
  }

  void mark_component(sys_obj *c) {
    tree::count_objects();
    // The reader leaves a component of another project out: a model matched
    // for it would stay loaded with no component.
    if (!tree::project_matches(c)) return;
    std::string id = wire(c, "ID");
    const char *docrel = keep_positions ? sys_obj_slotvalue_get(c, "DOCREL_ID") : nullptr;
    if (docrel) {
      tree::count_lookups();
      const char *m = geo_matrices().find(id.c_str(), docrel);
      if (m && *m) {
        std::string matrix = m;
        sys_obj_slot_set(c, "MATRIX", matrix.c_str());
        sys_obj_slot_set(c, "UPDPOS", "1");
      }
    }
    int jmdlo = 0, jobj = 0;
    tree::count_lookups();
    if (!docdesc_search_comid_in_list(id.c_str(), &jmdlo, &jobj, keep_any ? 1 : 0)) return;
    // An old component without a model has nothing to hand over; a group 0
    // would file the new one with every other such component.
    if (jmdlo <= 0) return;
    if (lists.empty()) lists.reserve(room);
    auto [it, fresh] = lists.try_emplace(c);
    if (fresh) {
      order.push_back(c);
      it->second.jmdlo =
          std::make_unique<tree::ListBuilder>(sys_obj_slotvalue_get(c, "JMDLO_LIST"));
      it->second.jobj = std::make_unique<tree::ListBuilder>(sys_obj_slotvalue_get(c, "JOBJ_LIST"));
    }
    it->second.jmdlo->append(std::to_string(jmdlo));
    it->second.jobj->append(std::to_string(jobj));
  }

  // False when the reader would stop before this document object.
  bool mark_components(sys_objset *reply, const sys_obj *doc) {
    std::vector<sys_obj *> comps;
    for (const std::string &k : tree::split_items(sys_obj_slotvalue_get(doc, "DOCCOMS")))
      if (sys_obj *c = sys_objset_obj_get(reply, k.c_str())) comps.push_back(c);
    if (!room_for(1 + static_cast<long long>(comps.size()))) return false;
    for (sys_obj *c : comps) mark_component(c);
    return true;
  }

  // Depth first below the document object, each relation's child marked
  // before the next relation; a document object once per placement.
  void below(sys_objset *reply, sys_obj *document) {
    auto relations = [&](const sys_obj *d) {
      std::vector<sys_obj *> rels;
      for (const std::string &k : tree::split_items(sys_obj_slotvalue_get(d, "SUBASSRELATIONS")))
        if (sys_obj *l = sys_objset_obj_get(reply, k.c_str())) rels.push_back(l);
      std::vector<sys_obj *> reversed(rels.rbegin(), rels.rend());
      return reversed;
    };
    struct Frame {
      const sys_obj *doc;
      bool entered;  // put on the way here (not by a caller)
      std::vector<sys_obj *> rels;
    };
    std::vector<Frame> stack;
    bool entered = on_path.insert(document).second;
    stack.push_back({document, entered, relations(document)});
    while (!stack.empty()) {
      if (stack.back().rels.empty()) {
        if (stack.back().entered) on_path.erase(stack.back().doc);
        stack.pop_back();
        continue;
      }
      sys_obj *l = stack.back().rels.back();
      stack.back().rels.pop_back();
      sys_obj *d2 = child(reply, l);
      if (d2 && on_path.count(d2)) {
        if (passed_back()) continue;
        return;
      }
      if (!room_for(1)) return;
      if (!d2) continue;
      if (keep_positions) {
        const char *index = sys_obj_slotvalue_get(l, "MATRIX_INDEX");
        std::string idx = text(index);
        const std::string *m = nha_index().find(wire(l, "NHA_ID"), index ? idx.c_str() : nullptr);
        if (m) {
          std::string matrix = *m;
          sys_obj_slot_set(l, "MATRIX", matrix.c_str());
          sys_obj_slot_set(l, "UPDASS", "1");
        }
      }
      if (!mark_components(reply, d2)) return;
      on_path.insert(d2);
      stack.push_back({d2, true, relations(d2)});
    }
  }

  // The child document object a relation object names (as the reader
  // takes it: the first key naming an object).
  static sys_obj *child(sys_objset *reply, const sys_obj *l) {
    for (const std::string &k : tree::split_items(sys_obj_slotvalue_get(l, "SUBASSRELATIONS")))
      if (sys_obj *d = sys_objset_obj_get(reply, k.c_str())) return d;
    return nullptr;
  }
};

Prepare *g_prepare = nullptr;

// The way from the root to the workplane: the keys (nha_id and MATRIX_INDEX)
// of the relations from the root's own down to the one above the workplane.
// False when the way breaks off.
bool way_from_root(const std::string &wp, std::string *keys) {
  std::vector<std::string> up;
  std::string root = tree::root_id();
  std::string d = wp;
  std::unordered_set<std::string> seen;
  while (d != root) {
    if (!seen.insert(d).second) return false;
    std::string rel = tree::higher(d);
    const char *nha = tree::slot(rel, "nha_id");
    if (rel.empty() || !nha) return false;
    up.push_back(std::string(nha) + text(tree::slot(rel, "MATRIX_INDEX")));
    d = tree::upper(rel);
    if (d.empty()) return false;
  }
  tree::ListBuilder b;
  for (auto k = up.rbegin(); k != up.rend(); ++k) b.append(*k);
  char *t = b.finish();
  *keys = t ? t : "";
  return true;
}

}  // namespace

void commAssForReadPrepare(sys_objset *reply, int mode) {
  Prepare prepare(mode, reply);
  g_prepare = &prepare;
  if (cst_conf_normpart_support_opt() != 0) commAssForReadPrepareNormpart();
  if (sys_obj *root = sys_objset_obj_get(reply, "ROOT");
      root && prepare.mark_components(reply, root)) {
    prepare.on_path.insert(root);
    for (const std::string &k : tree::split_items(sys_obj_slotvalue_get(root, "SUBASSRELATIONS"))) {
      sys_obj *l = sys_objset_obj_get(reply, k.c_str());
      if (!l) continue;
      sys_obj *d = Prepare::child(reply, l);
      if (d && prepare.on_path.count(d)) {
        if (prepare.passed_back()) continue;
        break;
      }
      if (!prepare.room_for(1)) break;
      if (!d) continue;
      // The first-level relation keeps the matrix the workbench sent.
      if (!prepare.mark_components(reply, d)) break;
      commAssForReadPrepareSubass(reply, d, mode);
      if (prepare.made > prepare.limit) break;
    }
  }
  g_prepare = nullptr;
}

void commAssForReadPrepareSubass(sys_objset *reply, sys_obj *document, int mode) {
  if (!reply || !document) return;
  if (g_prepare) {
    g_prepare->below(reply, document);
    return;
  }
  Prepare prepare(mode, reply);
  prepare.below(reply, document);
}

void commAssForReadPrepareNormpart() {
  std::vector<std::string> added;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c)) {
    const sys_obj *o = sys_objset_obj_cget(c);
    if (wire(o, "type") == "DocComponent" && sys_obj_slot_exists(o, "ADDED_ID") &&
        !cst_storage_info_is_copy(sys_objset_key_cget(c)))
      added.push_back(sys_objset_key_cget(c));
  }
  for (const std::string &id : added) {
    int jmdlo = 0, jobj = 0;
    if (cst_docfile_jmdlo(id.c_str(), &jmdlo) && cst_docfile_jobj(id.c_str(), &jobj))
      docdesc_free_models_list_add(jobj, jmdlo);
  }
  for (const std::string &id : added) {
    std::string doc = text(cst_docfile_document_get(id.c_str()));
    cst_docfile_remove(id.c_str());
    if (cst_document_exists(doc.c_str()) && cst_document_docfile_count_get(doc.c_str()) == 0)
      cst_document_delete(doc.c_str(), 0);
  }
}

void commAssForUpdateIdsApply(sys_objset *map) {
  enum { REL, DOC, COMP };
  const char *const slot_of[] = {"nha_id", "edesc_id", "ID"};
  // Store objects by each of the three ids, filed once; an id handed over
  // moves its object to the new value, as a walk per entry would see it.
  std::unordered_map<std::string, std::vector<std::string>> by[3];
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c)) {
    const sys_obj *o = sys_objset_obj_cget(c);
    if (cst_storage_info_is_copy(sys_objset_key_cget(c))) continue;
    for (int k = 0; k < 3; ++k)
      if (const char *v = sys_obj_slotvalue_get(o, slot_of[k]))
        by[k][v].push_back(sys_objset_key_cget(c));
  }
  sys_objset_cursor *e = nullptr;
  while (sys_objset_cursor_next(map, &e)) {
    const sys_obj *entry = sys_objset_obj_cget(e);
    std::string a = wire(entry, "ADDED_ID").substr(0, 9);
    int kind = sys_obj_slot_exists(entry, "NHA_ID")     ? REL
               : sys_obj_slot_exists(entry, "EDESC_ID") ? DOC
               : sys_obj_slot_exists(entry, "ID")       ? COMP
                                                        : -1;
    if (kind < 0 || a.empty()) continue;
    tree::count_lookups();
    auto it = by[kind].find(a);
    if (it == by[kind].end()) continue;
    std::vector<std::string> hits = std::move(it->second);
    by[kind].erase(it);
    std::string to = wire(entry, kind == REL ? "NHA_ID" : kind == DOC ? "EDESC_ID" : "ID");
    for (const std::string &s : hits) {
      if (text(cst_docfile_get(s.c_str(), slot_of[kind])) != a) continue;
      if (kind == REL) {
        cst_docrel_nha_id_set(s.c_str(), to.c_str());
        if (sys_obj_slot_exists(entry, "MATRIX_INDEX"))
          cst_docrel_matrix_index_set(s.c_str(), wire(entry, "MATRIX_INDEX").c_str());
      } else if (kind == DOC) {
        cst_document_exdesc_set(s.c_str(), to.c_str());
      } else {
        cst_docfile_id_set(s.c_str(), to.c_str());
      }
      cst_storage_added_id_rm(s.c_str());
      by[kind][to].push_back(s);
    }
  }
}

void commAssForUpdateIdsCollect(sys_objset *reply) {
  sys_objset *map = sys_objset_create();
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(reply, &c)) {
    const sys_obj *o = sys_objset_obj_cget(c);
    if (!sys_obj_slot_exists(o, "ADDED_ID")) continue;
    sys_obj *entry = sys_obj_create();
    sys_obj_slot_copy(o, "ADDED_ID", entry);
    if (sys_obj_slot_exists(o, "NHA_ID")) {
      sys_obj_slot_copy(o, "NHA_ID", entry);
      if (sys_obj_slot_exists(o, "MATRIX_INDEX")) sys_obj_slot_copy(o, "MATRIX_INDEX", entry);
    } else if (sys_obj_slot_exists(o, "EDESC_ID")) {
      sys_obj_slot_copy(o, "EDESC_ID", entry);
    } else if (sys_obj_slot_exists(o, "ID")) {
      sys_obj_slot_copy(o, "ID", entry);
    } else {
      sys_err_message(SYS_ERR_ERROR, "Ops, no NHA_ID, EDESC_ID or ID found!");
    }
    // Stored after the walk: the map is not the set being walked.
    sys_objset_obj_insnk(map, entry);
  }
  commAssForUpdateIdsApply(map);
  sys_objset_rm(&map);
}

void commAssForUpdateNormpart(sys_objset *reply) {
  commAssForUpdateIdsCollect(reply);
  docdesc_jmdlo_list_create();
  docdesc_mark_valid_models_in_list();
  int unused = 0;
  docdesc_drop_unmarked_models(&unused);
  docdesc_jmdlo_list_rm();
  // Relations still waiting for the workbench's id, and the relations that
  // name that id as their own: the workbench's part replaced the added one.
  std::vector<std::string> values;
  std::unordered_map<std::string, std::vector<std::string>> by_nha;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c)) {
    const sys_obj *o = sys_objset_obj_cget(c);
    if (cst_storage_info_is_copy(sys_objset_key_cget(c))) continue;
    if (const char *nha = sys_obj_slotvalue_get(o, "nha_id"))
      by_nha[nha].push_back(sys_objset_key_cget(c));
    if (wire(o, "type") == "RelDescriptor" && sys_obj_slot_exists(o, "ADDED_ID"))
      values.push_back(wire(o, "ADDED_ID"));
  }
  struct Gone {
    std::string component, child;
    bool free_model;
  };
  std::vector<Gone> gone;
  for (const std::string &v : values) {
    auto it = by_nha.find(v);
    if (it == by_nha.end()) continue;
    for (const std::string &rel : it->second) {
      char child[CST_ID_BUFLEN], first[CST_ID_BUFLEN];
      cst_docrel_document_son_get(rel.c_str(), child);
      if (cst_document_docfile_count_get(child) < 1) continue;
      cst_document_docfile_get(child, 0, first);
      gone.push_back({first, child, cst_storage_added_id_exists(rel.c_str()) == 1});
    }
  }
  for (const Gone &g : gone) {
    int jmdlo = 0, jobj = 0;
    if (g.free_model && cst_docfile_jmdlo(g.component.c_str(), &jmdlo) &&
        cst_docfile_jobj(g.component.c_str(), &jobj))
      docdesc_free_models_list_add(jobj, jmdlo);
    cst_docfile_remove(g.component.c_str());
    if (cst_document_exists(g.child.c_str()) &&
        cst_document_docfile_count_get(g.child.c_str()) == 0)
      cst_document_delete(g.child.c_str(), 0);
  }
}

void commRereadAssembly(sys_objset *reply, char *rootbuf, int mode) {
  if (rootbuf) rootbuf[0] = '\0';
  sys_obj *root = sys_objset_obj_get(reply, "ROOT");
  if (!root) return;
  int wp_modus = cst_storage_wp_modus();
  std::string last = text(cst_storage_last_trafo()), stored = text(cst_storage_store_trafo());
  int model_to_drop = 0;
  bool workplane = false;
  std::string wp_keys, wp_edesc;
  if (mode != 4) {
    docdesc_jmdlo_list_create();
    commAssForReadPrepare(reply, mode);
    docdesc_drop_unmarked_models(&model_to_drop);
    docdesc_jmdlo_list_rm();
    int swap = 0, active = 0;
    cst_storage_swap_model(&swap);
    cst_storage_active_model(&active);
    char wp[CST_ID_BUFLEN];
    if (cst_storage_workplane(wp)) {
      // A workplane at the root needs no finding again: the new root serves.
      std::string r = tree::root_id();
      if (std::string(wp) != r && way_from_root(wp, &wp_keys)) {
        wp_edesc = text(cst_document_exdesc_get(wp));
        workplane = !wp_edesc.empty();
      }
    }
    cst_storage_clear();
    for (auto [handle, setter] : {std::pair{swap, &cst_storage_swap_model_set},
                                  std::pair{active, &cst_storage_active_model_set}}) {
      if (handle == 0) continue;
      if (tree::model_still_loaded(handle) && handle != model_to_drop) setter(handle);
    }
  } else {
    cst_storage_clear();
  }
  char id[CST_ID_BUFLEN];
  docdesc_create_from_comobj(reply, root, nullptr, id);
  if (const sys_obj *ticket = sys_objset_obj_get(reply, "TICKET")) {
    sys_obj *t = nullptr;
    sys_objset_obj_create(cst_storage(), "TICKET", &t);
    cst_docfile_index_note_insert("TICKET", 0);
    sys_obj_cursor *c = nullptr;
    while (sys_obj_slot_cursor_next(ticket, &c))
      cst_docfile_set("TICKET", sys_obj_slotname_cget(c), sys_obj_slotvalue_cget(c));
  }
  cst_storage_model_to_drop_set(model_to_drop);
  cst_conf_wp_modus_opt_set(wp_modus);
  if (!last.empty()) cst_storage_last_trafo_set(last.c_str());
  if (!stored.empty()) cst_storage_store_trafo_set(stored.c_str());
  cst_storage_rootdocdesc_set(id);
  if (workplane) storage_update_workplane(wp_keys.c_str(), wp_edesc.c_str(), 2);
  cst_id_copy(rootbuf, id);
}
