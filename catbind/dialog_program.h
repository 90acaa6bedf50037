// The encoding of a dialog catalogue's program and texts, shared by the
// modules that declare one and the stand-in host that runs it.
//
// The program is a list of words: a header of four words (the routine
// numbers of hmkmot, of the start routine and of the application exit, then
// the number of parts), then the parts one after the other. The program
// index holds per part its first word (from 0) and its length; the text
// index per part its first character (from 0) and its length.
//
// The texts hold one segment per part, the segments separated by "!". A
// segment is a list of items separated by "!"; item 0 is the part's name
// (the command code, "$CATALOG" for the menu catalogue), the others are the
// texts the part refers to by item number (from 1). Items keep their blanks.
//
// A routine is named by its number in the catalogue's list of routine names
// (from 1); 0 where a routine may be missing means none.
//
// A part is a list of instructions, each an operation word and its operands:
//   COMMAND code init exit     first of a command's part: its number in the
//                              list of codes (from 1), its init and exit
//   OBJECT type parent name title width flags
//                              a panel object the command declares: a type
//                              below, its parent (the object's number in the
//                              part, from 1; 0 for none), name and title as
//                              items (title 0: none), a field width (0:
//                              none), flags (KEY_TEXT, MULTIPLE)
//   PROMPT kind text           asks the user; the CALLs right after it run
//                              on the answer, a NO right after them is the
//                              prompt's NO routine (run on NO, which ends the
//                              command), an UNDO in its place that of a
//                              prompt confirming a step
//   CALL routine               runs the routine
//   NO routine                 see PROMPT and WAIT
//   UNDO routine               the NO routine of a prompt that confirms a
//                              step (a move): a NO at the prompt declines it
//                              and runs nothing; the routine runs when the
//                              user steps back over the confirmed step, by
//                              NO at the step offered next
//   GUARD predicate length     the predicate answers 1: the next length words
//                              are skipped
//   CHOICE count               alternatives: count BRANCHes follow; the
//                              user's answer picks the first live branch
//                              whose first prompt it fits
//   BRANCH predicate length    a branch of length words, each starting with a
//                              PROMPT; live unless its predicate (0: none)
//                              answers 1
//   REPEAT length              a step of length words that runs as often as
//                              the user's next answer fits its first prompts
//   WAIT count no              waits on the panel for count BINDs and
//                              BRANCHes; NO runs the routine no (0: none)
//                              and ends the command. A BRANCH among them is
//                              a prompt offered beside the panel (its block
//                              starts with it): an answer that fits it and
//                              finds its predicate not answering 1 leaves
//                              the wait, the branch runs as after a choice,
//                              and the steps after the WAIT follow
//   BIND name flow count r...  a button, list or choice group (an item) and
//                              the count routines it runs; flow STAY keeps
//                              waiting, GO goes on after the WAIT, END ends
//                              the command
//   FRAME part variant         runs the shared part (its own texts) with the
//                              variant
//   VARIANT variant length     the next length words run only in that
//                              variant of the frame
//   CATALOG codes menus        the menu catalogue: codes command numbers
//                              follow (the codes of items 1..codes), then
//                              menus menu numbers (items codes+1..)
//   EVENTS count               the function waits on its events until the
//                              user leaves it with EXIT (then the exit
//                              routine runs): count ONs follow; after an
//                              event's routines the wait begins again, each
//                              condition asked anew
//   ON predicate name count r...  an event: the panel element (an item) the
//                              user presses, or whose key a routine posted
//                              (gmokey), and the count routines it runs;
//                              taken into account only when its predicate
//                              (0: none) answers 0
//   STEPS                      the command's steps form a step graph (see
//                              below); first of its steps
//   LOOP length                the next length words run again after their
//                              end, for as long as the user answers
//   RESTART                    the command's start follows
//
// In a step graph a NO runs the prompt's NO routine and offers the other
// live first prompts of its choice; when none is left the step before is
// offered anew, and at the first step the command ends. A NO at a
// repeatable step leaves it. A choice with nothing to
// offer ends the command, the end of the steps returns to the command's
// start, and a panel button that ends (END) returns there too. The first NO
// at the step offered after a confirmed step (UNDO) steps back over it: the
// UNDO routine runs once and that step is offered anew.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum dp_op {
  DP_COMMAND = 1,
  DP_OBJECT,
  DP_PROMPT,
  DP_CALL,
  DP_NO,
  DP_GUARD,
  DP_CHOICE,
  DP_BRANCH,
  DP_REPEAT,
  DP_WAIT,
  DP_BIND,
  DP_FRAME,
  DP_VARIANT,
  DP_CATALOG,
  DP_EVENTS,
  DP_ON,
  DP_STEPS,
  DP_LOOP,
  DP_RESTART,
  DP_UNDO,
};

// What a prompt accepts: YES a confirmation, SEL a pick, KEY and ENTER a
// keyed value (ENTER: also an empty one).
enum dp_prompt_kind { DP_YES = 1, DP_SEL, DP_KEY, DP_ENTER };

enum dp_object_type {
  DP_PANEL = 1,
  DP_LIST,
  DP_COLUMN,
  DP_COMMAND_AREA,
  DP_BUTTON,
  DP_FIELD,
  DP_GROUP,
  DP_CHECK,
  DP_TEXT,
  DP_SWITCH,
  DP_SWITCH_CHOICE,
};
enum dp_object_flags { DP_KEY_TEXT = 1, DP_MULTIPLE = 2 };
enum dp_flow { DP_STAY = 0, DP_GO, DP_END };

constexpr int DP_HEADER_WORDS = 4;
constexpr char DP_SEPARATOR = '!';

// The dialog-object type's name as the dialog objects know it; null for an
// unknown type.
inline const char *dp_object_type_name(int type) {
  static const char *const names[] = {"PANEL", "LIST",  "COLUMN", "COMMAND", "BUTTON", "FIELD",
                                      "GROUP", "CHECK", "TEXT",   "SWITCH",  "CHOICE"};
  return type >= DP_PANEL && type <= DP_SWITCH_CHOICE ? names[type - 1] : nullptr;
}

// The number of words of the instruction at w, at most left words being
// there; 0 when it is no instruction or does not fit.
inline int dp_size(const int *w, int left) {
  if (left < 1) return 0;
  int n = 0;
  switch (w[0]) {
    case DP_STEPS:
    case DP_RESTART:
      n = 1;
      break;
    case DP_CALL:
    case DP_NO:
    case DP_UNDO:
    case DP_CHOICE:
    case DP_REPEAT:
    case DP_LOOP:
    case DP_EVENTS:
      n = 2;
      break;
    case DP_PROMPT:
    case DP_GUARD:
    case DP_BRANCH:
    case DP_WAIT:
    case DP_FRAME:
    case DP_VARIANT:
      n = 3;
      break;
    case DP_COMMAND:
      n = 4;
      break;
    case DP_OBJECT:
      n = 7;
      break;
    case DP_BIND:
    case DP_ON:
      n = left >= 4 && w[3] >= 0 && w[3] <= left ? 4 + w[3] : 0;
      break;
    case DP_CATALOG:
      n = left >= 3 && w[1] >= 0 && w[2] >= 0 && w[1] <= left && w[2] <= left - w[1]
              ? 3 + w[1] + w[2]
              : 0;
      break;
    default:
      return 0;
  }
  return n > 0 && n <= left ? n : 0;
}

// The routine numbers an instruction names: required ones (must name a
// routine) and optional ones (0 for none).
struct dp_routine_ref {
  int number;
  bool required;
};
inline std::vector<dp_routine_ref> dp_routines_of(const int *w) {
  switch (w[0]) {
    case DP_COMMAND:
      return {{w[2], false}, {w[3], false}};
    case DP_CALL:
    case DP_NO:
    case DP_UNDO:
    case DP_GUARD:
      return {{w[1], true}};
    case DP_BRANCH:
      return {{w[1], false}};
    case DP_WAIT:
      return {{w[2], false}};
    case DP_BIND:
    case DP_ON: {
      std::vector<dp_routine_ref> out;
      if (w[0] == DP_ON) out.push_back({w[1], false});
      for (int i = 0; i < w[3]; ++i) out.push_back({w[4 + i], true});
      return out;
    }
    default:
      return {};
  }
}

// The item numbers an instruction names (0 for none where allowed).
inline std::vector<int> dp_items_of(const int *w) {
  switch (w[0]) {
    case DP_OBJECT:
      return {w[3], w[4]};
    case DP_PROMPT:
      return {w[2]};
    case DP_BIND:
      return {w[1]};
    case DP_ON:
      return {w[2]};
    default:
      return {};
  }
}

// The items of a segment, split at the separator.
inline std::vector<std::string> dp_items(std::string_view segment) {
  std::vector<std::string> out;
  size_t at = 0;
  for (;;) {
    size_t sep = segment.find(DP_SEPARATOR, at);
    out.emplace_back(segment.substr(at, sep == std::string_view::npos ? sep : sep - at));
    if (sep == std::string_view::npos) return out;
    at = sep + 1;
  }
}

// --- Writing a catalogue --------------------------------------------------------------
// A catalogue is written as a tree of steps and objects (dp_step, dp_object)
// per part and assembled into the words and texts above. Routines are
// written by name and numbered through the catalogue's list of names.

struct dp_bind {
  std::string name;
  std::vector<std::string> routines;
  int flow = DP_STAY;
  std::string predicate;  // an event's (EVENTS): empty for none
};

struct dp_step {
  int op = 0;        // DP_PROMPT, DP_CALL, DP_GUARD, DP_CHOICE, DP_BRANCH, DP_REPEAT, DP_WAIT,
                     // DP_FRAME, DP_VARIANT, DP_EVENTS, DP_STEPS, DP_LOOP, DP_RESTART
  int kind = 0;      // prompt kind; FRAME: the part; VARIANT: the variant
  std::string text;  // prompt text
  std::vector<std::string> calls;  // PROMPT: routines on the answer; CALL: the routine
  std::string routine;             // NO routine (PROMPT, WAIT); predicate (GUARD, BRANCH)
  bool confirms = false;           // PROMPT: its NO routine is an UNDO
  std::vector<dp_step> body;       // GUARD, BRANCH, REPEAT, VARIANT; CHOICE: its branches;
                                   // WAIT: the branches offered beside the panel
  std::vector<dp_bind> binds;      // WAIT; EVENTS: the events
};

struct dp_object {
  int type = 0;
  std::string name;
  std::string title;
  int width = 0;
  int flags = 0;
  std::vector<dp_object> children;
};

namespace dp {

inline dp_step prompt(int kind, std::string text, std::vector<std::string> calls = {},
                      std::string no = {}) {
  dp_step s;
  s.op = DP_PROMPT;
  s.kind = kind;
  s.text = std::move(text);
  s.calls = std::move(calls);
  s.routine = std::move(no);
  return s;
}
inline dp_step yes(std::string text, std::vector<std::string> calls = {}, std::string no = {}) {
  return prompt(DP_YES, std::move(text), std::move(calls), std::move(no));
}
inline dp_step sel(std::string text, std::vector<std::string> calls = {}, std::string no = {}) {
  return prompt(DP_SEL, std::move(text), std::move(calls), std::move(no));
}
inline dp_step key(std::string text, std::vector<std::string> calls = {}, std::string no = {}) {
  return prompt(DP_KEY, std::move(text), std::move(calls), std::move(no));
}
inline dp_step enter(std::string text, std::vector<std::string> calls = {}, std::string no = {}) {
  return prompt(DP_ENTER, std::move(text), std::move(calls), std::move(no));
}
// A question that confirms a step the command returns from (a move): its NO
// routine takes the step back when the user steps back over it.
inline dp_step confirmation(std::string text, std::vector<std::string> calls, std::string no) {
  dp_step s = yes(std::move(text), std::move(calls), std::move(no));
  s.confirms = true;
  return s;
}
inline dp_step call(std::string routine) {
  dp_step s;
  s.op = DP_CALL;
  s.calls = {std::move(routine)};
  return s;
}
// The steps, skipped when the predicate answers 1.
inline dp_step guard(std::string predicate, std::vector<dp_step> body) {
  dp_step s;
  s.op = DP_GUARD;
  s.routine = std::move(predicate);
  s.body = std::move(body);
  return s;
}
// A branch of a choice; offered unless its predicate (empty: none) answers 1.
inline dp_step branch(std::string predicate, std::vector<dp_step> body) {
  dp_step s = guard(std::move(predicate), std::move(body));
  s.op = DP_BRANCH;
  return s;
}
inline dp_step either(std::vector<dp_step> branches) {
  dp_step s;
  s.op = DP_CHOICE;
  s.body = std::move(branches);
  return s;
}
inline dp_step repeat(std::vector<dp_step> body) {
  dp_step s;
  s.op = DP_REPEAT;
  s.body = std::move(body);
  return s;
}
inline dp_step loop(std::vector<dp_step> body) {
  dp_step s = repeat(std::move(body));
  s.op = DP_LOOP;
  return s;
}
inline dp_step graph() {
  dp_step s;
  s.op = DP_STEPS;
  return s;
}
inline dp_step restart() {
  dp_step s;
  s.op = DP_RESTART;
  return s;
}
inline dp_bind bind(std::string name, std::vector<std::string> routines, int flow = DP_STAY) {
  return {std::move(name), std::move(routines), flow, {}};
}
// beside: branches (each starting with its prompt) the user may answer
// instead of using the panel.
inline dp_step wait(std::vector<dp_bind> binds, std::string no = {},
                    std::vector<dp_step> beside = {}) {
  dp_step s;
  s.op = DP_WAIT;
  s.binds = std::move(binds);
  s.routine = std::move(no);
  s.body = std::move(beside);
  return s;
}
// An event of a function's wait (events): offered when the predicate
// (empty: none) answers 0.
inline dp_bind on(std::string predicate, std::string name, std::vector<std::string> routines) {
  dp_bind b{std::move(name), std::move(routines), DP_STAY, std::move(predicate)};
  return b;
}
inline dp_step events(std::vector<dp_bind> list) {
  dp_step s;
  s.op = DP_EVENTS;
  s.binds = std::move(list);
  return s;
}
inline dp_step frame(int part, int variant) {
  dp_step s;
  s.op = DP_FRAME;
  s.kind = part;
  s.text = std::to_string(variant);
  return s;
}
inline dp_step only(int variant, std::vector<dp_step> body) {
  dp_step s;
  s.op = DP_VARIANT;
  s.kind = variant;
  s.body = std::move(body);
  return s;
}
inline dp_object object(int type, std::string name, std::string title = {}, int width = 0,
                        int flags = 0, std::vector<dp_object> children = {}) {
  return {type, std::move(name), std::move(title), width, flags, std::move(children)};
}

}  // namespace dp

// A part as written: its name (item 0), for a command its code number, init
// and exit (by name, empty: none), its objects and its steps. A part with
// code 0 is a shared frame.
struct dp_part_source {
  std::string name;
  int code = 0;
  std::string init;
  std::string exit;
  std::vector<dp_object> objects;
  std::vector<dp_step> steps;
};

struct dp_catalogue {
  std::vector<int> program;
  std::vector<int> program_index;
  std::string texts;
  std::vector<int> text_index;
  std::string error;  // a routine name not in the list, when assembly failed
};

namespace dp_detail {

struct Assembler {
  const std::vector<std::string> &routines;
  std::string &error;
  std::vector<int> words;
  std::vector<std::string> items;

  int routine(const std::string &name, bool optional) {
    if (name.empty() && optional) return 0;
    for (size_t i = 0; i < routines.size(); ++i)
      if (routines[i] == name) return static_cast<int>(i) + 1;
    if (error.empty()) error = "no routine " + name;
    return 0;
  }
  int item(const std::string &text) {
    for (size_t i = 1; i < items.size(); ++i)
      if (items[i] == text) return static_cast<int>(i);
    items.push_back(text);
    return static_cast<int>(items.size()) - 1;
  }
  void objects(const std::vector<dp_object> &list, int parent) {
    for (const dp_object &o : list) {
      words.insert(words.end(), {DP_OBJECT, o.type, parent, item(o.name),
                                 o.title.empty() ? 0 : item(o.title), o.width, o.flags});
      const int number = ++object_count;
      objects(o.children, number);
    }
  }
  int object_count = 0;
  // Emits a block whose length operand sits at words[at].
  void block(size_t at, const std::vector<dp_step> &body) {
    size_t start = words.size();
    steps(body);
    words[at] = static_cast<int>(words.size() - start);
  }
  void steps(const std::vector<dp_step> &list) {
    for (const dp_step &s : list) step(s);
  }
  void step(const dp_step &s) {
    switch (s.op) {
      case DP_PROMPT:
        words.insert(words.end(), {DP_PROMPT, s.kind, item(s.text)});
        for (const std::string &c : s.calls)
          words.insert(words.end(), {DP_CALL, routine(c, false)});
        if (!s.routine.empty())
          words.insert(words.end(), {s.confirms ? DP_UNDO : DP_NO, routine(s.routine, false)});
        break;
      case DP_CALL:
        words.insert(words.end(), {DP_CALL, routine(s.calls[0], false)});
        break;
      case DP_GUARD:
      case DP_BRANCH:
        words.insert(words.end(), {s.op, routine(s.routine, s.op == DP_BRANCH), 0});
        block(words.size() - 1, s.body);
        break;
      case DP_CHOICE:
        words.insert(words.end(), {DP_CHOICE, static_cast<int>(s.body.size())});
        steps(s.body);
        break;
      case DP_REPEAT:
      case DP_LOOP:
        words.insert(words.end(), {s.op, 0});
        block(words.size() - 1, s.body);
        break;
      case DP_STEPS:
      case DP_RESTART:
        words.push_back(s.op);
        break;
      case DP_WAIT:
        words.insert(words.end(), {DP_WAIT, static_cast<int>(s.binds.size() + s.body.size()),
                                   routine(s.routine, true)});
        for (const dp_bind &b : s.binds) {
          words.insert(words.end(),
                       {DP_BIND, item(b.name), b.flow, static_cast<int>(b.routines.size())});
          for (const std::string &r : b.routines) words.push_back(routine(r, false));
        }
        for (const dp_step &b : s.body) {
          if (b.op != DP_BRANCH && error.empty()) error = "a wait takes only branches beside it";
          step(b);
        }
        break;
      case DP_EVENTS:
        words.insert(words.end(), {DP_EVENTS, static_cast<int>(s.binds.size())});
        for (const dp_bind &b : s.binds) {
          words.insert(words.end(), {DP_ON, routine(b.predicate, true), item(b.name),
                                     static_cast<int>(b.routines.size())});
          for (const std::string &r : b.routines) words.push_back(routine(r, false));
        }
        break;
      case DP_FRAME:
        words.insert(words.end(), {DP_FRAME, s.kind, std::stoi(s.text)});
        break;
      case DP_VARIANT:
        words.insert(words.end(), {DP_VARIANT, s.kind, 0});
        block(words.size() - 1, s.body);
        break;
      default:
        if (error.empty()) error = "no step of kind " + std::to_string(s.op);
    }
  }
};

}  // namespace dp_detail

// Assembles the parts in order. The header names the routines hmkmot, start
// and exit; the last part may be the menu catalogue (catalog: its codes by
// number and name, then the menu names).
struct dp_catalog_source {
  std::vector<std::pair<int, std::string>> codes;
  std::vector<std::string> menus;
};
inline dp_catalogue dp_assemble(const std::vector<std::string> &routines, const std::string &hmkmot,
                                const std::string &start, const std::string &exit,
                                const std::vector<dp_part_source> &parts,
                                const dp_catalog_source *catalog) {
  dp_catalogue out;
  const int part_count = static_cast<int>(parts.size()) + (catalog ? 1 : 0);
  dp_detail::Assembler head{routines, out.error, {}, {}};
  out.program = {head.routine(hmkmot, false), head.routine(start, false), head.routine(exit, true),
                 part_count};
  auto close = [&out](dp_detail::Assembler &a) {
    if (!out.texts.empty()) out.texts += DP_SEPARATOR;
    out.program_index.push_back(static_cast<int>(out.program.size()));
    out.program_index.push_back(static_cast<int>(a.words.size()));
    out.program.insert(out.program.end(), a.words.begin(), a.words.end());
    std::string segment;
    for (size_t i = 0; i < a.items.size(); ++i) {
      if (i) segment += DP_SEPARATOR;
      segment += a.items[i];
    }
    out.text_index.push_back(static_cast<int>(out.texts.size()));
    out.text_index.push_back(static_cast<int>(segment.size()));
    out.texts += segment;
  };
  for (const dp_part_source &p : parts) {
    dp_detail::Assembler a{routines, out.error, {}, {p.name}};
    if (p.code)
      a.words.insert(a.words.end(),
                     {DP_COMMAND, p.code, a.routine(p.init, true), a.routine(p.exit, true)});
    a.objects(p.objects, 0);
    a.steps(p.steps);
    close(a);
  }
  if (catalog) {
    dp_detail::Assembler a{routines, out.error, {}, {"$CATALOG"}};
    a.words.insert(a.words.end(), {DP_CATALOG, static_cast<int>(catalog->codes.size()),
                                   static_cast<int>(catalog->menus.size())});
    for (const auto &c : catalog->codes) {
      a.item(c.second);
      a.words.push_back(c.first);
    }
    for (size_t m = 0; m < catalog->menus.size(); ++m) {
      a.item(catalog->menus[m]);
      a.words.push_back(static_cast<int>(m) + 1);
    }
    close(a);
  }
  return out;
}
