// Fuzz target for what netnav reads from a browser's window properties: the
// "_MOZILLA_VERSION" text and the "_MOZILLA_RESPONSE" to a command. Any
// client on the display can set either. The input is read as each.
//
// Properties, beyond no crash, overrun or leak (and no signed overflow of a
// long version number):
// - a version whose major and minor numbers are plain digits is accepted
//   exactly from 1.12 on, and a major of 2 or more is accepted whatever
//   follows it;
// - a response complains exactly when it begins with "500" or "501", and
//   the complaint carries the response's text from its fifth character (up
//   to a NUL) and ends its line.
// (No X display is needed: the texts are read as the program reads them
// once they are out of the window's properties.)
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "programs/netnav/netscape.h"

namespace {

constexpr char kTarget[] = "netnav_texts_fuzz";

void check(bool ok, const char *what) {
  if (!ok) fuzz_check::fail(kTarget, what);
}

// Leading digits (at most 9) as a number; -1 when there are none.
long digits_of(const std::string &text, size_t *end) {
  size_t i = 0;
  long value = 0;
  while (i < text.size() && i < 9 && text[i] >= '0' && text[i] <= '9')
    value = value * 10 + (text[i++] - '0');
  *end = i;
  return i == 0 ? -1 : value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string input(reinterpret_cast<const char *>(data), size);

  const int accepted = netscape_version_accepted(input);
  check(accepted == 0 || accepted == 1, "a version neither accepted nor refused");
  size_t end = 0;
  const long major = digits_of(input, &end);
  if (major >= 2 && (end == input.size() || input[end] < '0' || input[end] > '9'))
    check(accepted == 1, "a major of 2 or more refused");
  if (major >= 0 && end < input.size() && input[end] == '.') {
    const std::string after = input.substr(end + 1);
    size_t minor_end = 0;
    const long minor = digits_of(after, &minor_end);
    if (minor >= 0 && minor_end == after.size())
      check(accepted == (major > 1 || (major == 1 && minor >= 12) ? 1 : 0),
            "a plain version misjudged");
  }

  const std::string complaint = netscape_response_complaint(input);
  const bool unknown = input.rfind("500", 0) == 0 || input.rfind("501", 0) == 0;
  check(complaint.empty() == !unknown, "a complaint against the response's number");
  if (unknown) {
    const std::string head = "unknown netscape command: ";
    const std::string rest = size > 4 ? std::string(input.c_str() + 4) : std::string();
    check(complaint == head + rest + "\n", "the complaint does not carry the response");
  }
  return 0;
}
