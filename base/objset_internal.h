// What objset_walk_index.cpp needs of an object set beyond objset.h: the
// set's member table as its walks see it, whose layout only objset.cpp
// knows. Buckets are walked from 0, each chain from its head (htab.h).
#pragma once

#include <cstdint>

#include "base/objset.h"

struct sys_objset_member;  // one entry: a key and its object

// Buckets of the member table; 0 for a null set. The count only grows, and
// every growth changes it: a key's bucket number is valid while it stays.
int32_t sys_objset_bucket_count(const sys_objset *set);
// The bucket `key` hashes to (the set must not be null).
uint32_t sys_objset_bucket_of(const sys_objset *set, const char *key);
// The head of a bucket's chain (bucket below the count) and the entry
// after `member` in its chain; null at the end.
const sys_objset_member *sys_objset_chain_head(const sys_objset *set, uint32_t bucket);
const sys_objset_member *sys_objset_chain_next(const sys_objset_member *member);
// The entry's key, valid while the entry stays.
const char *sys_objset_member_key(const sys_objset_member *member);
