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
#include "base/strlist_internal.h"
#include "base/text_internal.h"

namespace {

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

// One pass of the brace rule over a braced element starting after its
// opening brace, at the given level: the brace that ends the element, or
// null when the text ends first. *counted tells whether any "}" counted.
const char *BracedPass(const char *start, int *level, bool *counted) {
  for (const char *q = start; *q != '\0';) {
    char c = *q;
    if (c == '\\') {
      q += BackslashLength(q);
      continue;
    }
    if (c == '{') {
      char before = q[-1];  // the opening brace for the first character
      if (before == ' ' || before == '{') ++*level;
    } else if (c == '}') {
      char after = q[1];
      if (after == ' ' || after == '}' || after == '\0') {
        --*level;
        *counted = true;
      }
      if (*level <= 0) return q;
    }
    q++;
  }
  return nullptr;
}

// Scans a braced element starting after its opening brace; *close receives
// the brace that ends it. `report` prints the message of a failure.
bool BracedScan(const char *start, const char **close, bool report) {
  int level = 1;
  bool counted = false;
  if ((*close = BracedPass(start, &level, &counted)) != nullptr) return true;
  // The end came first: without any counted "}" there is nothing to end the
  // element; otherwise read it again with the excess opens taken off.
  if (counted) {
    level = 1 - level;
    if ((*close = BracedPass(start, &level, &counted)) != nullptr) return true;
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
// An element must read back as the item wherever it stands: before other
// elements, after them, alone. The first pass of the brace rule runs on into
// whatever follows, so "{item}" is only used where that pass ends at the
// item's own closing brace; the second pass, which depends on the rest of
// the list, is never relied on.

// Characters that can make "{item}" read other than as the item.
bool Plain(std::string_view item) {
  return item.find_first_of("{}\\\"") == std::string_view::npos;
}

std::string Enclosed(char open, std::string_view item, char close) {
  std::string s;
  s.reserve(item.size() + 2);
  s += open;
  s.append(item);
  s += close;
  return s;
}

// "{item}": the first pass ends at the closing brace.
bool BracesHold(std::string_view item) {
  if (Plain(item)) return true;
  std::string s = Enclosed('{', item, '}');
  int level = 1;
  bool counted = false;
  return BracedPass(s.c_str() + 1, &level, &counted) == s.c_str() + s.size() - 1;
}

// "\"item\"": the scan ends at the closing quote.
bool QuotesHold(std::string_view item) {
  std::string s = Enclosed('"', item, '"');
  const char *close = nullptr;
  return QuotedScan(s.c_str() + 1, &close, false) && close == s.c_str() + s.size() - 1;
}

// The bare item: it ends where the item ends, also before a blank.
bool BareHolds(std::string_view item) {
  if (item.empty() || item[0] == '{' || item[0] == '"') return false;
  std::string s(item);
  s += ' ';
  const char *q = s.c_str();
  while (*q != '\0' && !IsSpace(*q)) q += (*q == '\\') ? BackslashLength(q) : 1;
  return q == s.c_str() + item.size();
}

// 1 when `text` alone reads as exactly one element whose value is `value`.
bool ReadsBackAlone(const std::string &text, std::string_view value) {
  sys_strlist_element e;
  if (!FindElement(text.c_str(), &e, false) || e.end) return false;
  return *e.next == '\0' && std::string_view(e.start, static_cast<size_t>(e.size)) == value;
}

}  // namespace

void sys_strlist_element_write(std::string &out, std::string_view item, bool last) {
  if (BracesHold(item)) {
    out += '{';
    out += item;
    out += '}';
  } else if (QuotesHold(item)) {
    out += '"';
    out += item;
    out += '"';
  } else if (BareHolds(item)) {
    out += item;
  } else if (last && !ReadsBackAlone(Enclosed('{', item, '}'), item) &&
             ReadsBackAlone(std::string(item), item)) {
    // No form holds this item before another element (an odd run of
    // backslashes at its end, or a quote beside unbalanced braces). Written
    // bare where that reads back as the last element, else in braces.
    out += item;
  } else {
    out += '{';
    out += item;
    out += '}';
  }
}

namespace {

// A new temporary string holding `s`, which may lie in any temporary string.
char *TmpOf(std::string_view s) {
  return sys_text::tmp_copy(s);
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
  const char *p = list;
  for (int k = 0;; k++, p = e.next) {
    if (!FindElement(p, &e, true) || e.end) return nullptr;
    if (k == i || (i == -1 && *e.next == '\0')) break;
  }
  if (e.size == 0) return nullptr;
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
    sys_strlist_element_write(out, values[k], k + 1 == values.size());
  }
  return TmpOf(out);
}

char *sys_strlist_item_append(const char *list, const char *item) {
  if (list == nullptr && item == nullptr) return nullptr;
  if (item == nullptr) return TmpOf(list);
  std::string out;
  if (list != nullptr) {
    out = list;
    out += ' ';
  }
  sys_strlist_element_write(out, item, true);
  return TmpOf(out);
}

char *sys_strlist_item_prepend(const char *list, const char *item) {
  if (list == nullptr && item == nullptr) return nullptr;
  if (item == nullptr) return TmpOf(list);
  std::string out;
  sys_strlist_element_write(out, item, list == nullptr);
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
      sys_strlist_element_write(out, argv[k] ? argv[k] : "", k == hi);
    }
  }
  return TmpOf(out);
}
