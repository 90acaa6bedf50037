// The stand-in's external-task messages and module control: a request runs
// the module registered under its name, the run's reply goes back to the
// sender; gggg90 queues functions, gggg91 and ggggop take a turn of the
// dialog.
#include "standins/catia/catstand_xt0.h"

#include <cstring>

#include "standins/catia/catstand_internal.h"

namespace {

using catstand_internal::enter;
using catstand_internal::session;
using catstand_internal::text_of;
using catstand_internal::Xt0;
using catstand_internal::Xt0Run;

// Name fields are 8 bytes and may lack a terminator, so every read of one is capped at this
// length; xt0aget also blanks this many bytes of the caller's name field.
constexpr int kName = 8;

Xt0 &xt0() {
  return session().xt0;
}

// A name field of 8 without its trailing blanks and zero bytes.
std::string name_of(const char *field) {
  // A null field reads as the empty name.
  if (!field) return "";
  // The copy stops at the first zero byte or after 8 bytes, then trailing blanks are cut: "MOD  "
  // followed by zeros gives "MOD".
  std::string n(field, strnlen(field, kName));
  while (!n.empty() && n.back() == ' ') n.pop_back();
  return n;
}

// A null pointer reads as 0; in xt0msg and xt0gmsg a null kind then falls through to the bad-call
// answer.
int value_of(const int *p) {
  return p ? *p : 0;
}

// The run whose calls these are: the innermost run that has not handed
// control to the dialog; null on the application side.
Xt0Run *current_run() {
  // Runs form a stack, one per nested delivery; only the innermost is looked at, so once it has
  // ended every call counts as the application side, even while an outer run is still live.
  auto &runs = xt0().runs;
  if (runs.empty() || runs.back()->ended) return nullptr;
  return runs.back().get();
}

// Every routine answers 1 with the code in *error on failure, or 0 with *error cleared.
int failed(int *error, int code) {
  if (error) *error = code;
  return 1;
}

int ok(int *error) {
  if (error) *error = 0;
  return 0;
}

// The run ends: a sender still waiting for its reply hears so.
void end_run(Xt0Run &run) {
  // The guard lets both gggg91/ggggop and catstand_xt0_deliver end the same run without telling
  // the sender twice.
  if (run.ended) return;
  run.ended = true;
  // on_no_reply is set only while no_reply_ends_wait is on, so with the switch off the sender
  // hears nothing here and waits on.
  if (!run.replied && run.on_no_reply) run.on_no_reply();
}

// The message a read call gets from: the run's request, or the answer the
// application side read; null when none is being read.
const catstand_xt0_message *reading() {
  // During a run, reads see the request only between xt0gmsg kind 1 and xt0end.
  if (Xt0Run *run = current_run()) return run->reading ? &run->request : nullptr;
  return xt0().answer_reading ? &xt0().answer : nullptr;
}

// Arguments put during a run build its reply; outside a run they build the next request sent.
catstand_xt0_message *putting() {
  if (Xt0Run *run = current_run()) return &run->reply;
  return &xt0().outgoing;
}

}  // namespace

namespace catstand_routines {

int xt0msg(const int *kind, const char *application, const char *module, int *error) {
  const int k = value_of(kind);
  // A nonzero code from enter fails the call before any state changes.
  if (int code = enter("XT0MSG", std::to_string(k) + " " + name_of(module)))
    return failed(error, code);
  if (k == 2) {
    Xt0 &x = xt0();
    // The built request is taken and outgoing emptied, so the next send starts with no arguments
    // or path.
    catstand_xt0_message request = std::move(x.outgoing);
    x.outgoing = {};
    request.application = name_of(application);
    request.module = name_of(module);
    // The answer is cleared before delivering because the module runs synchronously inside
    // catstand_xt0_deliver and the callbacks set the answer during that call; with no reply and
    // the switch off it stays kNone.
    x.answer = {};
    x.answer_state = Xt0::kNone;
    x.answer_reading = false;
    int code = catstand_xt0_deliver(
        request,
        [](const catstand_xt0_message &reply) {
          xt0().answer = reply;
          xt0().answer_state = Xt0::kAnswered;
        },
        [] { xt0().answer_state = Xt0::kNoReply; });
    return code ? failed(error, code) : ok(error);
  }
  if (k == 1) {
    auto &runs = xt0().runs;
    // This uses the last run rather than current_run, so a run that has already handed control to
    // the dialog can still reply, but each run only once.
    if (runs.empty() || runs.back()->replied) return failed(error, CATSTAND_XT0_BAD_CALL);
    Xt0Run &run = *runs.back();
    run.replied = true;
    run.reply.application = name_of(application);
    run.reply.module = name_of(module);
    xt0().replies.push_back(run.reply);
    if (run.on_reply) run.on_reply(run.reply);
    return ok(error);
  }
  return failed(error, CATSTAND_XT0_BAD_CALL);
}

int xt0gmsg(const int *kind, const char *, const char *module, int *type, int *error) {
  const int k = value_of(kind);
  if (int code = enter("XT0GMSG", std::to_string(k) + " " + name_of(module)))
    return failed(error, code);
  // Only a live run can read its request, which always reports type 2.
  if (k == 1) {
    Xt0Run *run = current_run();
    if (!run) return failed(error, CATSTAND_XT0_BAD_CALL);
    run->reading = true;
    if (type) *type = 2;
    return ok(error);
  }
  if (k == 2) {
    Xt0 &x = xt0();
    // kNone fails as a bad call: either nothing was sent, or the run ended without a reply while
    // the sender waits on.
    if (x.answer_state == Xt0::kNoReply) return failed(error, CATSTAND_XT0_NO_REPLY);
    if (x.answer_state != Xt0::kAnswered) return failed(error, CATSTAND_XT0_BAD_CALL);
    x.answer_reading = true;
    // The type given is the one set with catstand_xt0_answer_type_set, not anything taken from the
    // reply.
    if (type) *type = x.answer_type;
    return ok(error);
  }
  return failed(error, CATSTAND_XT0_BAD_CALL);
}

int xt0aput(const char *, const char *, const int *number, const int *type, const int *count,
            const char *, const void *value, const int *length, int *error) {
  const int n = value_of(number), t = value_of(type), len = value_of(length);
  if (int code = enter("XT0APUT", catstand_internal::args({n, t, value_of(count), len})))
    return failed(error, code);
  // Numbers start at 1; an integer always takes sizeof(int) bytes from value whatever the length,
  // and a text needs a non-negative length.
  if (n < 1 || !value || (t != 1 && t != 2) || (t == 1 && len < 0))
    return failed(error, CATSTAND_XT0_BAD_CALL);
  catstand_xt0_arg arg;
  arg.type = t;
  arg.count = value_of(count);
  if (t == 2)
    arg.bytes.assign(static_cast<const char *>(value), sizeof(int));
  else
    arg.bytes.assign(static_cast<const char *>(value), static_cast<size_t>(len));
  // Putting the same number again replaces the earlier argument.
  putting()->args[n] = std::move(arg);
  return ok(error);
}

int xt0aget(const char *, const char *, const int *number, int *type, int *count, char *name,
            const int *max_length, void *value, int *length, int *error) {
  const int n = value_of(number), most = value_of(max_length);
  if (int code = enter("XT0AGET", catstand_internal::args({n, type ? *type : 0, most})))
    return failed(error, code);
  const catstand_xt0_message *m = reading();
  if (!m) return failed(error, CATSTAND_XT0_BAD_CALL);
  auto it = m->args.find(n);
  if (it == m->args.end() || !value || most < 0) return failed(error, CATSTAND_XT0_BAD_CALL);
  const catstand_xt0_arg &arg = it->second;
  // A requested type of 0 accepts either type.
  if (type && *type != 0 && *type != arg.type) return failed(error, CATSTAND_XT0_BAD_CALL);
  size_t take = arg.bytes.size();
  // A text is cut to the caller's room: a 4-byte text read with max_length 2 copies 2 bytes and
  // reports length 2.
  if (arg.type == 1 && take > static_cast<size_t>(most)) take = static_cast<size_t>(most);
  if (arg.type == 2 && most < static_cast<int>(sizeof(int)))
    return failed(error, CATSTAND_XT0_BAD_CALL);
  std::memcpy(value, arg.bytes.data(), take);
  if (type) *type = arg.type;
  if (count) *count = arg.count;
  if (name) std::memset(name, ' ', kName);
  if (length) *length = static_cast<int>(take);
  return ok(error);
}

// A null path is accepted only with length 0, which gives an empty path.
int xt0fput(const char *, const char *, const char *path, const int *length, int *error) {
  const int len = value_of(length);
  if (int code = enter("XT0FPUT", std::to_string(len))) return failed(error, code);
  if (len < 0 || (len > 0 && !path)) return failed(error, CATSTAND_XT0_BAD_CALL);
  putting()->path.assign(path ? path : "", static_cast<size_t>(len));
  return ok(error);
}

int xt0fget(const char *, const char *, const int *max_length, char *path, int *length,
            int *error) {
  const int most = value_of(max_length);
  if (int code = enter("XT0FGET", std::to_string(most))) return failed(error, code);
  const catstand_xt0_message *m = reading();
  if (!m || !path || most < 0) return failed(error, CATSTAND_XT0_BAD_CALL);
  // The copy is the shorter of the path and the room: a 10-byte path read with max_length 4 gives
  // 4.
  size_t take =
      m->path.size() < static_cast<size_t>(most) ? m->path.size() : static_cast<size_t>(most);
  std::memcpy(path, m->path.data(), take);
  if (length) *length = static_cast<int>(take);
  return ok(error);
}

// Only reading stops; the stored answer stays, but reads fail until the next xt0gmsg.
int xt0end(int *error) {
  if (int code = enter("XT0END", "")) return failed(error, code);
  if (Xt0Run *run = current_run())
    run->reading = false;
  else
    xt0().answer_reading = false;
  return ok(error);
}

void gggg90(const int *length, const char *name) {
  const int len = value_of(length);
  enter("GGGG90", std::to_string(len));
  catstand_queued q;
  q.length = len;
  // Exactly 16 bytes are copied from name; the length is only recorded, and catstand_queued::name
  // cuts the field to it later.
  q.field = name ? std::string(name, 16) : std::string();
  xt0().queued.push_back(std::move(q));
}

// A turn of the dialog: the run that called it has handed control back.
void gggg91() {
  // The run ends before the turn, so calls made during the turn are the application side's.
  enter("GGGG91", "");
  if (Xt0Run *run = current_run()) end_run(*run);
  if (xt0().pump) {
    // The pump is copied so the turn may replace it with catstand_pump_set without destroying the
    // function that is running.
    std::function<void()> turn = xt0().pump;
    turn();
  }
}

void ggggop() {
  enter("GGGGOP", "");
  if (Xt0Run *run = current_run()) end_run(*run);
  if (xt0().pump) {
    std::function<void()> turn = xt0().pump;
    turn();
  }
}

}  // namespace catstand_routines

void catstand_xt0_module(const char *name, std::function<void()> run) {
  if (!name) return;
  std::string n = name_of(name);
  // A null runner forgets the name; names are normalised with name_of, so padded and unpadded
  // spellings match.
  if (run)
    xt0().modules[n] = std::move(run);
  else
    xt0().modules.erase(n);
}

int catstand_xt0_module_known(const char *name) {
  return name && xt0().modules.count(name_of(name)) ? 1 : 0;
}

void catstand_xt0_no_reply_ends_wait(bool ends) {
  xt0().no_reply_ends_wait = ends;
}

bool catstand_xt0_no_reply_ends_wait() {
  return xt0().no_reply_ends_wait;
}

void catstand_xt0_answer_type_set(int type) {
  xt0().answer_type = type;
}

int catstand_xt0_deliver(const catstand_xt0_message &request,
                         std::function<void(const catstand_xt0_message &)> on_reply,
                         std::function<void()> on_no_reply) {
  auto found = xt0().modules.find(request.module);
  if (found == xt0().modules.end()) return CATSTAND_XT0_NO_MODULE;
  // The runner is copied before running because the run may change modules and invalidate found.
  std::function<void()> runner = found->second;  // the run may register others
  xt0().requests.push_back(request);
  auto run = std::make_shared<Xt0Run>();
  run->request = request;
  run->on_reply = std::move(on_reply);
  // Without the switch the sender is never told of a run that ends without a reply.
  if (xt0().no_reply_ends_wait) run->on_no_reply = std::move(on_no_reply);
  xt0().runs.push_back(run);
  runner();
  // The run is ended after its runner returns; if gggg91 or ggggop already ended it, nothing
  // happens.
  end_run(*run);
  auto &runs = xt0().runs;
  // The run is removed wherever it sits in the stack; the result is 0 whether or not it replied.
  for (auto it = runs.begin(); it != runs.end(); ++it)
    if (*it == run) {
      runs.erase(it);
      break;
    }
  return 0;
}

const std::vector<catstand_xt0_message> &catstand_xt0_requests() {
  return xt0().requests;
}

const std::vector<catstand_xt0_message> &catstand_xt0_replies() {
  return xt0().replies;
}

const std::vector<catstand_queued> &catstand_queued_functions() {
  return xt0().queued;
}

void catstand_pump_set(std::function<void()> turn) {
  xt0().pump = std::move(turn);
}
