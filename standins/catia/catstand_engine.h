// The stand-in's dialog engine: runs the dialog program a module declared
// (catbind/dialog_program.h) as CATIA's dialog does, answered by a scripted
// user.
//
// Rules:
// - The catalogue is the one gggg70 closed; gggg70 refuses one whose program
//   names a routine number outside the routine list, an item outside its
//   part's texts, or has a command code without its text segment (a part
//   whose segment starts with the code), and the engine then runs nothing.
//   A missing init or exit routine (HELP, DEFAULT) is no fault.
// - Routines are called without arguments through the module's routine
//   table (entry n-1 for routine n) and logged by name (catstand_engine_trace).
//   Only predicates' answers count: the steps after a routine that showed an
//   error still run (routines answer 0).
// - Module start runs HMKMOT, then the header's start routine; module end the
//   header's application exit.
// - A command starts by its code, or by a menu path through the keywords as
//   gggg70 saw them. Its panel objects are declared (catstand_dialog_declare)
//   before its init routine runs, so that gmiqid finds them before hmkcre
//   creates them; re-creating an object is tolerated. Then the init routine,
//   the steps, and at the end (also after NO or a button that ends it) the
//   exit routine.
// - A prompt takes the script's next item: Yes answers YES, Pick answers
//   SEL, Key answers KEY and ENTER; an item naming a prompt text fits only a
//   prompt containing it. No runs the prompt's NO routine and ends the
//   command. A predicate answering 1 skips what it guards; a choice offers
//   the first prompts of its live branches; a repeatable step runs while
//   the next item fits it and a pass takes an item. A panel wait takes Button, Select (marks the
//   rows, then runs what the list is bound to), Choose (sets the group's choice, then runs what the
//   group is bound to) and Type (types into a value field, then runs what the field is bound to). A
//   Yes, Pick or Key there answers a prompt offered beside the panel: it fits the prompt and its
//   branch's predicate, asked only then, does not answer 1; the prompt's
//   routines and the rest of its branch run, and the steps after the wait
//   follow. The status step is a wait on "STATCNL" (statcn) guarded by
//   isstat.
// - A function's events (EVENTS, the package module): each time round the
//   conditions are asked (an event counts when its routine answers 0); a
//   key a routine posted (gmokey) on a counted event's element fires it
//   without the user, else the script's next item: Button presses a
//   counted event's element (its choice set "YES"), Exit leaves the
//   function (its exit routine runs). After an event's routines the wait
//   begins again.
// - A command whose steps start with STEPS runs them as a step graph
//   (catbind/dialog_program.h): a NO runs the prompt's NO routine and
//   offers the other live ways of its choice (predicates asked anew), else
//   the step before anew, and at the first step ends the command; a NO at a
//   repeatable step leaves it. The steps' end, RESTART and a panel button
//   that ends return to the command's start; a choice with nothing to
//   offer ends the command. At the start, and at the start of a LOOP's
//   pass, a script that is done leaves the command.
// - A confirmed step is taken back only by stepping back over it, as CATIA
//   does: a NO at a confirming prompt (its NO routine an UNDO) declines it
//   and runs no routine of it. The first NO at the step offered next (the
//   one the command returned to) steps back over the confirmed step: its
//   NO routine runs, once, and that step is offered anew; the engine does
//   not go back into the steps the command left. A script done there
//   leaves the command.
// - A prompt the script does not answer, an item that fits no prompt, or an
//   item left over at the end fails the run with the prompt's text.
// - The dialog objects keep their own rules (catstand_dialog.h): gmokch
//   selects on a switch, adds a line on a list; gmikch on a list with
//   "INDEX" gives the index column; a stack's size value is no truncation
//   width; guspop's end flag is no failure; gusrea counts from 1.
#pragma once

#include <string>
#include <vector>

// One thing the scripted user does.
struct catstand_item {
  enum Kind { YES, NO, PICK, KEY, BUTTON, CHOOSE, SELECT, TYPE, EXIT } kind = YES;
  std::string text;       // KEY: the value; BUTTON, SELECT, TYPE: the object; CHOOSE: the group
  std::string choice;     // CHOOSE: the choice; TYPE: what is typed
  std::vector<int> rows;  // SELECT
  int element = 0;        // PICK: the model handle or element picked
  std::string at;         // when set, fits only a prompt whose text contains it
};

// The scripted user's items.
namespace catstand_user {
catstand_item Yes(std::string at = {});
catstand_item No();
catstand_item Pick(int element, std::string at = {});
catstand_item Key(std::string text, std::string at = {});
catstand_item Button(std::string name);
catstand_item Choose(std::string group, std::string choice);
catstand_item Select(std::vector<int> rows, std::string list = "SELECTED");
catstand_item Type(std::string field, std::string text);
catstand_item Exit();  // CATIA's EXIT: leaves a function waiting on its events
}  // namespace catstand_user

using catstand_script = std::vector<catstand_item>;

// Module start (HMKMOT, then the start routine) and end (the application
// exit). 1 when run; 0 with *failure when there is no usable catalogue.
int catstand_engine_start(std::string *failure);
int catstand_engine_end(std::string *failure);
// Runs the command of that code (blank-padded or not) with the script. 1
// when the dialog ran as the script says; 0 with *failure.
int catstand_engine_command(const std::string &code, const catstand_script &script,
                            std::string *failure);
// The code the menu path (keywords from the top menu) starts; empty when the
// path leads to no command.
std::string catstand_engine_menu_code(const std::vector<std::string> &path);
// Runs the command the menu path starts.
int catstand_engine_menu(const std::vector<std::string> &path, const catstand_script &script,
                         std::string *failure);
// The routines the engine called, by name, since the reset; and what the
// user picked and keyed last.
const std::vector<std::string> &catstand_engine_trace();
int catstand_engine_picked();
const std::string &catstand_engine_keyed();
// Why gggg70 refused the catalogue; empty when it took it.
const std::string &catstand_engine_refusal();
