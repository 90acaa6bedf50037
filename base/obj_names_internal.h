// Slot names kept once for the process. Objects of a kind repeat the same
// few names ("type", "component_version_id", ...), often longer than their
// values: a slot holds a 16-bit index here instead of the name's bytes.
//
// Names are only ever added (any object may hold one), at most
// SYS_OBJ_NAME_MAX bytes long and up to a fixed count and size in all; a
// name refused (too long, or the table full) stays with its slot. A name
// held here is never kept elsewhere, so a name in the table matches only
// slots holding its index, and one outside it only slots holding its bytes.
// A name's text stays where it is for the life of the process.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t SYS_OBJ_NAME_MAX = 64;
// An index no name takes: slots use it to mark a name of their own.
constexpr uint16_t SYS_OBJ_NAME_NONE = 0xffff;

// The name's index (its `len` bytes, no zero byte among them, of text hash
// `hash`), or SYS_OBJ_NAME_NONE when it is not in the table.
uint16_t sys_obj_name_find(const char *name, size_t len, uint32_t hash);
// The same, adding the name when it is not there and may be; NONE when it
// may not.
uint16_t sys_obj_name_intern(const char *name, size_t len, uint32_t hash);
// The terminated text, the text hash and the length of a name in the
// table.
const char *sys_obj_name_text(uint16_t index);
uint32_t sys_obj_name_hash(uint16_t index);
size_t sys_obj_name_len(uint16_t index);
