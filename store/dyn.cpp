#include "store/dyn.h"

#include <unordered_map>

#include "base/mem.h"
#include "base/message.h"
#include "base/strutil.h"
#include "base/vlist.h"
#include "store/dialog_field.h"
#include "store/state_internal.h"

namespace {

sys_vlist *table = nullptr;
int next_handle = 0;
// Never restarts, so a stamp names one text for the module's lifetime.
unsigned long long next_stamp = 1;

struct Place {
  sys_vlist_node *node;
  unsigned long long stamp;  // of the text the entry holds now
};
// Handle to its node, so a dialog loop that takes one handle per component
// does not walk the table each time. The list stays the table of record.
std::unordered_map<int, Place> &index() {
  static std::unordered_map<int, Place> map;
  return map;
}

dyn_databl *lookup(int handle) {
  auto it = index().find(handle);
  return it == index().end() ? nullptr : static_cast<dyn_databl *>(it->second.node->value);
}

void entry_free(dyn_databl *e) {
  sys_string_free(&e->text);
  delete e;
}

}  // namespace

sys_vlist *dyn_vlist_get() {
  if (!table) table = sys_vlist_create();
  return table;
}

int dyn_databl_register(int size, const char *text) {
  sys_vlist *t = dyn_vlist_get();
  auto *e = new dyn_databl{next_handle++, size, sys_string_dup(text)};
  sys_vlist_ele_append(t, e);
  index()[e->handle] = Place{t->tail->prev, next_stamp++};
  return e->handle;
}

int dyn_databl_replace(int handle, int size, const char *text) {
  dyn_databl *e = lookup(handle);
  if (!e) {
    sys_err_message(SYS_ERR_INFO, "identifier %d not found", handle);
    return dyn_databl_register(size, text);
  }
  char *copy = sys_string_dup(text);  // before the free: text may be the entry's own
  sys_string_free(&e->text);
  e->text = copy;
  e->size = size;
  index()[handle].stamp = next_stamp++;
  return handle;
}

int dyn_databl_get(int handle, const char **text) {
  if (handle < 0) return 0;
  dyn_databl *e = lookup(handle);
  if (!e) {
    sys_err_message(SYS_ERR_ERROR, "identifier %d not found", handle);
    return 0;
  }
  if (text) *text = e->text;
  return 1;
}

void dyn_ele_free_f(const int *handle) {
  if (!handle) return;
  if (*handle < 0) {
    sys_err_message(SYS_ERR_INFO, "identifier %d not valid", *handle);
    return;
  }
  auto it = index().find(*handle);
  if (it == index().end()) {
    sys_err_message(SYS_ERR_ERROR, "identifier %d not found", *handle);
    return;
  }
  sys_vlist_node *node = it->second.node;
  index().erase(it);
  auto *e = static_cast<dyn_databl *>(sys_vlist_ele_crm(table, &node));
  entry_free(e);
}

void dyn_vlist_all_rm() {
  if (!table) return;
  while (!sys_vlist_empty(table))
    entry_free(static_cast<dyn_databl *>(sys_vlist_ele_rm_first(table)));
  sys_vlist_rm(&table);
  index().clear();
  next_handle = 0;
}

unsigned long long dyn_databl_stamp(int handle) {
  auto it = index().find(handle);
  return it == index().end() ? 0 : it->second.stamp;
}

int dyn_databl_find(int handle, const sys_vlist *list, dyn_databl **entry) {
  sys_vlist_node *c = nullptr;
  for (int pos = 0; sys_vlist_ele_cursor_next(list, &c); ++pos) {
    auto *e = static_cast<dyn_databl *>(sys_vlist_ele_cget(c));
    if (e && e->handle == handle) {
      if (entry) *entry = e;
      return pos;
    }
  }
  return -1;
}

int dyn_malloc(int size, void **buffer) {
  if (buffer) *buffer = size > 0 ? sys_malloc(static_cast<uint32_t>(size)) : nullptr;
  return dyn_databl_register(size, "");
}

void dyn_malloc_f(const int *size, intptr_t *offset, int *handle, const void *anchor) {
  void *p = nullptr;
  int h = dyn_malloc(size ? *size : 0, &p);
  if (handle) *handle = h;
  if (offset) *offset = cst_block_offset(anchor, p);
}

// --- Module state (state.h) ----------------------------------------------------

// The stamps start again too: what keeps a stamp (the list readers of the
// workbench layer) is reset with the layers above, before this.
void cst_dyn_state_reset() {
  dyn_vlist_all_rm();
  std::unordered_map<int, Place>().swap(index());
  next_handle = 0;
  next_stamp = 1;
}

bool cst_dyn_state_is_initial() {
  return !table && next_handle == 0 && next_stamp == 1 && index().empty();
}
