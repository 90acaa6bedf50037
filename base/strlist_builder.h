// List builder: a string list built by appending items one after the other,
// in time linear in the length of the list. Each item is written exactly as
// sys_strlist_item_append writes it, so the finished text is byte for byte
// the one repeated appends give. The builder owns its text until it hands
// it out, once, when it is finished; no other text is read or changed on
// the way, so temporary strings taken between the appends do not matter.
//
//   sys_strlist_builder *b = sys_strlist_builder_create(nullptr);
//   for (...) sys_strlist_builder_item_append(b, id);
//   sys_obj_slot_set(obj, "doccoms", sys_strlist_builder_finish(&b));
#pragma once

#include <cstddef>

struct sys_strlist_builder;

// A builder starting from a copy of `list`; null: no list yet (the first
// item then makes "{item}", as appending to a null list does).
sys_strlist_builder *sys_strlist_builder_create(const char *list);
// Appends `item` as sys_strlist_item_append(list, item) would: " {item}",
// or "{item}" while there is no list. A null item changes nothing.
void sys_strlist_builder_item_append(sys_strlist_builder *builder, const char *item);
// Characters of the list built so far.
size_t sys_strlist_builder_len(const sys_strlist_builder *builder);
// The finished list as a new temporary string; null when there is no list
// (created from null, nothing appended). Frees the builder and sets
// *builder to null.
char *sys_strlist_builder_finish(sys_strlist_builder **builder);
// Frees the builder without handing out its list; null is left alone.
void sys_strlist_builder_free(sys_strlist_builder **builder);
