// The readers of docdesc_comobj.h: store objects from the objects of a reply.
//
// Each store object is worked out in a scratch object first (the reply's
// slots, the renames, the removals), then written slot by slot through the
// store's setters, so the store's search indexes hear of every title, id and
// model handle the reply brings.
//
// A tree is built with a stack of its own rather than by recursion, so a
// reply of any depth cannot run the process out of stack.

#include <cstdlib>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/form.h"
#include "base/message.h"
#include "base/obj.h"
#include "base/objset.h"
#include "base/path.h"
#include "base/strlist_reader.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/jobj.h"
#include "store/storage.h"
#include "workbench/conf_configuration.h"
#include "workbench/docdesc_comobj.h"
#include "workbench/docdesc_internal.h"
#include "workbench/reldesc.h"

namespace {

namespace tree = docdesc_internal;

// A row of a key table: the reply's slot, the store's slot it becomes and,
// for the component table, the value when the reply has none (null: "").
// Within a table the store slots are distinct, and a name that is one row's
// wire key and another's store slot is the same row's: apply_keys relies on
// both.
struct KeyRow {
  std::string_view wire;
  std::string_view store;
  const char *fallback;
};

constexpr KeyRow comobj_document_keys[] = {
    {"NODE_ID", "node_id", nullptr},       {"ITEM_ID", "item_id", nullptr},
    {"VERSION_ID", "version_id", nullptr}, {"DDID_IN_CONTEXT", "ddid_in_context", nullptr},
    {"EDESC_ID", "edesc_id", nullptr},     {"EDESC_REV_ID", "edesc_rev_id", nullptr},
    {"WORKPLANE", "WORKPLANE", nullptr},   {"CLASSNAME", "CLASSNAME", nullptr},
    {"CTITEM_ID", "CTITEM_ID", nullptr},   {{}, {}, nullptr},
};
const KeyRow *const comobj_document_update_keys = comobj_document_keys;

constexpr KeyRow comobj_relation_keys[] = {
    {"NHA_ID", "nha_id", nullptr},
    {"MATRIX", "matrix", nullptr},
    {"ASS_NODE_ID", "assembly_node_id", nullptr},
    {"ASS_ITEM_ID", "assembly_id", nullptr},
    {"ASS_ITEM_VERSION_ID", "assembly_version_id", nullptr},
    {"ASS_DDID_IN_CONTEXT", "assembly_ddid_in_context", nullptr},
    {"PART_NODE_ID", "component_node_id", nullptr},
    {"PART_ITEM_ID", "component_id", nullptr},
    {"PART_ITEM_VERSION_ID", "component_version_id", nullptr},
    {"PART_DDID_IN_CONTEXT", "ddid_in_context", nullptr},
    {"UPDASS", "updass", nullptr},
    {"S_QEL_CHANGED_POS", "S_QEL_CHANGED_POS", nullptr},
    {"UNIT", "UNIT", nullptr},
    {{}, {}, nullptr},
};

constexpr KeyRow comobj_component_keys[] = {
    {"ID", "ID", ""},
    {"FILENAME", "FILENAME", ""},
    {"DESCRIPTION", "DESCRIPTION", ""},
    {"SYNTACTICAL_FORMAT", "syntactical_format", ""},
    {"EXTERNAL_LOCATION", "EXTERNAL_LOCATION", ""},
    {"CREATING_SYSTEM", "creating_system", ""},
    {"PROJECT", "PROJECT", ""},
    {"DRAW", "DRAW", ""},
    {"ACTIVE", "ACTIVE", "0"},
    {"SWAP", "SWAP", "1"},
    {"MATRIX", "MATRIX", "1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0"},
    {"CHANGEABLE", "CHANGEABLE", "0"},
    {"UPDPOS", "UPDPOS", "0"},
    {"S_QEL_CHANGED_POS", "S_QEL_CHANGED_POS", "0"},
    {"S_QEL_CHANGED_GEO", "S_QEL_CHANGED_GEO", "0"},
    {{}, {}, nullptr},
};

constexpr KeyRow comobj_component_update_keys[] = {
    {"ID", "ID", nullptr},
    {"DESCRIPTION", "DESCRIPTION", nullptr},
    {"SYNTACTICAL_FORMAT", "syntactical_format", nullptr},
    {"EXTERNAL_LOCATION", "EXTERNAL_LOCATION", nullptr},
    {"CREATING_SYSTEM", "creating_system", nullptr},
    {"PROJECT", "PROJECT", nullptr},
    {"DRAW", "DRAW", nullptr},
    {"ACTIVE", "ACTIVE", nullptr},
    {"SWAP", "SWAP", nullptr},
    {"CHANGEABLE", "CHANGEABLE", nullptr},
    {"UNIT", "UNIT", nullptr},
    {"DLNAME", "DLNAME", nullptr},
    {{}, {}, nullptr},
};

std::string text(const sys_obj *obj, const char *slot) {
  const char *t = sys_obj_slotvalue_get(obj, slot);
  return t ? t : "";
}
bool has(const sys_obj *obj, const char *slot) {
  return sys_obj_slot_exists(obj, slot) == 1;
}

// The slots the store's indexes file: written through the store's setters.
bool indexed(std::string_view name) {
  switch (name.size()) {
    case 2:
      return name == "ID";
    case 4:
      return name == "type";
    case 5:
      return name == "JMDLO";
    case 8:
      return name == "edesc_id" || name == "ADDED_ID";
    case 9:
      return name == "DOCREL_ID";
    case 10:
      return name == "MODEL_INFO";
    case 11:
      return name == "DESCRIPTION";
    default:
      return false;
  }
}

// A store object being worked out: its slots in order, few enough that a
// scan finds one. Names and values are views: the reply object's own texts
// (which outlive the scratch), the key tables' names and fallbacks, or texts
// made here and kept by the scratch. Every view ends at a terminator.
class Scratch {
 public:
  struct Slot {
    std::string_view name;
    std::string_view value;
  };
  // The reply object's slots but those that tie store objects together.
  // "INFO" names an INFO copy of this store: one the workbench hands back
  // (an object it was sent) would make whatever now has that id a copy.
  Scratch(const sys_obj *wire, std::initializer_list<std::string_view> own) {
    slots_.reserve(static_cast<size_t>(sys_obj_slot_count(wire)) + 8);
    sys_obj_cursor *c = nullptr;
    while (sys_obj_slot_cursor_next(wire, &c)) {
      std::string_view name = sys_obj_slotname_cget(c);
      bool skip = name == "type" || name == "INFO";
      for (std::string_view o : own) skip = skip || name == o;
      if (!skip) slots_.push_back({name, sys_obj_slotvalue_cget(c)});
    }
  }
  bool has(std::string_view name) const { return at(name) != npos; }
  std::string_view text(std::string_view name) const {
    size_t i = at(name);
    return i == npos ? std::string_view() : slots_[i].value;
  }
  int get_int(std::string_view name) const {
    std::string_view t = text(name);
    return t.data() ? std::atoi(t.data()) : 0;
  }
  // value must outlive the scratch: a literal, a reply text or keep()'s.
  void set(std::string_view name, std::string_view value) {
    size_t i = at(name);
    if (i == npos)
      slots_.push_back({name, value});
    else
      slots_[i].value = value;
  }
  void rm(std::string_view name) {
    size_t i = at(name);
    if (i != npos) slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // A text made here, kept as long as the scratch.
  std::string_view keep(std::string text) {
    made_.push_back(std::move(text));
    return made_.back();
  }
  std::vector<Slot> &slots() { return slots_; }
  // Written into the store object: the slots the store's indexes file go
  // through its setters, the others onto the object.
  void write_out(sys_obj *obj, const char *id) const {
    for (const Slot &s : slots_) {
      if (indexed(s.name))
        cst_docfile_set(id, s.name.data(), s.value.data() ? s.value.data() : "");
      else
        sys_obj_slot_set_n(obj, s.name.data(), s.name.size(), s.value.data() ? s.value.data() : "",
                           s.value.size());
    }
  }

 private:
  static constexpr size_t npos = static_cast<size_t>(-1);
  size_t at(std::string_view name) const {
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].name == name) return i;
    return npos;
  }
  std::vector<Slot> slots_;
  std::deque<std::string> made_;  // a deque: its texts stay where they are
};

// Every wire key of the table taken out and its value (the row's fallback,
// else "", when absent) set under the store slot: one in place where the
// scratch already has it, else added at the end in the table's order.
//
// The same as taking the rows one by one (rm the wire key, set the store
// slot), in one pass over the slots: with distinct store slots, and no
// store slot that is another row's wire key, a row's value is the slot's
// as the reply gave it, and its store slot is in place exactly when the
// scratch holds it under a name no row takes out.
constexpr size_t kMaxRows = 16;
static_assert(std::size(comobj_component_keys) <= kMaxRows + 1 &&
              std::size(comobj_relation_keys) <= kMaxRows + 1 &&
              std::size(comobj_document_keys) <= kMaxRows + 1);
void apply_keys(Scratch &s, const KeyRow *rows) {
  constexpr size_t none = static_cast<size_t>(-1);
  size_t count = 0;
  while (rows[count].wire.data()) ++count;
  std::string_view value[kMaxRows];
  bool present[kMaxRows] = {};
  size_t in_place[kMaxRows];
  for (size_t r = 0; r < count; ++r) in_place[r] = none;
  std::vector<Scratch::Slot> &slots = s.slots();
  size_t kept = 0;
  for (size_t i = 0; i < slots.size(); ++i) {
    const std::string_view name = slots[i].name;
    bool taken = false;
    for (size_t r = 0; r < count; ++r) {
      const KeyRow &row = rows[r];
      if (row.wire.size() == name.size() && row.wire == name) {
        value[r] = slots[i].value;
        present[r] = true;
        taken = true;
        break;
      }
      if (row.store.size() == name.size() && row.store == name) in_place[r] = kept;
    }
    if (!taken) slots[kept++] = slots[i];
  }
  slots.resize(kept);
  for (size_t r = 0; r < count; ++r) {
    const KeyRow &row = rows[r];
    std::string_view v = present[r] ? value[r] : row.fallback ? row.fallback : "";
    if (in_place[r] != none)
      slots[in_place[r]].value = v;
    else
      slots.push_back({row.store, v});
  }
}

std::vector<std::string> items(const char *list) {
  return tree::split_items(list);
}

// --- Loaded-model hand-over -----------------------------------------------------------
// While a tree is read, the model lists of each component object are parsed
// once and worked off by a cursor; what is left goes back into the object
// when the tree is done. A single component read outside a tree takes its
// item and rewrites the lists at once.
struct HandOver {
  std::vector<std::string> jmdlo, jobj;
  size_t next = 0;
};
struct Build {
  std::unordered_map<sys_obj *, HandOver> hand_over;
  std::vector<sys_obj *> order;  // objects in the order first met
  size_t room = 0;               // the table's size when its first object comes
};
Build *g_build = nullptr;

std::string list_of(const std::vector<std::string> &v, size_t from) {
  tree::ListBuilder b;
  for (size_t i = from; i < v.size(); ++i) b.append(v[i]);
  char *t = b.finish();
  return t ? t : "";
}

void put_back(sys_obj *obj, const HandOver &h) {
  if (h.next >= h.jmdlo.size()) {
    sys_obj_slot_rm(obj, "JMDLO_LIST");
    sys_obj_slot_rm(obj, "JOBJ_LIST");
    return;
  }
  sys_obj_slot_set(obj, "JMDLO_LIST", list_of(h.jmdlo, h.next).c_str());
  sys_obj_slot_set(obj, "JOBJ_LIST", list_of(h.jobj, h.next).c_str());
}

// The next item of the object's lists; false when there is none.
bool take_model(sys_obj *obj, std::string *jmdlo, std::string *jobj) {
  if (!has(obj, "JMDLO_LIST")) return false;
  HandOver local;
  HandOver *h = &local;
  if (g_build) {
    if (g_build->hand_over.empty()) g_build->hand_over.reserve(g_build->room);
    auto [it, fresh] = g_build->hand_over.try_emplace(obj);
    h = &it->second;
    if (fresh) {
      g_build->order.push_back(obj);
      h->jmdlo = items(sys_obj_slotvalue_get(obj, "JMDLO_LIST"));
      h->jobj = items(sys_obj_slotvalue_get(obj, "JOBJ_LIST"));
    }
  } else {
    h->jmdlo = items(sys_obj_slotvalue_get(obj, "JMDLO_LIST"));
    h->jobj = items(sys_obj_slotvalue_get(obj, "JOBJ_LIST"));
  }
  if (h->next >= h->jmdlo.size()) return false;
  *jmdlo = h->jmdlo[h->next];
  *jobj = h->next < h->jobj.size() ? h->jobj[h->next] : "";
  ++h->next;
  if (!g_build) put_back(obj, *h);
  return true;
}

// Opens a tree build (none open yet) and puts the model lists back when it
// closes.
class BuildScope {
 public:
  // objects: those of the reply the tree is read from, a bound of the
  // components with models to hand over.
  explicit BuildScope(size_t objects) {
    if (!g_build) {
      build_.room = objects / 4;
      g_build = &build_;
      owner_ = true;
    }
  }
  ~BuildScope() {
    if (!owner_) return;
    for (sys_obj *obj : build_.order) put_back(obj, build_.hand_over[obj]);
    g_build = nullptr;
  }
  BuildScope(const BuildScope &) = delete;
  BuildScope &operator=(const BuildScope &) = delete;

 private:
  Build build_;
  bool owner_ = false;
};

// --- Documents and relations -----------------------------------------------------------
std::string make_document(sys_obj *wire, const std::string &relation) {
  char buf[CST_ID_BUFLEN];
  sys_obj *obj = cst_document_create(buf);
  std::string id = buf;
  Scratch s(wire, {"doccoms", "rels", "higher"});
  apply_keys(s, comobj_document_keys);
  s.rm("DOCCOMS");
  s.rm("SUBASSRELATIONS");
  s.rm("ADDED_ID");
  s.write_out(obj, id.c_str());
  if (cst_document_workplane_get(id.c_str()) != 0) cst_storage_workplane_set(id.c_str());
  if (!relation.empty()) reldesc_docdesc_son_set(relation.c_str(), id.c_str());
  return id;
}

void make_components(const std::vector<sys_obj *> &objects, const std::string &doc) {
  tree::ListBuilder doccoms(cst_document_get(doc.c_str(), "doccoms"));
  for (sys_obj *c : objects) {
    if (!commCheckForProject(c)) continue;
    char buf[CST_ID_BUFLEN];
    docfile_create_from_comobj(c, doc.c_str(), buf);
    doccoms.append(buf);
  }
  if (doccoms.appended() > 0) cst_document_set(doc.c_str(), "doccoms", doccoms.finish());
}

std::string make_relation(sys_obj *wire) {
  char buf[CST_ID_BUFLEN];
  sys_obj *obj = cst_docrel_create(buf);
  std::string id = buf;
  Scratch s(wire, {"upper", "lower"});
  apply_keys(s, comobj_relation_keys);
  s.rm("SUBASSRELATIONS");
  s.rm("ADDED_ID");
  if (s.has("S_QEL_CHANGED_POS")) {
    if (s.get_int("S_QEL_CHANGED_POS") == 1) s.set("updass", "1");
    s.rm("S_QEL_CHANGED_POS");
  }
  s.write_out(obj, id.c_str());
  return id;
}

// The child document object of a relation object: the first key naming an
// object. Linking a second child would leave the first unreachable, so
// further children are reported and not read.
sys_obj *child_of(sys_objset *set, sys_obj *wire) {
  sys_obj *child = nullptr;
  int more = 0;
  for (const std::string &key : items(sys_obj_slotvalue_get(wire, "SUBASSRELATIONS"))) {
    sys_obj *d = sys_objset_obj_get(set, key.c_str());
    if (!d) continue;
    if (!child)
      child = d;
    else
      ++more;
  }
  if (more > 0)
    sys_err_message(SYS_ERR_ERROR, "relation with %d child documents, only the first is read",
                    more + 1);
  return child;
}

// One step of a tree build: read a document object (below the relation in
// `owner`, or none), read a relation object (under the Document in `owner`),
// or close a Document: its list of relations written, and its object off
// the path.
struct Step {
  enum Kind { DOCUMENT, RELATION, CLOSE } kind;
  sys_obj *obj;
  std::string owner;
  size_t frame;  // RELATION, CLOSE: the frame of the parent's relation list (kNoFrame: none)
};
constexpr size_t kNoFrame = static_cast<size_t>(-1);

struct RelList {
  std::string doc;
  std::unique_ptr<tree::ListBuilder> rels;
};

void report_over(long long limit) {
  sys_err_message(SYS_ERR_ERROR, "reply tree too large: more than %lld objects", limit);
}

// Builds from a document or a relation object; the first object's new id
// goes into idbuf. A top relation is linked with cst_document_docrel_add,
// the relations below it by one list per Document.
//
// A document object is read once per relation that names it, so a
// sub-assembly placed twice gives two subtrees. A relation whose child is
// a document object on the way down to it (a cycle) is not read. The
// objects made are counted as they are made: a tree that would give more
// than the limit stops there with an Error (the workbench's replies were
// refused whole before, commReceive). A relation back up is walked at every
// placement of its document though not read: more such walks than the
// limit stop the tree too, and each is told of once.
void build(sys_objset *set, Step first, char *idbuf) {
  BuildScope scope(static_cast<size_t>(sys_objset_obj_count(set)));
  const long long limit = cst_conf_reply_object_limit_opt();
  long long made = 0, back = 0;
  std::unordered_set<const sys_obj *> told;
  std::unordered_set<const sys_obj *> on_path;
  std::vector<RelList> frames;
  std::vector<Step> stack{std::move(first)};
  bool top = true;
  auto room_for = [&](long long n) {
    if (made + n <= limit) {
      made += n;
      return true;
    }
    report_over(limit);
    stack.clear();
    return false;
  };
  while (!stack.empty()) {
    Step st = std::move(stack.back());
    stack.pop_back();
    if (st.kind == Step::CLOSE) {
      on_path.erase(st.obj);
      if (st.frame == kNoFrame) continue;
      RelList &f = frames[st.frame];
      if (f.rels->appended() > 0) cst_document_set(f.doc.c_str(), "rels", f.rels->finish());
      f.rels.reset();
      continue;
    }
    tree::count_objects();
    if (st.kind == Step::DOCUMENT) {
      std::vector<sys_obj *> comps;
      for (const std::string &key : items(sys_obj_slotvalue_get(st.obj, "DOCCOMS")))
        if (sys_obj *c = sys_objset_obj_get(set, key.c_str())) comps.push_back(c);
      if (!room_for(1 + static_cast<long long>(comps.size()))) break;
      std::string doc = make_document(st.obj, st.owner);
      if (top) cst_id_copy(idbuf, doc.c_str());
      top = false;
      make_components(comps, doc);
      on_path.insert(st.obj);
      std::vector<sys_obj *> rels;
      for (const std::string &key : items(sys_obj_slotvalue_get(st.obj, "SUBASSRELATIONS")))
        if (sys_obj *r = sys_objset_obj_get(set, key.c_str())) rels.push_back(r);
      size_t frame = kNoFrame;
      if (!rels.empty()) {
        frames.push_back(
            {doc, std::make_unique<tree::ListBuilder>(cst_document_get(doc.c_str(), "rels"))});
        frame = frames.size() - 1;
      }
      stack.push_back({Step::CLOSE, st.obj, doc, frame});
      for (auto r = rels.rbegin(); r != rels.rend(); ++r)
        stack.push_back({Step::RELATION, *r, doc, frame});
      continue;
    }
    sys_obj *child = child_of(set, st.obj);
    if (child && on_path.count(child)) {
      if (++back > limit) {
        report_over(limit);
        break;
      }
      if (!told.insert(st.obj).second) continue;
      const char *key = sys_objset_objkey_get(set, st.obj);
      sys_err_message(SYS_ERR_ERROR, "wire relation %s leads back to a document above it, not read",
                      key ? key : "");
      continue;
    }
    if (!room_for(1)) break;
    std::string rel = make_relation(st.obj);
    if (top) {
      cst_document_docrel_add(st.owner.c_str(), rel.c_str());
      cst_id_copy(idbuf, rel.c_str());
      top = false;
    } else {
      frames[st.frame].rels->append(rel);
      cst_docrel_document_father_set(rel.c_str(), st.owner.c_str());
    }
    if (child) stack.push_back({Step::DOCUMENT, child, rel, 0});
  }
  // Stopped on the limit: the lists of the Documents begun are written, so
  // what was made is one tree.
  for (RelList &f : frames)
    if (f.rels && f.rels->appended() > 0) cst_document_set(f.doc.c_str(), "rels", f.rels->finish());
}

// EXTERNAL_LOCATION and DLNAME come from the workbench: expanded without a
// shell, so they never run a command.
std::string expanded(const std::string &value) {
  return cst_conf_wordexp(value.c_str());
}

// The exchange directory, "/" and the location's file-name part with its
// dollar signs expanded: the part alone is expanded, so that what it
// expands to cannot reach past the directory. False for a part that would:
// one holding a line break (the expansion keeps only its last line), or
// expanding to a path, "." or "..".
bool in_exchange_dir(const std::string &location, std::string *moved) {
  const char *part = sys_pathfile_file_name(location.c_str());
  std::string name = part ? part : "";
  if (name.find_first_of("\r\n") != std::string::npos) return false;
  name = expanded(name);
  if (name.find_first_of("/\r\n") != std::string::npos || name == "." || name == "..") return false;
  const char *dir = cst_conf_edbexmap_opt();
  *moved = std::string(dir ? dir : "") + "/" + name;
  return true;
}

}  // namespace

void docdesc_create_from_comobj(sys_objset *set, sys_obj *document, const char *relation,
                                char *idbuf) {
  if (idbuf) idbuf[0] = '\0';
  if (!document) return;
  build(set, {Step::DOCUMENT, document, tree::cut(relation), 0}, idbuf);
}

void reldesc_create_from_comobj(sys_objset *set, sys_obj *relation, const char *parent,
                                char *idbuf) {
  if (idbuf) idbuf[0] = '\0';
  if (!relation) return;
  build(set, {Step::RELATION, relation, tree::cut(parent), 0}, idbuf);
}

void docfile_create_from_comobj(sys_obj *component, const char *document, char *idbuf) {
  if (idbuf) idbuf[0] = '\0';
  if (!component) return;
  char buf[CST_ID_BUFLEN];
  sys_obj *obj = cst_docfile_create(tree::cut(document).c_str(), buf);
  std::string id = buf;
  Scratch s(component, {"father"});
  if (s.has("MATRIX") && s.text("MATRIX").empty()) s.rm("MATRIX");
  if (s.has("EXTERNAL_LOCATION")) {
    std::string loc(s.text("EXTERNAL_LOCATION"));
    const char *ext = sys_pathfile_extension(loc.c_str());
    if (!ext || std::string(ext) != "CATPart") {
      std::string moved;
      if (in_exchange_dir(loc, &moved)) {
        s.set("EXTERNAL_LOCATION", s.keep(std::move(moved)));
      } else {
        sys_err_message(SYS_ERR_ERROR, "model location %s leaves the exchange directory, not taken",
                        loc.c_str());
        s.rm("EXTERNAL_LOCATION");
      }
    }
  }
  if (s.has("DLNAME")) s.set("DLNAME", s.keep(expanded(std::string(s.text("DLNAME")))));
  apply_keys(s, comobj_component_keys);
  for (const char *gone : {"JMDLO_LIST", "JOBJ_LIST", "ADDED_ID", "MODEL_INFO"}) s.rm(gone);
  if (conf_configuration_sqel1_mode()) s.set("UPDPOS", "0");
  if (s.get_int("S_QEL_CHANGED_POS") == 1) s.set("UPDPOS", "1");
  s.rm("S_QEL_CHANGED_POS");
  s.write_out(obj, id.c_str());
  std::string jmdlo, jobj;
  if (take_model(component, &jmdlo, &jobj)) {
    int handle = std::atoi(jmdlo.c_str()), group = std::atoi(jobj.c_str());
    cst_docfile_jmdlo_set(id.c_str(), handle);
    cst_docfile_jobj_set(id.c_str(), group);
    // Group 0 is no group: joining it would tie unrelated components together.
    if (group > 0) cst_jobj_jmdlo_append(group, id.c_str());
  }
  cst_id_copy(idbuf, id.c_str());
}

void docfile_update_from_comobj(sys_obj *component, const char *id) {
  std::string c = tree::cut(id);
  if (!component || !tree::slot(c, "type")) return;
  for (const KeyRow *r = comobj_component_update_keys; r->wire.data(); ++r)
    if (has(component, r->wire.data()))
      cst_docfile_set(c.c_str(), r->store.data(), text(component, r->wire.data()).c_str());
  for (const char *name : {"EXTERNAL_LOCATION", "DLNAME"}) {
    const char *v = cst_docfile_get(c.c_str(), name);
    if (v) cst_docfile_set(c.c_str(), name, expanded(v).c_str());
  }
}

void docdesc_update_from_comobj(sys_objset *set, sys_obj *document, const char *id) {
  std::string d = tree::cut(id);
  if (!document || !tree::is_document(d)) return;
  for (const KeyRow *r = comobj_document_update_keys; r->wire.data(); ++r)
    if (has(document, r->wire.data()))
      cst_document_set(d.c_str(), r->store.data(), text(document, r->wire.data()).c_str());
  if (cst_document_workplane_get(d.c_str()) != 0) cst_storage_workplane_set(d.c_str());
  std::vector<std::string> comps = tree::components(d);
  std::vector<std::string> keys = items(sys_obj_slotvalue_get(document, "DOCCOMS"));
  for (size_t i = 0; i < keys.size() && i < comps.size(); ++i) {
    sys_obj *c = sys_objset_obj_get(set, keys[i].c_str());
    if (c) docfile_update_from_comobj(c, comps[i].c_str());
  }
}

// --- The size of a reply tree -------------------------------------------------------------

namespace {

// A document object as the readers see it: its component objects and, per
// relation object, the child that relation names (null: none). The children
// of all shapes share one array: a shape is its section of it.
struct Shape {
  long long components = 0;
  size_t first = 0, count = 0;  // its children in ShapeCache::children
};

class ShapeCache {
 public:
  explicit ShapeCache(sys_objset *set) : set_(set) {
    // Room for a shape per few objects (a Document comes with its relation
    // and components), so the table is not rebuilt as it fills.
    const auto objects = static_cast<size_t>(sys_objset_obj_count(set));
    index_.reserve(objects / 4 + 1);
  }
  const Shape &of(const sys_obj *doc) {
    auto [it, fresh] = index_.try_emplace(doc, shapes_.size());
    if (!fresh) return shapes_[it->second];
    tree::count_objects();
    Shape s;
    for (const std::string &key : items(sys_obj_slotvalue_get(doc, "DOCCOMS")))
      if (sys_objset_obj_get(set_, key.c_str())) ++s.components;
    s.first = children_.size();
    for (const std::string &key : items(sys_obj_slotvalue_get(doc, "SUBASSRELATIONS"))) {
      const sys_obj *r = sys_objset_obj_get(set_, key.c_str());
      if (r) children_.push_back(first_child(r));
    }
    s.count = children_.size() - s.first;
    shapes_.push_back(s);
    return shapes_.back();
  }
  const sys_obj *child(const Shape &s, size_t i) const { return children_[s.first + i]; }
  const sys_objset *set() const { return set_; }

 private:
  const sys_obj *first_child(const sys_obj *relation) {
    for (const std::string &key : items(sys_obj_slotvalue_get(relation, "SUBASSRELATIONS")))
      if (const sys_obj *d = sys_objset_obj_get(set_, key.c_str())) return d;
    return nullptr;
  }
  sys_objset *set_;
  std::unordered_map<const sys_obj *, size_t> index_;
  std::deque<Shape> shapes_;  // a deque: a shape handed out stays where it is
  std::vector<const sys_obj *> children_;
};

// The objects the readers make from the document object, counted up to
// cap (more gives cap): a Document per placement, with its components and
// relations. Without a cycle each document object's count is worked out
// once and reused for its other placements, so a reply of shared
// sub-assemblies costs its own size however far it expands. With a cycle
// what a relation gives depends on the way down to it (a relation back to
// a document on that way is not read): the placements are then counted one
// by one, which stops at the cap.
long long expansion(ShapeCache &shapes, const sys_obj *top, long long cap) {
  auto add = [cap](long long a, long long b) { return a + b >= cap ? cap : a + b; };
  std::unordered_map<const sys_obj *, long long> done;
  done.reserve(static_cast<size_t>(sys_objset_obj_count(shapes.set())) / 4 + 1);
  std::unordered_set<const sys_obj *> on_path;
  struct Frame {
    const sys_obj *doc;
    size_t next = 0;
    long long sum = 0;
  };
  std::vector<Frame> stack{{top, 0, add(1, shapes.of(top).components)}};
  on_path.insert(top);
  bool cycle = false;
  while (!stack.empty() && !cycle) {
    Frame &f = stack.back();
    const Shape &s = shapes.of(f.doc);
    if (f.next == s.count) {
      long long total = f.sum;
      done[f.doc] = total;
      on_path.erase(f.doc);
      stack.pop_back();
      if (stack.empty()) return total;
      stack.back().sum = add(stack.back().sum, total);
      continue;
    }
    const sys_obj *child = shapes.child(s, f.next++);
    if (child && on_path.count(child)) {
      cycle = true;
      break;
    }
    f.sum = add(f.sum, 1);
    if (!child) continue;
    auto known = done.find(child);
    if (known != done.end()) {
      f.sum = add(f.sum, known->second);
      continue;
    }
    on_path.insert(child);
    stack.push_back({child, 0, add(1, shapes.of(child).components)});
  }
  // One placement at a time, as the reader goes; the relations back up it
  // passes over are counted apart.
  long long count = 0, back = 0;
  on_path.clear();
  struct Walk {
    const sys_obj *doc;
    size_t next;
  };
  std::vector<Walk> walk{{top, 0}};
  on_path.insert(top);
  count = add(1, shapes.of(top).components);
  while (!walk.empty() && count < cap) {
    Walk &w = walk.back();
    const Shape &s = shapes.of(w.doc);
    if (w.next == s.count) {
      on_path.erase(w.doc);
      walk.pop_back();
      continue;
    }
    const sys_obj *child = shapes.child(s, w.next++);
    if (child && on_path.count(child)) {
      // Not read, but walked at every placement: a reply of many placements
      // of a document with many relations back up would take for ever.
      if (++back >= cap) return cap;
      continue;
    }
    count = add(count, 1);
    if (!child) continue;
    tree::count_objects();
    count = add(count, add(1, shapes.of(child).components));
    on_path.insert(child);
    walk.push_back({child, 0});
  }
  return count;
}

}  // namespace

bool docdesc_internal::reply_within_limit(sys_objset *set, const sys_obj *document) {
  if (!set || !document) return true;
  const long long limit = cst_conf_reply_object_limit_opt();
  ShapeCache shapes(set);
  if (expansion(shapes, document, limit + 1) <= limit) return true;
  report_over(limit);
  return false;
}

int docdesc_comobj_within_limit(sys_objset *set) {
  if (!set) return 1;
  return docdesc_internal::reply_within_limit(set, sys_objset_obj_get(set, "ROOT")) ? 1 : 0;
}

bool docdesc_internal::project_matches(const sys_obj *component) {
  // Without a project option every component matches: its slot is not read.
  const char *option = cst_conf_project_opt();
  if (!option || !*option || std::strcmp(option, "UNKNOWN") == 0) return true;
  const char *project = sys_obj_slotvalue_get(component, "PROJECT");
  return !project || !*project || std::strcmp(option, project) == 0;
}

int commCheckForProject(const sys_obj *component) {
  if (tree::project_matches(component)) return 1;
  const char *opt = cst_conf_project_opt();
  std::string option = opt ? opt : "UNKNOWN";
  std::string project = text(component, "PROJECT");
  std::string desc = text(component, "DESCRIPTION");
  sys_err_message(SYS_ERR_INFO,
                  "current Project env %s does not match with Project %s of the model %s.",
                  option.c_str(), project.c_str(), desc.c_str());
  const char *format = cst_conf_message(62);
  if (!format) format = "model %s with wrong project %s could not be loaded";
  // The message file's text is a format of its own: filled from texts only,
  // so a stray conversion in it reads no argument that is not there.
  char *argv[] = {desc.data(), project.data()};
  char *line = sys_form_args(format, 2, argv);
  if (!line)
    line = sys_form("model %s with wrong project %s could not be loaded", desc.c_str(),
                    project.c_str());
  cst_storage_cmd_status_append(line);
  return 0;
}
