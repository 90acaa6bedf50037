// An index of the objects of an object set by one value that answers "the
// objects holding this value, in the set's walk order" without walking the
// set. For searches that run once per object of a large set (the session
// store's searches by title, id, handle and geometry): they decide what is
// filed and when the index is built anew, this class keeps the filing.
//
// Walk order without a walk: the set's hash table visits its buckets from 0
// and each chain from its head (htab.h). An id is filed under its value and
// under the number of the bucket its key hashes to; the lowest bucket gives
// the first hits, and the order among the few ids of one bucket is read off
// that bucket's chain. When the table grows, every bucket number changes:
// the ids are then filed again (no walk). The set shows its buckets and
// chains through objset_internal.h.
//
// Every hit is checked against the set: an object that is gone is dropped
// on the way (removing only takes matches away); one that no longer holds
// the value, or an id its bucket's chain does not hold, means the set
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

// Work of every index, so tests can check what the searches cost by
// counting instead of timing (the walks that build an index count in
// sys_htab_walk_stats_get): ids checked against the set, chain entries
// stepped along to order the hits, ids filed again after the table grew.
// Only rises.
struct sys_objset_walk_index_stats {
  long long ids_checked;
  long long chain_steps;
  long long ids_refiled;
};
const sys_objset_walk_index_stats &sys_objset_walk_index_stats_get();

class sys_objset_walk_index {
 public:
  // Whether the object still holds the value it was filed under.
  using Holds = std::function<bool(const sys_obj *obj, const std::string &value)>;

  explicit sys_objset_walk_index(Holds holds);

  // Forgets every id and starts over on the set and its table as they are
  // now (no table while the set is empty).
  void reset(const sys_objset *set);
  // Forgets every id and the table.
  void clear();
  const sys_objset *set() const { return set_; }

  // Takes the set's table once it has objects and files the ids again when
  // it has grown. False while there is no table (the set is empty): nothing
  // is filed then, and nothing can be.
  bool follow();

  // Files id under value; the table must be known (follow()).
  void file(const std::string &id, const std::string &value);
  // Drops id wherever it is filed.
  void unfile(const std::string &id);
  // Files, moves or drops id as its object now stands: under *value, or
  // nowhere for null. An id already filed under that value stays as it is.
  void place(const std::string &id, const std::string *value);

  // Up to `want` ids filed under value, in walk order, as the set's own
  // keys (valid while their objects stay). Ids of removed objects are
  // dropped on the way. False when the set changed behind the index.
  bool ordered(const std::string &value, size_t want, std::vector<const char *> &out);

 private:
  uint32_t bucket_of(const std::string &id) const;
  void refile();

  Holds holds_;
  const sys_objset *set_ = nullptr;
  bool table_ = false;   // the set's member table seen (it had objects)
  int32_t buckets_ = 0;  // its bucket count when the ids were filed
  // value -> bucket number -> ids filed there (a handful per bucket).
  std::unordered_map<std::string, std::map<uint32_t, std::vector<std::string>>> by_value_;
  std::unordered_map<std::string, std::string> value_of_;  // id -> value filed under
};
