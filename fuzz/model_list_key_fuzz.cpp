// Fuzz target for reading the model list's chosen line back as a model
// handle: the line comes from CATIA's list object as the dialog manager
// hands it over, its first 30 characters the key.
//
// Input: the line (cut or blank-padded to 170); its first 4 bytes also give
// a handle whose key is written and read back.
//
// Properties, beyond no crash, overrun or leak: every key the list writes
// reads back as its handle; a key that reads is one decimal integer between
// blanks (a sign allowed) whose value is the handle; a key that does not
// read leaves the handle as it was.
#include <cstdint>
#include <cstring>
#include <string>

#include "dialogs/selection/model_list.h"
#include "fuzz/fuzz_check.h"

namespace {

constexpr char kTarget[] = "model_list_key_fuzz";

void check(bool ok, const char *what) {
  if (!ok) fuzz_check::fail(kTarget, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string line(reinterpret_cast<const char *>(data), size < 170 ? size : 170);
  line.resize(170, ' ');

  int32_t written = 0;
  std::memcpy(&written, line.data(), 4);
  const std::string key = model_list_key(written);
  check(key.size() == 30, "a key not of 30");
  int back = 0;
  check(model_list_key_handle((key + std::string(140, ' ')).c_str(), &back) && back == written,
        "a written key does not read back");

  int handle = -12345;
  const bool read = model_list_key_handle(line.c_str(), &handle);
  const std::string field = line.substr(0, 30);
  if (!read) {
    check(handle == -12345, "an unread key changed the handle");
    return 0;
  }
  const size_t begin = field.find_first_not_of(' ');
  const size_t end = field.find_last_not_of(' ');
  check(begin != std::string::npos, "a blank key read");
  std::string number = field.substr(begin, end - begin + 1);
  if (number[0] == '+') number.erase(0, 1);
  const bool negative = !number.empty() && number[0] == '-';
  if (negative) number.erase(0, 1);
  check(!number.empty() && number.find_first_not_of("0123456789") == std::string::npos,
        "a key that is not one integer read");
  long long value = 0;
  for (char c : number) {
    value = value * 10 + (c - '0');
    if (value > 2147483648LL) break;
  }
  check((negative ? -value : value) == handle, "the handle is not the key's value");
  return 0;
}
