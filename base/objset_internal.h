// What objset_walk_index.cpp needs of an object set beyond objset.h: the hash
// table of its members, whose layout only this layer knows.
#pragma once

#include "base/objset.h"

struct sys_htab_gen;

// The set's member table, the one its walks run over; null for a null set.
sys_htab_gen *sys_objset_members(const sys_objset *set);
