// The stand-in session as its routines and binder see it.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "catbind/catia_routine.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_xt0.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_declare.h"
#include "standins/catia/catstand_geometry_internal.h"
#include "standins/catia/catstand_drafting.h"
#include "standins/catia/catstand_reads.h"

namespace catstand_internal {

struct Model {
  int handle = 0;
  int object = 0;
  int overlay = 0;
  int swap = 0;
  int data = 1;
  std::string ddname;
  std::string title;
  std::string version;
  std::string file;
  int space_index = 10000;  // what gimpla reports as still free
  int space_data = 100000;
  std::vector<int> elements = {512, 512, 300, 1000};  // data bytes of each element
  // Where the model sits in the session: rotation by rows, then the shift.
  double placement[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
};

// A DD name's entry: its data set (a "/" path or a DL name), its file type
// (8, blank-padded) and whether it is a dynamic allocation.
struct DdEntry {
  std::string dataset;
  std::string type;
  bool dynamic = true;
};

struct Failure {
  int code = 0;
  int times = 0;  // below 0: every call
};

struct Stack {
  int size = 0;  // as made; entries keep their own length
  std::deque<std::string> entries;
};

// A drafting element of a model (catstand_drafting.cpp): texts so far.
struct DraftElement {
  int handle = 0;  // the model's
  int type = 0;    // 98 or 99 for a text
  double anchor[2] = {0.0, 0.0};
  std::string text;
  std::map<std::string, std::string> attributes;  // font, size, ... as set up
  bool erased = false;
  int show = -1;                    // the mode gicsho set last; -1 none
  int view = 0;                     // the view it lies in; 0 none
  int detail = 0;                   // a ditto's detail
  std::map<std::string, int> data;  // "<application> <number>" -> words written
};

// A view of a draft; its plane is its own number.
struct DraftView {
  int number = 0;
  std::string name;
  double position[2] = {0.0, 0.0};
};

struct Draft {
  int handle = 0;
  int number = 0;
  std::string name;
  std::vector<DraftView> views;
};

// A temporary directory, removed with everything in it when the last holder
// lets it go; not by a forked child that ends, which shares the path only.
struct TempRoot {
  TempRoot(std::string made, int by) : path(std::move(made)), owner(by) {}
  TempRoot(const TempRoot &) = delete;
  TempRoot &operator=(const TempRoot &) = delete;
  ~TempRoot();
  const std::string path;
  const int owner;  // the process that made it
};

// One run of a module for a request (catstand_xt0.h).
struct Xt0Run {
  catstand_xt0_message request;
  catstand_xt0_message reply;  // as the run puts it
  bool reading = false;        // xt0gmsg read the request, xt0end not yet
  bool replied = false;
  bool ended = false;  // the runner returned or handed control to the dialog
  std::function<void(const catstand_xt0_message &)> on_reply;
  std::function<void()> on_no_reply;
};

struct Xt0 {
  std::map<std::string, std::function<void()>> modules;
  bool no_reply_ends_wait = true;
  int answer_type = 3;
  // The runs under way, the innermost last (a run that handed control to
  // the dialog stays while a request met there runs).
  std::vector<std::shared_ptr<Xt0Run>> runs;
  // The application side in this process.
  catstand_xt0_message outgoing;
  catstand_xt0_message answer;
  enum { kNone, kAnswered, kNoReply } answer_state = kNone;
  bool answer_reading = false;
  std::vector<catstand_xt0_message> requests, replies;
  std::vector<catstand_queued> queued;  // gggg90's
  std::function<void()> pump;
};

struct Session {
  // Every per-model question is a lookup in one of these, never a walk over
  // the session; the ordered ones also give the highest number in use.
  std::unordered_map<int, Model> models;     // by handle
  std::set<int> handles;                     // the handles of models, in order
  std::map<int, std::vector<int>> groups;    // object number -> handles, in set-up order
  std::map<int, std::vector<int>> overlays;  // overlay number -> handles
  int active = 0;
  std::map<std::string, std::vector<std::string>> declarations;  // name -> its values
  double unit = 1.0;
  int error_mode = 1;
  std::vector<catstand_call> calls;
  std::vector<int> shown;
  std::vector<catstand_message> messages;
  catstand_message pending;  // guepar's parameters for the next message
  std::vector<std::string> message_line;
  std::vector<catstand_stp> message_line_calls;  // the same texts with giistp's numbers
  std::map<std::string, Failure> failures;
  std::map<int, Stack> stacks;
  int next_stack = 1;
  std::map<int, catstand_object> objects;  // by id
  std::map<std::string, int> object_ids;   // by name
  int next_object = 1;
  int current_object = 0;  // created last: hmkati and hmkatt set its attributes
  int dialog_started = 0;
  long binder_asked = 0;
  catstand_declaration declaration;
  std::map<std::string, DdEntry> dds;  // by DD name (no trailing blanks)
  // "<type> <DATA SET>" -> the DD names allocated to it, as gifddn looks up.
  std::unordered_map<std::string, std::set<std::string>> dds_by_dataset;
  std::map<std::string, Failure> late_failures;
  // catstand_on_call's actions, by routine.
  std::map<std::string, std::function<void()>> on_call;
  int next_dd = 1;
  // The session's temporary directory; null until used. A saved session
  // (catstand_save) holds it too: it goes with the last holder.
  std::shared_ptr<const TempRoot> root;
  // The dialog engine (catstand_engine.h).
  std::string refusal;
  std::vector<std::string> dialog_trace;
  int picked = 0;
  std::set<int> highlighted;  // handles of the models giohlt lit
  std::string keyed;
  // Drafting (catstand_drafting.cpp).
  std::map<int, DraftElement> drafting;  // by element number
  int next_drafting = 101;
  // Application data areas (catstand_areas.h): bytes by name, and failures
  // injected per routine and area ("GIAWRI EDMSTORA").
  std::map<std::string, std::string> areas;
  std::map<std::string, Failure> area_failures;
  bool areas_written_over = false;  // giawri replaces an area still there
  // The bytes of the area deleted last, whose room the next written area
  // takes: a module rewrites its image (delete, write) at every command,
  // and fresh room for an image of hundreds of MB costs a page fault per
  // page each time, which CATIA's own pool does not.
  std::string area_room;
  Geometry geometry;                   // the current model's elements (catstand_geometry.h)
  std::vector<Draft> drafts;           // in order, every model's
  std::map<int, std::string> details;  // by element number
  int current_draft = 0;
  int current_plane = 0;
  int session_mode = 0;
  std::string standard;  // gylinm's
  catstand_screen screen;
  std::vector<catstand_sheet> sheets;
  std::vector<catstand_read> reads;  // g7mrea's calls (catstand_models.h)
  int axis_system = 0;               // gircsa's value, as giccax set it last
  // Calls per routine and of all, kept whether the log is or not.
  std::unordered_map<std::string, long> routine_calls;
  long all_calls = 0;
  bool keep_log = true;  // calls and reads recorded one by one
  long walked = 0;       // models visited by walks over the whole session
  Xt0 xt0;               // external-task messages and module control
};

Session &session();

// Logs the call; the code of an injected failure that this call takes, or 0.
int enter(const char *routine, const std::string &args);
// The model under the handle; null when none is loaded.
Model *model(int handle);
// The model an element stands for: 0 the active one, else the loaded model
// with that overlay number that is not active. Null when none.
Model *element(int element);
// Takes the model out of the session.
void drop(int handle);
// Why the engine cannot run the declared catalogue; empty when it can
// (catstand_engine.cpp).
std::string check_catalogue(const catstand_declaration &d);

// The field's text: up to its width or a zero byte, without trailing blanks.
std::string text_of(const char *field, int width);
// Writes the text cut to the width and blank-padded; a null field: nothing.
void put(char *field, int width, const std::string &text);
inline int value(const int *p) {
  return p ? *p : 0;
}
inline void set(int *p, int v) {
  if (p) *p = v;
}
// A routine's two failure signals: the error set, result 1.
inline int fail(int *error, int code) {
  set(error, code);
  return 1;
}
// Success: error 0, result 0.
inline int done(int *error) {
  set(error, 0);
  return 0;
}
// Blank-separated numbers, for the call log.
std::string args(std::initializer_list<long> values);

// A new empty stack; its id.
int stack_new(int size);
void stack_push_int(int stack, int entry);

// The code of an injected late failure that this call takes, or 0.
int late(const char *routine);
// Lets the session's temporary directory go: removed unless a saved session
// holds it.
void root_remove();

}  // namespace catstand_internal

// The routines, under names no module symbol can be taken for: one for each
// row of catbind's routine tables, of its stub's exact type. Each is defined
// in the file of what it does (catstand_models.cpp, catstand_dialog.cpp, ...).
namespace catstand_routines {

#define CATIA_ROUTINE(name, result, unbound, ...) CATBIND_DECLARE(name, result, __VA_ARGS__)
#include "catbind/catia_routines.def"
#include "catbind/catia_dialog.def"
#include "catbind/catsymb_routines.def"
#undef CATIA_ROUTINE

}  // namespace catstand_routines
