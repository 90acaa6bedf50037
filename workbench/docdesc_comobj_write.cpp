// The writers of docdesc_comobj.h: store objects into a request object set.
//
// Each store object a writer visits gives one object of the set, in the
// order of the tree (a Document, its components with their records, then
// each relation followed by the tree below it), so generated keys follow
// that order. The tree is walked with a stack of its own, and each Document
// is written once however the store links it.

#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/message.h"
#include "base/obj.h"
#include "base/objset.h"
#include "base/tmpstr.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docfile_index.h"
#include "store/model_info.h"
#include "store/plotfile.h"
#include "store/storage.h"
#include "store/storage_search.h"
#include "workbench/conf_configuration.h"
#include "workbench/docdesc_comobj.h"
#include "workbench/docdesc_internal.h"
#include "workbench/version.h"

namespace {

namespace tree = docdesc_internal;

// Looks up a store object by id; an empty id gives null without asking the store.
sys_obj *stored(const std::string &id) {
  return id.empty() ? nullptr : sys_objset_obj_get(cst_storage(), id.c_str());
}

// A new object of the set holding copies of every slot of the store object;
// its key (the set's own) into *key.
sys_obj *copy_into(sys_objset *set, const char *key, const sys_obj *from, std::string *out) {
  sys_obj *obj = nullptr;
  // An empty or null key passes null, so the set chooses the key. The returned key is what
  // DOCCOMS, SUBASSRELATIONS, MODEL_INFO and PLOTFILES later name.
  const char *k = sys_objset_obj_create(set, key && *key ? key : nullptr, &obj);
  if (!k || !obj) return nullptr;
  *out = k;
  // The cursor starts null and each call moves to the next slot, so every slot of from is copied
  // with its name and text unchanged.
  sys_obj_cursor *c = nullptr;
  while (sys_obj_slot_cursor_next(from, &c))
    sys_obj_slot_set(obj, sys_obj_slotname_cget(c), sys_obj_slotvalue_cget(c));
  return obj;
}

// The wire key set to the internal slot's text (empty when absent), the
// internal slot removed; a pair with one name keeps its slot.
void rename(sys_obj *obj, std::initializer_list<std::pair<const char *, const char *>> pairs) {
  for (const auto &[internal, wire] : pairs) {
    const char *v = sys_obj_slotvalue_get(obj, internal);
    // The text is copied before the slot is removed, so the value set below does not rely on the
    // removed slot.
    std::string value = v ? v : "";
    sys_obj_slot_rm(obj, internal);
    sys_obj_slot_set(obj, wire, value.c_str());
  }
}

void remove(sys_obj *obj, std::initializer_list<const char *> names) {
  for (const char *n : names) sys_obj_slot_rm(obj, n);
}

// The Document's own object with its components; null when id names none.
sys_obj *write_document(const std::string &id, sys_objset *set, const char *key,
                        const std::string &component, std::string *out) {
  const sys_obj *doc = stored(id);
  // The id must both name a stored object and be a Document; a relation or component id gives
  // null.
  if (!doc || !tree::is_document(id)) return nullptr;
  sys_obj *obj = copy_into(set, key, doc, out);
  if (!obj) return nullptr;
  // Counted only after the copy succeeds, once for each Document object written.
  tree::count_objects();
  rename(obj, {{"node_id", "NODE_ID"},
               {"item_id", "ITEM_ID"},
               {"version_id", "VERSION_ID"},
               {"ddid_in_context", "DDID_IN_CONTEXT"},
               {"edesc_id", "EDESC_ID"},
               {"edesc_rev_id", "EDESC_REV_ID"}});
  // Only an object whose set key is "ROOT" gets QELVER: "V4_" followed by the module version.
  if (*out == "ROOT")
    sys_obj_slot_set(obj, "QELVER", (std::string("V4_") + version_modulver_get()).c_str());
  // The store's link slots are dropped; the written Document refers to its components and
  // relations only through keys in this set.
  remove(obj, {"doccoms", "rels", "higher", "MultiPosList"});
  // A non-empty component writes just that one component; otherwise every component the tree lists
  // for the Document is written.
  std::vector<std::string> comps =
      component.empty() ? tree::components(id) : std::vector<std::string>{component};
  tree::ListBuilder keys;
  for (const std::string &c : comps) {
    // Each component goes with a generated key and writes its own model information and plot
    // objects after it; a component that fails is left out of the list.
    char *k = docfile_protocol_objset_create(c.c_str(), set, nullptr);
    if (k) keys.append(k);
  }
  // DOCCOMS is set only when at least one component was written, so a Document without components
  // has no DOCCOMS slot.
  if (keys.appended() > 0) sys_obj_slot_set(obj, "DOCCOMS", keys.finish());
  return obj;
}

sys_obj *write_relation(const std::string &id, sys_objset *set, const char *key, std::string *out) {
  const sys_obj *rel = stored(id);
  if (!rel) return nullptr;
  // Any stored object is accepted here; its type is not checked.
  sys_obj *obj = copy_into(set, key, rel, out);
  if (!obj) return nullptr;
  tree::count_objects();
  rename(obj, {{"nha_id", "NHA_ID"},
               {"matrix", "MATRIX"},
               {"assembly_node_id", "ASS_NODE_ID"},
               {"assembly_id", "ASS_ITEM_ID"},
               {"assembly_version_id", "ASS_ITEM_VERSION_ID"},
               {"assembly_ddid_in_context", "ASS_DDID_IN_CONTEXT"},
               {"component_node_id", "PART_NODE_ID"},
               {"component_id", "PART_ITEM_ID"},
               {"component_version_id", "PART_ITEM_VERSION_ID"},
               {"ddid_in_context", "PART_DDID_IN_CONTEXT"},
               {"updass", "UPDASS"},
               {"UNIT", "UNIT"}});
  // UPDASS becomes a flag: a value below 1 gives "0" and any other gives "1", so 3 is written as
  // "1".
  sys_obj_slot_set(obj, "UPDASS", sys_obj_slotvalue_get_int(obj, "UPDASS") < 1 ? "0" : "1");
  remove(obj, {"lower", "upper", "abs_matrix", "old_matrix", "old_abs_matrix"});
  // S_QEL_CHANGED_POS survives only in sqel1 mode.
  if (!conf_configuration_sqel1_mode()) sys_obj_slot_rm(obj, "S_QEL_CHANGED_POS");
  return obj;
}

// Writes a Document (start_is_document) or a relation with, when recursive,
// the tree below it; the first object's key.
char *write_tree(const std::string &start, bool start_is_document, sys_objset *set, const char *key,
                 bool recursive, const std::string &component) {
  // One pending item of the walk: a Document, or a relation still to be written.
  struct Step {
    bool document;
    std::string id;
    sys_obj *owner;  // the object whose SUBASSRELATIONS names this one's key
    size_t frame;    // a relation's: the list of its parent's relations
  };
  // Belongs to a Document with relations. It gathers the keys of those relations as they are
  // written. open starts at the number of relations and falls by one as each relation's entry is
  // finished.
  struct Frame {
    Frame(sys_obj *o, size_t n) : obj(o), open(n) {}
    sys_obj *obj;
    tree::ListBuilder keys;
    size_t open;  // relations still to write
  };
  std::vector<std::unique_ptr<Frame>> frames;
  std::unordered_set<std::string> seen;
  // The start has no owner and no frame; SIZE_MAX marks "no parent list" throughout.
  std::vector<Step> stack{{start_is_document, start, nullptr, SIZE_MAX}};
  std::string first;
  // Only the first step popped gets the caller's key and, for a Document, the caller's component.
  bool top = true;
  // For a Document with two relations, open goes 2 → 1 → 0. At 0 the gathered keys become
  // SUBASSRELATIONS, and only if at least one relation was written.
  auto close = [&](size_t f) {
    Frame &fr = *frames[f];
    if (--fr.open == 0 && fr.keys.appended() > 0)
      sys_obj_slot_set(fr.obj, "SUBASSRELATIONS", fr.keys.finish());
  };
  while (!stack.empty()) {
    Step st = std::move(stack.back());
    stack.pop_back();
    // Every object after the first gets a key generated by the set.
    const char *k = top ? key : nullptr;
    std::string out;
    if (st.document) {
      sys_obj *obj = nullptr;
      // A Document already visited is not written again. obj stays null, so its subtree is
      // skipped, but the parent's frame below is still closed.
      if (seen.insert(st.id).second)
        obj = write_document(st.id, set, k, top ? component : std::string(), &out);
      // When the start Document is not written, out stays empty and the call returns null.
      if (top) first = out;
      top = false;
      // A relation's SUBASSRELATIONS names the key of the Document below it.
      if (st.owner && obj) sys_obj_slot_set(st.owner, "SUBASSRELATIONS", out.c_str());
      // The relation that led here counts as finished once its child Document has been handled,
      // whether it was written or skipped.
      if (st.frame != SIZE_MAX) close(st.frame);
      // Stop here when the Document was not written or the walk is not recursive.
      if (!obj || !recursive) continue;
      std::vector<tree::Link> rels = tree::links(st.id);
      if (rels.empty()) continue;
      // The new frame's index is given to each of its relation steps; frames are looked up by that
      // index.
      frames.push_back(std::make_unique<Frame>(obj, rels.size()));
      // Pushed in reverse so they pop in link order, which keeps the generated keys in tree order.
      for (auto r = rels.rbegin(); r != rels.rend(); ++r)
        stack.push_back({false, r->relation, nullptr, frames.size() - 1});
      continue;
    }
    sys_obj *obj = write_relation(st.id, set, k, &out);
    if (top) first = out;
    top = false;
    // Only a written relation joins its parent's list; a failed one still counts against open
    // below.
    if (obj && st.frame != SIZE_MAX) frames[st.frame]->keys.append(out);
    // The child Document is followed only when the relation was written and the walk is recursive.
    std::string child = obj && recursive ? tree::slot_id(st.id, "lower") : std::string();
    if (!child.empty()) {
      // The parent's list closes once the child's subtree is written.
      stack.push_back({true, child, obj, st.frame});
    } else if (st.frame != SIZE_MAX) {
      // A relation with no child to follow finishes its parent's entry at once.
      close(st.frame);
    }
  }
  // The first key is returned as a temporary string, or null when the first object was not
  // written.
  return first.empty() ? nullptr : sys_tmpstr_create(first.c_str());
}

}  // namespace

char *docdesc_protocol_objset_create(const char *id, sys_objset *set, const char *key,
                                     int recursive, const char *component) {
  // The same cut is applied to id and component, and recursion is on only for exactly 1, so a
  // value of 2 writes no subtree.
  std::string d = tree::cut(id);
  if (!set || !tree::is_document(d)) return nullptr;
  return write_tree(d, true, set, key, recursive == 1, tree::cut(component));
}

char *reldesc_protocol_objset_create(const char *id, sys_objset *set, const char *key,
                                     int recursive) {
  std::string r = tree::cut(id);
  // Only the relation's presence in the store is checked before the walk.
  if (!set || !stored(r)) return nullptr;
  return write_tree(r, false, set, key, recursive == 1, std::string());
}

// Writes a component object, then its model information object and its created plot files, and
// returns the component's key.
char *docfile_protocol_objset_create(const char *id, sys_objset *set, const char *key) {
  std::string c = tree::cut(id);
  const sys_obj *comp = stored(c);
  if (!set || !comp) return nullptr;
  std::string out;
  sys_obj *obj = copy_into(set, key, comp, &out);
  if (!obj) return nullptr;
  tree::count_objects();
  rename(obj,
         {{"syntactical_format", "SYNTACTICAL_FORMAT"}, {"creating_system", "CREATING_SYSTEM"}});
  char info[CST_ID_BUFLEN];
  std::string written;
  // Custom attributes are merged only when the model information record exists in the store.
  if (cst_docfile_model_info(c.c_str(), info) && stored(info)) {
    char custom[CST_ID_BUFLEN];
    sys_obj *cust = cst_docfile_custom_info(c.c_str(), custom) ? stored(custom) : nullptr;
    if (cust) {
      // The customer attributes join the store's record: the native value wins.
      sys_obj_slot_rm(cust, "CustomInfo");
      // This changes the stored custom record itself, not just the written copy, and notes the
      // removed slot for store searches.
      cst_storage_search_note_slot(custom, "CustomInfo");
      std::vector<std::pair<std::string, std::string>> slots;
      sys_obj_cursor *cur = nullptr;
      while (sys_obj_slot_cursor_next(cust, &cur))
        slots.emplace_back(sys_obj_slotname_cget(cur), sys_obj_slotvalue_cget(cur));
      for (const auto &[name, value] : slots) {
        // type and father are skipped and are never merged into the model information.
        if (name == "type" || name == "father") continue;
        // A name the model information already has keeps its native value; the custom value is
        // dropped with an info message.
        if (cst_model_info_get(info, name.c_str())) {
          sys_err_message(SYS_ERR_INFO,
                          "%s used twice: 1. native QEL attribute 2. Custom attribute \n use "
                          "native QEL attribute",
                          name.c_str());
          continue;
        }
        // The merge writes into the stored model information record, so the store keeps the custom
        // attributes after the call.
        cst_model_info_set(info, name.c_str(), value.c_str());
      }
    }
    char *k = model_info_protocol_objset_create(info, set, nullptr);
    if (k) written = k;
  }
  remove(obj, {"CUSTOM_INFO", "MODEL_INFO"});
  // MODEL_INFO ends up holding the written object's key, or is absent when none was written.
  if (!written.empty()) sys_obj_slot_append(obj, "MODEL_INFO", written.c_str());
  // The plot list is read from the stored component, because the copy's PLOTFILES is removed just
  // below.
  std::vector<std::string> plots = tree::items(sys_obj_slotvalue_get(comp, "PLOTFILES"));
  remove(obj, {"ModelInfo", "PLOTFILES", "father", "ACTIVE", "JMDLO", "OLD_MATRIX"});
  if (!conf_configuration_sqel1_mode()) remove(obj, {"S_QEL_CHANGED_POS", "S_QEL_CHANGED_GEO"});
  tree::ListBuilder keys;
  for (const std::string &p : plots) {
    // Plot files not yet created are skipped and so leave no key in PLOTFILES.
    if (!cst_plotfile_created(p.c_str())) continue;
    char *k = plotfile_protocol_objset_create(p.c_str(), set, nullptr);
    if (k) keys.append(k);
  }
  if (keys.appended() > 0) sys_obj_slot_set(obj, "PLOTFILES", keys.finish());
  return sys_tmpstr_create(out.c_str());
}

char *model_info_protocol_objset_create(const char *id, sys_objset *set, const char *key) {
  const sys_obj *info = stored(tree::cut(id));
  if (!set || !info) return nullptr;
  std::string out;
  sys_obj *obj = copy_into(set, key, info, &out);
  if (!obj) return nullptr;
  // Every slot but father is kept.
  sys_obj_slot_rm(obj, "father");
  return sys_tmpstr_create(out.c_str());
}

char *plotfile_protocol_objset_create(const char *id, sys_objset *set, const char *key) {
  std::string p = tree::cut(id);
  const sys_obj *plot = stored(p);
  if (!set || !plot) return nullptr;
  sys_obj *obj = nullptr;
  const char *k = sys_objset_obj_create(set, key && *key ? key : nullptr, &obj);
  if (!k || !obj) return nullptr;
  std::string out = k;
  // Only these eight slots are written; one the plot object lacks is set to an empty string
  // instead of being left out.
  for (const char *name : {"ID", "DRAFT", "VIEW", "DETAIL", "FORMAT", "PLOTFILE", "XVAL", "YVAL"}) {
    const char *v = sys_obj_slotvalue_get(plot, name);
    sys_obj_slot_set(obj, name, v ? v : "");
  }
  return sys_tmpstr_create(out.c_str());
}
