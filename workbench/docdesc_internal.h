// What the tree walks and list twins of this layer share: ids as the
// operations take them, the tree links read from the store, lists read and
// built in one pass each, and the lists the dialog routines read element by
// element through their handles.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

struct sys_strlist_builder;
struct sys_strlist_reader;

struct sys_obj;
struct sys_objset;

namespace docdesc_internal {

// --- The loaded-model list and the free-models list, emptied by the state
// reset (docdesc_jmdlo_list.cpp, docdesc_free_models_list.cpp)
void jmdlo_list_forget();
void free_models_forget();
// Whether CATIA still holds the model of the handle, asked with its error
// display off (g7mcjo's error is 0).
bool model_still_loaded(int handle);

// --- Work done, for the tests that show it grows linearly (docdesc_state.cpp)
void count_elements(unsigned long long n = 1);
void count_objects(unsigned long long n = 1);
void count_lookups(unsigned long long n = 1);

// --- Ids and the tree links ------------------------------------------------------
// An id as every operation here takes and hands one on: at most 9 characters.
std::string cut(const char *id);
// The slot's text; null when the object or the slot is absent.
const char *slot(const std::string &id, const char *name);
// The slot's text as an id (cut); "" when absent.
std::string slot_id(const std::string &id, const char *name);
bool is_document(const std::string &id);
std::string root_id();                           // "" when the store names no root
std::string higher(const std::string &doc);      // relation above the Document
std::string upper(const std::string &relation);  // its parent Document

// --- Lists -------------------------------------------------------------------------
// The elements of a list text in order (an empty element as ""), read once;
// a syntax error ends the list there.
std::vector<std::string> items(const char *list);
// The same read in one piece (one block, no temporary string per element):
// a text that is no valid list gives no element at all. For the lists of a
// reply, read once per object.
std::vector<std::string> split_items(const char *list);
// The number of elements items() would give.
int count_items(const char *list);

// Builds a list text element by element in linear time.
class ListBuilder {
 public:
  explicit ListBuilder(const char *list = nullptr);
  ~ListBuilder();
  ListBuilder(const ListBuilder &) = delete;
  ListBuilder &operator=(const ListBuilder &) = delete;
  void append(const std::string &item);
  int appended() const { return appended_; }
  // The list as a temporary string (null when it is empty); the builder is
  // empty afterwards.
  char *finish();

 private:
  sys_strlist_builder *builder_;
  int appended_ = 0;
};

// --- Walks ---------------------------------------------------------------------------
struct Link {
  std::string relation;
  std::string child;  // the relation's lower; "" when it names no Document
};
// The Document's relations in rels order with their children.
std::vector<Link> links(const std::string &doc);
// The Document's components in doccoms order.
std::vector<std::string> components(const std::string &doc);
// Depth-first from a Document: the Document, then for each relation in rels
// order the subtree of its child; depth 0 for the start. Each Document is
// visited once and the walk keeps its own stack, so a damaged store (a
// cycle, a child named twice, a chain of any depth) ends the walk instead of
// the process. A start that names no Document visits nothing.
void depth_first(const std::string &start,
                 const std::function<void(const std::string &doc, int depth)> &visit);

// --- Lists under dynamic handles -----------------------------------------------------
// The dialog routines read a list one element at a time by index. Each list
// read so is parsed once: the elements read so far are kept with the reader
// beside the handle and the stamp of its text (dyn_databl_stamp), so a
// replaced, freed or reissued handle is read afresh. Every live handle keeps
// its place, so reading many lists in turn stays linear; places of handles
// that were freed or replaced are dropped as the table grows.
class HandleLists {
 public:
  HandleLists() = default;
  ~HandleLists();
  HandleLists(const HandleLists &) = delete;
  HandleLists &operator=(const HandleLists &) = delete;

  // False for a handle not in the table. Otherwise *found tells whether
  // element index (from 0, -1 the last) exists and *value receives it.
  bool element(int handle, int index, bool *found, std::string *value);
  // The number of elements; -1 for a handle not in the table.
  int count(int handle);
  // All elements; false for a handle not in the table.
  bool all(int handle, std::vector<std::string> *out);
  void clear();

 private:
  struct Entry {
    int handle = -1;
    unsigned long long stamp = 0;
    sys_strlist_reader *reader = nullptr;
    std::vector<std::string> elements;
    bool complete = false;
  };
  static constexpr size_t kPruneFrom = 16;
  Entry *open(int handle);
  void read_to(Entry &e, size_t want);  // until `want` elements or the end
  static void drop(Entry &e);

  void prune();

  std::unordered_map<int, Entry> entries_;
  size_t prune_at_ = kPruneFrom;  // table size at which stale places go
};
HandleLists &handle_lists();

// --- Operations of docdesc.h with the number of elements they appended ----------------
char *all_ass(const std::string &id, const char *list, int *appended);
char *sons_by_nha(const char *nha_id, const char *matrix_index, int *appended);
// Ends an open docdesc_sons_index_begin bracket (the state reset).
void sons_index_forget();
char *subass_docs(const std::string &id, int *appended);
char *partlist_by_edesc(const std::string &id, int *appended);

// --- Handing a list to a dialog routine ------------------------------------------------
// Registers the list (null: none) under a new handle when count is at least
// 1 and writes the handle, else -1; returns count.
int hand_over(const char *list, int count, int *handle);

// --- The size of a reply tree (docdesc_comobj_read.cpp) ------------------------------
// Whether the readers, building from the document object, make at most
// option "reply-object-limit" store objects (Documents, relations and
// components, a Document and what hangs below it once per relation that
// names it). Counted as it goes, so a tree that would expand far beyond
// stops early; false after the Error "reply tree too large: more than %lld
// objects".
bool reply_within_limit(sys_objset *set, const sys_obj *document);

// --- The project filter without its messages ------------------------------------------
// Whether commCheckForProject takes the component object; says nothing.
bool project_matches(const sys_obj *component);

}  // namespace docdesc_internal
