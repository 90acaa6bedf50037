// The stand-in session and its control by tests.
#include "standins/catia/catstand.h"

#include <algorithm>

#include "catbind/catsybnd.h"
#include "standins/catia/catstand_internal.h"

namespace {

// Takes the handle out of the index entry under key; an emptied entry goes.
template <typename Index>
void forget(Index &index, int key, int handle) {
  // A missing key does nothing. Every copy of the handle is removed, and an entry left empty is
  // erased, so a later find of that object or overlay number fails as if no model ever had it.
  auto it = index.find(key);
  if (it == index.end()) return;
  auto &handles = it->second;
  handles.erase(std::remove(handles.begin(), handles.end(), handle), handles.end());
  if (handles.empty()) index.erase(it);
}

}  // namespace

namespace catstand_internal {

// A function-local static gives one session per process, built at its first use; reset and restore
// replace its contents by assignment, so every reference taken from it stays valid.
Session &session() {
  static Session s;
  return s;
}

int enter(const char *routine, const std::string &args) {
  Session &s = session();
  // The counters grow even when the log is off, which is what catstand_routine_calls reads.
  ++s.routine_calls[routine];
  ++s.all_calls;
  if (s.keep_log) s.calls.push_back({routine, args});
  auto hook = s.on_call.find(routine);
  if (hook != s.on_call.end()) {
    // The action is moved out and its entry erased before it runs, so it runs once, and an action
    // that calls the same routine or sets a new hook for it does not run itself again. It runs
    // before the failure check, so it also runs on a call that fails.
    std::function<void()> action = std::move(hook->second);
    s.on_call.erase(hook);
    action();
  }
  auto it = s.failures.find(routine);
  if (it == s.failures.end()) return 0;
  int code = it->second.code;
  // A positive count goes down per call and the entry goes at zero; a negative count never
  // changes, so the routine fails every time. Example: times 2 fails twice, and the third call
  // answers 0.
  if (it->second.times > 0 && --it->second.times == 0) s.failures.erase(it);
  return code;
}

Model *model(int handle) {
  auto &models = session().models;
  auto it = models.find(handle);
  // The pointer points into the session's model table, so a drop of that handle, a reset or a
  // restore ends it.
  return it == models.end() ? nullptr : &it->second;
}

Model *element(int element) {
  Session &s = session();
  // Element 0 always means the active model, and the active model answers to no other element.
  // Example: models 3 and 5 share overlay 9 with 3 active, so element 9 gives model 5; with only 3
  // it gives null.
  if (element == 0) return model(s.active);
  auto it = s.overlays.find(element);
  if (it == s.overlays.end()) return nullptr;
  for (int handle : it->second)
    if (handle != s.active) return model(handle);
  return nullptr;
}

// Uses the same countdown as enter, but on a separate table and without logging.
int late(const char *routine) {
  auto &failures = session().late_failures;
  auto it = failures.find(routine);
  if (it == failures.end()) return 0;
  int code = it->second.code;
  if (it->second.times > 0 && --it->second.times == 0) failures.erase(it);
  return code;
}

void drop(int handle) {
  Session &s = session();
  // The model is read first because its object and overlay numbers are needed to clear the
  // indexes. The model entry is erased last, since m points into it.
  Model *m = model(handle);
  if (!m) return;
  forget(s.groups, m->object, handle);
  forget(s.overlays, m->overlay, handle);
  if (s.active == handle) s.active = 0;
  // The handle is given to a later model again, which starts without this
  // one's drafts and drafting elements.
  std::erase_if(s.drafts, [&](const Draft &d) {
    // The current draft is cleared when it belongs to the dropped model.
    if (d.handle == handle && d.number == s.current_draft) s.current_draft = 0;
    return d.handle == handle;
  });
  std::erase_if(s.drafting, [&](const auto &e) { return e.second.handle == handle; });
  s.handles.erase(handle);
  s.models.erase(handle);
}

std::string text_of(const char *field, int width) {
  if (!field || width <= 0) return {};
  std::string t;
  // Reading stops at width characters or at a zero byte, and trailing blanks go. Example: "EDMPORT
  // " with width 8 gives "EDMPORT".
  for (int i = 0; i < width && field[i]; ++i) t += field[i];
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

void put(char *field, int width, const std::string &text) {
  if (!field) return;
  for (int i = 0; i < width; ++i)
    field[i] = i < static_cast<int>(text.size()) ? text[static_cast<size_t>(i)] : ' ';
}

std::string args(std::initializer_list<long> values) {
  // Example: {7, 0, -1} gives "7 0 -1"; an empty list gives "".
  std::string text;
  for (long v : values) {
    if (!text.empty()) text += ' ';
    text += std::to_string(v);
  }
  return text;
}

}  // namespace catstand_internal

using catstand_internal::Model;
using catstand_internal::Session;
using catstand_internal::session;

void catstand_reset() {
  // Runs while the old session is still in place, before the assignment replaces it.
  catstand_internal::root_remove();
  session() = catstand_internal::Session{};
}

void catstand_install() {
  catsybnd_block()->binder = catstand_binder;
}

struct catstand_saved {
  Session session;
};

catstand_saved *catstand_save() {
  // The caller owns the copy and frees it with catstand_saved_rm.
  return new catstand_saved{session()};
}

void catstand_restore(const catstand_saved *saved) {
  if (!saved) return;
  // The current directory goes with its last holder; the saved one's stays.
  session() = saved->session;
}

void catstand_saved_rm(catstand_saved **saved) {
  if (!saved) return;
  // The caller's pointer is nulled so a second call on it does nothing.
  delete *saved;
  *saved = nullptr;
}

int catstand_model_add(int handle, int object, int overlay) {
  // A handle that is already loaded is refused before anything changes, so the indexes never hold
  // it twice. Handles are appended, so element() looks at them in the order they were added.
  if (handle <= 0 || catstand_internal::model(handle)) return 0;
  Model m;
  m.handle = handle;
  m.object = object;
  m.overlay = overlay;
  session().models.emplace(handle, m);
  session().handles.insert(handle);
  session().groups[object].push_back(handle);
  session().overlays[overlay].push_back(handle);
  return 1;
}

void catstand_model_swap_set(int handle, int swap) {
  // This setter and the three after it do nothing for a handle that is not loaded. A null text is
  // stored as "".
  if (Model *m = catstand_internal::model(handle)) m->swap = swap;
}

void catstand_model_data_set(int handle, int value) {
  if (Model *m = catstand_internal::model(handle)) m->data = value;
}

void catstand_model_names_set(int handle, const char *ddname, const char *title) {
  if (Model *m = catstand_internal::model(handle)) {
    m->ddname = ddname ? ddname : "";
    m->title = title ? title : "";
  }
}

void catstand_model_version_set(int handle, const char *version) {
  if (Model *m = catstand_internal::model(handle)) m->version = version ? version : "";
}

void catstand_active_set(int handle) {
  session().active = handle;
}

void catstand_declare(const char *name, const char *value) {
  // A later declaration of the same name replaces the earlier one.
  if (name) session().declarations[name] = {value ? value : ""};
}

void catstand_unit_set(double unit) {
  session().unit = unit;
}

void catstand_fail(const char *routine, int code, int times) {
  if (!routine || times == 0) return;
  // This replaces any failure set earlier for the routine.
  session().failures[routine] = {code, times};
}

void catstand_on_call(const char *routine, std::function<void()> action) {
  if (!routine || !action) return;
  // An action set earlier for the routine is replaced.
  session().on_call[routine] = std::move(action);
}

int catstand_model_loaded(int handle) {
  return catstand_internal::model(handle) ? 1 : 0;
}

std::string catstand_model_file(int handle) {
  Model *m = catstand_internal::model(handle);
  return m ? m->file : "";
}

int catstand_active() {
  return session().active;
}

int catstand_error_mode() {
  return session().error_mode;
}

const std::vector<catstand_call> &catstand_calls() {
  return session().calls;
}

int catstand_call_count(const char *routine) {
  // Counts come from the log, so they stop growing while the log is off; the name must match the
  // stored upper-case name exactly.
  const auto &calls = session().calls;
  if (!routine) return static_cast<int>(calls.size());
  return static_cast<int>(std::count_if(
      calls.begin(), calls.end(), [&](const catstand_call &c) { return c.routine == routine; }));
}

const std::vector<int> &catstand_shown() {
  return session().shown;
}

void catstand_log_clear() {
  // Models, declarations, injected failures, hooks and the binder count stay.
  session().calls.clear();
  session().shown.clear();
  session().messages.clear();
  session().message_line.clear();
  session().message_line_calls.clear();
  session().routine_calls.clear();
  session().all_calls = 0;
}

long catstand_routine_calls(const char *routine) {
  const Session &s = session();
  // Null gives the total across all routines.
  if (!routine) return s.all_calls;
  auto it = s.routine_calls.find(routine);
  return it == s.routine_calls.end() ? 0 : it->second;
}

void catstand_call_log_keep(bool keep) {
  session().keep_log = keep;
}
