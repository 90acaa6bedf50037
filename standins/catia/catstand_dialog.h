// The stand-in's dialog side, as tests set it up and read it back: dialog
// objects, the messages gueror showed with their parameters, the message
// line and the stacks.
//
// Dialog objects form a tree. Each has an id (from 1), a name (without
// trailing blanks), a type, a parent (0: top), integer and text attributes,
// a title (gmopro), lines with a text, an integer and a selected mark, a
// pointer (a line number from 1, 0 for none), a choice text and a value.
// An object of type "SWITCH" is a switch: gmokch selects a choice on it
// instead of adding a line. gmokey adds a line holding an integer, marked
// selected (a multi-selection list's value is its selected index values);
// gmikey reads the integer at the pointer.
//
// A list (type "LIST") whose own lines are fewer than those of the column
// its "INDEX" attribute names has that column's rows: the panel builds the
// list as columns and the key column, and the user marks rows (what
// "SELPOL" asks of the screen is left to the test). Without a pointer gmiqva
// gives 1 when any row is marked and gmikch the first marked row; emptying
// the key column (gmoral) takes the marks of its rows with it. A value
// field ("VALUE") holds what the user typed: gmikey reads it, gmoral
// empties it.
//
// Names are declared (as the module's dialog declaration makes them known to
// CATIA) or created with hmkcre; gmiqid finds both.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

struct catstand_line {
  std::string text;
  int key = 0;
  int selected = 0;
};

struct catstand_object {
  int id = 0;
  std::string name;
  std::string type;
  int parent = 0;
  int created = 0;  // hmkcre made it (declared ones are 0 until then)
  int visible = 0;
  int highlights = 0;  // hmkhlt calls
  int redraws = 0;     // gmomdr calls
  std::map<std::string, int> ints;
  std::map<std::string, std::string> texts;
  std::string title;
  std::vector<catstand_line> lines;
  int pointer = 0;
  std::set<int> marks;  // rows marked beyond the object's own lines
  std::string choice;
  int value = 0;
};

// A message gueror showed: its number and the parameters guepar set for it.
struct catstand_message {
  int number = 0;
  std::vector<int> ints;
  std::vector<double> reals;
  std::vector<std::string> texts;  // each cut to its length
};

// --- Dialog objects -------------------------------------------------------------------
// Makes the name known with the type; its id, also when it was known.
int catstand_dialog_declare(const char *name, const char *type);
// The object of that name (trailing blanks ignored); null when unknown.
const catstand_object *catstand_dialog_object(const char *name);
// What the user does: marks line n (from 1) of a list selected or not; sets
// an object's choice text and value (a pressed button: "YES", 1). 0 when
// the object or the line is unknown.
int catstand_dialog_select(const char *name, int line, int selected);
int catstand_dialog_choose(const char *name, const char *choice, int value);
// The user types the text into a value field; 0 when the object is unknown.
int catstand_dialog_type(const char *name, const char *text);
// How often hmkmot ran since the reset.
int catstand_dialog_started();

// --- Messages -------------------------------------------------------------------------
const std::vector<catstand_message> &catstand_messages();
// The texts giistp showed in the message line, in order, without trailing
// blanks.
const std::vector<std::string> &catstand_message_line();
// The same texts, each with the three numbers giistp was given.
struct catstand_stp {
  std::string text;
  int a = 0, b = 0, c = 0;
  bool operator==(const catstand_stp &) const = default;
};
const std::vector<catstand_stp> &catstand_message_line_calls();

// --- Stacks ---------------------------------------------------------------------------
// The entries of a stack, each as pushed; -1 count when it does not exist.
int catstand_stack_count(int stack);
std::vector<std::string> catstand_stack_entries(int stack);
