// Inside the update commands (update_collect.cpp, update_commands.cpp,
// update_direct.cpp, update_run.cpp): what the routines share beyond
// dialog_state.h.
#pragma once

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "dialogs/module/field_widths.h"

namespace update_internal {

using dialog_fields::kIdWidth;
using dialog_fields::kPanelLineWidth;

// The models reported not allowed to change in this run: the entries of
// upd_work_stack, also held as a set so that the test a component makes
// does not read the stack through (a screw used 5,000 times is tested
// 5,000 times).
struct NotAllowed {
  std::unordered_set<int> objects;
  // The set from the stack's entries; false when CATIA could not read it
  // (its code in *error, shown).
  bool load(int stack, int *error);
};

enum class Examination { kCollect, kWrite };

// One document's examination, dbupdt2 (kCollect) or dbupdt3 (kWrite), with
// the run's set of models not allowed to change. What is done with a
// component taken for the update is the caller's: `take` gets it (id of 30,
// CATIA title of 80, model group) and answers false to end the examination,
// with the error in *error already shown.
struct Taken {
  const char *comid;
  const char *title;
  int jobj;
};
using TakeStep = std::function<bool(const Taken &, int *error)>;
void examine(Examination kind, const char *docid, unsigned char *title_flag, int *result,
             int *error, NotAllowed &seen, const TakeStep &take);

// dbupdt2 with the run's set.
void collect_rows(const char *docid, unsigned char *title_flag, int *result, int *error,
                  NotAllowed &seen);

// dbupdt3 with the run's set.
void write_models(const char *docid, unsigned char *title_flag, int *result, int *error,
                  NotAllowed &seen);

// The update type of a function code: "UPDALL" 0, "UPDPOS" 1, "UPDGEO" 2;
// any other code keeps `previous`.
int update_type(const char *function_code, int previous);

// The workbench's result as a module error number (0 for done and any
// result not known): the request's table with the warning 12 as 20762.
// Message 1 before it is show_look_upon_workbench (workbench_request.h).
int error_number(int result);

// Two 30-character ids are the same.
bool same_id(const char *a, const char *b);

// The components of a Document in doccoms order, each as a 30-character
// field (the list read once, not element by element).
std::vector<std::string> components(const char *docid);

// The Documents of the session's tree, root first, with the root's id read
// into edbglo.rootDocId; the list freed at the end.
class Documents {
 public:
  Documents() = default;
  Documents(const Documents &) = delete;
  Documents &operator=(const Documents &) = delete;
  ~Documents();
  // false with MODMSG_NO_ROOT_DOCUMENT when the store has no root (only when it must have
  // one).
  bool open(bool root_needed, int *error);
  int count() const { return count_; }
  // The Document at the index (from 0), 30 characters; false with
  // MODMSG_UNREADABLE_ENTRY when the list cannot be read.
  bool id(int index, char *docid, int *error) const;
  bool is_root(const char *docid) const;

 private:
  int handle_ = -1;
  int count_ = 0;
};

// What the two update runs (the panel's in update_commands.cpp, the direct
// one in update_direct.cpp) share: how they open, the list of the root's
// Documents they walk, the request and what follows it.
class UpdateRun {
 public:
  virtual ~UpdateRun() = default;

 protected:
  enum class Opened { kOpen, kNotClaimed, kNoRoot };
  // The update type from the function code (into edbupd too), the session
  // store claimed, the root Document read and the list of all Documents
  // below it made (count_); the last status lines dropped.
  Opened open();
  // The list's Document at the index (from 0), 30 characters; false when
  // the list cannot be read.
  bool document(int index, char *docid) const;
  // The Documents walked once, temporary ones passed over: for ALL and
  // GEOMETRY their models examined (kind), for ALL and POSITION their
  // placements (positions_of); a model to update marked through changed().
  // false with the number to show in *error when a Document's entry or a
  // model cannot be read.
  bool examine_documents(Examination kind, int *error);
  virtual void changed() = 0;
  virtual void positions_of(const char *docid) = 0;
  // The tree sent as an update of the type, the workbench's status lines
  // taken for the panel; the result, with its module error number (0 for
  // done) in *number.
  static int send_request(int type, int *number);
  // After the request: the store written back to CATIA; the number to show
  // (sent, or not allowed when a model was), with the message to look upon
  // the workbench before it for a result above 3.
  int outcome(int result, int number) const;

  int type_ = 0;
  int count_ = 0;
  bool not_allowed_ = false;
  unsigned char title_flag_ = 0;
  NotAllowed seen_;

 private:
  Documents docs_;
};

}  // namespace update_internal
