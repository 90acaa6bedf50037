// ./run demo: a user's working session with the workbench module, told in
// plain words. The steps are the session's (module_session.h); after each
// one the demo tells what the CATIA user sees and what the workbench
// received, and at the end whether every step went as in a working session
// (exit status 0) or which did not (1).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/scenario/module_session.h"

namespace {

using kxsession::Outcome;
using kxsession::Session;
using kxsession::Step;

// Returns the part after the last '/', e.g. "/x/exchange/W-COVER.model" gives "W-COVER.model";
// with no '/' at all, npos + 1 wraps to 0 and the whole path comes back.
std::string base_name(const std::string &path) {
  return path.substr(path.find_last_of('/') + 1);
}

// The store's getters may hand back a null pointer; it becomes "" so it can be printed and tested
// with empty().
std::string text(const char *t) {
  return t ? t : "";
}

// Prints the message-line entries, then the message numbers with their meanings, then the status
// panel; "(no message)" appears only when all three are empty.
void tell_catia(const Outcome &o) {
  std::printf("What the user sees in CATIA:\n");
  bool any = false;
  for (const std::string &l : o.message_line) {
    // An empty entry in the message line means the step cleared it, not that nothing was shown.
    if (l.empty())
      std::printf("  the message line cleared\n");
    else
      std::printf("  message line: \"%s\"\n", l.c_str());
    any = true;
  }
  for (int n : o.shown) {
    std::printf("  message %d: %s\n", n, kxsession::meaning(n).c_str());
    any = true;
  }
  if (!o.status.empty()) {
    std::printf("  the status panel:\n");
    for (const std::string &l : o.status) std::printf("    | %s\n", l.c_str());
    any = true;
  }
  if (!any) std::printf("  (no message)\n");
}

// A sub-assembly the update marks moved: its new placement in its
// father, as the request carries it (MATRIX: four columns of four).
void tell_relation(kxtest::Content &set, const std::string &nha) {
  // Every entry whose NHA_ID names the sub-assembly is told. Its sixteen numbers are read in
  // order, so m[12..14] is the fourth column, the shift: "1 0 0 0 0 1 0 0 0 0 1 0 40 0 20 1" gives
  // (40, 0, 20).
  for (auto &[key, slots] : set) {
    if (slots["NHA_ID"] != nha) continue;
    std::stringstream numbers(slots["MATRIX"]);
    double m[16] = {};
    for (double &v : m) numbers >> v;
    // The determinant of the upper-left 3x3 part. A negative value means a reflection, and that is
    // reported as "mirrored" before "turned" is considered.
    const double det = m[0] * (m[5] * m[10] - m[6] * m[9]) - m[4] * (m[1] * m[10] - m[2] * m[9]) +
                       m[8] * (m[1] * m[6] - m[2] * m[5]);
    // Any diagonal entry that is not exactly 1 counts as turned, so a tiny rounding error also
    // reads as turned.
    const bool turned = !(m[0] == 1 && m[5] == 1 && m[10] == 1);
    std::printf("    sub-assembly %s: moved, now placed at (%g, %g, %g)%s\n", nha.c_str(), m[12],
                m[13], m[14],
                det < 0  ? ", mirrored"
                : turned ? ", turned"
                         : "");
  }
}

// One request in plain words: what it asks and the documents it names.
void tell_request(Session &s, int n, const std::string &verb) {
  // A copy of request-<n>.obj read back as content; tell_relation needs it non-const.
  auto set = s.request(n);
  static const std::map<std::string, const char *> asks = {
      {"ASSEMBLY_REREAD", "asks for the assembly, its models delivered to the exchange directory"},
      {"ASSEMBLY_UPDATE", "takes back the session's assembly and its changed models"},
      {"DOCUMENT_CREATE", "creates a document for the new model"},
      {"DOCUMENT_ATTRS", "asks for the document's attributes, for the drawing's title block"},
      {"DOCUMENT_UPDATE", "takes the model again, its title block filled"},
      {"DOCUMENT_MULTICREATE", "creates one document per new model"},
      {"ASSEMBLY_RELATIONSHIP_DROP",
       "asks to drop the sub-assembly from its father document there (the father, the relation "
       "and the document named)"},
      {"ASSEMBLY_RELATIONSHIP_REPLACE",
       "asks for the sub-assembly in the version the user chooses there; its tree replaces the "
       "old one"},
      {"ASSEMBLY_TMP_SELECTION",
       "asks for documents the user selects there, added below the workplane as a temporary "
       "sub-assembly"},
      {"MODEL_SHOW", "asks to show the component's document in the workbench's window"},
      {"MODEL_INFO", "asks for the component's attributes, for CATIA's information panel"},
      {"MODEL_EPLOT", "hands over the drawing's sheets (drafts, frames, views) to plot there"},
  };
  auto a = asks.find(verb);
  // A verb missing from the table still prints its number and name, with an empty description.
  std::printf("  request %d, %s: %s\n", n, verb.c_str(), a == asks.end() ? "" : a->second);
  // The update's marks come from request-<n>.update, a text file beside the object set, and not
  // from the set itself.
  if (verb == "ASSEMBLY_UPDATE") {
    // The marks the update carries, one line per component.
    std::stringstream marks(s.workbench().read("request-" + std::to_string(n) + ".update"));
    for (std::string line; std::getline(marks, line);) {
      // A size over 17 leaves room for "relation " (9 characters) and "UPDASS 1" (8), so compare()
      // stays in range. "relation N-SHAFT UPDASS 1" yields the id "N-SHAFT".
      if (line.rfind("relation ", 0) == 0 && line.size() > 17 &&
          line.compare(line.size() - 8, 8, "UPDASS 1") == 0) {
        tell_relation(set, line.substr(9, line.find(' ', 9) - 9));
        continue;
      }
      if (line.rfind("component ", 0) != 0) continue;
      std::stringstream w(line);
      std::string word, id, updpos, was_active;
      // A component line has six words; the first, third and fifth are labels, and the rest are
      // the id, the UPDPOS flag and the was_active flag.
      w >> word >> id >> word >> updpos >> word >> was_active;
      // was_active is checked first, so a changed model that also moved is reported only as
      // changed.
      std::printf("    %s: %s\n", id.c_str(),
                  was_active == "1" ? "changed in CATIA, its model file written"
                  : updpos == "1"   ? "moved"
                                    : "unchanged");
    }
    return;
  }
  // For other verbs, each entry except COMMAND and ROOT becomes one line, e.g. "Bracket
  // (W-BRACKET)" for the document CREATE names. An entry with none of the three slots prints
  // nothing.
  for (const auto &entry : set) {
    const std::string &key = entry.first;
    const auto &slots = entry.second;  // the lambda below uses it: not a binding
    if (key == "COMMAND" || key == "ROOT") continue;
    // find() rather than operator[], so a missing slot reads as "" and the const map is left
    // untouched.
    auto slot = [&](const char *name) {
      auto it = slots.find(name);
      return it == slots.end() ? std::string() : it->second;
    };
    std::string line = slot("DESCRIPTION");
    if (!slot("ID").empty()) line += (line.empty() ? "" : " ") + ("(" + slot("ID") + ")");
    if (!slot("EXTERNAL_LOCATION").empty())
      line += ", model file " + base_name(slot("EXTERNAL_LOCATION"));
    if (!line.empty()) std::printf("    %s\n", line.c_str());
  }
}

void tell_workbench(Session &s, const Outcome &o) {
  if (o.verbs.empty()) {
    std::printf("The workbench received nothing.\n");
    return;
  }
  std::printf("The workbench received:\n");
  // verbs and numbers are filled pair by pair in Session::run, so the same index belongs to one
  // request.
  for (size_t i = 0; i < o.verbs.size(); ++i) tell_request(s, o.numbers[i], o.verbs[i]);
}

// Walks the store that load_image built in this process, depth first. The indent is 2 + 2 * depth
// spaces: 2 for the root, 4 for the document of a sub-assembly.
void tell_document(const std::string &doc, int depth) {
  const std::string indent(static_cast<size_t>(depth) * 2 + 2, ' ');
  std::printf("%sdocument %s\n", indent.c_str(),
              text(cst_document_get(doc.c_str(), "edesc_id")).c_str());
  for (int i = 0; i < cst_document_docfile_count_get(doc.c_str()); ++i) {
    char com[CST_ID_BUFLEN];
    cst_document_docfile_get(doc.c_str(), i, com);
    int handle = 0, changed = 0;
    // A handle of 0 means no model is loaded for this docfile, and then nothing about loading is
    // printed.
    cst_docfile_jmdlo(com, &handle);
    cst_docfile_was_active(com, &changed);
    std::printf("%s  %s (%s)%s%s\n", indent.c_str(), text(cst_docfile_desc(com)).c_str(),
                text(cst_docfile_id(com)).c_str(),
                handle ? (", model " + std::to_string(handle) + " loaded").c_str() : "",
                // The mark is left on a model the update offered and did not
                // send, and on one written again outside an update.
                changed ? ", marked was_active: it counts as changed, its geometry goes to the "
                          "workbench at the next update"
                        : "");
  }
  for (int i = 0; i < cst_document_docrel_count_get(doc.c_str()); ++i) {
    char rel[CST_ID_BUFLEN];
    cst_document_docrel_get(doc.c_str(), i, rel);
    // Only relations that name a lower document lead further down the tree.
    const std::string lower = text(cst_docrel_get(rel, "lower"));
    if (!lower.empty()) tell_document(lower, depth + 1);
  }
}

// Prints nothing when application data holds no image. Otherwise the image is reloaded into this
// process's own store before the walk, since the module's store is not this process's.
void tell_store() {
  const std::string image = Session::image();
  if (image.empty()) return;
  if (!Session::load_image()) {
    std::printf("The store image in CATIA application data does not load.\n");
    return;
  }
  char root[CST_ID_BUFLEN];
  cst_storage_rootdocdesc(root);
  std::printf("The session store, as the module left it in CATIA application data (%zu bytes):\n",
              image.size());
  // An empty root id means the image loaded but holds no assembly.
  if (*root)
    tell_document(root, 0);
  else
    std::printf("  (no assembly)\n");
}

void tell_exchange(const Session &s) {
  std::vector<std::string> files;
  for (const auto &e : std::filesystem::directory_iterator(s.exchange()))
    files.push_back(e.path().filename().string());
  // Sorted, so the listing does not depend on the order the directory is read in.
  std::sort(files.begin(), files.end());
  std::printf("The exchange directory holds:");
  for (const std::string &f : files) std::printf(" %s", f.c_str());
  std::printf("%s\n", files.empty() ? " nothing" : "");
}

// What only some steps leave: the help viewer's start, the picked mode.
bool tell_more(Session &s, const std::string &title) {
  if (title == "HELP") {
    // The viewer script writes viewer.args through a rename; an empty result means the viewer
    // never ran. The text keeps the newline written by echo, so the printf adds none.
    const std::string args = s.workbench().await("data/viewer.args");
    if (args.empty()) {
      std::printf("The help viewer was not started.\n");
      return false;
    }
    std::printf("The help viewer started with: %s", args.c_str());
  } else if (title == "DEFAULT") {
    const catstand_object *sw = catstand_dialog_object("WPTYPE");
    // Without the switch the choice is "", and the check below fails.
    const std::string choice = sw ? kxsession::trimmed(sw->choice) : "";
    std::printf("The preferences panel shows the workplane type %s.\n", choice.c_str());
    return choice == "TYPEMUL";
  } else if (title == "Edit") {
    std::printf("CATIA marks the cover's model changed.\n");
  } else if (title == "CREATE") {
    // The title block of the bracket's drawing frame, as CATIA draws it.
    std::string texts;
    // Erased texts are left out, so a title block drawn over counts only with its current texts.
    for (int t : catstand_view_texts(s.frame_view()))
      if (!catstand_text_erased(t)) texts += " \"" + catstand_text_string(t) + "\"";
    std::printf("The bracket's drawing frame shows:%s\n",
                texts.empty() ? " nothing" : texts.c_str());
    // The number comes from DOCUMENT_ATTRS' DRAWNO 4711, placed into the frame script's "Drawing
    // no. @DRAWNO".
    return texts.find("Drawing no. 4711") != std::string::npos;
  }
  return true;
}

// The first story: the workbench module's road from module start to
// DEFAULT. Steps that went otherwise are added to failed.
bool module_story(std::vector<std::string> &failed) {
  Session s;
  if (!s.up()) {
    std::fprintf(stderr, "demo: %s\n", s.why().c_str());
    return false;
  }
  std::printf(
      "The stand-in workbench runs as a process of its own, in %s;\n"
      "CATIA (the stand-in host) has the workbench module %s loaded.\n",
      s.workbench().dir().c_str(), base_name(KX_WBSYNC).c_str());
  int number = 0;
  for (const Step &step : Session::steps()) {
    std::printf("\n=== %d. %s: the user %s\n", ++number, step.title, step.user);
    if (number == 1) std::printf("CATIA's console shows the module's banner:\n");
    // step.run points to a member of Session and is called on this session.
    const Outcome o = (s.*step.run)();
    tell_catia(o);
    tell_workbench(s, o);
    // The message numbers and verbs must match the step's exactly, in order and in count.
    bool good = o.ran && o.shown == step.shown && o.verbs == step.verbs;
    // tell_more is evaluated first, so its report is printed even when the step has already
    // failed.
    good = tell_more(s, step.title) && good;
    if (o.image_written)
      tell_store();
    else if (!Session::image().empty())
      std::printf(
          "This step wrote no store image: CATIA application data keeps the one of the\n"
          "last command that wrote it.\n");
    if (!o.verbs.empty()) tell_exchange(s);
    if (!good) {
      std::printf("!!! this is not what a working session gives%s%s\n",
                  o.failure.empty() ? "" : ": ", o.failure.c_str());
      std::printf("The host's account of the step:\n%s", o.account.c_str());
      failed.push_back(step.title);
    }
  }
  return true;
}

}  // namespace

#include "tests/scenario/assembly_story.h"

int main() {
  // Line buffering writes each line out at once, so the story so far is not lost when the step
  // alarm ends the process with _exit, which flushes no stdio buffers.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::vector<std::string> failed;
  std::printf("##### The workbench module's road: read, change, update, create, help\n");
  if (!module_story(failed)) return 1;
  // The second story receives the same list, so the summary covers the steps of both.
  if (!kxstory::assembly_story(failed)) return 1;
  if (!failed.empty()) {
    std::printf("\nSteps that did not go as in a working session:");
    for (const std::string &f : failed) std::printf(" %s;", f.c_str());
    std::printf("\n");
    return 1;
  }
  std::printf("\nEvery step went as in a working session.\n");
  return 0;
}
