// What the model list and the part list share: the panel's calls to
// CATIA's dialog manager, the list height, the way their errors are shown
// and the highlights of the tree's models.
#pragma once

#include <string>
#include <vector>

namespace list_panel {

constexpr int kTrace = 45;

// LSTSIZE for a list of that many entries: the count from 4 to 20, 4 below,
// 10 above.
int list_size(int count);

// Shows a list error: guepar with six integer zeros and the text " ", then
// gueror.
void report(int number);

// Whether edbglo's function code is the 6 characters.
bool code_is(const char *code);
// The workplane mode (option "wpmodus").
int wp_mode();
// Workplane mode 3 under any function code but "HWBINI".
bool multiselection();

// The component ids of a document in order, each a blank-padded field of
// 30: read from one walk of its list, not element by element.
std::vector<std::string> components(const char *docid);

// The session number of a component's model (0: not in the session).
int model_number(const char *comid);
// giohlt on one model: 0, or CATIA's code.
int light(int number, int on);
// The models of every document from docid down (level order) lit or
// unlit: 0, 20974 for an entry that cannot be read, or giohlt's code.
int light_tree(const char *docid, int on);

// The model the user picked: its handle and session number (gmisel, girele,
// g7mcjn); 0, or CATIA's code of the call that failed.
int picked_model(int *handle, int *number);
// The message-line text of a picked component (a field of 30): its relation
// description up to its last non-blank, a blank, and as much of its
// description as fills 35; a relation description of 35 or more alone.
std::string pick_message(const char *comid);

// Calls of CATIA's dialog routines in a row: each answers false once a
// call failed, and `error` keeps CATIA's code. Names are padded to 8.
class Calls {
 public:
  bool create(const char *parent, const char *type, const char *name);
  bool attribute(const char *name, int value);
  bool text_attribute(const char *name, const std::string &text);
  bool visible(const char *name, int on);
  bool highlight(const char *name);
  bool id(const char *name, int *id);
  bool clear(int id);
  bool add(int id, const char *text, int length);
  // The message's text (the message file's, else the built-in one) as the
  // title of the declared object; sets nextMsgNo.
  bool title(const char *name, int message, const char *builtin);
  // A pressed button released; a choice beginning with "YES" reset and the
  // button redrawn.
  bool release(const char *name);
  // After a fill: the column's name asked for and highlighted.
  bool highlight_column(int column);
  // The panel shown again with its filter emptied.
  bool reshow();
  // Ends a routine: the trace line of a failed CATIA call when one failed.
  void end(const char *routine, int ier) const;

  int error = 0;

 private:
  bool ok(int result);
};

}  // namespace list_panel
