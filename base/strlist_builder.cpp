/*
 * Builds a list in one owned string: create copies the start list, each append adds a blank and
 * then the item written as a last element, and finish hands out a temporary copy and frees the
 * builder.
 */
#include "base/strlist_builder.h"

#include <new>
#include <string>

#include "base/message.h"
#include "base/strlist_internal.h"
#include "base/text_internal.h"

struct sys_strlist_builder {
  std::string text;
  bool exists = false;  // false until there is a list (a null list is none)
};

sys_strlist_builder *sys_strlist_builder_create(const char *list) {
  auto *b = new (std::nothrow) sys_strlist_builder;
  if (!b) sys_err_internal("sys_strlist_builder_create", "allocation failed");
  if (list) {
    b->text = list;
    b->exists = true;
  }
  return b;
}

void sys_strlist_builder_item_append(sys_strlist_builder *builder, const char *item) {
  if (!builder || !item) return;
  // A builder created from null gets no blank before its first item; one created from "" still
  // gets " {a}", as appending to "" does.
  if (builder->exists) builder->text += ' ';
  sys_strlist_element_write(builder->text, item, true);
  builder->exists = true;
}

size_t sys_strlist_builder_len(const sys_strlist_builder *builder) {
  return builder ? builder->text.size() : 0;
}

char *sys_strlist_builder_finish(sys_strlist_builder **builder) {
  if (!builder || !*builder) return nullptr;
  char *out = (*builder)->exists ? sys_text::tmp_copy((*builder)->text) : nullptr;
  sys_strlist_builder_free(builder);
  return out;
}

void sys_strlist_builder_free(sys_strlist_builder **builder) {
  if (!builder) return;
  delete *builder;
  *builder = nullptr;
}
