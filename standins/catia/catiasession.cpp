// catiasession: the stand-in CATIA session as a process of its own, as the
// connector meets it. It serves a control socket (catstand_wire.h): other
// processes send external-task requests there, and tests set up and read
// back the session (areas, queued functions, calls); a connection has 2
// seconds to bring its command line. A request for a module
// runs it: loaded at its first request, its entry routine called for every
// request. CATIA's dialog turns (gggg91, ggggop) wait for the next event
// on the control socket and handle it, so a module that keeps control
// (extlink's mtgii) is where the session goes on. A function queued with
// gggg90 ("MODULE.FUNCTION") runs at the next turn when the module is named
// on the command line: loaded and declared (its entry routine) at its first
// function, then module start, the function through the dialog engine and
// module end; the scripted user is "exit" unless the control command
// "user ITEM..." gave the items for the next function. A function of a
// module not named is passed over. A run that began inside
// such a turn gives the turn back when it hands control to the dialog in
// its turn, so a session that takes many requests keeps one turn nested
// at most. Its giawri writes an area over (catstand_area_write_over).
//
//   catiasession --control PATH [--out FILE] [--window] [--senders-wait]
//                [NAME=MODULE_FILE|NAME=@malformed]...
//
// A MODULE_FILE of "@malformed" stands for a module that answers every
// request with a text alone, without the integers of an answer.
//
// --out sends standard output (the modules' banners and traces) to FILE;
// --window maps a top-level window of class "Catia" on $DISPLAY;
// --senders-wait keeps a sender waiting when its run ends without a reply,
// as CATIA does (else the sender's wait ends with an error).
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "catbind/catia_routines.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_engine.h"
#include "standins/catia/catstand_host.h"
#include "standins/catia/catstand_loader.h"
#include "standins/catia/catstand_models.h"
#include "standins/catia/catstand_wire.h"
#include "standins/catia/catstand_xt0.h"

// Last: its macros (None, Bool) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using catstand_wire::hex;
using catstand_wire::read_line;
using catstand_wire::send_line;
using catstand_wire::unhex;

int listener = -1;
// How long a connection may take to bring its command line.
constexpr int kLineSeconds = 2;
std::string control_path;
// Senders whose run ended without a reply, left waiting.
std::vector<int> waiting;

struct Module {
  std::string path;
  bool open = false;
  bool declared = false;  // its entry routine ran for its dialog
  catstand_module loaded;
};
std::map<std::string, std::unique_ptr<Module>> modules;

Display *display = nullptr;

// Module entries under way, and how a nested one hands control back: its
// dialog turn unwinds to where it was entered, and the turn it began in
// goes on.
int entries = 0;
struct BackToOuterTurn {};

void usage() {
  std::fputs(
      "usage: catiasession --control PATH [--out FILE] [--window] [--senders-wait]\n"
      "                    [NAME=MODULE_FILE]...\n",
      stderr);
}

void quit(int status) {
  for (int fd : waiting) close(fd);
  if (listener >= 0) close(listener);
  unlink(control_path.c_str());
  std::fflush(stdout);
  if (display) XCloseDisplay(display);
  std::exit(status);
}

void run_module(Module &m, const std::string &name) {
  if (!m.open) {
    std::string why;
    if (!catstand_open(m.path.c_str(), &m.loaded, &why)) {
      std::printf("catiasession: module %s refused: %s\n", name.c_str(), why.c_str());
      std::fflush(stdout);
      return;
    }
    m.open = true;
  }
  ++entries;
  try {
    catstand_module_enter(m.loaded);
  } catch (const BackToOuterTurn &) {
  }
  --entries;
}

// The scripted user of the next queued function, and how many of the
// queue have run.
std::string next_user = "exit";
size_t queue_ran = 0;

void say(const std::string &text) {
  std::printf("catiasession: %s\n", text.c_str());
  std::fflush(stdout);
}

// A queued function of a named module, run as CATIA runs it.
void run_function(Module &m, const std::string &name, const std::string &function) {
  std::string why;
  if (!m.open) {
    if (!catstand_open(m.path.c_str(), &m.loaded, &why)) {
      say("module " + m.path + " refused: " + why);
      return;
    }
    m.open = true;
  }
  if (!m.declared) {
    catstand_module_enter(m.loaded);
    m.declared = true;
  }
  catstand_script script;
  const std::string user = next_user;
  next_user = "exit";
  bool ran = catstand_host_items(user, &script, &why) && catstand_engine_start(&why) &&
             catstand_engine_command(function, script, &why);
  std::string ended;
  if (!catstand_engine_end(&ended) && ran) {
    ran = false;
    why = ended;
  }
  say(name + (ran ? " ran" : " failed: " + why));
}

void run_queued() {
  while (queue_ran < catstand_queued_functions().size()) {
    const std::string name = catstand_queued_functions()[queue_ran++].name();
    const size_t dot = name.find('.');
    if (dot == std::string::npos) continue;
    auto m = modules.find(name.substr(0, dot));
    if (m == modules.end() || m->second->path == "@malformed") continue;
    run_function(*m->second, name, name.substr(dot + 1));
  }
}

// The module of "@malformed": reads the request, replies a text alone.
void answer_malformed() {
  const int request = 1, reply = 1;
  const char blank[] = "        ";
  int type = 0, error = 0;
  ::xt0gmsg(&request, blank, blank, &type, &error);
  ::xt0end(&error);
  const int one = 1, text = 1, count = 1, length = 8;
  ::xt0aput(blank, blank, &one, &text, &count, blank, "no code", &length, &error);
  ::xt0msg(&reply, blank, blank, &error);
}

void handle_xt0(int fd, std::istream &in) {
  catstand_xt0_message request;
  if (!catstand_wire::decode(in, &request)) {
    send_line(fd, "error " + std::to_string(CATSTAND_XT0_BAD_CALL));
    close(fd);
    return;
  }
  if (!catstand_xt0_module_known(request.module.c_str())) {
    send_line(fd, "error " + std::to_string(CATSTAND_XT0_NO_MODULE));
    close(fd);
    return;
  }
  send_line(fd, "sent");
  auto open = std::make_shared<int>(fd);
  catstand_xt0_deliver(
      request,
      [open](const catstand_xt0_message &reply) {
        if (*open < 0) return;
        send_line(*open, "reply 3 " + catstand_wire::encode(reply));
        close(*open);
        *open = -1;
      },
      [open] {
        if (*open < 0) return;
        send_line(*open, "noreply");
        close(*open);
        *open = -1;
      });
  // Neither reply nor the end of the wait: the sender waits on.
  if (*open >= 0) waiting.push_back(*open);
}

void handle(int fd) {
  std::string line;
  if (!read_line(fd, &line)) {
    close(fd);
    return;
  }
  std::istringstream in(line);
  std::string word;
  in >> word;
  if (word == "xt0") return handle_xt0(fd, in);
  std::string answer = "ok";
  if (word == "area" || word == "arearm" || word == "areaset") {
    std::string name_hex, name, bytes_hex, bytes;
    in >> name_hex >> bytes_hex;
    unhex(name_hex, &name);
    if (word == "area")
      answer = catstand_area(name.c_str(), &bytes) ? "area " + hex(bytes) : "none";
    else if (word == "arearm")
      catstand_area_remove(name.c_str());
    else if (unhex(bytes_hex, &bytes))
      catstand_area_set(name.c_str(), bytes);
  } else if (word == "areafail") {
    std::string routine, name_hex, name;
    int code = 0, times = 1;
    in >> routine >> name_hex >> code >> times;
    unhex(name_hex, &name);
    catstand_area_fail(routine.c_str(), name.c_str(), code, times);
  } else if (word == "fail") {
    std::string routine;
    int code = 0, times = 1;
    in >> routine >> code >> times;
    catstand_fail(routine.c_str(), code, times);
  } else if (word == "queue") {
    const auto &queued = catstand_queued_functions();
    answer = "queue " + std::to_string(queued.size());
    for (const catstand_queued &q : queued)
      answer += "\n" + std::to_string(q.length) + " " + hex(q.field);
  } else if (word == "calls") {
    std::string routine;
    in >> routine;
    answer = "calls " + std::to_string(catstand_routine_calls(routine.c_str()));
  } else if (word == "log") {
    std::string routine;
    in >> routine;
    int count = 0;
    std::string lines;
    for (const catstand_call &c : catstand_calls())
      if (c.routine == routine) {
        ++count;
        lines += "\n" + c.args;
      }
    answer = "log " + std::to_string(count) + lines;
  } else if (word == "model") {
    int handle = 0, object = 0, overlay = 0;
    in >> handle >> object >> overlay;
    if (!catstand_model_add(handle, object, overlay)) answer = "error no model added";
  } else if (word == "dd") {
    std::string name, dataset;
    in >> name >> dataset;
    catstand_dd_add(name.c_str(), dataset.c_str(), "MODEL", 1);
  } else if (word == "modelstate") {
    int handle = 0;
    in >> handle;
    answer = "modelstate " + std::to_string(catstand_model_loaded(handle)) + " " +
             std::to_string(catstand_model_highlighted(handle));
  } else if (word == "active") {
    int handle = 0;
    in >> handle;
    catstand_active_set(handle);
  } else if (word == "user") {
    std::string rest;
    std::getline(in, rest);
    next_user = rest;
  } else if (word == "requests") {
    answer = "requests " + std::to_string(catstand_xt0_requests().size());
  } else if (word == "quit") {
    send_line(fd, answer);
    close(fd);
    quit(0);
  } else {
    answer = "error unknown command";
  }
  send_line(fd, answer);
  close(fd);
}

// One turn: waits for a connection on the control socket and handles it.
// Senders left waiting that hung up are let go meanwhile.
void turn() {
  if (entries > 1) throw BackToOuterTurn{};
  run_queued();
  for (;;) {
    std::vector<pollfd> fds{{listener, POLLIN, 0}};
    for (int fd : waiting) fds.push_back({fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) continue;
    for (size_t i = fds.size(); i-- > 1;)
      if (fds[i].revents) {
        close(fds[i].fd);
        waiting.erase(waiting.begin() + static_cast<long>(i - 1));
      }
    if (!(fds[0].revents & POLLIN)) continue;
    int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // A peer that never finishes its line must not stop the session.
    timeval limit{kLineSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    handle(fd);
    return;
  }
}

// CATIA's window: a top-level window of class "Catia", mapped.
bool open_window() {
  display = XOpenDisplay(nullptr);
  if (!display) return false;
  Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 320, 200, 0, 0, 0);
  XClassHint hint;
  hint.res_name = const_cast<char *>("catia");
  hint.res_class = const_cast<char *>("Catia");
  XSetClassHint(display, w, &hint);
  XStoreName(display, w, "CATIA V4 (stand-in)");
  XMapWindow(display, w);
  XSync(display, False);
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  bool window = false, senders_wait = false;
  std::string out;
  std::vector<std::pair<std::string, std::string>> named;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--control" && i + 1 < argc) {
      control_path = argv[++i];
    } else if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "--window") {
      window = true;
    } else if (a == "--senders-wait") {
      senders_wait = true;
    } else if (auto eq = a.find('='); eq != std::string::npos && eq > 0 && a[0] != '-') {
      named.emplace_back(a.substr(0, eq), a.substr(eq + 1));
    } else {
      usage();
      return 2;
    }
  }
  if (control_path.empty() || control_path.size() >= sizeof(sockaddr_un{}.sun_path)) {
    usage();
    return 2;
  }
  if (!out.empty() && !std::freopen(out.c_str(), "w", stdout)) {
    std::fprintf(stderr, "catiasession: cannot write %s\n", out.c_str());
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);

  catstand_reset();
  catstand_install();
  catstand_xt0_no_reply_ends_wait(!senders_wait);
  catstand_area_write_over(true);
  for (const auto &[name, path] : named) {
    auto m = std::make_unique<Module>();
    m->path = path;
    Module *raw = m.get();
    std::string n = name;
    if (path == "@malformed")
      catstand_xt0_module(name.c_str(), answer_malformed);
    else
      catstand_xt0_module(name.c_str(), [raw, n] { run_module(*raw, n); });
    modules[name] = std::move(m);
  }
  if (window && !open_window()) {
    std::fprintf(stderr, "catiasession: cannot open the display for CATIA's window\n");
    return 2;
  }

  listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, control_path.c_str(), sizeof a.sun_path - 1);
  unlink(control_path.c_str());
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
      listen(listener, 16) != 0) {
    std::fprintf(stderr, "catiasession: cannot listen on %s\n", control_path.c_str());
    return 2;
  }
  catstand_pump_set(turn);
  for (;;) turn();
}
