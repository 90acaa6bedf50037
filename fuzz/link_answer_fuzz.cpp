// Fuzz target for the connector's reading of CATIA's answer to a connect
// request: whatever the addressed module puts into its reply. The stand-in
// session runs a module that answers with the input.
//
// Input:
//   byte 0     bit 0  the module replies (else its run ends without a reply)
//              bit 1  the answer is read as another type (byte 1)
//              bit 2  no argument 2
//              bit 3  argument 2 is an integer (its first 4 bytes)
//              bit 4  argument 2 goes without its terminator
//   byte 1     the other type
//   bytes 2-5  argument 1, the code
//   bytes 6-9  argument 3, the accepted flag
//   rest       argument 2, the text
// Arguments 1 and 3 are always integers: one that cannot be read ends the
// connector with status 5, as it is meant to.
//
// Properties, beyond no crash, overrun, hang or leak: the request is
// accepted exactly when a reply of the answer type came with a text and
// flag 1 (without a text the exchange fails); the
// code handed back is the answer's; the text handed back is a beginning of
// argument 2 of at most 4095 bytes without a NUL, "" when there is none.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/message.h"
#include "catbind/catbind_state.h"
#include "catbind/catia_routines.h"
#include "extlink/cxt_connect.h"
#include "extlink/cxt_message.h"
#include "extlink/state.h"
#include "fuzz/fuzz_check.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_xt0.h"

namespace {

constexpr char kTarget[] = "link_answer_fuzz";

void check(bool ok, const char *what) {
  if (!ok) fuzz_check::fail(kTarget, what);
}

int32_t int_at(const uint8_t *p) {
  int32_t v = 0;
  std::memcpy(&v, p, 4);
  return v;
}

void run(const uint8_t *data, size_t size, std::string *outcome) {
  catbind_state_reset();
  extlink_state_reset();
  sys_err_message_output_set(0);
  sys_err_logfile_set(nullptr);
  catstand_reset();
  catstand_install();
  if (size < 10) return;
  const uint8_t flags = data[0];
  const int type = flags & 2 ? data[1] : CXT_TYPE_ANSWER;
  const int32_t code = int_at(data + 2), flag = int_at(data + 6);
  const std::string text(reinterpret_cast<const char *>(data) + 10, size - 10);
  catstand_xt0_answer_type_set(type);

  // The module's side, put together from its routines as another program
  // of the session could.
  catstand_xt0_module("EXTLKMOD", [&] {
    if (!(flags & 1)) return;
    const char blank[9] = "        ";
    const int one = 1, three = 3, int_type = CXT_ARG_INT, text_type = CXT_ARG_TEXT, four = 4;
    int error = 0;
    xt0aput(blank, blank, &one, &int_type, &one, blank, &code, &four, &error);
    xt0aput(blank, blank, &three, &int_type, &one, blank, &flag, &four, &error);
    if (!(flags & 4)) {
      const int two = 2;
      if (flags & 8) {
        int32_t as_int = 0;
        std::memcpy(&as_int, text.data(), text.size() < 4 ? text.size() : 4);
        xt0aput(blank, blank, &two, &int_type, &one, blank, &as_int, &four, &error);
      } else {
        const std::string put = flags & 16 ? text : text + '\0';
        const int length = static_cast<int>(put.size());
        xt0aput(blank, blank, &two, &text_type, &one, blank, put.data(), &length, &error);
      }
    }
    const int reply = CXT_KIND_REPLY;
    xt0msg(&reply, blank, blank, &error);
  });

  int accepted = -1, got_code = -1;
  char *answer = nullptr;
  const int result = cxt_app_catia_connect("EXTLKMOD", "ASSEMBLY_READ", "myhost 4711", &accepted,
                                           &got_code, &answer);
  // An answer without a text is no answer: the exchange fails.
  const bool answered = (flags & 1) && type == CXT_TYPE_ANSWER && !(flags & 4);
  check(answer != nullptr, "no answer text handed back");
  const std::string said = answer;
  check((accepted == 1) == (answered && flag == 1 && result == 0), "accepted against the answer");
  check(accepted == 0 || accepted == 1, "accepted is neither 0 nor 1");
  if (answered) {
    check(result == 0, "an answer's exchange failed");
    check(got_code == code, "not the answer's code");
    if (flags & 8) {
      // An integer: its bytes up to a NUL.
      check(said.size() <= 4, "a text longer than the integer");
    } else {
      check(said.size() <= 4095 && text.compare(0, said.size(), said) == 0,
            "the text is not a beginning of the answer's");
      check(said.find('\0') == std::string::npos, "a NUL in the text");
    }
  } else {
    check(result != 0 && accepted == 0, "no answer, yet the exchange ran through");
  }
  const int sent =
      cxt_app_catia_connect_send_connection("EXTLKMOD", "ASSEMBLY_READ", "myhost", 4711);
  check(sent == (accepted == 1 ? 1 : 0), "the connector's result against the exchange's");
  if (outcome)
    *outcome = std::to_string(result) + " " + std::to_string(accepted) + " " +
               std::to_string(got_code) + " " + said + "\n";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // The message layer complains on standard output.
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  const std::string accepted = std::string("\x01\x03", 2) + std::string("\x4d\0\0\0\x01\0\0\0", 8) +
                               "Object Read Call accepted";
  const std::string refused =
      std::string("\x01\x03", 2) + std::string("\x01\0\0\0\0\0\0\0", 8) + "no";
  fuzz_check::check_order(kTarget, run, accepted, refused);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  run(data, size, nullptr);
  return 0;
}
