// A user's working session with the workbench module, defined once for
// `./run demo` (module_demo.cpp tells it) and the scenario test
// (module_session_test.cpp checks it).
//
// The stand-in workbench runs as a process of its own and holds a small
// gearbox; the stand-in CATIA host (catstand_host.h) has the real module
// file loaded, and each step of the user is one or more of its script
// lines. What a step left behind is read where the user and the workbench
// would find it: CATIA's message line, the module message numbers and the
// status panel; the store image in CATIA application data; the model files
// in the exchange directory; the requests the workbench recorded.
//
// The link waits for the workbench without a time-out by design; the
// session bounds each step with an alarm instead (kStepSeconds), so a
// workbench that never answers ends the run with a word, not a hang.
#pragma once

#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_drafting.h"
#include "standins/catia/catstand_engine.h"
#include "standins/catia/catstand_geometry.h"
#include "standins/catia/catstand_host.h"
#include "standins/catia/catstand_models.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/state.h"
#include "store/storage.h"
#include "tests/support/objset_content.h"
#include "tests/support/scoped_env.h"
#include "tests/support/standin_workbench.h"

namespace kxsession {

constexpr unsigned kStepSeconds = 60;

// What a module message number tells the user. The texts CATIA shows are
// its message catalogue's; these are the meanings the module gives them.
inline std::string meaning(int number) {
  static const std::map<int, const char *> meanings = {
      {20502, "document created (or the workbench has it already)"},
      {20503, "model updated in the workbench"},
      {20504, "assembly loaded"},
      {20505, "temporary documents added and loaded"},
      {20506, "update sent and done"},
      {20507, "sub-assembly dropped, its models out of the session"},
      {20600, "first start in this CATIA session: the maps are set up"},
      {20605, "module started"},
      {20641, "models could not be loaded"},
      {20759, "the workbench took the drawing's sheets for plotting"},
      {20760, "cancelled in the workbench"},
      {20764, "no connection to the workbench"},
      {20765, "the workbench reported a failure"},
      {20810, "the drawing's plot sheets plotted"},
      {20970, "no help viewer configured"},
      {20971, "the help viewer could not be started"},
      {20998, "multiple creation done (or nothing to send)"},
  };
  auto it = meanings.find(number);
  if (it != meanings.end()) return it->second;
  return number < 20000 ? "(CATIA's own error number)" : "(a module error number)";
}

// A component of the sample assembly: its workbench id (also its model
// file's title) and its description (the model's title in CATIA).
struct Part {
  const char *wbid;
  const char *description;
};

// The gearbox: housing and cover in the top document, the shaft
// sub-assembly (shaft and gear) below it, shifted. RESYNC brings a bearing
// a colleague added to the shaft sub-assembly.
inline const std::vector<Part> &top_parts() {
  static const std::vector<Part> p = {{"W-HOUSING", "Housing"}, {"W-COVER", "Cover"}};
  return p;
}
inline const std::vector<Part> &shaft_parts() {
  static const std::vector<Part> p = {{"W-SHAFT", "Shaft"}, {"W-GEAR", "Gear"}};
  return p;
}
inline const Part kBearing = {"W-BEARING", "Bearing"};
// The model the user edits, the one CREATE makes (with a drawing frame)
// and the two MULT CRE makes.
inline const char *const kEdited = "W-COVER";
inline const char *const kBracket = "Bracket";
inline const char *const kSpacer = "Spacer";
inline const char *const kWasher = "Washer";
inline const char *const kBracketId = "W-BRACKET";
constexpr int kFirstModel = 900;

// What one step left for the user and for the workbench.
struct Outcome {
  bool ran = false;     // every host line went as written
  std::string failure;  // why not
  std::vector<std::string> message_line;
  std::vector<int> shown;            // module and CATIA message numbers, in order
  std::vector<std::string> status;   // the status panel's lines, when it was shown
  std::vector<std::string> verbs;    // requests received, "ASSEMBLY_REREAD", ...
  std::vector<int> numbers;          // their numbers n (request-<n>.obj)
  bool image_written = false;        // the store image in application data changed
  std::vector<catstand_read> reads;  // CATIA's reads of model files
  std::string account;               // the host's own account of the step
};

class Session;

// One step of the user: what a working session shows and sends.
struct Step {
  const char *title;
  const char *user;  // what the user does, in plain words
  Outcome (Session::*run)();
  std::vector<int> shown;
  std::vector<std::string> verbs;
};

inline std::string trimmed(std::string t) {
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

inline std::string slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The session: both stand-ins up, the module not yet started.
class Session {
 public:
  // The workbench's options: wbpeer's ("--window KEY").
  explicit Session(const std::vector<std::string> &workbench_options = {}) {
    if (wb_.dir().empty() || wb_.start(workbench_options) == 0) {
      why_ = "the stand-in workbench did not come up";
      return;
    }
    std::string comm = wb_.read("catiacomm");
    if (!comm.empty() && comm.back() == '\n') comm.pop_back();
    data_ = wb_.path("data");
    exchange_ = wb_.path("exchange");
    mkdir(data_.c_str(), 0755);
    mkdir(exchange_.c_str(), 0755);
    // The module's configuration: the workbench found through CATIACOMM,
    // the exchange directory, no personal options, a help viewer that
    // notes how it was started, and drawing frames "ZR DIN A3 Q" whose
    // title block shows the workbench's drawing number.
    env("CATIACOMM", comm.c_str());
    env("KALVEX_CONN", "catiacomm");
    env("KALVEX_EXCHANGEMAP", exchange_.c_str());
    env("KALVEX_SCRIPTDIR", data_.c_str());
    env("KALVEX_RCFILE", (data_ + "/no-personal-options.obj").c_str());
    env("KALVEX_TMPAXIS", "0");
    env("KALVEX_HELPERTOOL", (data_ + "/viewer.sh").c_str());
    env("KALVEX_HELPFILE", "-url file:/doc/kalvex/help.html");
    env("KALVEX_LOGF", (data_ + "/kalvex.log").c_str());
    for (const char *unset : {"KALVEX_EXMAPDLNAME", "KALVEX_DEBUG", "CATIADEBUG", "KALVEX_GEOPOS",
                              "KALVEX_WPMODUS", "KALVEX_APPDEF"})
      env(unset, nullptr);
    std::ofstream(data_ + "/appdefault.obj")
        << "@frame-option\n{frames} {ZR DIN A3 Q}\n{update-public-models} 1\n";
    std::ofstream(data_ + "/rhvdrawingframe.sh")
        << "#!/bin/sh\necho '{string {Drawing no. @DRAWNO}} {xpos 300} {ypos 20}'\n";
    std::ofstream(data_ + "/viewer.sh")
        << "#!/bin/sh\necho \"$*\" > " << data_ << "/viewer.tmp\nmv " << data_ << "/viewer.tmp "
        << data_ << "/viewer.args\n";
    chmod((data_ + "/rhvdrawingframe.sh").c_str(), 0755);
    chmod((data_ + "/viewer.sh").c_str(), 0755);
    std::ofstream(data_ + "/cleanbox.conf") << "@CLEANBOX\n\n";

    // CATIA with the module's application for frame texts, and the model
    // files the workbench holds (made through a DD name of its directory).
    catstand_reset();
    catstand_install();
    catstand_applications_set({"KALVEXAP"});
    // CATIA always has a current model: the empty one it starts with (the
    // user draws the bracket in it).
    catstand_model_add(kFirstModel, kFirstModel, kFirstModel);
    catstand_model_names_set(kFirstModel, "", "");
    catstand_active_set(kFirstModel);
    catstand_dd_add("WBVAULT", wb_.dir().c_str(), "MODEL", 0);
    for (const auto *list : {&top_parts(), &shaft_parts()})
      for (const Part &p : *list) catstand_model_file_make("WBVAULT", p.wbid, 3, 400);
    catstand_model_file_make("WBVAULT", kBearing.wbid, 2, 300);

    // A private copy of the module: one loaded before keeps what it learnt
    // of its CATIA session (its first start, its DD names), and the
    // stand-in's session starts afresh for each Session.
    const std::string module = wb_.path("wbsync.so");
    {
      std::ifstream from(KX_WBSYNC, std::ios::binary);
      std::ofstream to(module, std::ios::binary);
      to << from.rdbuf();
    }
    account_ = open_memstream(&account_text_, &account_size_);
    host_ = catstand_host_create(module.c_str(), account_);
    signal(SIGALRM, [](int) {
      static const char text[] = "\nthe step did not end: the workbench never answered\n";
      (void)!write(2, text, sizeof text - 1);
      _exit(3);
    });
  }
  ~Session() {
    alarm(0);
    if (host_) catstand_host_free(host_);
    if (account_) std::fclose(account_);
    std::free(account_text_);
    wb_.stop();
    catstand_reset();
    cst_state_reset();
  }
  Session(const Session &) = delete;
  Session &operator=(const Session &) = delete;

  bool up() const { return why_.empty(); }
  const std::string &why() const { return why_; }
  kxtest::StandinWorkbench &workbench() { return wb_; }
  const std::string &exchange() const { return exchange_; }
  const std::string &data() const { return data_; }

  // --- The steps, in the order the user takes them ----------------------------------

  static const std::vector<Step> &steps() {
    static const std::vector<Step> s = {
        {"Module start",
         "starts the workbench module in CATIA",
         &Session::start,
         {20600, 20605},
         {}},
        {"READ",
         "reads the gearbox from the workbench into the empty session",
         &Session::read,
         {20504},
         {"ASSEMBLY_REREAD"}},
        {"Edit", "changes the geometry of the cover in CATIA", &Session::edit, {}, {}},
        {"UPDATE ALL",
         "updates all, selects the cover on the update panel and presses OK",
         &Session::update_all,
         {20506},
         {"ASSEMBLY_UPDATE"}},
        {"REREAD RESYNC",
         "resynchronises the session: a colleague added a bearing to the shaft",
         &Session::resync,
         {20504},
         {"ASSEMBLY_REREAD"}},
        {"CREATE",
         "makes a bracket with a drawing frame and creates its document",
         &Session::create,
         {20503, 20502},
         {"DOCUMENT_CREATE", "DOCUMENT_ATTRS", "DOCUMENT_UPDATE"}},
        {"MULT CRE",
         "makes a spacer and a washer and creates both at once",
         &Session::mult_cre,
         {20998},
         {"DOCUMENT_MULTICREATE"}},
        {"HELP", "asks for help", &Session::help, {}, {}},
        {"DEFAULT",
         "picks the workplane type Multiselection in the preferences, then opens them again",
         &Session::defaults,
         {},
         {}},
    };
    return s;
  }

  Outcome start() { return run({"start"}); }

  Outcome read() {
    wb_.write("read.set", tree(false));
    std::string reply = "code 100\nset read.set\n";
    for (const auto *list : {&top_parts(), &shaft_parts()})
      for (const Part &p : *list) reply += "deliver " + std::string(p.wbid) + ".model\n";
    write_reply("ASSEMBLY_REREAD", reply);
    return run({"menu READ yes"});
  }

  // The user's edit: no module routine runs, no request goes out.
  Outcome edit() { return run({"edit " + std::to_string(handle_of(kEdited))}); }

  // The panel offers the changed models only: the cover is its one row.
  Outcome update_all() {
    wb_.write("ASSEMBLY_UPDATE.set", "@ROOT\n{STATS} {{Cover W-COVER: new geometry stored}}\n");
    write_reply("ASSEMBLY_UPDATE", "code 100\nset ASSEMBLY_UPDATE.set\n");
    return run({"menu UPDATE/ALL yes select:SELECTED=1 button:SAVE"});
  }

  Outcome resync() {
    wb_.write("resync.set", tree(true));
    write_reply("ASSEMBLY_REREAD",
                "code 100\nset resync.set\ndeliver " + std::string(kBearing.wbid) + ".model\n");
    return run({"menu REREAD/RESYNC yes"});
  }

  // The user draws the bracket in CATIA's start model, with a drawing
  // holding the frame, and makes it the active model. The workbench
  // names the document, gives its drawing number and takes the model with
  // its filled title block (the stand-in answers that update itself).
  Outcome create() {
    bracket();
    return run({"menu DOCUMENT/CREATE yes button:STATCNL"});
  }

  // What CREATE takes: the bracket with its drawing, the workbench's
  // fixtures for it.
  void bracket() {
    const int handle = kFirstModel;
    catstand_model_names_set(handle, "", kBracket);
    catstand_model_elements_set(handle, 6, 400);
    catstand_active_set(handle);
    const int view = catstand_view_add(catstand_draft_add(handle, "BLATT 1"), "RAHMEN A", 0, 0);
    catstand_ditto_add(view, catstand_detail_add(handle, "ZR DIN A3 Q"));
    frame_view_ = view;
    wb_.write("DOCUMENT_CREATE.set", "@ROOT\n{DOCCOMS} {1}\n{STATS} {{Document " +
                                         std::string(kBracketId) + " created}}\n\n@1\n{ID} " +
                                         kBracketId + "\n{DESCRIPTION} " + kBracket + "\n");
    write_reply("DOCUMENT_CREATE", "code 100\nset DOCUMENT_CREATE.set\n");
    wb_.write("DOCUMENT_ATTRS.set", "@ROOT\n{DRAWNO} 4711\n\n");
    wb_.write("DOCUMENT_ATTRS.reply", "code 100\nset DOCUMENT_ATTRS.set\n");
  }

  // Two new models; the panel offers every model the store does not know,
  // the user takes them all. The stand-in workbench answers itself.
  Outcome mult_cre() {
    for (const char *title : {kSpacer, kWasher}) {
      const int handle = next_handle();
      catstand_model_add(handle, handle, handle);
      catstand_model_names_set(handle, "", title);
    }
    // The stand-in answers itself; a reply file of misbehave lines alone
    // spoils that answer.
    const std::string &extra = misbehave_["DOCUMENT_MULTICREATE"];
    if (!extra.empty()) wb_.write("DOCUMENT_MULTICREATE.reply", extra);
    return run({"menu \"DOCUMENT/MULT CRE\" yes button:SELALL button:SAVE"});
  }

  Outcome help() { return run({"menu HELP yes"}); }

  // READ of another assembly (object-set text, @X@ the exchange directory):
  // the workbench holds a model file for each id and delivers them.
  Outcome read_assembly(std::string tree, const std::vector<std::string> &ids) {
    for (size_t at = tree.find("@X@"); at != std::string::npos; at = tree.find("@X@", at))
      tree.replace(at, 3, exchange_);
    wb_.write("read.set", tree);
    std::string reply = "code 100\nset read.set\n";
    for (const std::string &id : ids) {
      catstand_model_file_make("WBVAULT", id.c_str(), 3, 400);
      reply += "deliver " + id + ".model\n";
    }
    write_reply("ASSEMBLY_REREAD", reply);
    return run({"menu READ yes"});
  }

  // The pick, then the preferences opened again (and closed with NO), which
  // preselect what was picked.
  Outcome defaults() { return run({"menu DEFAULT choose:WPTYPE=TYPEMUL", "menu DEFAULT no"}); }

  // --- Reading back -----------------------------------------------------------------

  // The handle CATIA gave the model read from the workbench id's file; 0
  // when none was read.
  static int handle_of(const std::string &wbid) {
    int handle = 0;
    for (const catstand_read &r : catstand_reads()) {
      const std::string title = r.reference.size() > 8 ? trimmed(r.reference.substr(8)) : "";
      if (r.storage == "FILE" && title == wbid && catstand_model_loaded(r.handle))
        handle = r.handle;
    }
    return handle;
  }

  // The store image the module left in application data; "" when none.
  static std::string image() {
    std::string bytes;
    return catstand_area("EDMSTORA", &bytes) ? bytes : "";
  }

  // Loads the image into this process's own store (the module's is its
  // own); false when it does not load.
  static bool load_image() {
    const std::string bytes = image();
    cst_state_reset();
    if (bytes.empty()) return false;
    const char anchor = 0;
    const int length = static_cast<int>(bytes.size());
    intptr_t offset = 0;
    cst_storage_datbl_alloc_f(&anchor, &length, &offset);
    std::memcpy(cst_storage_datbl(nullptr), bytes.data(), bytes.size());
    int result = -1;
    cst_storage_create_from_datbl_f(&length, &result);
    return result == 0;
  }

  // The request set the workbench recorded as number n.
  kxtest::Content request(int n) const {
    sys_objset *set = sys_objset_create();
    sys_objset_file_read1(set, wb_.path("request-" + std::to_string(n) + ".obj").c_str());
    kxtest::Content out = kxtest::content(set);
    sys_objset_rm(&set);
    return out;
  }

  // The frame's view of the bracket's drawing, once CREATE ran.
  int frame_view() const { return frame_view_; }

  // Host lines run as one step of the user, for steps the session does not
  // name (a reply the workbench spoils, a command run again).
  Outcome host(const std::vector<std::string> &lines) { return run(lines); }

  // The reply file lines the steps add to the reply they write for the
  // verb (a "misbehave" line); "" for none. Unless told to deliver, a reply
  // that misbehaves delivers no model files: what the exchange directory
  // holds after it is the module's doing alone.
  void misbehave(const std::string &verb, const std::string &lines, bool deliver = false) {
    misbehave_[verb] = lines;
    delivers_[verb] = deliver;
  }

  // Writes the verb's reply file, with what misbehave() added.
  void write_reply(const std::string &verb, std::string reply) {
    const std::string &extra = misbehave_[verb];
    if (!extra.empty() && !delivers_[verb]) {
      std::string kept;
      std::istringstream lines(reply);
      for (std::string line; std::getline(lines, line);)
        if (line.rfind("deliver ", 0) != 0) kept += line + "\n";
      reply = kept;
    }
    reply += extra;
    wb_.write(verb + ".reply", reply);
  }

 private:
  void env(const char *name, const char *value) {
    envs_.push_back(std::make_unique<kxtest::ScopedEnv>(name, value));
  }

  // The assembly as the workbench sends it: with the bearing after RESYNC.
  std::string tree(bool with_bearing) const {
    auto component = [&](const std::string &key, const Part &p, const char *shift) {
      return "@" + key + "\n{ID} " + p.wbid + "\n{DESCRIPTION} " + p.description +
             "\n{EXTERNAL_LOCATION} " + exchange_ + "/" + p.wbid +
             ".model\n{CHANGEABLE} 1\n{MATRIX} 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 " +
             shift + " 1.0\n\n";
    };
    std::string t =
        "@ROOT\n{EDESC_ID} E-GEARBOX\n{DOCCOMS} {K1} {K2}\n{SUBASSRELATIONS} {L1}\n\n"
        "@L1\n{NHA_ID} N-SHAFT\n{MATRIX} 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 "
        "40.0 0.0 20.0 1.0\n{SUBASSRELATIONS} D1\n\n"
        "@D1\n{EDESC_ID} E-SHAFT\n{DOCCOMS} {K3} {K4}" +
        std::string(with_bearing ? " {K5}" : "") + "\n\n";
    t += component("K1", top_parts()[0], "0.0 0.0 0.0");
    t += component("K2", top_parts()[1], "0.0 0.0 80.0");
    t += component("K3", shaft_parts()[0], "0.0 0.0 0.0");
    t += component("K4", shaft_parts()[1], "0.0 0.0 30.0");
    if (with_bearing) t += component("K5", kBearing, "0.0 0.0 -10.0");
    return t;
  }

  // Counted per session, so that two sessions taking the same steps make
  // the same models.
  int next_handle() {
    while (catstand_model_loaded(next_handle_)) ++next_handle_;
    return next_handle_++;
  }

  // Requests the workbench took, whole (request-<n>.obj) or cut short by a
  // fault it played (request-<n>.cut).
  int requests() const {
    int n = 0;
    auto taken = [&](int k) {
      const std::string base = wb_.path("request-" + std::to_string(k));
      return access((base + ".obj").c_str(), F_OK) == 0 ||
             access((base + ".cut").c_str(), F_OK) == 0;
    };
    while (taken(n + 1)) ++n;
    return n;
  }

  // Runs the lines as one step of the user and collects what it left.
  Outcome run(const std::vector<std::string> &lines) {
    Outcome o;
    catstand_log_clear();
    const int before = requests();
    std::fflush(account_);
    const size_t told = account_size_;
    const size_t traced = catstand_engine_trace().size();
    const std::string image_before = image();
    const size_t read_before = catstand_reads().size();
    o.ran = true;
    alarm(kStepSeconds);
    for (const std::string &line : lines) {
      std::string failure;
      if (!catstand_host_line(host_, line, &failure)) {
        o.ran = false;
        o.failure += (o.failure.empty() ? "" : "; ") + line + ": " + failure;
      }
    }
    alarm(0);
    std::fflush(account_);
    o.account = std::string(account_text_ + told, account_size_ - told);
    o.message_line = catstand_message_line();
    o.shown = catstand_shown();
    o.image_written = image() != image_before;
    o.reads.assign(catstand_reads().begin() + static_cast<long>(read_before),
                   catstand_reads().end());
    // The status panel's lines, when this step showed it: waited for its
    // OK, or left it on screen (its list keeps the lines after it closes).
    const std::vector<std::string> &trace = catstand_engine_trace();
    bool built = false, closed = false;
    for (size_t i = traced; i < trace.size(); ++i) {
      built = built || trace[i] == "STATLI";
      closed = closed || trace[i] == "STATCN";
    }
    // After UPDATE ALL's OK the panel stays up: filled in this step is shown.
    bool filled = false;
    for (const catstand_call &c : catstand_calls())
      filled = filled || (c.routine == "HMKHLT" && trimmed(c.args) == "STATCOL");
    const bool shown = built && (closed || filled);
    if (const catstand_object *col = catstand_dialog_object("STATCOL"); col && shown)
      for (const catstand_line &l : col->lines) o.status.push_back(trimmed(l.text));
    // Each request was recorded before its reply went out.
    for (int n = before + 1; n <= requests(); ++n) {
      if (access(wb_.path("request-" + std::to_string(n) + ".obj").c_str(), F_OK) != 0) continue;
      auto set = request(n);
      std::string verb = set["COMMAND"]["COMMAND"];
      if (verb.rfind("REQUEST_", 0) == 0) verb = verb.substr(8);
      o.verbs.push_back(verb);
      o.numbers.push_back(n);
    }
    return o;
  }

  kxtest::StandinWorkbench wb_;
  std::string why_, data_, exchange_;
  std::vector<std::unique_ptr<kxtest::ScopedEnv>> envs_;
  catstand_host *host_ = nullptr;
  FILE *account_ = nullptr;
  char *account_text_ = nullptr;
  size_t account_size_ = 0;
  int frame_view_ = 0;
  std::map<std::string, std::string> misbehave_;
  std::map<std::string, bool> delivers_;
  int next_handle_ = 500;
};

}  // namespace kxsession
