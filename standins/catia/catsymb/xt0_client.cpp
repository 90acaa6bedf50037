// The external-task routines of a process without a stand-in session (the
// connector): each request goes over the control socket of the session that
// CATSTAND_SESSION names, and the answer is read back from it. Waiting for
// the answer has no time-out, as in CATIA.
#include "standins/catia/catsymb/xt0_client.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "catbind/catia_routines.h"
#include "standins/catia/catstand_wire.h"

namespace {

// Name fields are 8 bytes; name_of reads no more and xt0aget blanks this many.
constexpr int kName = 8;

// One request at a time: xt0aput and xt0fput build outgoing, xt0msg sends it and keeps fd open,
// and xt0gmsg reads the answer line into answer and closes the connection.
struct Client {
  catstand_xt0_message outgoing;
  catstand_xt0_message answer;
  bool answered = false;
  bool reading = false;
  int fd = -1;  // the connection of the request whose answer is awaited
};

Client &client() {
  // One client per process, built on first use.
  static Client c;
  return c;
}

int failed(int *error, int code) {
  if (error) *error = code;
  return 1;
}

int ok(int *error) {
  if (error) *error = 0;
  return 0;
}

std::string name_of(const char *field) {
  if (!field) return "";
  std::string n(field, strnlen(field, kName));
  while (!n.empty() && n.back() == ' ') n.pop_back();
  return n;
}

void hang_up() {
  if (client().fd >= 0) close(client().fd);
  client().fd = -1;
}

int xt0msg(const int *kind, const char *application, const char *module, int *error) {
  Client &c = client();
  // This process holds no runs, so only kind 2, a send, is served; replying fails.
  if (!kind || *kind != 2) return failed(error, CATSTAND_XT0_BAD_CALL);
  catstand_xt0_message request = std::move(c.outgoing);
  c.outgoing = {};
  request.application = name_of(application);
  request.module = name_of(module);
  c.answered = c.reading = false;
  // A new send drops any connection still awaiting an answer, abandoning that answer.
  hang_up();
  // An unset CATSTAND_SESSION or a socket nobody listens on both give NO_SESSION.
  int fd = catstand_wire::connect_to(std::getenv(catstand_wire::kSessionVariable));
  if (fd < 0) return failed(error, CATSTAND_XT0_NO_SESSION);
  std::string line;
  if (!catstand_wire::send_line(fd, "xt0 " + catstand_wire::encode(request)) ||
      !catstand_wire::read_line(fd, &line)) {
    close(fd);
    return failed(error, CATSTAND_XT0_NO_SESSION);
  }
  if (line != "sent") {
    close(fd);
    int code = CATSTAND_XT0_NO_SESSION;
    // An "error CODE" line yields the number after the first blank ("error -6" gives -6); without
    // a number the code stays NO_SESSION.
    std::istringstream(line.substr(line.find(' ') + 1)) >> code;
    return failed(error, code);
  }
  // The connection stays open for the second answer line, which the host sends only when the run
  // ends.
  c.fd = fd;
  return ok(error);
}

int xt0gmsg(const int *kind, const char *, const char *, int *type, int *error) {
  Client &c = client();
  if (!kind || *kind != 2 || c.fd < 0) return failed(error, CATSTAND_XT0_BAD_CALL);
  std::string line;
  // The read blocks until the host answers; the connection is closed after one line whatever it
  // says.
  if (!catstand_wire::read_line(c.fd, &line)) {
    hang_up();
    return failed(error, CATSTAND_XT0_NO_SESSION);
  }
  hang_up();
  std::istringstream in(line);
  std::string word;
  in >> word;
  if (word == "noreply") return failed(error, CATSTAND_XT0_NO_REPLY);
  int answer_type = 3;
  // A "reply" line carries the answer type, then the encoded message; anything else, or a message
  // that fails to decode, is a bad call.
  if (word != "reply" || !(in >> answer_type) || !catstand_wire::decode(in, &c.answer))
    return failed(error, CATSTAND_XT0_BAD_CALL);
  c.answered = c.reading = true;
  if (type) *type = answer_type;
  return ok(error);
}

int xt0aput(const char *, const char *, const int *number, const int *type, const int *count,
            const char *, const void *value, const int *length, int *error) {
  if (!number || *number < 1 || !type || !value || (*type != 1 && *type != 2))
    return failed(error, CATSTAND_XT0_BAD_CALL);
  catstand_xt0_arg arg;
  arg.type = *type;
  // A null count counts as 1.
  arg.count = count ? *count : 1;
  if (*type == 2) {
    arg.bytes.assign(static_cast<const char *>(value), sizeof(int));
  } else {
    // Only a text needs a length; an integer always takes sizeof(int) bytes.
    if (!length || *length < 0) return failed(error, CATSTAND_XT0_BAD_CALL);
    arg.bytes.assign(static_cast<const char *>(value), static_cast<size_t>(*length));
  }
  client().outgoing.args[*number] = std::move(arg);
  return ok(error);
}

int xt0aget(const char *, const char *, const int *number, int *type, int *count, char *name,
            const int *max_length, void *value, int *length, int *error) {
  Client &c = client();
  if (!c.reading || !number || !value || !max_length || *max_length < 0)
    return failed(error, CATSTAND_XT0_BAD_CALL);
  auto it = c.answer.args.find(*number);
  if (it == c.answer.args.end()) return failed(error, CATSTAND_XT0_BAD_CALL);
  const catstand_xt0_arg &arg = it->second;
  if (type && *type != 0 && *type != arg.type) return failed(error, CATSTAND_XT0_BAD_CALL);
  size_t take = arg.bytes.size();
  if (arg.type == 1 && take > static_cast<size_t>(*max_length))
    take = static_cast<size_t>(*max_length);
  // An integer must be exactly sizeof(int) bytes, and the caller must give room for 4.
  if (arg.type == 2 && (*max_length < 4 || take != sizeof(int)))
    return failed(error, CATSTAND_XT0_BAD_CALL);
  std::memcpy(value, arg.bytes.data(), take);
  if (type) *type = arg.type;
  if (count) *count = arg.count;
  if (name) std::memset(name, ' ', kName);
  if (length) *length = static_cast<int>(take);
  return ok(error);
}

int xt0fput(const char *, const char *, const char *path, const int *length, int *error) {
  if (!length || *length < 0 || (*length > 0 && !path)) return failed(error, CATSTAND_XT0_BAD_CALL);
  client().outgoing.path.assign(path ? path : "", static_cast<size_t>(*length));
  return ok(error);
}

int xt0fget(const char *, const char *, const int *max_length, char *path, int *length,
            int *error) {
  Client &c = client();
  if (!c.reading || !path || !max_length || *max_length < 0)
    return failed(error, CATSTAND_XT0_BAD_CALL);
  size_t take = c.answer.path.size();
  if (take > static_cast<size_t>(*max_length)) take = static_cast<size_t>(*max_length);
  std::memcpy(path, c.answer.path.data(), take);
  if (length) *length = static_cast<int>(take);
  return ok(error);
}

// Reads stop, but the answer is kept until the next send.
int xt0end(int *error) {
  client().reading = false;
  return ok(error);
}

// Each routine is stored as the generic routine type; a caller must cast back to the routine's
// exact type before calling it.
template <typename Fn>
cat_routine as_routine(Fn fn) {
  return reinterpret_cast<cat_routine>(fn);
}

struct Entry {
  const char *name;
  cat_routine address;
};

// Each with its stub's exact type.
const Entry table[] = {
    {"XT0MSG", as_routine<decltype(&::xt0msg)>(&xt0msg)},
    {"XT0GMSG", as_routine<decltype(&::xt0gmsg)>(&xt0gmsg)},
    {"XT0APUT", as_routine<decltype(&::xt0aput)>(&xt0aput)},
    {"XT0AGET", as_routine<decltype(&::xt0aget)>(&xt0aget)},
    {"XT0FPUT", as_routine<decltype(&::xt0fput)>(&xt0fput)},
    {"XT0FGET", as_routine<decltype(&::xt0fget)>(&xt0fget)},
    {"XT0END", as_routine<decltype(&::xt0end)>(&xt0end)},
};

}  // namespace

// Names must match exactly, case included; a null or unknown name gives null.
cat_routine catsymb_xt0_client(const char *name) {
  if (!name) return nullptr;
  for (const Entry &e : table)
    if (std::strcmp(e.name, name) == 0) return e.address;
  return nullptr;
}
