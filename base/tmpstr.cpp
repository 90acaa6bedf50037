#include "base/tmpstr.h"
#include "base/tmpstr_internal.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/message.h"

namespace {

constexpr int kSlots = 16;
// A slot that grew beyond this is given back when the ring comes round, so
// one huge text does not pin its memory for the life of the module.
constexpr size_t kShrinkAbove = 1u << 20;

struct Slot {
  char *p = nullptr;
  size_t cap = 0;  // bytes, terminator included
};

Slot ring[kSlots];
int ring_index = -1;

constexpr int kNumSlots = 5;
constexpr int kNumLen = 8192;
int32_t long_ring[kNumSlots][kNumLen];
double double_ring[kNumSlots][kNumLen];
int long_index = -1;
int double_index = -1;

[[noreturn]] void out_of_memory() {
  sys_err_internal("sys_tmpstr", "allocation failed");
}

void slot_resize(Slot &s, size_t cap) {
  char *p = static_cast<char *>(std::realloc(s.p, cap));
  if (!p) out_of_memory();
  s.p = p;
  s.cap = cap;
}

int slot_of(const char *text) {
  if (!text) return -1;
  for (int i = 0; i < kSlots; ++i)
    if (ring[i].p == text) return i;
  return -1;
}

// Makes slot i hold `len` characters plus terminator, growing geometrically so
// repeated appends stay linear.
char *slot_reserve(int i, size_t len) {
  Slot &s = ring[i];
  if (len + 1 > s.cap) {
    size_t cap = s.cap ? s.cap : SYSTEM_CHAR_BUFLEN;
    while (cap < len + 1) cap *= 2;
    slot_resize(s, cap);
  }
  return s.p;
}

char *take_slot(size_t len) {
  ring_index = (ring_index + 1) % kSlots;
  Slot &s = ring[ring_index];
  if (s.cap > kShrinkAbove && len + 1 <= SYSTEM_CHAR_BUFLEN) slot_resize(s, SYSTEM_CHAR_BUFLEN);
  char *p = slot_reserve(ring_index, len < SYSTEM_CHAR_BUFLEN ? SYSTEM_CHAR_BUFLEN - 1 : len);
  p[0] = '\0';
  return p;
}

}  // namespace

char *sys_get_tmp_char_buf() {
  return take_slot(0);
}
int sys_get_tmp_char_buf_len() {
  return SYSTEM_CHAR_BUFLEN;
}
char *sys_tmpstr() {
  return take_slot(0);
}
int sys_tmpstr_len_max() {
  return SYSTEM_CHAR_BUFLEN;
}

char *sys_tmpstr_sized(size_t len) {
  return take_slot(len);
}

char *sys_tmpstr_reserve(char *text, size_t len) {
  int i = slot_of(text);
  return i < 0 ? nullptr : slot_reserve(i, len);
}

size_t sys_tmpstr_capacity(const char *text) {
  int i = slot_of(text);
  return i < 0 ? 0 : ring[i].cap;
}

int sys_tmpstr_is_newest(const char *text) {
  return text && ring_index >= 0 && ring[ring_index].p == text;
}

char *sys_tmpstr_renew(char *text) {
  int i = slot_of(text);
  if (i < 0) return nullptr;
  ring_index = (ring_index + 1) % kSlots;
  if (ring_index != i) std::swap(ring[i], ring[ring_index]);
  if (!ring[i].p) slot_reserve(i, 0);  // the slot given up must stay usable
  return text;
}

char *sys_tmpstr_create(const char *text) {
  size_t n = text ? std::strlen(text) : 0;
  char *p = take_slot(n);
  if (n) std::memcpy(p, text, n);
  p[n] = '\0';
  return p;
}

char *sys_tmpstr_ncreate(const char *text, int count) {
  size_t n = 0;
  if (text && count > 0) n = strnlen(text, static_cast<size_t>(count));
  char *p = take_slot(n);
  if (n) std::memcpy(p, text, n);
  p[n] = '\0';
  return p;
}

char *sys_tmpstr_append(char *dst, const char *text) {
  if (!dst) dst = take_slot(0);
  if (!text || !*text) return dst;
  size_t old = std::strlen(dst), add = std::strlen(text);
  int i = slot_of(dst);
  if (i < 0) {
    // Not a ring slot: its room is unknown, so build the result in a new one.
    char *p = take_slot(old + add);
    std::memcpy(p, dst, old);
    std::memcpy(p + old, text, add + 1);
    return p;
  }
  // `text` may live in the very slot that is about to move.
  const char *src = text;
  bool inside = text >= ring[i].p && text < ring[i].p + ring[i].cap;
  size_t off = inside ? static_cast<size_t>(text - ring[i].p) : 0;
  char *p = slot_reserve(i, old + add);
  if (inside) src = p + off;
  std::memmove(p + old, src, add);
  p[old + add] = '\0';
  return p;
}

static char *append_list(char *dst, va_list ap) {
  for (const char *t = va_arg(ap, const char *); t; t = va_arg(ap, const char *))
    dst = sys_tmpstr_append(dst, t);
  return dst;
}

char *sys_tmpstr_appendn(char *dst, ...) {
  va_list ap;
  va_start(ap, dst);
  dst = append_list(dst, ap);
  va_end(ap);
  return dst;
}

char *sys_tmpstr_concat(const char *a, const char *b) {
  return sys_tmpstr_append(sys_tmpstr_create(a), b);
}

char *sys_tmpstr_concatn(const char *first, ...) {
  char *dst = sys_tmpstr_create(first);
  va_list ap;
  va_start(ap, first);
  dst = append_list(dst, ap);
  va_end(ap);
  return dst;
}

void sys_tmp_char_buf_overflow_len(uint32_t len) {
  if (len > static_cast<uint32_t>(SYSTEM_CHAR_BUFLEN))
    sys_err_message(SYS_ERR_FATAL, "/system/006005", SYSTEM_CHAR_BUFLEN, static_cast<int>(len));
}

void sys_tmp_char_buf_overflow(const char *text) {
  sys_tmp_char_buf_overflow_len(text ? static_cast<uint32_t>(std::strlen(text)) : 0);
}

void sys_tmpstr_buffer_debug(FILE *out) {
  if (!out) out = stdout;
  for (int i = 0; i < kSlots; ++i) {
    const char *t = ring[i].p ? ring[i].p : "";
    std::fprintf(out, "%x,(%2.2d),<%s>\n",
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(ring[i].p)),
                 static_cast<int>(std::strlen(t)), t);
  }
}

int32_t *sys_get_tmp_long_buf() {
  long_index = (long_index + 1) % kNumSlots;
  long_ring[long_index][0] = 0;
  return long_ring[long_index];
}
int sys_get_tmp_long_buf_len() {
  return kNumLen;
}

double *sys_get_tmp_double_buf() {
  double_index = (double_index + 1) % kNumSlots;
  double_ring[double_index][0] = 0.0;
  return double_ring[double_index];
}
int sys_get_tmp_double_buf_len() {
  return kNumLen;
}
