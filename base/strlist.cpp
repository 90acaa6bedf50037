// String lists. The scanner follows the system's own brace rule (see
// strlist.h); everything else is built on sys_strlist_element_find.
#include "base/strlist.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/mem.h"
#include "base/message.h"
#include "base/tmpstr.h"
#include "base/tmpstr_internal.h"

namespace {

sys_strlist_stats g_stats{};

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

const char *SkipSpace(const char *p) {
  while (IsSpace(*p)) p++;
  return p;
}

int BackslashLength(const char *p) {
  char ignored;
  return sys_strlist_backslash(p, &ignored);
}

// Characters shown after a quoted or braced element glued to other text.
int GluedLength(const char *p) {
  int n = 0;
  while (n < 20 && p[n] != '\0' && !IsSpace(p[n])) n++;
  return n;
}

// Scans a braced element starting after its opening brace; *close receives
// the brace that ends it. `report` prints the message of a failure.
bool BracedScan(const char *start, const char **close, bool report) {
  int level = 1;
  bool counted = false;
  for (int pass = 0; pass < 2; pass++) {
    const char *q = start;
    while (*q != '\0') {
      char c = *q;
      if (c == '\\') {
        q += BackslashLength(q);
        continue;
      }
      if (c == '{') {
        char before = q[-1];  // the opening brace for the first character
        if (before == ' ' || before == '{') level++;
      } else if (c == '}') {
        char after = q[1];
        if (after == ' ' || after == '}' || after == '\0') {
          level--;
          counted = true;
        }
        if (level <= 0) {
          *close = q;
          return true;
        }
      }
      q++;
    }
    // The end came first: without any counted "}" there is nothing to end
    // the element; otherwise read it again with the excess opens taken off.
    if (!counted) break;
    level = 1 - level;
  }
  if (report) std::fputs("unmatched open brace in list\n", stdout);
  return false;
}

bool QuotedScan(const char *start, const char **close, bool report) {
  const char *q = start;
  while (*q != '\0') {
    if (*q == '\\') {
      q += BackslashLength(q);
    } else if (*q == '"') {
      *close = q;
      return true;
    } else {
      q++;
    }
  }
  if (report) std::fputs("unmatched open quote in list\n", stdout);
  return false;
}

// The scanner behind sys_strlist_element_find; `report` false keeps it
// silent when the writers try how an item would read back.
bool FindElement(const char *text, sys_strlist_element *e, bool report) {
  g_stats.elements_scanned++;
  const char *p = SkipSpace(text);
  e->braced = 0;
  e->end = 0;
  const char *after;
  if (*p == '\0') {
    e->start = p;
    e->size = 0;
    e->next = p;
    e->end = 1;
    return true;
  }
  if (*p == '{' || *p == '"') {
    const char *close = nullptr;
    bool braced = *p == '{';
    if (!(braced ? BracedScan(p + 1, &close, report) : QuotedScan(p + 1, &close, report))) {
      return false;
    }
    after = close + 1;
    if (*after != '\0' && !IsSpace(*after)) {
      if (report) {
        int n = GluedLength(after);
        if (braced) {
          sys_err_message(SYS_ERR_ERROR,
                          "list element in braces followed by \"%.*s\" instead of space", n, after);
        } else {
          std::printf("list element in quotes followed by \"%.*s\" %s", n, after,
                      "instead of space");
        }
      }
      return false;
    }
    e->start = p + 1;
    e->size = static_cast<int>(close - (p + 1));
    e->braced = braced ? 1 : 0;
  } else {
    const char *q = p;
    while (*q != '\0' && !IsSpace(*q)) q += (*q == '\\') ? BackslashLength(q) : 1;
    e->start = p;
    e->size = static_cast<int>(q - p);
    after = q;
  }
  e->next = SkipSpace(after);
  return true;
}

// --- Writing elements --------------------------------------------------------

// 1 when `text` reads as exactly one element whose value is `value`, taken
// in the form `quote` (0 bare, '{' braces, '"' quotes).
bool ReadsBackAs(const std::string &text, std::string_view value, char quote) {
  sys_strlist_element e;
  if (!FindElement(text.c_str(), &e, false) || e.end) return false;
  if (quote == 0 && (value.empty() || value[0] == '{' || value[0] == '"')) return false;
  return e.start == text.c_str() + (quote ? 1 : 0) && *e.next == '\0' &&
         std::string_view(e.start, static_cast<size_t>(e.size)) == value;
}

std::string Enclosed(char open, std::string_view item, char close) {
  std::string s;
  s.reserve(item.size() + 2);
  s += open;
  s.append(item);
  s += close;
  return s;
}

// Characters that can make "{item}" read back as something else.
bool Plain(std::string_view item) {
  return item.find_first_of("{}\\\"") == std::string_view::npos;
}

// Appends `item` as one element: "{item}" wherever that reads back as the
// item (always the case for texts without braces, quotes or backslashes), so
// the lists stay as the system has always written them. Otherwise quotes;
// an item ending in an odd run of backslashes can only be written bare, and
// only as the last element of a list.
void WriteElement(std::string &out, std::string_view item, bool last) {
  if (!Plain(item)) {
    if (!ReadsBackAs(Enclosed('{', item, '}'), item, '{')) {
      std::string quoted = Enclosed('"', item, '"');
      if (ReadsBackAs(quoted, item, '"')) {
        out += quoted;
        return;
      }
      std::string bare(item);
      if (last && ReadsBackAs(bare, item, 0)) {
        out += bare;
        return;
      }
      // Nothing reads back as this item: keep the braces as before.
    }
  }
  out += '{';
  out += item;
  out += '}';
}

// --- Parse positions of long lists ------------------------------------------
// Reading element i of a long list resumes from a position kept from an
// earlier call instead of parsing from the start, so a loop over all
// elements is linear. Short texts are always parsed from the start.

constexpr size_t kCacheMin = 1024;  // shorter texts cost little to rescan
constexpr size_t kProbe = 32;       // bytes of each end compared on reuse
constexpr int kStride = 16;         // elements between kept positions
constexpr int kEntries = 4;

struct ListCache {
  const char *text = nullptr;  // null: entry free
  size_t len = 0;
  char head[kProbe];
  char tail[kProbe];
  std::vector<size_t> marks;  // marks[k]: search start of element k * kStride
  int parsed = 0;             // search start of element `parsed` is `pos`
  size_t pos = 0;
  int count = -1;  // number of elements once the end was reached
  unsigned stamp = 0;
};

ListCache g_cache[kEntries];
unsigned g_stamp = 0;

void Forget(const char *text) {
  for (auto &c : g_cache)
    if (c.text == text) c.text = nullptr;
}

bool Matches(const ListCache &c, const char *text) {
  return text[c.len] == '\0' && std::memcmp(text, c.head, kProbe) == 0 &&
         std::memcmp(text + c.len - kProbe, c.tail, kProbe) == 0;
}

// The entry for a long text, valid for its present content; null for short
// texts. `fresh` drops what was kept for this address first.
ListCache *CacheFor(const char *text, bool fresh) {
  if (strnlen(text, kCacheMin) < kCacheMin) {
    Forget(text);
    return nullptr;
  }
  ListCache *slot = nullptr;
  for (auto &c : g_cache) {
    if (c.text == text) {
      slot = &c;
      break;
    }
  }
  if (slot && !fresh && Matches(*slot, text)) {
    slot->stamp = ++g_stamp;
    return slot;
  }
  if (slot == nullptr) {
    slot = &g_cache[0];
    for (auto &c : g_cache) {
      if (c.text == nullptr) {
        slot = &c;
        break;
      }
      if (c.stamp < slot->stamp) slot = &c;
    }
  }
  slot->text = text;
  slot->len = std::strlen(text);
  std::memcpy(slot->head, text, kProbe);
  std::memcpy(slot->tail, text + slot->len - kProbe, kProbe);
  slot->marks.assign(1, 0);
  slot->parsed = 0;
  slot->pos = 0;
  slot->count = -1;
  slot->stamp = ++g_stamp;
  return slot;
}

// Parses on until element `target` has a known search start or the end is
// reached. False on a syntax error (reported).
bool Advance(ListCache &c, int target) {
  while (c.parsed < target && c.count < 0) {
    sys_strlist_element e;
    if (!FindElement(c.text + c.pos, &e, true)) return false;
    if (e.end) {
      c.count = c.parsed;
      break;
    }
    c.pos = static_cast<size_t>(e.next - c.text);
    c.parsed++;
    if (c.parsed % kStride == 0) c.marks.push_back(c.pos);
  }
  return true;
}

// Element i (i >= 0, or -1 for the last) through the cache. False on a
// syntax error; e->end set when there is no such element.
bool CachedElement(ListCache &c, int i, sys_strlist_element *e) {
  if (i == -1) {
    if (!Advance(c, INT_MAX)) return false;
    if (c.count == 0) {
      e->end = 1;
      return true;
    }
    i = c.count - 1;
  }
  if (!Advance(c, i)) return false;
  if (c.parsed < i) {  // the list ended before
    e->end = 1;
    return true;
  }
  const char *p;
  int from;
  if (c.parsed == i) {
    p = c.text + c.pos;
    from = i;
  } else {
    from = i / kStride * kStride;
    p = c.text + c.marks[static_cast<size_t>(from / kStride)];
  }
  for (; from < i; from++) {
    if (!FindElement(p, e, true)) return false;
    p = e->next;
  }
  if (!FindElement(p, e, true)) return false;
  if (c.parsed == i) {
    if (e->end) {
      c.count = i;
    } else {
      c.pos = static_cast<size_t>(e->next - c.text);
      c.parsed++;
      if (c.parsed % kStride == 0) c.marks.push_back(c.pos);
    }
  }
  return true;
}

// --- In-place appends ---------------------------------------------------------
// The list made by the last append, so the next append to it need not
// measure it again. The ring has no take counter to show that the slot was
// not taken again for another text since (16 takes later), so its length,
// ends and terminator are checked instead.
struct LastAppend {
  const char *text = nullptr;
  size_t len = 0;
  char head[kProbe];
  char tail[kProbe];
} g_last;

void Remember(const char *text, size_t len) {
  g_last.text = nullptr;
  if (len < kProbe) return;
  g_last.text = text;
  g_last.len = len;
  std::memcpy(g_last.head, text, kProbe);
  std::memcpy(g_last.tail, text + len - kProbe, kProbe);
}

size_t ListLength(const char *list) {
  if (list == g_last.text && sys_tmpstr_capacity(list) > g_last.len && list[g_last.len] == '\0' &&
      std::memcmp(list, g_last.head, kProbe) == 0 &&
      std::memcmp(list + g_last.len - kProbe, g_last.tail, kProbe) == 0) {
    return g_last.len;
  }
  size_t len = std::strlen(list);
  g_stats.append_bytes_touched += static_cast<long long>(len);
  return len;
}

// A new temporary string holding `s` (no size ceiling). The slot may be one
// that held a list read or built before: what was kept about it is dropped.
// Any take also ends the trust in the last append's length: the ring moves
// on towards that slot.
char *TmpOf(std::string_view s) {
  char *p = sys_tmpstr_sized(s.size());
  g_last.text = nullptr;
  Forget(p);
  if (!s.empty()) std::memcpy(p, s.data(), s.size());
  p[s.size()] = '\0';
  return p;
}

// Scans `list` from the start: the search start of element `first` and the
// end of element `last` (trailing white space cut). 1 a non-empty span, 0
// nothing in range, -1 syntax error.
int RangeSpan(const char *list, int first, int last, bool report, const char **from,
              const char **to) {
  if (first < 0) first = 0;
  if (last == -1) last = INT_MAX;
  if (first > last) first = last;
  const char *p = list;
  sys_strlist_element e;
  for (int k = 0; k < first; k++) {
    if (!FindElement(p, &e, report)) return -1;
    if (e.end) return 0;
    p = e.next;
  }
  const char *end = p;
  for (long count = first; count <= last && *end != '\0'; count++) {
    if (!FindElement(end, &e, report)) return -1;
    if (e.end) break;
    end = e.next;
  }
  while (end > p && IsSpace(end[-1])) end--;
  if (end == p) return 0;
  *from = p;
  *to = end;
  return 1;
}

}  // namespace

const sys_strlist_stats &sys_strlist_stats_get() {
  return g_stats;
}

// --- Scanner -----------------------------------------------------------------

int sys_strlist_backslash(const char *text, char *value) {
  char c = text[1];
  if (c == '\0') {
    *value = '\\';
    return 1;
  }
  if (c == '\n') {
    int n = 2;
    while (IsSpace(text[n])) n++;
    *value = ' ';
    return n;
  }
  switch (c) {
    case 'a':
      *value = 7;
      return 2;
    case 'b':
      *value = 8;
      return 2;
    case 'f':
      *value = 12;
      return 2;
    case 'n':
      *value = 10;
      return 2;
    case 'r':
      *value = 13;
      return 2;
    case 't':
      *value = 9;
      return 2;
    case 'v':
      *value = 11;
      return 2;
    default:
      break;
  }
  if (c == 'x') {
    if (HexValue(text[2]) < 0) {
      *value = 'x';
      return 2;
    }
    int n = 2;
    unsigned v = 0;
    for (; HexValue(text[n]) >= 0; n++) v = v * 16 + static_cast<unsigned>(HexValue(text[n]));
    *value = static_cast<char>(v & 0xff);
    return n;
  }
  if (IsDigit(c)) {
    int n = 1;
    unsigned v = 0;
    for (; n <= 3 && IsDigit(text[n]); n++) v = v * 8 + static_cast<unsigned>(text[n] - '0');
    *value = static_cast<char>(v & 0xff);
    return n;
  }
  *value = c;
  return 2;
}

int sys_strlist_element_find(const char *text, sys_strlist_element *element) {
  return FindElement(text, element, true) ? 1 : 0;
}

void sys_strlist_element_copy(char *dst, const char *src, int n) {
  if (n > 0) std::memcpy(dst, src, static_cast<size_t>(n));
  dst[n > 0 ? n : 0] = '\0';
}

int sys_strlist_element_unescape(char *dst, const char *src, int n) {
  int out = 0;
  for (int i = 0; i < n;) {
    if (src[i] == '\\') {
      char v;
      int len = sys_strlist_backslash(src + i, &v);
      dst[out++] = v;
      i += len;
    } else {
      dst[out++] = src[i++];
    }
  }
  dst[out] = '\0';
  return out;
}

// --- Reading -----------------------------------------------------------------

int sys_strlist_split(const char *list, int *argc, char ***argv) {
  *argc = 0;
  *argv = nullptr;
  if (list == nullptr || *list == '\0') return 1;
  size_t len = std::strlen(list);
  size_t spaces = 0;
  for (const char *p = list; *p; p++) spaces += IsSpace(*p) ? 1 : 0;
  size_t slots = spaces + 2;
  size_t size = slots * sizeof(char *) + len + 1;
  if (size > UINT32_MAX) {
    std::fputs("internal error in sys_strlist_split\n", stdout);
    return 0;
  }
  auto **block = static_cast<char **>(sys_malloc(static_cast<uint32_t>(size)));
  char *chars = reinterpret_cast<char *>(block + slots);
  size_t n = 0;
  const char *p = list;
  for (;;) {
    sys_strlist_element e;
    if (!FindElement(p, &e, true)) {
      sys_malloc_free(&block);
      return 0;
    }
    if (e.end) break;
    if (n + 1 >= slots) {  // ruled out by the sizing
      std::fputs("internal error in sys_strlist_split\n", stdout);
      sys_malloc_free(&block);
      return 0;
    }
    block[n++] = chars;
    sys_strlist_element_copy(chars, e.start, e.size);
    chars += e.size + 1;
    p = e.next;
  }
  block[n] = nullptr;
  *argc = static_cast<int>(n);
  *argv = block;
  return 1;
}

void sys_strlist_split_free(int, char **argv) {
  if (argv) sys_malloc_free(&argv);
}

int sys_strlist_len(const char *list) {
  if (list == nullptr) return 0;
  if (ListCache *c = CacheFor(list, true)) {
    if (!Advance(*c, INT_MAX)) return 0;
    return c->count;
  }
  int n = 0;
  sys_strlist_element e;
  for (const char *p = list;; p = e.next, n++) {
    if (!FindElement(p, &e, true)) return 0;
    if (e.end) return n;
  }
}

char *sys_strlist_index(const char *list, int i) {
  if (list == nullptr || i < -1) return nullptr;
  sys_strlist_element e;
  // Index 0 starts a new loop: whatever was kept for this address goes.
  if (i == 0) Forget(list);
  if (ListCache *c = i == 0 ? nullptr : CacheFor(list, false)) {
    if (!CachedElement(*c, i, &e)) return nullptr;
  } else {
    const char *p = list;
    for (int k = 0;; k++, p = e.next) {
      if (!FindElement(p, &e, true) || e.end) return nullptr;
      if (k == i || (i == -1 && *e.next == '\0')) break;
    }
  }
  if (e.end || e.size == 0) return nullptr;
  return TmpOf(std::string_view(e.start, static_cast<size_t>(e.size)));
}

char *sys_strlist_range(const char *list, int first, int last) {
  if (list == nullptr) return nullptr;
  const char *from, *to;
  if (RangeSpan(list, first, last, true, &from, &to) != 1) return nullptr;
  return TmpOf(std::string_view(from, static_cast<size_t>(to - from)));
}

char *sys_strlist_item_rm_by_index(const char *list, int i) {
  if (list == nullptr) return nullptr;
  if (i < 0) return TmpOf(list);
  const char *from, *to;
  if (i == 0) {
    if (RangeSpan(list, 1, -1, true, &from, &to) != 1) return nullptr;
    return TmpOf(std::string_view(from, static_cast<size_t>(to - from)));
  }
  // Both spans scan from the start; a fault is reported once.
  std::string out;
  int before = RangeSpan(list, 0, i - 1, true, &from, &to);
  bool have = before == 1;
  if (have) out.assign(from, static_cast<size_t>(to - from));
  if (RangeSpan(list, i + 1, -1, before >= 0, &from, &to) == 1) {
    if (have) out += ' ';
    out.append(from, static_cast<size_t>(to - from));
    have = true;
  }
  return have ? TmpOf(out) : nullptr;
}

int sys_strlist_item_search(const char *list, const char *text, int mode) {
  if (mode != 0) std::printf("ACTUNG sys_strlist_item_search nicht fuer mode %d impl.\n", mode);
  if (list == nullptr) return -1;
  std::string_view wanted = text ? text : "";
  sys_strlist_element e;
  int k = 0;
  for (const char *p = list;; p = e.next, k++) {
    if (!FindElement(p, &e, true) || e.end) return -1;
    if (std::string_view(e.start, static_cast<size_t>(e.size)) == wanted) return k;
  }
}

// --- Writing -----------------------------------------------------------------

char *sys_strlist_item_replace(const char *list, const char *item, int i) {
  if (list == nullptr && item == nullptr) return nullptr;
  std::vector<std::string_view> values;
  sys_strlist_element e;
  for (const char *p = list ? list : "";; p = e.next) {
    if (!FindElement(p, &e, true)) return nullptr;
    if (e.end) break;
    values.emplace_back(e.start, static_cast<size_t>(e.size));
  }
  if (i < 0 || static_cast<size_t>(i) >= values.size()) return nullptr;
  values[static_cast<size_t>(i)] = item ? item : "";
  std::string out;
  for (size_t k = 0; k < values.size(); k++) {
    if (k > 0) out += ' ';
    WriteElement(out, values[k], k + 1 == values.size());
  }
  return TmpOf(out);
}

char *sys_strlist_item_append(const char *list, const char *item) {
  if (list == nullptr && item == nullptr) return nullptr;
  bool newest = list != nullptr && sys_tmpstr_is_newest(list);
  if (item == nullptr) return newest ? const_cast<char *>(list) : TmpOf(list);
  // The element is written out before the list is touched, so an item that
  // lives inside the list itself stays readable.
  std::string element;
  if (list != nullptr) element += ' ';
  WriteElement(element, item, true);
  if (list == nullptr) {
    char *out = TmpOf(element);
    Remember(out, element.size());
    return out;
  }
  // Only the temporary string taken last may grow where it stands: any later
  // one would count towards its reuse. A list in an older slot is renewed
  // first (its buffer handed to the next slot, nothing copied), so a loop
  // that takes other temporary strings between appends stays linear.
  if (!newest && sys_tmpstr_renew(const_cast<char *>(list)) != nullptr) newest = true;
  size_t len = newest ? ListLength(list) : std::strlen(list);
  char *out;
  if (newest) {
    auto before = reinterpret_cast<uintptr_t>(list);
    out = sys_tmpstr_reserve(const_cast<char *>(list), len + element.size());
    if (reinterpret_cast<uintptr_t>(out) != before)  // the slot grew and moved
      g_stats.append_bytes_touched += static_cast<long long>(len);
    Forget(list);
    Forget(out);
  } else {
    g_stats.append_bytes_touched += 3 * static_cast<long long>(len);  // measured, copied twice
    std::string joined(list, len);
    joined += element;
    out = TmpOf(joined);
  }
  std::memcpy(out + len, element.data(), element.size());
  out[len + element.size()] = '\0';
  Remember(out, len + element.size());
  return out;
}

char *sys_strlist_item_prepend(const char *list, const char *item) {
  if (list == nullptr && item == nullptr) return nullptr;
  if (item == nullptr) return TmpOf(list);
  std::string out;
  WriteElement(out, item, list == nullptr);
  if (list != nullptr) {
    out += ' ';
    out += list;
  }
  return TmpOf(out);
}

char *sys_strlist_concat(const char *list1, const char *list2) {
  if (list1 == nullptr && list2 == nullptr) return nullptr;
  if (list1 == nullptr) return TmpOf(list2);
  if (list2 == nullptr) return TmpOf(list1);
  std::string out(list1);
  out += ' ';
  out += list2;
  return TmpOf(out);
}

char *sys_strlist_create_by_argv(int argc, char **argv, int first, int last) {
  std::string out;
  if (argv != nullptr) {
    int lo = first < 0 ? 0 : first;
    int hi = last >= argc ? argc - 1 : last;
    for (int k = lo; k <= hi; k++) {
      if (k > lo) out += ' ';
      WriteElement(out, argv[k] ? argv[k] : "", k == hi);
    }
  }
  return TmpOf(out);
}
