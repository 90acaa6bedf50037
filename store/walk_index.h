// An index of session store objects by one value that answers "the objects
// holding this value, in the store's walk order" without walking the store.
// The searches of storage_search.h (one per slot) and of docfile_index.h (by
// geometry) are built on it; they decide what is filed and when the index
// is built anew, this class keeps the filing.
//
// Walk order without a walk: the store's hash table visits its buckets from
// 0 and each chain from its head (htab.h). An id is filed under its value
// and under the number of the bucket its key hashes to; the lowest bucket
// gives the first hits, and the order among the few ids of one bucket is
// read off that bucket's chain. When the table grows, every bucket number
// changes: the ids are then filed again (no store walk).
//
// Every hit is checked against the store: an object that is gone is dropped
// on the way (removing only takes matches away); one that no longer holds
// the value, or an id its bucket's chain does not hold, means the store
// changed behind the index, and the search says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

struct sys_obj;
struct sys_objset;
struct sys_htab_gen;

namespace cst_index {

class WalkIndex {
 public:
  // Whether the object still holds the value it was filed under.
  using Holds = std::function<bool(const sys_obj *obj, const std::string &value)>;

  explicit WalkIndex(Holds holds);

  // Forgets every id and starts over on the store and its table as they are
  // now (no table while the store is empty).
  void reset(const sys_objset *store);
  // Forgets every id and the table.
  void clear();
  const sys_objset *store() const { return store_; }

  // Takes the store's table once it has one and files the ids again when it
  // has grown. False while there is no table (the store is empty): nothing
  // is filed then, and nothing can be.
  bool follow();

  // Files id under value; the table must be known (follow()).
  void file(const std::string &id, const std::string &value);
  // Drops id wherever it is filed.
  void unfile(const std::string &id);
  // Files, moves or drops id as its object now stands: under *value, or
  // nowhere for null. An id already filed under that value stays as it is.
  void place(const std::string &id, const std::string *value);

  // Up to `want` ids filed under value, in walk order, as the store's own
  // keys (valid while their objects stay). Ids of removed objects are
  // dropped on the way. False when the store changed behind the index.
  bool ordered(const std::string &value, size_t want, std::vector<const char *> &out);

 private:
  uint32_t bucket_of(const std::string &id) const;
  void refile();

  Holds holds_;
  const sys_objset *store_ = nullptr;
  sys_htab_gen *table_ = nullptr;  // the store's member table, once seen
  int32_t buckets_ = 0;            // its bucket count when the ids were filed
  // value -> bucket number -> ids filed there (a handful per bucket).
  std::unordered_map<std::string, std::map<uint32_t, std::vector<std::string>>> by_value_;
  std::unordered_map<std::string, std::string> value_of_;  // id -> value filed under
};

}  // namespace cst_index
