#include "base/objset_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "base/lineread.h"
#include "base/message.h"
#include "base/objset_file_internal.h"
#include "base/options.h"
#include "base/text_internal.h"

namespace {

using sys_text::trimmed;

#if defined(__SSE2__)
// Whether the 16 bytes of v hold any of the characters Cs.
template <char... Cs>
bool block_has(__m128i v) {
  __m128i hit = _mm_setzero_si128();
  ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(Cs)))), ...);
  return _mm_movemask_epi8(hit) != 0;
}
#endif

// Whether `s` holds any of the characters `Cs` (none of them a zero byte).
// The common slot line has none, and this scan was most of what reading or
// writing one cost: it looks at 16 bytes at a time, a short text as two
// overlapping halves padded with zero bytes, and never reads outside `s`.
template <char... Cs>
[[gnu::always_inline]] inline bool has_any(std::string_view s) {
  const char *p = s.data();
  size_t n = s.size();
#if defined(__SSE2__)
  auto load = [](const char *at) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at)); };
  if (n >= 16) {
    for (size_t i = 0; i + 16 <= n; i += 16)
      if (block_has<Cs...>(load(p + i))) return true;
    return n % 16 != 0 && block_has<Cs...>(load(p + n - 16));
  }
  if (n >= 8) {
    int64_t a, b;
    std::memcpy(&a, p, 8);
    std::memcpy(&b, p + n - 8, 8);
    return block_has<Cs...>(_mm_set_epi64x(b, a));
  }
  if (n >= 4) {
    int32_t a, b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + n - 4, 4);
    return block_has<Cs...>(_mm_set_epi32(0, 0, b, a));
  }
#endif
  for (size_t i = 0; i < n; ++i)
    if (((p[i] == Cs) || ...)) return true;
  return false;
}

// Index of the first `c` in the n bytes at p, or n: for the many short
// searches of a line read (its end, the end of its slot name), where a libc
// call per search costs more than the search.
template <char C>
size_t find_char(const char *p, size_t n) {
#if defined(__SSE2__)
  if (n >= 16) {
    auto hits = [](const char *at) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
      return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(C))));
    };
    size_t i = 0;
    for (; i + 16 <= n; i += 16)
      if (unsigned m = hits(p + i)) return i + static_cast<size_t>(__builtin_ctz(m));
    // The last block overlaps bytes already seen to have no `c`.
    if (i < n)
      if (unsigned m = hits(p + n - 16)) return n - 16 + static_cast<size_t>(__builtin_ctz(m));
    return n;
  }
#endif
  for (size_t i = 0; i < n; ++i)
    if (p[i] == C) return i;
  return n;
}

// Characters that give a list line a structure beyond bare words.
bool has_list_syntax(std::string_view s) {
  return has_any<'{', '}', '"', '\\'>(s);
}

// --- A silent reading of a slot line -------------------------------------------
// The writer checks that a line reads back as the slot it came from. The
// string-list reader reports syntax errors as it goes, which a check must not
// do, so the check has its own scanner with the same rules (strlist.h).

bool list_white(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Length of the backslash sequence at s[i].
size_t backslash_len(std::string_view s, size_t i) {
  size_t n = s.size();
  if (i + 1 >= n) return 1;
  char c = s[i + 1];
  if (c == '\n') {
    size_t j = i + 2;
    while (j < n && list_white(s[j])) ++j;
    return j - i;
  }
  if (std::strchr("abfnrtv", c)) return 2;
  if (c == 'x') {
    size_t j = i + 2;
    while (j < n && isxdigit(static_cast<unsigned char>(s[j]))) ++j;
    return j - i;
  }
  if (c >= '0' && c <= '9') {
    size_t j = i + 1;
    while (j < n && j < i + 4 && s[j] >= '0' && s[j] <= '9') ++j;
    return j - i;
  }
  return 2;
}

// One element from `pos`: its value's range [start, end) and the position
// where the next search starts. False on a syntax error; `done` when only
// white space was left.
struct Element {
  size_t start = 0, end = 0, next = 0;
  bool done = false;
};

bool braced_end(std::string_view s, size_t start, size_t &end) {
  size_t n = s.size();
  int level = 1;
  bool counted = false;
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = start; i < n;) {
      char c = s[i];
      if (c == '\\') {
        i += backslash_len(s, i);
        continue;
      }
      if (c == '{') {
        char before = i == start ? '{' : s[i - 1];
        if (before == ' ' || before == '{') ++level;
      } else if (c == '}') {
        char after = i + 1 < n ? s[i + 1] : '\0';
        if (after == ' ' || after == '}' || after == '\0') {
          --level;
          counted = true;
        }
        if (level <= 0) {
          end = i;
          return true;
        }
      }
      ++i;
    }
    if (!counted) return false;
    level = 1 - level;
  }
  return false;
}

bool next_element(std::string_view s, size_t pos, Element &e) {
  size_t n = s.size();
  while (pos < n && list_white(s[pos])) ++pos;
  if (pos >= n) {
    e.done = true;
    e.start = e.end = e.next = n;
    return true;
  }
  size_t after;
  if (s[pos] == '{') {
    e.start = pos + 1;
    if (!braced_end(s, e.start, e.end)) return false;
    after = e.end + 1;
  } else if (s[pos] == '"') {
    e.start = pos + 1;
    size_t i = e.start;
    while (i < n && s[i] != '"') i += s[i] == '\\' ? backslash_len(s, i) : 1;
    if (i >= n) return false;
    e.end = i;
    after = i + 1;
  } else {
    e.start = pos;
    size_t i = pos;
    while (i < n && !list_white(s[i])) i += s[i] == '\\' ? backslash_len(s, i) : 1;
    e.end = after = i < n ? i : n;
  }
  if ((s[pos] == '{' || s[pos] == '"') && after < n && !list_white(s[after])) return false;
  while (after < n && list_white(s[after])) ++after;
  e.next = after;
  e.done = false;
  return true;
}

// Name and value as the file reader takes them from a trimmed line; false
// when the line is not a valid list.
bool silent_split(std::string_view line, std::string_view &name, std::string_view &value) {
  Element first;
  if (!next_element(line, 0, first)) return false;
  name =
      first.done ? std::string_view() : trimmed(line.substr(first.start, first.end - first.start));
  if (first.done) {
    value = std::string_view();
    return true;
  }
  // The value is the raw text of the further elements, so every one of them
  // must scan.
  for (size_t pos = first.next;;) {
    Element e;
    if (!next_element(line, pos, e)) return false;
    if (e.done) break;
    pos = e.next;
  }
  value = trimmed(line.substr(first.next));
  return true;
}

// --- Reading ----------------------------------------------------------------------

// The common slot line "{NAME} plain words" without list syntax, split
// without a temporary list; false sends the line to the list reader.
bool quick_split(std::string_view line, std::string_view &name, std::string_view &value) {
  size_t after;
  if (line.front() == '{') {
    size_t close = 1 + find_char<'}'>(line.data() + 1, line.size() - 1);
    if (close >= line.size()) return false;
    name = line.substr(1, close - 1);
    after = close + 1;
    if (after < line.size() && line[after] != ' ') return false;
  } else {
    after = 0;
    while (after < line.size() && !list_white(line[after])) ++after;
    name = line.substr(0, after);
  }
  std::string_view rest = line.substr(after);
  if (has_list_syntax(name) || has_list_syntax(rest)) return false;
  name = trimmed(name);
  value = trimmed(rest);
  return true;
}

// --- Writing ----------------------------------------------------------------------

enum class Fit { kPlain, kContinued, kNone };

// How a line reads back: kPlain as written; kContinued when its trimmed
// form ends in a backslash, which the reader would take as a continuation
// (the writer then adds a backslash and an empty line); kNone when no line
// can carry it.
Fit line_fit(std::string_view line) {
  if (line.find('\n') != std::string_view::npos) return Fit::kNone;
  std::string_view t = trimmed(line);
  return !t.empty() && t.back() == '\\' ? Fit::kContinued : Fit::kPlain;
}

// Text that a slot line carries as it stands: no list syntax, no line break.
bool plain_text(std::string_view s) {
  return !has_any<'{', '}', '"', '\\', '\n'>(s);
}

// Appends the slot's line (without its end) to `out` and tells how it reads
// back; for kNone `out` is left as it was.
Fit put_slot_line(std::string &out, std::string_view name, std::string_view value) {
  size_t mark = out.size();
  out += '{';
  out += name;
  out += "} ";
  out += value;
  if (plain_text(name) && plain_text(value) && trimmed(name).size() == name.size())
    return Fit::kPlain;
  std::string_view line(out.data() + mark, out.size() - mark);
  Fit fit = line_fit(line);
  // Blanks around a name are written as they stand: every reader trims the
  // name, so the slot comes back under the trimmed name, its value intact.
  std::string_view n, v;
  if (fit != Fit::kNone &&
      (!silent_split(trimmed(line), n, v) || n != trimmed(name) || v != trimmed(value)))
    fit = Fit::kNone;
  if (fit == Fit::kNone) out.resize(mark);
  return fit;
}

void end_line(std::string &out, Fit fit) {
  out += fit == Fit::kContinued ? "\\\n\n" : "\n";
}

}  // namespace

namespace {

// A value that is a list of plain elements, "{12} {13}" or "a b": words or
// braced texts without list syntax inside, one blank apart, nothing blank
// at either end. Such a value reads back from a slot line as it stands, so
// the line need not be scanned as a list to know it.
bool plain_list(std::string_view v) {
  if (v.empty() || list_white(v.front()) || list_white(v.back())) return false;
  const char *p = v.data(), *end = p + v.size();
  for (;;) {
    if (*p == '{') {
      ++p;
      while (p < end && *p != '}') {
        if (*p == '{' || *p == '"' || *p == '\\' || *p == '\n') return false;
        ++p;
      }
      if (p == end) return false;
      ++p;  // the closing brace: the element ends here
    } else {
      const char *word = p;
      while (p < end && !list_white(*p)) {
        if (*p == '{' || *p == '}' || *p == '"' || *p == '\\') return false;
        ++p;
      }
      if (p == word) return false;
    }
    if (p == end) return true;
    if (*p != ' ' || ++p == end) return false;
  }
}

// The file's bytes gathered in a block of its own and handed to the stream
// in large writes; what does not fit is written out first.
class FileOut {
 public:
  explicit FileOut(FILE *out) : out_(out), buf_(new char[kSize]), cap_(kSize) {}
  ~FileOut() { flush(); }
  // Room for n more bytes at the returned place; commit(n) keeps them.
  char *room(size_t n) {
    if (len_ + n > cap_) {
      flush();
      if (n > cap_) {
        buf_.reset(new char[n]);
        cap_ = n;
      }
    }
    return buf_.get() + len_;
  }
  void commit(size_t n) { len_ += n; }
  void put(std::string_view s) {
    std::memcpy(room(s.size()), s.data(), s.size());
    commit(s.size());
  }
  void flush() {
    if (len_) std::fwrite(buf_.get(), 1, len_, out_);
    len_ = 0;
  }

 private:
  static constexpr size_t kSize = 1 << 17;
  FILE *out_;
  std::unique_ptr<char[]> buf_;
  size_t cap_, len_ = 0;
};

// n bytes (sizeof(Word) <= n <= 2 * sizeof(Word)) as two words, the first
// and the last, overlapping in the middle.
template <class Word>
[[gnu::always_inline]] inline void copy_ends(char *dst, const char *src, size_t n) {
  Word a, b;
  std::memcpy(&a, src, sizeof a);
  std::memcpy(&b, src + n - sizeof b, sizeof b);
  std::memcpy(dst, &a, sizeof a);
  std::memcpy(dst + n - sizeof b, &b, sizeof b);
}

// n bytes from src to dst; most texts of a slot line are short, and a libc
// call for each costs more than the copy.
[[gnu::always_inline]] inline void copy_short(char *dst, const char *src, size_t n) {
  if (n > 16) {
    std::memcpy(dst, src, n);
  } else if (n >= 8) {
    copy_ends<uint64_t>(dst, src, n);
  } else if (n >= 4) {
    copy_ends<uint32_t>(dst, src, n);
  } else {
    for (size_t i = 0; i < n; ++i) dst[i] = src[i];
  }
}

// One object's slot lines. The common slot, a plain name with a plain text
// or a plain list, is written straight into the block; any other goes
// through put_slot_line, which checks how its line reads back.
struct SlotWriter {
  FileOut &out;
  const char *key;
  std::string line;
  void operator()(const sys_obj_slot_text &slot) {
    std::string_view name(slot.name, slot.name_len), value(slot.value, slot.value_len);
    if (plain_text(name) && trimmed(name).size() == name.size() &&
        (plain_text(value) || plain_list(value))) {
      char *p = out.room(name.size() + value.size() + 4);
      *p++ = '{';
      copy_short(p, name.data(), name.size());
      p += name.size();
      *p++ = '}';
      *p++ = ' ';
      copy_short(p, value.data(), value.size());
      p[value.size()] = '\n';
      out.commit(name.size() + value.size() + 4);
      return;
    }
    line.clear();
    Fit fit = put_slot_line(line, name, value);
    if (fit == Fit::kNone) {
      sys_err_message(SYS_ERR_ERROR,
                      "Slot {%s} of object <%s> cannot be written to an object-set file: slot "
                      "left out",
                      slot.name, key);
      return;
    }
    end_line(line, fit);
    out.put(line);
  }
};

}  // namespace

int sys_objset_file_write1_stream(const sys_objset *set, FILE *stream) {
  if (!set) return 0;
  FILE *out = stream ? stream : stdout;
  {
    FileOut file(out);
    std::string line;
    SlotWriter slots{file, nullptr, {}};
    auto write_object = [&](const char *key, const sys_obj *obj) {
      line.clear();
      line += '@';
      line += key;
      Fit key_fit = *key && trimmed(line).size() == line.size() ? line_fit(line) : Fit::kNone;
      if (key_fit == Fit::kNone) {
        sys_err_message(SYS_ERR_ERROR,
                        "Object key <%s> cannot be written to an object-set file: object left out",
                        key);
        return;
      }
      end_line(line, key_fit);
      file.put(line);
      slots.key = key;
      sys_obj_slot_each(obj, slots);
      file.put("\n");
    };
    // Each object is written a step behind the walk, so that the next one's
    // memory is on its way while this one is written.
    const char *key = nullptr;
    const sys_obj *obj = nullptr;
    sys_objset_cursor *c = nullptr;
    while (sys_objset_cursor_next(set, &c)) {
      const sys_obj *next = sys_objset_obj_cget(c);
      sys_obj_prefetch(next);
      if (key) write_object(key, obj);
      key = sys_objset_key_cget(c);
      obj = next;
    }
    if (key) write_object(key, obj);
  }
  // A full disk shows only when the buffered bytes are handed on.
  if (std::fflush(out) != 0 || std::ferror(out)) return 0;
  return 1;
}

int sys_objset_file_write1(const sys_objset *set, const char *path) {
  if (!set) return 0;
  if (!path) return sys_objset_file_write1_stream(set, stdout);
  FILE *f = std::fopen(path, "w");
  if (!f) return 0;
  int ok = sys_objset_file_write1_stream(set, f);
  if (std::fclose(f) != 0) ok = 0;
  return ok;
}

int sys_objset_file_write1_new(const sys_objset *set, const char *path) {
  if (!set || !path) return 0;
  unlink(path);
  int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return 0;
  FILE *f = fdopen(fd, "w");
  if (!f) {
    close(fd);
    return 0;
  }
  int ok = sys_objset_file_write1_stream(set, f);
  if (std::fclose(f) != 0) ok = 0;
  return ok;
}

namespace {

constexpr size_t kRead = sys_objset_file_read_size;

// Logical lines of a stream as sys_stream_logicalline_get makes them, taken
// from large reads instead of one call per line: a line that is not
// continued is handed out as a view into the read buffer, without a copy.
// The first read asks for `first` bytes, every later one for kRead.
class LogicalLines {
 public:
  LogicalLines(FILE *f, size_t first) : f_(f), want_(std::clamp<size_t>(first, 1, kRead)) {}

  bool next(std::string_view &line) {
    joined_.clear();
    bool any = false;
    for (;;) {
      std::string_view physical;
      if (!physical_line(physical)) {
        line = joined_;
        return any;
      }
      any = true;
      std::string_view piece = trimmed(physical);
      bool more = !piece.empty() && piece.back() == '\\';
      if (more) piece.remove_suffix(1);
      if (!more && joined_.empty()) {
        line = piece;
        return true;
      }
      joined_ += piece;
      if (!more) {
        line = joined_;
        return true;
      }
    }
  }

 private:
  // The next physical line without its newline; valid up to the next call.
  bool physical_line(std::string_view &line) {
    for (;;) {
      const char *start = buf_.get() + pos_;
      size_t left = len_ - pos_;
      if (size_t n = find_char<'\n'>(start, left); n < left) {
        line = std::string_view(start, n);
        pos_ += n + 1;
        return true;
      }
      if (eof_) {
        if (left == 0) return false;
        line = std::string_view(start, left);  // the last line, unended
        pos_ = len_;
        return true;
      }
      // Keep the unended rest and read more after it. Views handed out
      // before are dead by now: the caller copied what it keeps. The buffer
      // is not cleared first: only what fread filled is ever looked at.
      if (left + want_ > cap_) {
        size_t cap = cap_ ? cap_ : want_;
        while (cap < left + want_) cap *= 2;
        std::unique_ptr<char[]> bigger(new char[cap]);
        if (left) std::memcpy(bigger.get(), start, left);
        buf_ = std::move(bigger);
        cap_ = cap;
      } else if (left) {
        std::memmove(buf_.get(), start, left);
      }
      pos_ = 0;
      size_t got = std::fread(buf_.get() + left, 1, want_, f_);
      len_ = left + got;
      if (got < want_) eof_ = true;
      want_ = kRead;
    }
  }

  FILE *f_;
  size_t want_;  // what the next read asks for
  std::unique_ptr<char[]> buf_;
  size_t cap_ = 0, len_ = 0, pos_ = 0;
  bool eof_ = false;
  std::string joined_;
};

// A slot line "{NAME} value" whose name is plain but whose value has list
// syntax (a list of ids, say): the value is the raw text after the name, if
// the line scans as a valid list. False sends the line to the list reader,
// which reports what is wrong with it.
bool plain_name_split(std::string_view line, std::string_view &name, std::string_view &value) {
  if (line.front() != '{') return false;
  size_t close = 1 + find_char<'}'>(line.data() + 1, line.size() - 1);
  if (close + 1 >= line.size() || line[close + 1] != ' ') return false;
  std::string_view n = line.substr(1, close - 1);
  // An empty element names no slot for the list reader: it sets nothing.
  if (n.empty() || has_list_syntax(n)) return false;
  std::string_view rest = line.substr(close + 1);
  for (size_t pos = 0;;) {
    Element e;
    if (!next_element(rest, pos, e)) return false;
    if (e.done) break;
    pos = e.next;
  }
  name = trimmed(n);
  value = trimmed(rest);
  return true;
}

}  // namespace

int sys_objset_file_read1(sys_objset *set, const char *path) {
  if (!set || !path) return 0;
  FILE *f = std::fopen(path, "r");
  if (!f) return 0;
  // A file of known size below a read is read whole by the first read, one
  // byte more than it holds so that its end shows at once: a small file
  // costs a small buffer, not a read's worth. One longer than it said (a
  // /proc file says 0) goes on in reads of kRead, as a pipe does from the
  // start.
  struct stat st;
  size_t first = kRead;
  if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
      static_cast<unsigned long long>(st.st_size) < kRead)
    first = static_cast<size_t>(st.st_size) + 1;
  int ok = sys_objset_file_read1_sized(set, f, first);
  std::fclose(f);
  return ok;
}

int sys_objset_file_read1_sized(sys_objset *set, FILE *f, size_t first) {
  if (!set || !f) return 0;
  LogicalLines lines(f, first);
  std::string name_buf;
  std::string_view line;
  sys_obj *current = nullptr;
  sys_obj_room_hint room;  // what the objects read before took
  while (lines.next(line)) {
    line = trimmed(line);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '@') {
      if (current) room.add(current);
      current = nullptr;
      if (line.size() == 1) continue;  // slot lines up to the next key are orphans
      name_buf.assign(line.substr(1));
      current = sys_objset_obj_get(set, name_buf.c_str());
      if (!current) {
        current = sys_obj_create_room(room.room());
        sys_objset_obj_ins(set, name_buf.c_str(), current);
      }
      continue;
    }
    if (!current) continue;
    std::string_view name, value;
    // An object has no slot without a name (the frame receiver passes one
    // over): a name that is empty, also up to a zero byte, sets nothing.
    if (quick_split(line, name, value) || plain_name_split(line, name, value)) {
      if (!name.empty() && name.front() != '\0')
        sys_obj_slot_set_n(current, name.data(), name.size(), value.data(), value.size());
    } else {
      // Reports the list error itself for a line that is not a valid list.
      name_buf.assign(line);
      char *n = nullptr, *v = nullptr;
      sys_conf_line_split_2args(name_buf.c_str(), &n, &v);
      if (n && *n) sys_obj_slot_set(current, n, v);
    }
  }
  return 1;
}
