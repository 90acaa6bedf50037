#include "base/tmpstr.h"
#include "base/tmpstr_internal.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/message.h"
#include "base/state_internal.h"

namespace {

constexpr int kSlots = 16;
// A slot that grew beyond this is given back when the ring comes round, so
// one huge text does not pin its memory for the life of the module.
[[maybe_unused]] constexpr size_t kShrinkAbove = 1u << 20;  // not with fresh blocks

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

char *block(size_t cap) {
  char *p = static_cast<char *>(std::malloc(cap));
  if (!p) out_of_memory();
  return p;
}

// Room a slot needs for `len` characters: the classic size at least, and
// doubling beyond it so repeated appends to one slot stay linear.
size_t room_for(size_t have, size_t len) {
  size_t cap = have > SYSTEM_CHAR_BUFLEN ? have : SYSTEM_CHAR_BUFLEN;
  while (cap < len + 1) cap *= 2;
  return cap;
}

// The slot whose block holds `text` (anywhere in it), or -1.
int slot_holding(const char *text, size_t *offset) {
  if (!text) return -1;
  for (int i = 0; i < kSlots; ++i) {
    const Slot &s = ring[i];
    if (s.p && text >= s.p && text < s.p + s.cap) {
      if (offset) *offset = static_cast<size_t>(text - s.p);
      return i;
    }
  }
  return -1;
}

// Takes the next slot with room for `len` characters and writes the `n`
// bytes at `src` to its start, terminated. `src` is read before the slot's
// old text is given up, so it may be a text of any slot, also of the one
// taken here (handed out 16 takes ago and still valid until now).
//
// With KX_TMPSTR_FRESH_BLOCKS every take hands out a new block and frees the
// block of the slot it replaces: a text used after 16 further takes is then
// a use-after-free that AddressSanitizer reports, not a silent read of
// whatever text took its slot. The block has exactly the room asked for, so
// a write past a text result is reported too, and the blocks of the many
// short texts stay small.
char *take(size_t len, const char *src, size_t n) {
  int i = (ring_index + 1) % kSlots;
  Slot &s = ring[i];
#ifdef KX_TMPSTR_FRESH_BLOCKS
  size_t cap = len + 1;
  char *p = block(cap);
  if (n) std::memcpy(p, src, n);
  std::free(s.p);
  s.p = p;
  s.cap = cap;
#else
  size_t off = 0;
  bool inside = n && slot_holding(src, &off) == i;
  if (inside) {
    std::memmove(s.p, src, n);  // the room is there: the text was in it
  } else {
    size_t have = s.cap > kShrinkAbove && len < SYSTEM_CHAR_BUFLEN ? 0 : s.cap;
    if (have == 0 || len + 1 > have) {
      std::free(s.p);
      s.cap = room_for(have, len);
      s.p = block(s.cap);
    }
    if (n) std::memcpy(s.p, src, n);
  }
#endif
  s.p[n] = '\0';
  ring_index = i;
  return s.p;
}

// Makes slot i hold `len` characters and a terminator, contents kept.
char *slot_grow(int i, size_t len) {
  Slot &s = ring[i];
  if (len + 1 > s.cap) {
    size_t cap = room_for(s.cap, len);
    char *p = static_cast<char *>(std::realloc(s.p, cap));
    if (!p) out_of_memory();
    s.p = p;
    s.cap = cap;
  }
  return s.p;
}

// The texts of a va_list up to its closing null, joined.
std::string joined(va_list ap) {
  std::string out;
  for (const char *t = va_arg(ap, const char *); t; t = va_arg(ap, const char *)) out += t;
  return out;
}

}  // namespace

char *sys_get_tmp_char_buf() {
  return take(SYSTEM_CHAR_BUFLEN - 1, nullptr, 0);
}
int sys_get_tmp_char_buf_len() {
  return SYSTEM_CHAR_BUFLEN;
}
char *sys_tmpstr() {
  return take(SYSTEM_CHAR_BUFLEN - 1, nullptr, 0);
}
int sys_tmpstr_len_max() {
  return SYSTEM_CHAR_BUFLEN;
}

char *sys_tmpstr_sized(size_t len) {
  return take(len, nullptr, 0);
}

char *sys_tmpstr_copy(const char *text, size_t len) {
  return take(len, text, text ? len : 0);
}

char *sys_tmpstr_create(const char *text) {
  return sys_tmpstr_copy(text, text ? std::strlen(text) : 0);
}

char *sys_tmpstr_ncreate(const char *text, int count) {
  size_t n = 0;
  if (text && count > 0) n = strnlen(text, static_cast<size_t>(count));
  return sys_tmpstr_copy(text, n);
}

char *sys_tmpstr_append(char *dst, const char *text) {
  if (!dst) return sys_tmpstr_create(text);
  if (!text || !*text) return dst;
  size_t old = std::strlen(dst), add = std::strlen(text);
  size_t off = 0;
  int i = slot_holding(dst, &off);
  if (i < 0) {
    // A caller's buffer: it holds SYSTEM_CHAR_BUFLEN bytes and cannot grow.
    // A text that would not fit is refused whole, so the buffer keeps what
    // it had and nothing is written past it.
    if (old + add >= static_cast<size_t>(SYSTEM_CHAR_BUFLEN)) {
      sys_err_message(SYS_ERR_ERROR,
                      "ATTENTION string length exceeds SYSTEM_CHAR_BUFLEN and is not appended!!!");
      return dst;
    }
    std::memmove(dst + old, text, add);  // `text` may lie in the buffer
    dst[old + add] = '\0';
    return dst;
  }
  // A ring slot grows where it stands; `text` may lie in the very block that
  // is about to move.
  size_t text_off = 0;
  bool inside = slot_holding(text, &text_off) == i;
  char *p = slot_grow(i, off + old + add);
  const char *src = inside ? p + text_off : text;
  std::memmove(p + off + old, src, add);
  p[off + old + add] = '\0';
  return p + off;
}

char *sys_tmpstr_appendn(char *dst, ...) {
  va_list ap;
  va_start(ap, dst);
  std::string texts = joined(ap);  // one append: all of them or none
  va_end(ap);
  return sys_tmpstr_append(dst, texts.c_str());
}

char *sys_tmpstr_concat(const char *a, const char *b) {
  std::string out = a ? a : "";
  if (b) out += b;
  return sys_tmpstr_copy(out.data(), out.size());
}

char *sys_tmpstr_concatn(const char *first, ...) {
  std::string out = first ? first : "";
  va_list ap;
  va_start(ap, first);
  out += joined(ap);
  va_end(ap);
  return sys_tmpstr_copy(out.data(), out.size());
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

// --- Module state (state.h) ----------------------------------------------------

void sys_tmpstr_state_reset() {
  for (Slot &s : ring) {
    std::free(s.p);
    s = Slot{};
  }
  ring_index = -1;
  std::memset(long_ring, 0, sizeof long_ring);
  std::memset(double_ring, 0, sizeof double_ring);
  long_index = -1;
  double_index = -1;
}

bool sys_tmpstr_state_is_initial() {
  for (const Slot &s : ring)
    if (s.p || s.cap) return false;
  auto all_zero = [](const auto &rings) {
    for (const auto &buf : rings)
      for (auto v : buf)
        if (v != 0) return false;
    return true;
  };
  return ring_index == -1 && long_index == -1 && double_index == -1 && all_zero(long_ring) &&
         all_zero(double_ring);
}
