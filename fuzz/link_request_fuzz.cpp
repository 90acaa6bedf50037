// Fuzz target for the link module's reading of a connect request: the
// command word and the host-and-port text, as any program that can send
// external-task messages to CATIA hands them over. The stand-in session
// runs the module's acceptance for a request made of the input.
//
// Input:
//   byte 0  bit 0  argument 1 is an integer (its first 4 bytes), else a text
//           bit 1  argument 2 is an integer, else a text
//           bit 2  no argument 1
//           bit 3  no argument 2
//           bit 4  the texts go without their terminator
//   rest    argument 1 up to the first line feed, argument 2 after it
//
// Properties, beyond no crash, overrun, hang or leak:
// - the module answers at most once, and only as accepted (77, its text, 1);
// - host and port are stored only after that answer: a port from 1 to
//   65535, a host field of 80 that is not all blank;
// - a function is queued only for a command word that is exactly one of the
//   eight, after host and port were stored: the package's function of it;
// - nothing but the external-task, area, error-display and queueing
//   routines of CATIA is called: nothing else runs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "base/message.h"
#include "catbind/catbind_state.h"
#include "extlink/extlkmod.h"
#include "extlink/state.h"
#include "fuzz/fuzz_check.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_xt0.h"
#include "store/state.h"

namespace {

constexpr char kTarget[] = "link_request_fuzz";

void check(bool ok, const char *what) {
  if (!ok) fuzz_check::fail(kTarget, what);
}

catstand_xt0_arg text_arg(const std::string &bytes, bool terminated) {
  catstand_xt0_arg a;
  a.type = 1;
  a.bytes = terminated ? bytes + '\0' : bytes;
  return a;
}

catstand_xt0_arg int_arg(const std::string &bytes) {
  catstand_xt0_arg a;
  a.type = 2;
  int32_t v = 0;
  std::memcpy(&v, bytes.data(), bytes.size() < 4 ? bytes.size() : 4);
  a.bytes.assign(reinterpret_cast<const char *>(&v), 4);
  return a;
}

std::string area(const char *name) {
  std::string bytes;
  return catstand_area(name, &bytes) ? bytes : std::string("<none>");
}

// The function's suffix for a command word as the request carried it.
const char *suffix_of(const std::string &word) {
  static const struct {
    const char *word, *suffix;
  } starts[] = {
      {"DOCUMENT_READ", "CASREA"},
      {"ASSEMBLY_READ", "CASREA"},
      {"ASSEMBLY_WP_SET", "CWPSET"},
      {"ASSEMBLY_REREAD", "CASRRD"},
      {"ASSEMBLY_DROP", "CASDRP"},
      {"ASSEMBLY_ADD_TMP", "CADTMP"},
      {"ASSEMBLY_HIGHLIGHT_MODEL", "CHLTMD"},
      {"ASSEMBLY_HIGHLIGHT_SET_OF_MODELS", "CHLTSM"},
  };
  for (const auto &s : starts)
    if (word == s.word) return s.suffix;
  return nullptr;
}

// Runs one request; the outcome's text for the order check.
void run(const uint8_t *data, size_t size, std::string *outcome) {
  catbind_state_reset();
  extlink_state_reset();
  cst_state_reset();
  sys_err_message_output_set(0);
  sys_err_logfile_set(nullptr);
  catstand_reset();
  catstand_install();
  catstand_area_write_over(true);
  catstand_xt0_module("EXTLKMOD", [] { xt0_req_accept(); });
  if (size < 1) return;
  const uint8_t flags = data[0];
  const std::string rest(reinterpret_cast<const char *>(data) + 1, size - 1);
  const size_t newline = rest.find('\n');
  const std::string first = rest.substr(0, newline);
  const std::string second = newline == std::string::npos ? "" : rest.substr(newline + 1);
  const bool terminated = !(flags & 16);

  catstand_xt0_message request;
  request.application = "CATIA";
  request.module = "EXTLKMOD";
  if (!(flags & 4)) request.args[1] = flags & 1 ? int_arg(first) : text_arg(first, terminated);
  if (!(flags & 8)) request.args[2] = flags & 2 ? int_arg(second) : text_arg(second, terminated);

  int replies = 0;
  catstand_xt0_message reply;
  check(catstand_xt0_deliver(
            request,
            [&](const catstand_xt0_message &m) {
              ++replies;
              reply = m;
            },
            [] {}) == 0,
        "the module was not run");

  check(replies <= 1, "answered more than once");
  if (replies == 1) {
    check(reply.args.size() == 3, "the answer has not three arguments");
    const int32_t code = 77, one = 1;
    check(reply.args[1].type == 2 &&
              reply.args[1].bytes == std::string(reinterpret_cast<const char *>(&code), 4),
          "the answer's code is not 77");
    check(reply.args[2].type == 1 &&
              reply.args[2].bytes == std::string("Object Read Call accepted") + '\0',
          "the answer's text");
    check(reply.args[3].type == 2 &&
              reply.args[3].bytes == std::string(reinterpret_cast<const char *>(&one), 4),
          "the answer is not accepted");
  }

  const std::string port = area("EDMPORT "), host = area("EDMHOST ");
  const bool stored = port != "<none>";
  check(stored == (host != "<none>"), "host and port not stored together");
  if (stored) {
    check(replies == 1, "stored without an answer");
    int32_t p = 0;
    check(port.size() == 4, "the port area is not 4 bytes");
    std::memcpy(&p, port.data(), 4);
    check(p >= 1 && p <= 65535, "a port outside 1 to 65535 stored");
    check(host.size() == 80 && host.find_first_not_of(' ') != std::string::npos,
          "the host field is not 80 bytes of a host");
  }

  const auto &queued = catstand_queued_functions();
  check(queued.size() <= 1, "more than one function queued");
  std::string function;
  if (!queued.empty()) {
    check(stored, "a function queued without host and port");
    const catstand_xt0_arg &word = request.args[1];
    check(word.type == 1, "a function queued for an integer word");
    const std::string text = word.bytes.substr(0, word.bytes.find('\0'));
    const char *suffix = suffix_of(text);
    check(suffix != nullptr, "a function queued for a word not of the eight");
    function = std::string("WBDRIVE.") + suffix;
    check(queued[0].name() == function && queued[0].length == 14, "not the word's function");
  }

  static const std::set<std::string> allowed = {"XT0MSG", "XT0GMSG", "XT0AGET", "XT0APUT",
                                                "XT0END", "GIAPER",  "GIAREA",  "GIADEL",
                                                "GIAWRI", "GUEACT",  "GUEROR",  "GGGG90"};
  for (const catstand_call &c : catstand_calls())
    check(allowed.count(c.routine) == 1, "a CATIA routine beyond the exchange was called");

  if (outcome)
    *outcome = std::to_string(replies) + " " + std::to_string(stored) + " " + port + host + " " +
               function + "\n";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // The list reader complains of a malformed text on standard output.
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  // No CATIA window to raise from here, and no package from the caller's
  // environment.
  setenv("DISPLAY", "/nonexistent/display:0", 1);
  unsetenv("KALVEX_XT0PACK");
  fuzz_check::check_order(kTarget, run, std::string("@ASSEMBLY_READ\nmyhost 4711"),
                          std::string("@ASSEMBLY_DROP\nother 0"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  run(data, size, nullptr);
  return 0;
}
