/*
 * Files the ids of a set's objects under a value and under the hash bucket each id's key falls in,
 * so ordered() can list hits in walk order by visiting buckets in ascending number and reading
 * each bucket's chain. reset() or clear() start afresh, and follow() must succeed before file()
 * does anything. follow() also refiles every id when the bucket count changes. unfile() and
 * place() keep by_value_ and value_of_ in step, while ordered() drops ids whose objects are gone.
 * Counters in g_stats record the work.
 */
#include "base/objset_walk_index.h"

#include <algorithm>
#include <utility>

#include "base/objset.h"
#include "base/objset_internal.h"
#include "base/state_internal.h"

namespace {

// Shared by every index in the process and cleared only by sys_objset_walk_index_state_reset.
sys_objset_walk_index_stats g_stats{};

// Whether the set has a member table to walk: not while it is empty, as a
// walk then starts on none.
bool has_members(const sys_objset *set) {
  return sys_objset_obj_count(set) > 0;
}

}  // namespace

const sys_objset_walk_index_stats &sys_objset_walk_index_stats_get() {
  return g_stats;
}

sys_objset_walk_index::sys_objset_walk_index(Holds holds) : holds_(std::move(holds)) {}

void sys_objset_walk_index::reset(const sys_objset *set) {
  by_value_.clear();
  value_of_.clear();
  set_ = set;
  table_ = has_members(set);
  // Recording the bucket count lets follow() notice later growth; 0 stands for no table yet.
  buckets_ = table_ ? sys_objset_bucket_count(set) : 0;
}

void sys_objset_walk_index::clear() {
  by_value_.clear();
  value_of_.clear();
  table_ = false;
  buckets_ = 0;
}

uint32_t sys_objset_walk_index::bucket_of(const std::string &id) const {
  return sys_objset_bucket_of(set_, id.c_str());
}

// Files every id again under the table's present bucket numbers.
void sys_objset_walk_index::refile() {
  // A grown table hashes keys to new bucket numbers, so each value's ids are collected, moved out,
  // and filed again under the present numbers.
  for (auto &[value, buckets] : by_value_) {
    std::vector<std::string> ids;
    for (auto &entry : buckets)
      for (auto &id : entry.second) ids.push_back(std::move(id));
    buckets.clear();
    g_stats.ids_refiled += static_cast<long long>(ids.size());
    for (auto &id : ids) buckets[bucket_of(id)].push_back(std::move(id));
  }
  // Recorded after refiling so follow() does not refile again until the count changes once more.
  buckets_ = sys_objset_bucket_count(set_);
}

bool sys_objset_walk_index::follow() {
  // table_ only ever turns true here, so once the set has had members the index keeps following it
  // even if it empties again.
  if (!table_) table_ = has_members(set_);
  if (table_ && sys_objset_bucket_count(set_) != buckets_) refile();
  return table_;
}

void sys_objset_walk_index::file(const std::string &id, const std::string &value) {
  // With no table known there is no bucket to file under, so the id is not filed and value_of_ is
  // left untouched.
  if (!table_) return;
  by_value_[value][bucket_of(id)].push_back(id);
  value_of_[id] = value;
}

void sys_objset_walk_index::unfile(const std::string &id) {
  auto v = value_of_.find(id);
  if (v == value_of_.end()) return;
  auto it = by_value_.find(v->second);
  // Without a known table no bucket lookup is made; the value_of_ entry is still erased below.
  if (it != by_value_.end() && table_) {
    auto b = it->second.find(bucket_of(id));
    if (b != it->second.end()) {
      auto &ids = b->second;
      ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
      // Empty buckets, and then empty values, are erased so later searches do not step over stale
      // entries.
      if (ids.empty()) it->second.erase(b);
    }
    if (it->second.empty()) by_value_.erase(it);
  }
  value_of_.erase(v);
}

void sys_objset_walk_index::place(const std::string &id, const std::string *value) {
  auto old = value_of_.find(id);
  // Example: an id filed under "a" and placed again under "a" returns here; placed under "b" it is
  // unfiled from "a" and filed under "b"; placed with null it is only unfiled.
  if (value && old != value_of_.end() && old->second == *value) return;
  unfile(id);
  if (value) file(id, *value);
}

bool sys_objset_walk_index::ordered(const std::string &value, size_t want,
                                    std::vector<const char *> &out) {
  out.clear();
  auto it = by_value_.find(value);
  // No hits is a valid answer, not a sign that the set changed.
  if (it == by_value_.end() || !table_) return true;
  auto &buckets = it->second;
  // std::map visits bucket numbers in ascending order, matching the table's walk from bucket 0;
  // the loop stops after the bucket in which `want` ids were reached.
  for (auto b = buckets.begin(); b != buckets.end() && out.size() < want;) {
    auto &ids = b->second;
    for (size_t i = 0; i < ids.size();) {
      g_stats.ids_checked++;
      const sys_obj *obj = sys_objset_obj_get(set_, ids[i].c_str());
      if (!obj) {  // removed since it was filed
        value_of_.erase(ids[i]);
        ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      // A present object that no longer holds the value was changed without place(), so the caller
      // has to rebuild the index.
      if (!holds_(obj, value)) return false;
      ++i;
    }
    if (ids.empty()) {
      b = buckets.erase(b);
      continue;
    }
    size_t found = 0;
    // Each chain key that is among the filed ids is counted and, while room remains, appended, so
    // hits come out in chain order. Example: ids {"k3","k1"} on a chain k1, k9, k3 yield k1 then
    // k3 after three steps.
    for (const sys_objset_member *e = sys_objset_chain_head(set_, b->first);
         e && found < ids.size(); e = sys_objset_chain_next(e)) {
      g_stats.chain_steps++;
      const char *key = sys_objset_member_key(e);
      if (std::find(ids.begin(), ids.end(), key) == ids.end()) continue;
      ++found;
      if (out.size() < want) out.push_back(key);
    }
    if (found < ids.size()) return false;  // filed under a bucket whose chain lacks it
    ++b;
  }
  // Every id of this value was removed, so the value itself is dropped.
  if (buckets.empty()) by_value_.erase(it);
  return true;
}

// --- Module state (state.h) ----------------------------------------------------

void sys_objset_walk_index_state_reset() {
  g_stats = {};
}

bool sys_objset_walk_index_state_is_initial() {
  // True only while no index has done any counted work since the last reset.
  return g_stats.ids_checked == 0 && g_stats.chain_steps == 0 && g_stats.ids_refiled == 0;
}
