/*
 * Walks one string list over a private copy, keeping the offset where the next element search
 * starts so each step resumes instead of rescanning. The state field latches the end or a syntax
 * error, and later calls return that result without searching again.
 */
#include "base/strlist_reader.h"

#include <new>
#include <string>
#include <string_view>

#include "base/message.h"
#include "base/strlist.h"
#include "base/text_internal.h"

struct sys_strlist_reader {
  std::string text;
  size_t pos = 0;  // where the search for the next element starts
  int index = -1;
  int state = 1;  // 1 walking, 0 ended, -1 failed
};

sys_strlist_reader *sys_strlist_reader_create(const char *list) {
  auto *r = new (std::nothrow) sys_strlist_reader;
  if (!r) sys_err_internal("sys_strlist_reader_create", "allocation failed");
  if (list) r->text = list;
  return r;
}

int sys_strlist_reader_next(sys_strlist_reader *reader, char **value) {
  if (value) *value = nullptr;
  if (!reader) return 0;
  if (reader->state != 1) return reader->state;
  sys_strlist_element e;
  if (!sys_strlist_element_find(reader->text.c_str() + reader->pos, &e)) return reader->state = -1;
  if (e.end) return reader->state = 0;
  // Stored as an offset into text, so the next step resumes just past this element.
  reader->pos = static_cast<size_t>(e.next - reader->text.c_str());
  reader->index++;
  // An empty element (size 0) leaves *value null.
  if (value && e.size > 0)
    *value = sys_text::tmp_copy(std::string_view(e.start, static_cast<size_t>(e.size)));
  return 1;
}

int sys_strlist_reader_index(const sys_strlist_reader *reader) {
  return reader ? reader->index : -1;
}

void sys_strlist_reader_free(sys_strlist_reader **reader) {
  if (!reader) return;
  delete *reader;
  *reader = nullptr;
}
