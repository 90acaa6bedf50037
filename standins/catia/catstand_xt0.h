// External-task messages and module control of the stand-in session.
//
// A request sent to a module (xt0msg kind 2) runs the module registered
// under that name with the request delivered: the run reads it (xt0gmsg
// kind 1, xt0aget, xt0end) and may reply once (xt0msg kind 1); the reply
// reaches the sender, which reads it as type 3 (xt0gmsg kind 2). A request
// to a name nobody registered fails with -6. A run ends when its runner
// returns or when it hands control to the dialog (gggg91, ggggop); a run
// that ended without a reply ends the sender's wait with an error, unless
// the switch says the sender waits on (as in CATIA, where nothing ends it).
//
// Within one process the calls made during a run are the run's (the CATIA
// side), all others the sender's (the application side). A sender in
// another process reaches a session through the host's control socket
// (catstand_wire.h); the host delivers its request with
// catstand_xt0_deliver.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

// CATIA's codes of a failed send.
enum {
  CATSTAND_XT0_NO_SESSION = -10,  // no CATIA session answers
  CATSTAND_XT0_NO_MODULE = -6,    // no module of that name
  CATSTAND_XT0_NO_REPLY = -11,    // the run ended without a reply
  CATSTAND_XT0_BAD_CALL = -1,     // nothing to read, no such argument, a bad argument
};

struct catstand_xt0_arg {
  int type = 0;  // 1 text, 2 integer
  int count = 1;
  std::string bytes;  // a text as put (its terminator too), an integer's 4 bytes
};

struct catstand_xt0_message {
  std::string application;  // the name fields as sent, trailing blanks and zeros cut
  std::string module;
  std::map<int, catstand_xt0_arg> args;  // by number, from 1
  std::string path;
};

// What CATIA runs for a request to the module name: the runner is called
// with the request delivered. Null forgets the name.
void catstand_xt0_module(const char *name, std::function<void()> run);
// 1 when a runner is registered under the name.
int catstand_xt0_module_known(const char *name);
// Whether a run that ends without a reply ends its sender's wait (at
// reset: yes). A host whose senders wait on keeps their connection open.
void catstand_xt0_no_reply_ends_wait(bool ends);
bool catstand_xt0_no_reply_ends_wait();
// The type the sender reads its answer as (3 at reset), to play an answer
// of the wrong type.
void catstand_xt0_answer_type_set(int type);

// Delivers the request to its module and runs it: on_reply gets the run's
// reply, on_no_reply is called when the run ended without one. 0, or -6
// for a module nobody registered (nothing is run).
int catstand_xt0_deliver(const catstand_xt0_message &request,
                         std::function<void(const catstand_xt0_message &)> on_reply,
                         std::function<void()> on_no_reply);
// The requests delivered since the reset, in order, and the replies sent.
const std::vector<catstand_xt0_message> &catstand_xt0_requests();
const std::vector<catstand_xt0_message> &catstand_xt0_replies();

// A function queued with gggg90: the length given and the whole field.
struct catstand_queued {
  int length = 0;
  std::string field;  // 16 characters, as handed over
  std::string name() const { return field.substr(0, static_cast<size_t>(length)); }
};
const std::vector<catstand_queued> &catstand_queued_functions();

// What one turn of CATIA's dialog does (gggg91, ggggop): the host waits for
// its next event and handles it. Without one a turn does nothing.
void catstand_pump_set(std::function<void()> turn);
