// The dialog engine and the scripted user, standing in.
#include "standins/catia/catstand_engine.h"

#include <algorithm>
#include <deque>
#include <string_view>

#include "catbind/dialog_program.h"
#include "standins/catia/catstand_internal.h"

namespace {

using catstand_internal::session;
using catstand_internal::text_of;

std::string trimmed(std::string_view s) {
  size_t end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(s.substr(0, end + 1));
}

// The declared catalogue as the engine reads it.
struct Catalogue {
  const catstand_declaration &d;

  int parts() const { return d.parts; }
  const int *part(int n, int *length) const {
    *length = d.program_index[2 * (n - 1) + 1];
    return d.program + d.program_index[2 * (n - 1)];
  }
  std::vector<std::string> items(int n) const {
    const int first = d.text_index[2 * (n - 1)], length = d.text_index[2 * (n - 1) + 1];
    return dp_items(std::string_view(d.texts + first, static_cast<size_t>(length)));
  }
  std::string routine_name(int r) const {
    return text_of(d.routine_names + (r - 1) * d.name_length, d.name_length);
  }
  std::string code(int c) const {
    return text_of(d.codes + (c - 1) * d.code_length, d.code_length);
  }
};

std::string describe(const catstand_item &item) {
  switch (item.kind) {
    case catstand_item::YES:
      return "Yes";
    case catstand_item::NO:
      return "No";
    case catstand_item::PICK:
      return "Pick(" + std::to_string(item.element) + ")";
    case catstand_item::KEY:
      return "Key(\"" + item.text + "\")";
    case catstand_item::BUTTON:
      return "Button(\"" + item.text + "\")";
    case catstand_item::CHOOSE:
      return "Choose(\"" + item.text + "\", \"" + item.choice + "\")";
    case catstand_item::SELECT:
      return "Select(\"" + item.text + "\")";
    case catstand_item::TYPE:
      return "Type(\"" + item.text + "\", \"" + item.choice + "\")";
    case catstand_item::EXIT:
      return "Exit";
  }
  return "?";
}

bool fits(const catstand_item &item, int kind, const std::string &text) {
  if (!item.at.empty() && text.find(item.at) == std::string::npos) return false;
  switch (item.kind) {
    case catstand_item::YES:
      return kind == DP_YES;
    case catstand_item::PICK:
      return kind == DP_SEL;
    case catstand_item::KEY:
      return kind == DP_KEY || (kind == DP_ENTER);
    default:
      return false;
  }
}

// One command's run.
class Run {
 public:
  Run(const Catalogue &c, const catstand_script &script)
      : c_(c), script_(script.begin(), script.end()) {}

  // Calls routine r through the module's table; its answer.
  int call(int r) {
    if (r < 1) return 0;
    session().dialog_trace.push_back(c_.routine_name(r));
    cat_routine address = c_.d.table ? c_.d.table[r - 1].address : nullptr;
    return address ? reinterpret_cast<cat_dialog_routine>(address)() : 0;
  }

  bool command(int part) {
    ++session().geometry.command;  // the temporaries gidelt 0 takes are this command's
    int length = 0;
    const int *w = c_.part(part, &length);
    std::vector<std::string> items = c_.items(part);
    for (int at = 0; at < length; at += dp_size(w + at, length - at))
      if (w[at] == DP_OBJECT)
        catstand_dialog_declare(items[static_cast<size_t>(w[at + 3])].c_str(),
                                dp_object_type_name(w[at + 1]));
    call(w[2]);
    bool ok = graph(w + 4, length - 4) ? steps(part, w + 4, length - 4)
                                       : exec(part, 0, w + 4, length - 4);
    if (!ok) return false;
    call(w[3]);
    if (!script_.empty()) {
      failure_ = "unused " + describe(script_.front()) + " after the prompt \"" + last_ + "\"";
      return false;
    }
    return true;
  }
  const std::string &failure() const { return failure_; }

 private:
  // The prompt step at w: its calls, its NO routine, and the NO routine of
  // a confirming prompt (UNDO), which a NO at the prompt does not run.
  static int step_end(const int *w, int length, std::vector<int> *calls, int *no,
                      int *undo = nullptr) {
    int at = 3;
    while (at < length && w[at] == DP_CALL) {
      if (calls) calls->push_back(w[at + 1]);
      at += 2;
    }
    if (at < length && (w[at] == DP_NO || w[at] == DP_UNDO)) {
      int *routine = w[at] == DP_NO ? no : undo;
      if (routine) *routine = w[at + 1];
      at += 2;
    }
    return at;
  }

  // Takes the script's next item: the step a confirmation left to step
  // back over is behind the user once they answer anything.
  catstand_item take() {
    catstand_item item = script_.front();
    script_.pop_front();
    undo_ = 0;
    return item;
  }

  // The user's NO at the step offered after a confirmed step steps back
  // over that step: its NO routine runs, once. True when it did.
  bool step_back() {
    if (!undo_ || script_.empty() || script_.front().kind != catstand_item::NO) return false;
    script_.pop_front();
    const int routine = undo_;
    undo_ = 0;
    call(routine);
    return true;
  }

  // Takes the script's answer to the prompts offered (their texts in
  // items); the index of the prompt it fits, -1 on failure or NO (then
  // ended_ is set after the NO routine ran; in a step graph -2 after the NO
  // routine of the first prompt offered ran).
  int ask(const std::vector<std::string> &items, const std::vector<const int *> &prompts,
          const std::vector<std::pair<const int *, int>> &bodies) {
    std::string shown;
    for (const int *p : prompts)
      shown += (shown.empty() ? "" : "\" or \"") + items[static_cast<size_t>(p[2])];
    last_ = shown;
    if (script_.empty()) {
      failure_ = "no answer to the prompt \"" + shown + "\"";
      return -1;
    }
    const catstand_item item = take();
    if (item.kind == catstand_item::NO) {
      if (graph_) {
        int no = 0;
        step_end(bodies[0].first, bodies[0].second, nullptr, &no);
        call(no);
        return -2;
      }
      for (const auto &[p, length] : bodies) {
        int no = 0;
        step_end(p, length, nullptr, &no);
        if (no) {
          call(no);
          break;
        }
      }
      ended_ = true;
      return -1;
    }
    for (size_t i = 0; i < prompts.size(); ++i)
      if (fits(item, prompts[i][1], items[static_cast<size_t>(prompts[i][2])])) {
        if (item.kind == catstand_item::PICK) session().picked = item.element;
        if (item.kind == catstand_item::KEY) session().keyed = item.text;
        return static_cast<int>(i);
      }
    failure_ = describe(item) + " does not answer the prompt \"" + shown + "\"";
    return -1;
  }

  // The first prompts a block offers (a prompt, or a choice's live
  // branches' first prompts); with live, predicates are asked.
  void first_prompts(const int *w, int length, bool live, std::vector<const int *> *prompts,
                     std::vector<std::pair<const int *, int>> *bodies) {
    if (length < 1) return;
    if (w[0] == DP_PROMPT) {
      prompts->push_back(w);
      bodies->push_back({w, length});
      return;
    }
    if (w[0] != DP_CHOICE) return;
    int at = 2;
    for (int b = 0; b < w[1]; ++b) {
      const int *br = w + at;
      if (!live || br[1] == 0 || call(br[1]) != 1) {
        if (br[2] > 0 && br[3] == DP_PROMPT) {
          prompts->push_back(br + 3);
          bodies->push_back({br + 3, br[2]});
        }
      }
      at += 3 + br[2];
    }
  }

  // Runs a prompt step or a choice at w; the words it took, 0 when the run
  // stops (failure or end).
  int offer(int part, int variant, const int *w, int length) {
    std::vector<const int *> prompts;
    std::vector<std::pair<const int *, int>> bodies;
    first_prompts(w, length, true, &prompts, &bodies);
    int size = w[0] == DP_PROMPT ? step_end(w, length, nullptr, nullptr) : block_size(w, length);
    if (prompts.empty()) return size;  // no live branch
    std::vector<std::string> items = c_.items(part);
    int chosen = ask(items, prompts, bodies);
    if (chosen < 0) return 0;
    const int *p = bodies[static_cast<size_t>(chosen)].first;
    int body = bodies[static_cast<size_t>(chosen)].second;
    std::vector<int> calls;
    int step = step_end(p, body, &calls, nullptr);
    for (int r : calls) call(r);
    if (w[0] == DP_PROMPT) return size;
    return exec(part, variant, p + step, body - step) ? size : 0;
  }

  static int block_size(const int *w, int length) {
    if (w[0] != DP_CHOICE) return dp_size(w, length);
    int at = 2;
    for (int b = 0; b < w[1]; ++b) at += 3 + w[at + 2];
    return at;
  }

  // The words of the wait at w with its binds and the branches beside it.
  static int wait_size(const int *w, int length) {
    int at = 3;
    for (int b = 0; b < w[1]; ++b)
      at += w[at] == DP_BRANCH ? 3 + w[at + 2] : dp_size(w + at, length - at);
    return at;
  }

  // The panel waits; false when the run stops. An answer to a prompt
  // beside the panel leaves it after the prompt's routines: *after is then
  // the rest of that branch, to run before the steps after the wait.
  bool wait(int part, const int *w, int length, int *size, std::pair<const int *, int> *after) {
    std::vector<std::string> items = c_.items(part);
    std::vector<const int *> binds, beside;
    int at = 3;
    for (int b = 0; b < w[1]; ++b) {
      (w[at] == DP_BRANCH ? beside : binds).push_back(w + at);
      at += w[at] == DP_BRANCH ? 3 + w[at + 2] : dp_size(w + at, length - at);
    }
    *size = at;
    *after = {nullptr, 0};
    std::string shown;
    for (const int *b : binds)
      shown += (shown.empty() ? "" : " ") + items[static_cast<size_t>(b[1])];
    for (const int *br : beside) shown += " or \"" + items[static_cast<size_t>(br[5])] + "\"";
    last_ = "panel: " + shown;
    for (;;) {
      if (script_.empty()) {
        failure_ = "no answer on the panel waiting for \"" + shown + "\"";
        return false;
      }
      const catstand_item item = take();
      if (item.kind == catstand_item::NO) {
        call(w[2]);
        ended_ = true;
        return false;
      }
      if (item.kind == catstand_item::YES || item.kind == catstand_item::PICK ||
          item.kind == catstand_item::KEY) {
        // Only now is the prompt's predicate asked: the panel's own
        // events do not change what it answers.
        for (const int *br : beside) {
          const int *p = br + 3;
          if (!fits(item, p[1], items[static_cast<size_t>(p[2])])) continue;
          if (br[1] != 0 && call(br[1]) == 1) continue;
          if (item.kind == catstand_item::PICK) session().picked = item.element;
          if (item.kind == catstand_item::KEY) session().keyed = item.text;
          std::vector<int> calls;
          const int step = step_end(p, br[2], &calls, nullptr);
          for (int r : calls) call(r);
          ++answered_;
          *after = {p + step, br[2] - step};
          return true;
        }
        failure_ = describe(item) + " does not answer the panel waiting for \"" + shown + "\"";
        return false;
      }
      if (item.kind == catstand_item::SELECT) {
        for (int row : item.rows) catstand_dialog_select(item.text.c_str(), row, 1);
      } else if (item.kind == catstand_item::CHOOSE) {
        catstand_dialog_choose(item.text.c_str(), item.choice.c_str(), 1);
      } else if (item.kind == catstand_item::TYPE) {
        catstand_dialog_type(item.text.c_str(), item.choice.c_str());
      } else if (item.kind != catstand_item::BUTTON) {
        failure_ = describe(item) + " does not answer the panel waiting for \"" + shown + "\"";
        return false;
      }
      const int *bound = nullptr;
      for (const int *b : binds)
        if (trimmed(items[static_cast<size_t>(b[1])]) == trimmed(item.text)) bound = b;
      if (!bound) {
        if (item.kind == catstand_item::BUTTON) {
          failure_ = describe(item) + " is not on the panel waiting for \"" + shown + "\"";
          return false;
        }
        continue;  // a selection nothing is bound to
      }
      for (int i = 0; i < bound[3]; ++i) call(bound[4 + i]);
      if (bound[2] == DP_GO) {
        ++answered_;
        return true;
      }
      if (bound[2] == DP_END) {
        (graph_ ? restart_ : ended_) = true;
        return false;
      }
    }
  }

  // Takes the key a routine posted on the object (gmokey): its lines.
  static bool take_posted(const std::string &name) {
    auto id = session().object_ids.find(name);
    if (id == session().object_ids.end()) return false;
    auto o = session().objects.find(id->second);
    if (o == session().objects.end() || o->second.lines.empty()) return false;
    o->second.lines.clear();
    return true;
  }

  // The function's events at w (EVENTS): waits on them until the user's
  // EXIT, which ends the command. False on failure.
  bool events(int part, const int *w, int length, int *size) {
    std::vector<std::string> items = c_.items(part);
    std::vector<const int *> ons;
    int at = 2;
    for (int e = 0; e < w[1]; ++e) {
      ons.push_back(w + at);
      at += dp_size(w + at, length - at);
    }
    *size = at;
    for (;;) {
      std::vector<const int *> live;
      for (const int *on : ons)
        if (on[1] == 0 || call(on[1]) == 0) live.push_back(on);
      std::string shown;
      for (const int *on : live)
        shown += (shown.empty() ? "" : " ") + trimmed(items[static_cast<size_t>(on[2])]);
      last_ = "function: " + shown;
      const int *fired = nullptr;
      for (const int *on : live)
        if (!fired && take_posted(trimmed(items[static_cast<size_t>(on[2])]))) fired = on;
      if (!fired) {
        if (script_.empty()) {
          failure_ = "no answer while the function waits for \"" + shown + "\"";
          return false;
        }
        const catstand_item item = take();
        if (item.kind == catstand_item::EXIT) {
          ended_ = true;
          return false;
        }
        if (item.kind != catstand_item::BUTTON) {
          failure_ = describe(item) + " does not answer the function waiting for \"" + shown + "\"";
          return false;
        }
        for (const int *on : live)
          if (!fired && trimmed(items[static_cast<size_t>(on[2])]) == trimmed(item.text))
            fired = on;
        if (!fired) {
          failure_ =
              describe(item) + " is not offered while the function waits for \"" + shown + "\"";
          return false;
        }
        catstand_dialog_choose(item.text.c_str(), "YES", 1);
      }
      for (int i = 0; i < fired[3]; ++i) call(fired[4 + i]);
    }
  }

  bool exec(int part, int variant, const int *w, int length) {
    for (int at = 0; at < length && !ended_;) {
      const int *op = w + at;
      const int left = length - at;
      switch (op[0]) {
        case DP_PROMPT:
        case DP_CHOICE: {
          int took = offer(part, variant, op, left);
          if (!took) return ended_;
          at += took;
          break;
        }
        case DP_CALL:
          call(op[1]);
          at += 2;
          break;
        case DP_GUARD:
          at += 3 + (call(op[1]) == 1 ? op[2] : 0);
          break;
        case DP_REPEAT: {
          std::vector<const int *> prompts;
          std::vector<std::pair<const int *, int>> bodies;
          first_prompts(op + 2, op[1], false, &prompts, &bodies);
          std::vector<std::string> items = c_.items(part);
          for (;;) {
            bool next = false;
            if (!script_.empty())
              for (const int *p : prompts)
                next = next || fits(script_.front(), p[1], items[static_cast<size_t>(p[2])]);
            if (!next) break;
            const size_t before = script_.size();
            if (!exec(part, variant, op + 2, op[1])) return false;
            if (ended_) return true;
            // No live branch took the answer: the step is over, else it
            // would be offered the same answer for ever.
            if (script_.size() == before) break;
          }
          at += 2 + op[1];
          break;
        }
        case DP_WAIT: {
          int size = 0;
          std::pair<const int *, int> after;
          if (!wait(part, op, left, &size, &after)) return ended_;
          if (after.first && !exec(part, variant, after.first, after.second)) return false;
          at += size;
          break;
        }
        case DP_EVENTS: {
          int size = 0;
          if (!events(part, op, left, &size)) return ended_;
          at += size;
          break;
        }
        case DP_FRAME: {
          int flength = 0;
          const int *fw = c_.part(op[1], &flength);
          if (!exec(op[1], op[2], fw, flength)) return false;
          at += 3;
          break;
        }
        case DP_VARIANT:
          at += 3 + (op[1] == variant ? 0 : op[2]);
          break;
        default:
          at += dp_size(op, left) ? dp_size(op, left) : left;
          break;
      }
    }
    return true;
  }

  // --- Step graphs (STEPS) ---

  enum Flow { NEXT, STOP, BACK, RESTART };  // STOP: failure_ or ended_ says why

  static bool graph(const int *w, int length) {
    for (int at = 0; at < length;) {
      const int size =
          w[at] == DP_CHOICE ? block_size(w + at, length - at) : dp_size(w + at, length - at);
      if (!size) return false;
      if (w[at] == DP_STEPS) return true;
      at += size;
    }
    return false;
  }

  // The command's steps from its start, again and again until the user
  // leaves at the start (the script is done) or the dialog ends.
  bool steps(int part, const int *w, int length) {
    graph_ = true;
    for (;;) {
      restart_ = false;
      const size_t before = script_.size();
      const Flow flow = walk(part, 0, w, length);
      if (flow == STOP) return ended_;
      if (flow == BACK) return true;  // NO at the first step
      if (script_.empty() || script_.size() == before) return true;
    }
  }

  // A block of a step graph. The steps it has answered are kept: a NO
  // that leads back offers the last of them anew.
  Flow walk(int part, int variant, const int *w, int length) {
    std::vector<int> done;
    for (int at = 0; at < length;) {
      const int *op = w + at;
      const int left = length - at;
      int size = op[0] == DP_CHOICE   ? block_size(op, left)
                 : op[0] == DP_PROMPT ? step_end(op, left, nullptr, nullptr)
                 : op[0] == DP_WAIT   ? wait_size(op, left)
                                      : dp_size(op, left);
      if (!size) break;
      // The blocks these head.
      if (op[0] == DP_GUARD || op[0] == DP_VARIANT) size += op[2];
      if (op[0] == DP_REPEAT || op[0] == DP_LOOP) size += op[1];
      const int before = answered_;
      Flow flow = NEXT;
      switch (op[0]) {
        case DP_PROMPT:
        case DP_CHOICE:
          flow = choose(part, variant, op, left);
          break;
        case DP_CALL:
          call(op[1]);
          break;
        case DP_GUARD:
          if (call(op[1]) != 1) flow = walk(part, variant, op + 3, op[2]);
          break;
        case DP_VARIANT:
          if (op[1] == variant) flow = walk(part, variant, op + 3, op[2]);
          break;
        case DP_REPEAT:
          flow = again(part, variant, op + 2, op[1]);
          break;
        case DP_LOOP:
          for (;;) {
            const size_t items = script_.size();
            flow = walk(part, variant, op + 2, op[1]);
            if (flow != NEXT || script_.size() == items) break;  // a pass that took nothing
            if (script_.empty()) {                               // the user leaves
              ended_ = true;
              flow = STOP;
              break;
            }
          }
          break;
        case DP_WAIT: {
          int took = 0;
          std::pair<const int *, int> after;
          if (!wait(part, op, left, &took, &after))
            flow = restart_ ? RESTART : STOP;
          else if (after.first)
            flow = walk(part, variant, after.first, after.second);
          break;
        }
        case DP_EVENTS: {
          int took = 0;
          if (!events(part, op, left, &took)) flow = STOP;
          break;
        }
        case DP_FRAME: {
          int flength = 0;
          const int *fw = c_.part(op[1], &flength);
          flow = walk(op[1], op[2], fw, flength);
          break;
        }
        case DP_RESTART:
          return RESTART;
        default:
          break;
      }
      if (flow == STOP || flow == RESTART) return flow;
      if (flow == BACK) {
        if (done.empty()) return BACK;
        at = done.back();
        done.pop_back();
        continue;
      }
      if (answered_ != before) done.push_back(at);
      at += size;
    }
    return NEXT;
  }

  // A prompt or a choice: its live first prompts are offered. A NO refuses
  // the first of them; the others still live are offered (their predicates
  // asked anew: the NO routine may have changed the answer), and when none
  // is left the step before is wanted.
  Flow choose(int part, int variant, const int *w, int length) {
    std::vector<std::string> items = c_.items(part);
    std::vector<const int *> refused;
    for (;;) {
      std::vector<const int *> prompts;
      std::vector<std::pair<const int *, int>> bodies;
      first_prompts(w, length, true, &prompts, &bodies);
      for (size_t i = prompts.size(); i-- > 0;)
        if (std::find(refused.begin(), refused.end(), prompts[i]) != refused.end()) {
          prompts.erase(prompts.begin() + static_cast<long>(i));
          bodies.erase(bodies.begin() + static_cast<long>(i));
        }
      if (prompts.empty()) {
        if (!refused.empty()) return BACK;
        ended_ = true;  // nothing to offer: the dialog ends
        return STOP;
      }
      if (step_back()) {
        // The step anew, its predicates asked again; with the script done
        // the user leaves where the command returned to.
        if (!script_.empty()) continue;
        ended_ = true;
        return STOP;
      }
      const int chosen = ask(items, prompts, bodies);
      if (chosen == -2) {
        refused.push_back(prompts[0]);
        continue;
      }
      if (chosen < 0) return STOP;
      const int *p = bodies[static_cast<size_t>(chosen)].first;
      const int body = bodies[static_cast<size_t>(chosen)].second;
      std::vector<int> calls;
      int undo = 0;
      const int step = step_end(p, body, &calls, nullptr, &undo);
      for (int r : calls) call(r);
      undo_ = undo;
      ++answered_;
      if (w[0] == DP_PROMPT) return NEXT;
      const Flow flow = walk(part, variant, p + step, body - step);
      if (flow != BACK) return flow;
      refused.clear();  // back at the branch's first prompt: the choice anew
    }
  }

  // A repeatable step: offered while the next answer fits it; a NO there
  // leaves it.
  Flow again(int part, int variant, const int *w, int length) {
    std::vector<const int *> prompts;
    std::vector<std::pair<const int *, int>> bodies;
    first_prompts(w, length, false, &prompts, &bodies);
    std::vector<std::string> items = c_.items(part);
    for (;;) {
      if (step_back() && script_.empty()) {
        ended_ = true;
        return STOP;
      }
      if (script_.empty()) return NEXT;
      bool next = script_.front().kind == catstand_item::NO;
      for (const int *p : prompts)
        next = next || fits(script_.front(), p[1], items[static_cast<size_t>(p[2])]);
      if (!next) return NEXT;
      const size_t before = script_.size();
      const Flow flow = walk(part, variant, w, length);
      if (flow == BACK) return NEXT;
      if (flow != NEXT) return flow;
      if (script_.size() == before) return NEXT;
    }
  }

  const Catalogue &c_;
  std::deque<catstand_item> script_;
  bool graph_ = false;
  bool restart_ = false;
  int answered_ = 0;  // prompts answered (and panels left by GO)
  std::string failure_;
  std::string last_;
  bool ended_ = false;
  int undo_ = 0;  // the confirmed step's NO routine, until the user answers the next step
};

// Whether the engine can run the declared catalogue; else *failure says why.
bool usable(std::string *failure) {
  const catstand_declaration &d = session().declaration;
  std::string why = !session().refusal.empty() ? "catalogue refused: " + session().refusal
                    : !d.program || d.keywords_at_close.empty() ? "no catalogue declared"
                                                                : "";
  if (why.empty()) return true;
  if (failure) *failure = why;
  return false;
}

}  // namespace

namespace catstand_user {
catstand_item Yes(std::string at) {
  catstand_item i;
  i.at = std::move(at);
  return i;
}
catstand_item No() {
  catstand_item i;
  i.kind = catstand_item::NO;
  return i;
}
catstand_item Pick(int element, std::string at) {
  catstand_item i;
  i.kind = catstand_item::PICK;
  i.element = element;
  i.at = std::move(at);
  return i;
}
catstand_item Key(std::string text, std::string at) {
  catstand_item i;
  i.kind = catstand_item::KEY;
  i.text = std::move(text);
  i.at = std::move(at);
  return i;
}
catstand_item Button(std::string name) {
  catstand_item i;
  i.kind = catstand_item::BUTTON;
  i.text = std::move(name);
  return i;
}
catstand_item Choose(std::string group, std::string choice) {
  catstand_item i;
  i.kind = catstand_item::CHOOSE;
  i.text = std::move(group);
  i.choice = std::move(choice);
  return i;
}
catstand_item Select(std::vector<int> rows, std::string list) {
  catstand_item i;
  i.kind = catstand_item::SELECT;
  i.text = std::move(list);
  i.rows = std::move(rows);
  return i;
}
catstand_item Exit() {
  catstand_item i;
  i.kind = catstand_item::EXIT;
  return i;
}
catstand_item Type(std::string field, std::string text) {
  catstand_item i;
  i.kind = catstand_item::TYPE;
  i.text = std::move(field);
  i.choice = std::move(text);
  return i;
}
}  // namespace catstand_user

namespace catstand_internal {

namespace {

// Walks the block of length words at w as the engine does: every length and
// count must stay inside its block, a choice must be followed by its
// branches, a wait by its binds. The first fault, or empty.
struct BlockCheck {
  const catstand_declaration &d;
  const std::vector<std::string> &items;
  int part;

  bool routine_ok(int r, bool required) const {
    return required ? r >= 1 && r <= d.routine_count : r >= 0 && r <= d.routine_count;
  }

  // Whether part n holds a frame (frames are not nested, so none loops).
  bool holds_frame(int n) const {
    const int first = d.program_index[2 * (n - 1)], length = d.program_index[2 * (n - 1) + 1];
    for (int at = 0; at < length;) {
      const int size = dp_size(d.program + first + at, length - at);
      if (!size) return false;
      if (d.program[first + at] == DP_FRAME) return true;
      at += size;
    }
    return false;
  }

  std::string instruction(const int *w, int left, int at, int *size) const {
    const std::string where = "word " + std::to_string(at);
    *size = dp_size(w, left);
    if (!*size) return "no instruction at " + where;
    for (const dp_routine_ref &r : dp_routines_of(w))
      if (!routine_ok(r.number, r.required))
        return "routine number " + std::to_string(r.number) + " dangles";
    for (int item : dp_items_of(w))
      if (item < 0 || item >= static_cast<int>(items.size()))
        return "item " + std::to_string(item) + " dangles";
    switch (w[0]) {
      case DP_COMMAND:
        if (at != 0 || w[1] < 1 || w[1] > d.code_count) return "no command code at " + where;
        break;
      case DP_OBJECT:
        if (!dp_object_type_name(w[1])) return "no object type at " + where;
        break;
      case DP_FRAME:
        if (w[1] < 1 || w[1] > d.parts || w[1] == part || holds_frame(w[1]))
          return "no part " + std::to_string(w[1]) + " to frame";
        break;
      case DP_GUARD:
      case DP_BRANCH:
      case DP_VARIANT:
      case DP_REPEAT:
      case DP_LOOP: {
        const int head = w[0] == DP_REPEAT || w[0] == DP_LOOP ? 2 : 3, length = w[head - 1];
        if (length < 0 || length > left - head) return "block past its end at " + where;
        std::string fault = block(w + head, length, at + head);
        if (!fault.empty()) return fault;
        *size = head + length;
        break;
      }
      case DP_CHOICE: {
        if (w[1] < 0) return "choice without branches at " + where;
        int took = 2;
        for (int b = 0; b < w[1]; ++b) {
          if (took >= left || w[took] != DP_BRANCH) return "choice without its branch at " + where;
          int branch = 0;
          std::string fault = instruction(w + took, left - took, at + took, &branch);
          if (!fault.empty()) return fault;
          took += branch;
        }
        *size = took;
        break;
      }
      case DP_EVENTS: {
        if (w[1] < 0) return "events without their count at " + where;
        int took = 2;
        for (int e = 0; e < w[1]; ++e) {
          int on = took < left && w[took] == DP_ON ? dp_size(w + took, left - took) : 0;
          if (!on) return "events without their event at " + where;
          std::string fault = instruction(w + took, left - took, at + took, &on);
          if (!fault.empty()) return fault;
          took += on;
        }
        *size = took;
        break;
      }
      case DP_WAIT: {
        if (w[1] < 0) return "wait without binds at " + where;
        int took = 3;
        for (int b = 0; b < w[1]; ++b) {
          const bool beside = took < left && w[took] == DP_BRANCH;
          int bind =
              took < left && (w[took] == DP_BIND || beside) ? dp_size(w + took, left - took) : 0;
          if (!bind) return "wait without its bind at " + where;
          std::string fault = instruction(w + took, left - took, at + took, &bind);
          if (!fault.empty()) return fault;
          // The engine offers a branch beside the panel by its first prompt.
          if (beside && (bind < 6 || w[took + 3] != DP_PROMPT))
            return "branch beside the panel without its prompt at " + where;
          took += bind;
        }
        *size = took;
        break;
      }
      default:
        break;
    }
    return "";
  }

  std::string block(const int *w, int length, int offset) const {
    for (int at = 0; at < length;) {
      int size = 0;
      std::string fault = instruction(w + at, length - at, offset + at, &size);
      if (!fault.empty()) return fault;
      at += size;
    }
    return "";
  }
};

}  // namespace

std::string check_catalogue(const catstand_declaration &d) {
  if (!d.program || !d.program_index || !d.text_index || !d.texts || !d.routine_names ||
      d.parts < 1 || d.program_length < DP_HEADER_WORDS || d.name_length < 1)
    return "no program";
  // Counted tables must be there: the engine reads them by their counts.
  if ((d.code_count > 0 && (!d.codes || d.code_length < 1)) || (d.menu_count > 0 && !d.menus) ||
      (d.tree_count > 0 && !d.tree) || (d.item_count > 0 && !d.item_actions))
    return "menus or codes counted but missing";
  auto routine_ok = [&d](int r, bool required) {
    return required ? r >= 1 && r <= d.routine_count : r >= 0 && r <= d.routine_count;
  };
  if (!routine_ok(d.program[0], true) || !routine_ok(d.program[1], true) ||
      !routine_ok(d.program[2], false))
    return "header: routine number dangles";
  // Indexes first: the frame check reads other parts.
  for (int n = 1; n <= d.parts; ++n) {
    const int first = d.program_index[2 * (n - 1)], length = d.program_index[2 * (n - 1) + 1];
    const int tfirst = d.text_index[2 * (n - 1)], tlength = d.text_index[2 * (n - 1) + 1];
    const std::string where = "part " + std::to_string(n);
    if (first < DP_HEADER_WORDS || length < 0 || first > d.program_length ||
        length > d.program_length - first)
      return where + ": outside the program";
    if (tfirst < 0 || tlength < 0 || tfirst > d.text_length || tlength > d.text_length - tfirst)
      return where + ": outside the texts";
  }
  for (int n = 1; n <= d.parts; ++n) {
    const int first = d.program_index[2 * (n - 1)], length = d.program_index[2 * (n - 1) + 1];
    const int tfirst = d.text_index[2 * (n - 1)], tlength = d.text_index[2 * (n - 1) + 1];
    const std::vector<std::string> items =
        dp_items(std::string_view(d.texts + tfirst, static_cast<size_t>(tlength)));
    const std::string fault = BlockCheck{d, items, n}.block(d.program + first, length, 0);
    if (!fault.empty()) return "part " + std::to_string(n) + " (" + items[0] + "): " + fault;
  }
  // Every code has a part whose text segment starts with it.
  for (int c = 1; c <= d.code_count; ++c) {
    const std::string code = text_of(d.codes + (c - 1) * d.code_length, d.code_length);
    bool found = false;
    for (int n = 1; n <= d.parts && !found; ++n) {
      const int tfirst = d.text_index[2 * (n - 1)], tlength = d.text_index[2 * (n - 1) + 1];
      found = dp_items(std::string_view(d.texts + tfirst, static_cast<size_t>(tlength)))[0] == code;
    }
    if (!found) return "command " + code + " has no text segment";
  }
  return "";
}

}  // namespace catstand_internal

int catstand_engine_start(std::string *failure) {
  if (!usable(failure)) return 0;
  Catalogue c{session().declaration};
  Run run(c, {});
  run.call(c.d.program[0]);
  run.call(c.d.program[1]);
  return 1;
}

int catstand_engine_end(std::string *failure) {
  if (!usable(failure)) return 0;
  Catalogue c{session().declaration};
  Run(c, {}).call(c.d.program[2]);
  return 1;
}

int catstand_engine_command(const std::string &code, const catstand_script &script,
                            std::string *failure) {
  if (!usable(failure)) return 0;
  Catalogue c{session().declaration};
  const std::string wanted = trimmed(code);
  for (int n = 1; n <= c.parts(); ++n) {
    int length = 0;
    const int *w = c.part(n, &length);
    if (length < 4 || w[0] != DP_COMMAND || c.code(w[1]) != wanted) continue;
    Run run(c, script);
    if (run.command(n)) return 1;
    if (failure) *failure = wanted + ": " + run.failure();
    return 0;
  }
  if (failure) *failure = "no command " + wanted;
  return 0;
}

std::string catstand_engine_menu_code(const std::vector<std::string> &path) {
  if (!usable(nullptr)) return "";
  const catstand_declaration &d = session().declaration;
  int menu = 0;
  for (int m = 1; m <= d.tree_count; ++m)
    if (d.tree[m - 1] == 0) menu = m;
  for (size_t i = 0; i < path.size() && menu >= 1 && menu <= d.menu_count; ++i) {
    const int first = d.menus[2 * (menu - 1)], count = d.menus[2 * (menu - 1) + 1];
    int action = 0;
    for (int k = first; k < first + count && k >= 1 && k <= d.keyword_count; ++k) {
      const std::string keyword =
          text_of(d.keywords_at_close.data() + (k - 1) * d.keyword_length, d.keyword_length);
      if (keyword == trimmed(path[i]) && k <= d.item_count) action = d.item_actions[k - 1];
    }
    if (action == 0) return "";
    if (action > 0) {
      if (i + 1 != path.size() || action > d.code_count) return "";
      return text_of(d.codes + (action - 1) * d.code_length, d.code_length);
    }
    menu = -action;
  }
  return "";
}

int catstand_engine_menu(const std::vector<std::string> &path, const catstand_script &script,
                         std::string *failure) {
  if (!usable(failure)) return 0;
  std::string code = catstand_engine_menu_code(path);
  if (code.empty()) {
    if (failure) *failure = "the menu path leads to no command";
    return 0;
  }
  return catstand_engine_command(code, script, failure);
}

const std::vector<std::string> &catstand_engine_trace() {
  return session().dialog_trace;
}

int catstand_engine_picked() {
  return session().picked;
}

const std::string &catstand_engine_keyed() {
  return session().keyed;
}

const std::string &catstand_engine_refusal() {
  return session().refusal;
}
