/*
 * Implements the printf forms by walking the format itself. to_next_spec copies literal text up to
 * each '%'. parse_spec then reads flags, width, precision, length and conversion into a Spec,
 * taking star arguments from the va_list as it goes. The put helpers hand one rebuilt
 * specification and one argument of the matching type to snprintf. sys_vform_append drives this
 * loop and prints a null text as "0"; sys_vform and sys_form wrap its result in a temporary
 * string. sys_form_correct uses the same parser with consume to rebuild a format without printing,
 * and sys_form_args has its own parser that fills conversions from a vector of texts.
 */
#include "base/form.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "base/mem.h"
#include "base/message.h"
#include "base/strutil.h"
#include "base/text_internal.h"
#include "base/tmpstr.h"
#include "base/tmpstr_internal.h"

namespace {

// The length decides the C type that va_arg takes. That type must match what the caller passed, or
// every later argument is read from the wrong place.
enum class Len { none, hh, h, l, ll, L, j, z, t };

// A parsed specification, rebuilt as text that snprintf can take together with exactly one
// argument.
struct Spec {
  std::string text;  // "%" flags width precision length conversion, stars resolved
  Len len = Len::none;
  char conv = 0;
  bool star = false;  // width or precision taken from an argument
};

// A width or a precision: its digits, or a star that takes its int argument
// now; returns the position after it.
const char *take_number(const char *p, Spec &sp, va_list &ap) {
  // A star becomes literal digits: "%*d" with 4 is rebuilt as "%4d", so snprintf never needs the
  // extra argument. A width of -4 becomes "%-4d", which printf reads as left-justified, just as it
  // reads a negative star.
  if (*p == '*') {
    sp.text += std::to_string(va_arg(ap, int));
    sp.star = true;
    return p + 1;
  }
  while (*p >= '0' && *p <= '9') sp.text += *p++;
  return p;
}

// A length modifier that may stand doubled ("h", "hh"; "l", "ll"); returns
// the position after it.
const char *take_length(const char *p, Spec &sp, Len once, Len twice) {
  // p[1] is read only after p[0] matched 'h' or 'l', so at worst it is the terminator. "hh" gives
  // n=2; "hd" gives n=1.
  size_t n = p[1] == p[0] ? 2 : 1;
  sp.len = n == 2 ? twice : once;
  sp.text.append(p, n);
  return p + n;
}

// Reads one specification starting after '%'. Stars take their int argument
// now, in order, as the formatter would. Returns the position after it.
const char *parse_spec(const char *p, Spec &sp, va_list &ap) {
  sp.text = "%";
  while (*p && std::strchr("-+ #0'", *p)) sp.text += *p++;
  p = take_number(p, sp, ap);
  if (*p == '.') {
    sp.text += *p++;
    p = take_number(p, sp, ap);
  }
  switch (*p) {
    case 'h':
      p = take_length(p, sp, Len::h, Len::hh);
      break;
    case 'l':
      p = take_length(p, sp, Len::l, Len::ll);
      break;
    case 'L':
    case 'q':
      sp.len = Len::L;
      // 'q' is written into the text as "ll"; both 'L' and 'q' are recorded as Len::L.
      sp.text += *p == 'L' ? "L" : "ll";
      ++p;
      break;
    case 'j':
    case 'z':
    case 't':
      sp.len = *p == 'j' ? Len::j : *p == 'z' ? Len::z : Len::t;
      sp.text += *p++;
      break;
    default:
      break;
  }
  // conv is 0 when the format ends inside a specification. Then nothing is appended and p stays on
  // the terminator, so the next to_next_spec returns null and the loop ends.
  sp.conv = *p;
  if (*p) sp.text += *p++;
  return p;
}

// Copies the plain text from p up to the next conversion into out, each
// "%%" on the way as `percent`. Returns the position after the
// conversion's '%', or null when the text ends first.
const char *to_next_spec(const char *p, std::string &out, const char *percent) {
  for (;;) {
    const char *pct = std::strchr(p, '%');
    if (!pct) {
      out += p;
      return nullptr;
    }
    out.append(p, static_cast<size_t>(pct - p));
    // "%%" becomes `percent`: "%" when printing, or "%%" when sys_form_correct rebuilds a format,
    // so the escape survives.
    if (pct[1] != '%') return pct + 1;
    out += percent;
    p = pct + 2;
  }
}

// Formats into a 256-byte stack buffer first. A longer result is formatted again straight into the
// string, which is grown by n+1 for the terminator snprintf writes and then trimmed back to n; a
// 20002-character result takes this path. An encoding error (n < 0) appends nothing.
template <class T>
void put(std::string &out, const char *spec, T value) {
  char buf[256];
  int n = std::snprintf(buf, sizeof buf, spec, value);
  if (n < 0) return;
  if (static_cast<size_t>(n) < sizeof buf) {
    out.append(buf, static_cast<size_t>(n));
    return;
  }
  size_t at = out.size();
  out.resize(at + static_cast<size_t>(n) + 1);
  std::snprintf(&out[at], static_cast<size_t>(n) + 1, spec, value);
  out.resize(at + static_cast<size_t>(n));
}

// The length names the type to take. hh, h and none fall to int, because default promotion passes
// char and short as int.
void put_signed(std::string &out, const Spec &sp, va_list &ap) {
  const char *f = sp.text.c_str();
  switch (sp.len) {
    case Len::l:
      put(out, f, va_arg(ap, long));
      break;
    case Len::ll:
    case Len::L:
      put(out, f, va_arg(ap, long long));
      break;
    case Len::j:
      put(out, f, va_arg(ap, intmax_t));
      break;
    case Len::z:
      put(out, f, va_arg(ap, ssize_t));
      break;
    case Len::t:
      put(out, f, va_arg(ap, ptrdiff_t));
      break;
    default:
      put(out, f, va_arg(ap, int));
      break;
  }
}

void put_unsigned(std::string &out, const Spec &sp, va_list &ap) {
  const char *f = sp.text.c_str();
  switch (sp.len) {
    case Len::l:
      put(out, f, va_arg(ap, unsigned long));
      break;
    case Len::ll:
    case Len::L:
      put(out, f, va_arg(ap, unsigned long long));
      break;
    case Len::j:
      put(out, f, va_arg(ap, uintmax_t));
      break;
    case Len::z:
      put(out, f, va_arg(ap, size_t));
      break;
    case Len::t:
      put(out, f, va_arg(ap, ptrdiff_t));
      break;
    default:
      put(out, f, va_arg(ap, unsigned));
      break;
  }
}

}  // namespace

// Works on a copy of the va_list, so the caller's list is left unchanged. Each pass consumes the
// star arguments first, then the conversion's own argument, in format order.
void sys_vform_append(std::string &out, const char *format, va_list ap_in) {
  if (!format) return;
  va_list ap;
  va_copy(ap, ap_in);
  const char *p = format;
  while (const char *spec = to_next_spec(p, out, "%")) {
    Spec sp;
    p = parse_spec(spec, sp, ap);
    switch (sp.conv) {
      case 'd':
      case 'i':
        put_signed(out, sp, ap);
        break;
      case 'o':
      case 'u':
      case 'x':
      case 'X':
        put_unsigned(out, sp, ap);
        break;
      case 'c':
        // %lc takes a wint_t; plain %c takes an int, because char is promoted.
        if (sp.len == Len::l)
          put(out, sp.text.c_str(), va_arg(ap, wint_t));
        else
          put(out, sp.text.c_str(), va_arg(ap, int));
        break;
      case 'e':
      case 'E':
      case 'f':
      case 'F':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        if (sp.len == Len::L)
          put(out, sp.text.c_str(), va_arg(ap, long double));
        else
          put(out, sp.text.c_str(), va_arg(ap, double));
        break;
      case 's': {
        // Every text argument is taken as a plain pointer first, so it can be tested for null
        // before its char or wide type matters.
        const void *v = va_arg(ap, const void *);
        if (!v)
          out += '0';  // a null text prints as 0, unpadded
        else if (sp.len == Len::l)
          put(out, sp.text.c_str(), static_cast<const wchar_t *>(v));
        else if (sp.text == "%s")
          out += static_cast<const char *>(v);
        else
          put(out, sp.text.c_str(), static_cast<const char *>(v));
        break;
      }
      case 'p':
        put(out, sp.text.c_str(), va_arg(ap, void *));
        break;
      case 'n':
        (void)va_arg(ap, void *);  // never write through a caller's format
        break;
      default:
        out += sp.text;  // no conversion: the text stands as written
        break;
    }
  }
  va_end(ap);
}

char *sys_vform(const char *format, va_list ap) {
  // Formatted before the slot is taken: an argument may be the text whose
  // slot the result reuses.
  std::string out;
  if (format) sys_vform_append(out, format, ap);
  // The copy is made with an explicit size, so the result stays whole however long it is.
  return sys_tmpstr_copy(out.data(), out.size());
}

char *sys_form(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  char *r = sys_vform(format, ap);
  va_end(ap);
  return r;
}

// Takes the argument a conversion would take, without formatting it.
// Returns the pointer argument for conversions that take one.
static const void *consume(const Spec &sp, va_list &ap) {
  switch (sp.conv) {
    case 'd':
    case 'i':
    case 'o':
    case 'u':
    case 'x':
    case 'X':
    case 'c':
      if (sp.len == Len::l)
        (void)va_arg(ap, long);
      else if (sp.len == Len::ll || sp.len == Len::L)
        (void)va_arg(ap, long long);
      else if (sp.len == Len::j)
        (void)va_arg(ap, intmax_t);
      else if (sp.len == Len::z)
        (void)va_arg(ap, size_t);
      else if (sp.len == Len::t)
        (void)va_arg(ap, ptrdiff_t);
      else
        (void)va_arg(ap, int);
      return nullptr;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      if (sp.len == Len::L)
        (void)va_arg(ap, long double);
      else
        (void)va_arg(ap, double);
      return nullptr;
    case 's':
    case 'p':
    case 'n':
      return va_arg(ap, const void *);
    default:
      return nullptr;
  }
}

// Rebuilds the format piece by piece: literal text with "%%" kept, and each specification copied
// as written from its '%'. The exception is a starless text conversion with a null argument, which
// becomes "%d"; for example, "%d %s" with 1 and null gives "%d %d". *format is replaced only when
// at least one specification changed.
void sys_form_correct(char **format, va_list ap_in) {
  if (!format || !*format || !**format) return;
  va_list ap;
  va_copy(ap, ap_in);
  std::string out;
  bool changed = false;
  const char *p = *format;
  while (const char *spec = to_next_spec(p, out, "%%")) {
    // spec points past the '%', so stepping back one recovers the start of the specification to
    // copy.
    const char *pct = spec - 1;
    Spec sp;
    const char *end = parse_spec(spec, sp, ap);
    const void *arg = consume(sp, ap);
    // A specification with a star stays as written: "%d" in its place would
    // leave the star's argument in the list and shift every later one.
    if (sp.conv == 's' && !arg && !sp.star) {
      out += "%d";
      changed = true;
    } else {
      out.append(pct, static_cast<size_t>(end - pct));
    }
    p = end;
  }
  va_end(ap);
  if (changed) {
    sys_malloc_free(format);
    *format = sys_string_dup(out.c_str());
  }
}

// Each conversion takes one text from argv, either by its n$ index or by the running counter next;
// mixing the two styles is an error. A star takes its number from the next text. For example,
// "%*s|" with {"5","a"} uses 5 as the width and then "a", giving "    a|".
char *sys_form_args(const char *format, int argc, char **argv) {
  if (!format) format = "";
  std::string out;
  int next = 0;  // sequential argument index
  int mode = 0;  // 0 none yet, 1 positional, 2 sequential
  const char *p = format;
  auto text_at = [&](int i) -> const char * {
    // Missing, out-of-range and null entries all read as empty text.
    return (argv && i >= 0 && i < argc && argv[i]) ? argv[i] : "";
  };
  while (*p) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    if (p[1] == '%') {
      out += '%';
      p += 2;
      continue;
    }
    ++p;
    int sel;
    const char *q = p;
    while (*q >= '0' && *q <= '9') ++q;
    // Digits count as an index only when '$' follows them; "%3s" is a width of 3 and stays
    // sequential.
    bool positional = q > p && *q == '$';
    if (positional) {
      if (mode == 2) {
        sys_err_message(SYS_ERR_ERROR, "/system/005020");
        return nullptr;
      }
      mode = 1;
      long n = std::strtol(p, nullptr, 10);
      // The index is 1-based: "%2$s" with two texts selects argv[1]. Zero or any value above argc
      // is an error.
      if (n < 1 || n > argc) {
        sys_err_message(SYS_ERR_ERROR, "/system/005025");
        return nullptr;
      }
      sel = static_cast<int>(n - 1);
      p = q + 1;
    } else {
      if (mode == 1) {
        sys_err_message(SYS_ERR_ERROR, "/system/005020");
        return nullptr;
      }
      mode = 2;
      sel = -1;  // taken after any stars
    }
    std::string spec = "%";
    auto take_star = [&]() -> bool {
      if (next >= argc) {
        sys_err_message(SYS_ERR_ERROR, positional ? "/system/005025" : "/system/005030");
        return false;
      }
      // The star's text is read with atoi, so non-numeric text gives a width of 0.
      spec += std::to_string(std::atoi(text_at(next++)));
      return true;
    };
    while (*p && std::strchr("-#0 +", *p)) spec += *p++;
    if (*p == '*') {
      if (!take_star()) return nullptr;
      ++p;
    } else if (*p >= '0' && *p <= '9') {
      // strtol advances p past the digits it re-emits.
      spec += std::to_string(std::strtol(p, const_cast<char **>(&p), 10));
    }
    if (*p == '.') {
      spec += *p++;
      if (*p == '*') {
        if (!take_star()) return nullptr;
        ++p;
      } else {
        spec += std::to_string(std::strtol(p, const_cast<char **>(&p), 10));
      }
    }
    bool h = false;
    // Any run of 'l' and 'h' is accepted and dropped; only the presence of an 'h' matters. The
    // rebuilt specification gets its own length: ll by default, or h when an 'h' was seen.
    while (*p == 'l' || *p == 'h') {
      if (*p == 'h') h = true;
      ++p;
    }
    if (!*p) {
      sys_err_message(SYS_ERR_ERROR, "/system/005035");
      return nullptr;
    }
    char conv = *p++;
    if (!std::strchr("sicdouxXeEfgG", conv)) {
      sys_err_message(SYS_ERR_ERROR, "/system/005040", conv);
      return nullptr;
    }
    if (sel < 0) {
      if (next >= argc) {
        sys_err_message(SYS_ERR_ERROR, "/system/005030");
        return nullptr;
      }
      sel = next;
    }
    // The counter advances for positional conversions too, so a later star still reads the text
    // after the last one taken.
    ++next;
    const char *arg = text_at(sel);
    if (conv == 'i') conv = 'd';
    switch (conv) {
      case 's':
        put(out, (spec + 's').c_str(), arg);
        break;
      case 'c':
        // Prints the first byte of the text; an empty text gives the terminator, 0.
        put(out, (spec + 'c').c_str(), static_cast<int>(static_cast<unsigned char>(*arg)));
        break;
      case 'd':
        if (h)
          put(out, (spec + "hd").c_str(), static_cast<int>(std::strtol(arg, nullptr, 0)));
        else
          put(out, (spec + "lld").c_str(), std::strtoll(arg, nullptr, 0));
        break;
      case 'o':
      case 'u':
      case 'x':
      case 'X':
        if (h)
          put(out, (spec + "h" + conv).c_str(),
              static_cast<unsigned>(std::strtoul(arg, nullptr, 0)));
        else
          put(out, (spec + "ll" + conv).c_str(), std::strtoull(arg, nullptr, 0));
        break;
      default:
        // The only conversions left here are e, E, f, g and G, which read the text as a double.
        put(out, (spec + conv).c_str(), std::strtod(arg, nullptr));
        break;
    }
  }
  // The result is returned as a temporary string.
  return sys_text::tmp_copy(out);
}
