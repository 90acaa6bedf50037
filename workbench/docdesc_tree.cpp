/*
 * Helpers for walking the Document tree in the store: reading slots, splitting brace lists into
 * vectors with each element counted, building lists, and a depth-first walk over each Document's
 * rels. The walk keeps its own stack and a seen set, so a very deep chain needs no deep recursion
 * and a circle or a child listed twice is visited only once. HandleLists keeps one lazily read
 * reader per registered handle, tied to the handle's stamp, so repeated lookups into the same list
 * read it only once. An entry is dropped when its stamp changes, either when it is opened or in a
 * pruning pass that runs once the table has doubled. hand_over registers a list only when its
 * count is at least one.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_set>
#include <utility>

#include "base/strlist_builder.h"
#include "base/strlist.h"
#include "base/strlist_reader.h"
#include "store/dialog_field.h"
#include "store/docrel.h"
#include "store/dyn.h"
#include "store/storage.h"
#include "workbench/docdesc_internal.h"

namespace docdesc_internal {

std::string cut(const char *id) {
  return cst_id_cut(id);
}

// An empty id gives null without asking the store; Documents are read through this too, for
// higher, rels and doccoms.
const char *slot(const std::string &id, const char *name) {
  if (id.empty()) return nullptr;
  return cst_docrel_get(id.c_str(), name);
}

std::string slot_id(const std::string &id, const char *name) {
  return cut(slot(id, name));
}

// Only an object whose stored type is exactly "Document" counts; an empty id never does.
bool is_document(const std::string &id) {
  const char *type = id.empty() ? nullptr : cst_storage_type(id.c_str());
  return type && std::strcmp(type, "Document") == 0;
}

std::string root_id() {
  char id[CST_ID_BUFLEN];
  cst_storage_rootdocdesc(id);
  return id;
}

std::string higher(const std::string &doc) {
  return slot_id(doc, "higher");
}

std::string upper(const std::string &relation) {
  return slot_id(relation, "upper");
}

// A null or empty list gives an empty vector and opens no reader; otherwise each element read is
// counted once per call.
std::vector<std::string> items(const char *list) {
  std::vector<std::string> out;
  if (!list || !*list) return out;
  sys_strlist_reader *reader = sys_strlist_reader_create(list);
  char *value = nullptr;
  while (sys_strlist_reader_next(reader, &value) == 1) out.emplace_back(value ? value : "");
  sys_strlist_reader_free(&reader);
  count_elements(out.size());
  return out;
}

// The split gives the same vector as items; if the split fails, nothing is appended and the result
// is empty.
std::vector<std::string> split_items(const char *list) {
  std::vector<std::string> out;
  if (!list || !*list) return out;
  int argc = 0;
  char **argv = nullptr;
  if (sys_strlist_split(list, &argc, &argv) == 1)
    for (int i = 0; i < argc; ++i) out.emplace_back(argv[i] ? argv[i] : "");
  sys_strlist_split_free(argc, argv);
  count_elements(out.size());
  return out;
}

int count_items(const char *list) {
  if (!list || !*list) return 0;
  sys_strlist_reader *reader = sys_strlist_reader_create(list);
  char *value = nullptr;
  int n = 0;
  while (sys_strlist_reader_next(reader, &value) == 1) ++n;
  sys_strlist_reader_free(&reader);
  count_elements(static_cast<unsigned long long>(n));
  return n;
}

ListBuilder::ListBuilder(const char *list) : builder_(sys_strlist_builder_create(list)) {}

ListBuilder::~ListBuilder() {
  sys_strlist_builder_free(&builder_);
}

void ListBuilder::append(const std::string &item) {
  // After finish, builder_ is tested again here, so a later append starts a fresh list instead of
  // using a freed builder.
  if (!builder_) builder_ = sys_strlist_builder_create(nullptr);
  sys_strlist_builder_item_append(builder_, item.c_str());
  ++appended_;
}

char *ListBuilder::finish() {
  if (!builder_) return nullptr;
  char *list = sys_strlist_builder_finish(&builder_);
  // An empty list given and nothing appended is no list either.
  return list && *list ? list : nullptr;
}

// A child that is not a Document is cleared but its relation stays listed, so callers still see
// the relation while the walk does not follow it.
std::vector<Link> links(const std::string &doc) {
  std::vector<Link> out;
  for (std::string &rel : items(slot(doc, "rels"))) {
    count_objects();
    std::string relation = cut(rel.c_str());
    std::string child = slot_id(relation, "lower");
    if (!is_document(child)) child.clear();
    out.push_back({std::move(relation), std::move(child)});
  }
  return out;
}

std::vector<std::string> components(const std::string &doc) {
  std::vector<std::string> out = items(slot(doc, "doccoms"));
  for (std::string &c : out) c = cut(c.c_str());
  return out;
}

void depth_first(const std::string &start,
                 const std::function<void(const std::string &doc, int depth)> &visit) {
  if (!is_document(start)) return;
  std::unordered_set<std::string> seen;
  // Children are pushed in reverse so they pop in rels order; the fixture tree comes out R A C D B
  // E F.
  std::vector<std::pair<std::string, int>> stack{{start, 0}};
  while (!stack.empty()) {
    auto [doc, depth] = std::move(stack.back());
    stack.pop_back();
    // The test sits at pop time because one child can be pushed twice before it is visited; its
    // depth is that of the first copy popped.
    if (!seen.insert(doc).second) continue;
    count_objects();
    visit(doc, depth);
    std::vector<Link> below = links(doc);
    for (auto it = below.rbegin(); it != below.rend(); ++it)
      if (!it->child.empty() && !seen.count(it->child)) stack.emplace_back(it->child, depth + 1);
  }
}

// --- Lists under handles -----------------------------------------------------------

HandleLists::~HandleLists() {
  clear();
}

void HandleLists::drop(Entry &e) {
  sys_strlist_reader_free(&e.reader);
  e = Entry();
}

void HandleLists::clear() {
  for (auto &[handle, e] : entries_) drop(e);
  entries_.clear();
  prune_at_ = kPruneFrom;
}

// Drops the places of handles that were freed or hold another text now.
// Run when the table has doubled since the last pruning, so it costs
// amortised constant time per list opened.
void HandleLists::prune() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // A freed handle has stamp 0 and a re-registered one has a new stamp; either way the kept
    // place is stale.
    if (dyn_databl_stamp(it->first) != it->second.stamp) {
      drop(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  // With 40 entries left, the next pruning waits until there are 80; the threshold never falls
  // below kPruneFrom.
  prune_at_ = std::max(kPruneFrom, 2 * entries_.size());
}

HandleLists::Entry *HandleLists::open(int handle) {
  unsigned long long stamp = dyn_databl_stamp(handle);
  if (stamp == 0) return nullptr;
  auto it = entries_.find(handle);
  // The handle now holds another text, so the old position is dropped and the list is read again
  // from its start.
  if (it != entries_.end() && it->second.stamp != stamp) {
    drop(it->second);  // the handle holds another text now
    entries_.erase(it);
    it = entries_.end();
  }
  if (it != entries_.end()) return &it->second;
  if (entries_.size() >= prune_at_) prune();
  Entry &slot = entries_[handle];
  const char *text = nullptr;
  dyn_databl_get(handle, &text);
  slot.handle = handle;
  slot.stamp = stamp;
  // Empty text has no reader and is complete at once, so count gives 0.
  if (text && *text)
    slot.reader = sys_strlist_reader_create(text);
  else
    slot.complete = true;
  return &slot;
}

void HandleLists::read_to(Entry &e, size_t want) {
  while (!e.complete && e.elements.size() < want) {
    char *value = nullptr;
    // At the end of the list the reader is freed and complete is set, so later calls never touch
    // it.
    if (sys_strlist_reader_next(e.reader, &value) == 1) {
      e.elements.emplace_back(value ? value : "");
      count_elements();
    } else {
      e.complete = true;
      sys_strlist_reader_free(&e.reader);
    }
  }
}

// Index -1 means the last element. For "{a} {b} {c}", index 1 reads two elements and gives b,
// while -1 reads all and gives c. An index below -1 returns true with found false.
bool HandleLists::element(int handle, int index, bool *found, std::string *value) {
  Entry *e = open(handle);
  if (!e) return false;
  *found = false;
  if (index < -1) return true;
  read_to(*e, index == -1 ? SIZE_MAX : static_cast<size_t>(index) + 1);
  size_t at = index == -1 ? e->elements.size() - 1 : static_cast<size_t>(index);
  // With no elements and index -1, at has wrapped round, and the empty test catches it first.
  if (e->elements.empty() || at >= e->elements.size()) return true;
  *found = true;
  *value = e->elements[at];
  return true;
}

int HandleLists::count(int handle) {
  Entry *e = open(handle);
  if (!e) return -1;
  read_to(*e, SIZE_MAX);
  return static_cast<int>(e->elements.size());
}

bool HandleLists::all(int handle, std::vector<std::string> *out) {
  Entry *e = open(handle);
  if (!e) return false;
  read_to(*e, SIZE_MAX);
  *out = e->elements;
  return true;
}

int hand_over(const char *list, int count, int *handle) {
  int h = -1;
  // A count below 1 registers nothing and leaves the handle at -1; count is returned unchanged.
  if (count >= 1) h = dyn_databl_register(count, list);
  if (handle) *handle = h;
  return count;
}

}  // namespace docdesc_internal
