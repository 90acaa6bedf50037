// The demo's second story (module_demo.cpp includes it after its tellers):
// the assembly edited and looked up through the workbench module, E-PLOT,
// then the workbench driving CATIA through the link and package modules,
// the owned models, context help in the browser and the workbench's window
// found by its title. Each step is checked against what a working session
// shows; every wait is bounded.
#pragma once

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "standins/catia/catstand_small_loader.h"
#include "store/plotfile.h"
#include "tests/programs/package_handover.h"
#include "tests/programs/program_run.h"
#include "tests/scenario/module_session.h"
#include "tests/support/appdata_image.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace kxstory {

using kxsession::Outcome;
using kxsession::Session;

// Used twice: as the title key the Session's workbench window is opened with, and as the key
// winprobe searches for in small_modules_chapter, so the two must stay the same word.
constexpr const char *kWindowKey = "WORKBENCH";
// Passed to the help module inside KALVEX_HELPFILE and then looked for in the browser log as
// "openURL(<this>)"; change both together.
constexpr const char *kHelpUrl = "file:/usr/share/kalvex/help/index.html";

// The gearbox of this story: housing and cover on top, the shaft and the
// lid sub-assemblies below. The shaft sits 40 mm along x and 20 mm up.
inline std::string matrix(const char *shift) {
  // Sixteen numbers: twelve for an identity rotation, then the three shift values and a closing
  // 1.0. matrix("40.0 0.0 20.0") therefore ends in "40.0 0.0 20.0 1.0\n".
  return std::string("{MATRIX} 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 ") + shift +
         " 1.0\n";
}
// `changeable` defaults to "1". The cover and the seal pass "0", which later keeps the cover out
// of the claimant module's highlight.
inline std::string component(const std::string &key, const std::string &id,
                             const std::string &description, const char *changeable = "1") {
  // One record per component, closed by a blank line. "@X@" is a marker that callers replace with
  // an exchange directory before the text is written, so the model file path resolves.
  return "@" + key + "\n{ID} " + id + "\n{DESCRIPTION} " + description +
         "\n{EXTERNAL_LOCATION} @X@/" + id + ".model\n{CHANGEABLE} " + changeable + "\n" +
         matrix("0.0 0.0 0.0") + "\n";
}
// The tree as READ brings it; REPLACE's answer has the shaft sub-assembly's
// new version (a bearing added) and no lid (dropped before).
inline std::string gearbox(bool replaced) {
  // With replaced=false the root names two relations, L1 (shaft, shifted 40 along x and 20 up) and
  // L2 (lid). With replaced=true only L1 remains, and its document becomes E-SHAFT-B with K7
  // added.
  std::string t =
      "@ROOT\n{EDESC_ID} E-GEARBOX\n{DOCCOMS} {K1} {K2}\n{SUBASSRELATIONS} {L1}" +
      std::string(replaced ? "" : " {L2}") + "\n\n@L1\n{NHA_ID} N-SHAFT\n" +
      matrix("40.0 0.0 20.0") + "{SUBASSRELATIONS} D1\n\n@D1\n{EDESC_ID} " +
      (replaced ? "E-SHAFT-B\n{DOCCOMS} {K3} {K4} {K7}\n\n" : "E-SHAFT\n{DOCCOMS} {K3} {K4}\n\n");
  // The lid relation, its document and its two components (W-LID and the unchangeable W-SEAL)
  // appear only in the first tree. This is why READ loads 6 models and the reread tree holds 5.
  if (!replaced)
    t += "@L2\n{NHA_ID} N-LID\n" + matrix("0.0 0.0 100.0") +
         "{SUBASSRELATIONS} D2\n\n@D2\n{EDESC_ID} E-LID\n{DOCCOMS} {K5} {K6}\n\n" +
         component("K5", "W-LID", "Lid") + component("K6", "W-SEAL", "Seal", "0");
  // K1 to K4 belong to both trees, so the housing, cover, shaft and gear keep their record keys
  // across READ and REPLACE.
  t += component("K1", "W-HOUSING", "Housing") + component("K2", "W-COVER", "Cover", "0") +
       component("K3", "W-SHAFT", "Shaft") + component("K4", "W-GEAR", "Gear");
  // The bearing as K7 is what REPLACE's answer adds; kShaftAssembly counts on it.
  if (replaced) t += component("K7", "W-BEARING", "Bearing");
  return t;
}

// What the story checks at each step, and the teller's numbering.
class Story {
 public:
  // Keeps a reference, so the caller's vector must outlive the Story; assembly_story's caller
  // collects the failed step titles in it.
  explicit Story(std::vector<std::string> &failed) : failed_(failed) {}
  // Only prints a heading; it does not change the step number or the current title.
  void chapter(const char *title) { std::printf("\n##### %s\n", title); }
  void step(const std::string &title, const std::string &user) {
    // Remembered so that check() can record which step a failed check belongs to.
    title_ = title;
    // Pre-increment numbers the first step 1.
    std::printf("\n=== %d. %s: the user %s\n", ++number_, title.c_str(), user.c_str());
  }
  // A check of the step: told when it fails, the step then counts as failed.
  bool check(bool good, const std::string &what) {
    // A passing check prints nothing.
    if (!good) {
      std::printf("!!! not as in a working session: %s\n", what.c_str());
      // A step is recorded once even if several of its checks fail, as long as they fail one after
      // another. A check before any step records an empty title.
      if (failed_.empty() || failed_.back() != title_) failed_.push_back(title_);
    }
    // Returned so callers can write `if (!story.check(...)) return;` and skip what depends on it.
    return good;
  }

 private:
  std::vector<std::string> &failed_;
  std::string title_;
  // Counts steps across all chapters; chapters do not reset it.
  int number_ = 0;
};

// Message numbers in braces, space-separated: {20600, 20605} gives "{20600 20605}", and an empty
// list gives "{}".
inline std::string numbers(const std::vector<int> &n) {
  std::string out;
  for (int i : n) out += (out.empty() ? "" : " ") + std::to_string(i);
  return "{" + out + "}";
}
// The same format for words, used to show the verbs the workbench received.
inline std::string words(const std::vector<std::string> &w) {
  std::string out;
  for (const std::string &i : w) out += (out.empty() ? "" : " ") + i;
  return "{" + out + "}";
}

// A model's placement in CATIA, its shift as "(x, y, z)" and whether the
// rotation is the identity.
inline std::string placement(const double *p) {
  char text[160];
  // p[9..11] is the shift. Only the diagonal p[0], p[4], p[8] is tested for exactly 1, so any
  // rotation that changes the diagonal prints ", turned". A model shifted by (40, 0, 20) with no
  // rotation prints "at (40, 0, 20)".
  std::snprintf(text, sizeof text, "at (%g, %g, %g)%s", p[9], p[10], p[11],
                p[0] == 1 && p[4] == 1 && p[8] == 1 ? "" : ", turned");
  return text;
}
inline std::string placement(int handle) {
  double p[12] = {};
  // A handle the session cannot report a placement for prints "(not placed)" instead of numbers.
  if (!catstand_model_placement(handle, p)) return "(not placed)";
  return placement(p);
}

// The loaded models of the store image, by workbench id: handle.
inline std::map<std::string, int> loaded_models() {
  // A std::map keeps the ids sorted, so every listing and every "a, b, c" string built from it is
  // in id order.
  std::map<std::string, int> out;
  for (const auto &[key, slots] : kxtest::objects_of(Session::image())) {
    auto type = slots.find("type");
    auto id = slots.find("ID");
    auto handle = slots.find("JMDLO");
    // Only DocComponent objects that carry both an ID and a JMDLO slot are considered.
    if (type == slots.end() || type->second != "DocComponent" || id == slots.end() ||
        handle == slots.end())
      continue;
    const int h = std::atoi(handle->second.c_str());
    // A JMDLO that parses to 0 is skipped, as is a handle the session no longer has loaded.
    // Dropped models therefore vanish from the result even while their objects stay in the image.
    if (h && catstand_model_loaded(h)) out[id->second] = h;
  }
  return out;
}

// The models CATIA shows lit.
inline std::string lit_models() {
  std::string out;
  for (const auto &[id, handle] : loaded_models())
    if (catstand_model_highlighted(handle)) out += (out.empty() ? "" : ", ") + id;
  // "none" rather than an empty string, so the printed sentence stays readable.
  return out.empty() ? "none" : out;
}

// One step of the user through the workbench module, told and checked.
inline Outcome user_step(Story &story, Session &s, const std::vector<std::string> &lines,
                         const std::vector<int> &shown, const std::vector<std::string> &verbs) {
  // The lines are run first, the outcome is told, and then three checks follow. Each failed check
  // is reported on its own, but the step is recorded only once.
  const Outcome o = s.host(lines);
  tell_catia(o);
  tell_workbench(s, o);
  story.check(o.ran, "the dialog went otherwise: " + o.failure + "\n" + o.account);
  // The message numbers are compared as a vector, so order and duplicates count: {20600, 20605}
  // does not match {20605, 20600}.
  story.check(o.shown == shown, "messages " + numbers(o.shown) + ", expected " + numbers(shown));
  story.check(o.verbs == verbs,
              "the workbench received " + words(o.verbs) + ", expected " + words(verbs));
  // The outcome is returned so a step can read further fields, such as UPDATE ALL reading
  // o.numbers.
  return o;
}

inline void tell_models(const char *when) {
  // `when` completes the sentence, e.g. "after READ".
  std::printf("The models in CATIA %s:\n", when);
  for (const auto &[id, handle] : loaded_models())
    std::printf("  %-10s model %d %s%s\n", id.c_str(), handle, placement(handle).c_str(),
                catstand_model_highlighted(handle) ? ", highlighted" : "");
}

// The workplane the store image marks, by its document's edesc id.
inline std::string workplane() {
  // A two-hop lookup. ROOT's workplane_desc_id names another object's key, and that object's
  // edesc_id is the answer. A missing link at either hop gives "".
  const kxtest::ImageObjects objects = kxtest::objects_of(Session::image());
  auto root = objects.find("ROOT");
  if (root == objects.end() || !root->second.count("workplane_desc_id")) return "";
  auto doc = objects.find(root->second.at("workplane_desc_id"));
  return doc == objects.end() || !doc->second.count("edesc_id") ? "" : doc->second.at("edesc_id");
}

// A move in plain words: how the placement `after` differs from `before`
// (12 numbers each, the columns of the rotation, then the shift): the
// turn's axis and angle, a mirror, and the shift of the model's origin.
inline std::string moved(const double *before, const double *after) {
  // M = after x inverse(before): R = Ra Rb', t = ta - R tb.
  double r[3][3], t[3];
  // r[i][j] = sum over k of after(i,k)·before(j,k), where element (row i, column k) is stored at
  // p[3k+i]. This is Ra times the transpose of Rb, the rotation taking the old orientation to the
  // new.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = 0;
      for (int k = 0; k < 3; ++k) r[i][j] += after[3 * k + i] * before[3 * k + j];
    }
  // The difference of the two shifts, i.e. how far the model's origin moved, not a shift about the
  // turn.
  for (int i = 0; i < 3; ++i) t[i] = after[9 + i] - before[9 + i];
  auto near = [](double a, double b) { return std::fabs(a - b) < 1e-9; };
  // Values within 1e-9 of zero print as 0, not as "-0" or "1e-17".
  auto clean = [](double v) { return std::fabs(v) < 1e-9 ? 0.0 : v; };
  const double det = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) -
                     r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                     r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
  std::string out;
  char text[200];
  // A negative determinant means the change includes a reflection. Only "mirrored" is said then,
  // with no angle or axis, but the shift is still added below.
  if (det < 0) {
    out = "mirrored";
  } else {
    const double trace = r[0][0] + r[1][1] + r[2][2];
    // The trace of a rotation is 1 + 2cos(angle). Clamping keeps rounding from pushing acos
    // outside its domain. For 90 degrees about z the trace is 0+0+1 = 1, (1-1)/2 = 0, and acos(0)
    // gives 90.
    const double angle = std::acos(std::max(-1.0, std::min(1.0, (trace - 1) / 2))) * 180 / M_PI;
    if (!near(angle, 0)) {
      // The skew part of R. For 90 degrees about z, r[1][0] = 1 and r[0][1] = -1, giving (0, 0,
      // 2); dividing by n = 2 prints the direction (0, 0, 1).
      double axis[3] = {r[2][1] - r[1][2], r[0][2] - r[2][0], r[1][0] - r[0][1]};
      double n = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
      // At 180 degrees the skew part vanishes. Each axis component is then taken from the
      // diagonal: a half turn about x has diagonal (1, -1, -1), which gives (1, 0, 0).
      if (n < 1e-9) {  // a half turn: the axis from R + I
        for (int i = 0; i < 3; ++i) axis[i] = std::sqrt(std::max(0.0, (r[i][i] + 1) / 2));
        n = 1;
      }
      std::snprintf(text, sizeof text, "turned %g degrees about the direction (%g, %g, %g)",
                    clean(angle), clean(axis[0] / n), clean(axis[1] / n), clean(axis[2] / n));
      out = text;
    }
  }
  // A shift is told whenever any component exceeds 1e-9, whether or not a turn was told.
  if (!near(t[0], 0) || !near(t[1], 0) || !near(t[2], 0)) {
    std::snprintf(text, sizeof text, "its origin shifted by (%g, %g, %g)", clean(t[0]), clean(t[1]),
                  clean(t[2]));
    out += (out.empty() ? "" : ", ") + std::string(text);
  }
  // "not moved" is also the sentinel tell_moves compares against, so the wording must stay in step
  // with it.
  return out.empty() ? "not moved" : out;
}

// Where every model sits, to tell what a step moved.
inline std::map<std::string, std::vector<double>> placements() {
  // Models whose placement cannot be read are left out, so they never count as moved.
  std::map<std::string, std::vector<double>> out;
  for (const auto &[id, handle] : loaded_models()) {
    std::vector<double> p(12);
    if (catstand_model_placement(handle, p.data())) out[id] = p;
  }
  return out;
}

// Tells each model the step moved, before and after; the ids moved.
inline std::set<std::string> tell_moves(const std::map<std::string, std::vector<double>> &before) {
  std::set<std::string> ids;
  const std::map<std::string, int> models = loaded_models();
  for (const auto &[id, after] : placements()) {
    auto was = before.find(id);
    // A model that is loaded now but had no placement before is skipped, so a model added by the
    // step is not reported as moved.
    if (was == before.end() || moved(was->second.data(), after.data()) == "not moved") continue;
    ids.insert(id);
    std::printf("  %s was %s, now %s: %s\n", id.c_str(), placement(was->second.data()).c_str(),
                placement(models.at(id)).c_str(), moved(was->second.data(), after.data()).c_str());
  }
  // The printed line only; callers get the empty set.
  if (ids.empty()) std::printf("  no model moved\n");
  return ids;
}

// The models of the shaft sub-assembly: in workplane mode 0 a pick of one
// moves them all.
inline const std::set<std::string> kShaftAssembly = {"W-BEARING", "W-GEAR", "W-SHAFT"};

// Chapter 2: the gear's sub-assembly moved in CATIA, then the changed
// positions sent with UPDATE ALL. The user draws the points, the line, the
// axis systems and the plane the commands ask to pick.
inline void positioning_chapter(Story &story, Session &s) {
  // The moves below are checked against kShaftAssembly, which only holds after REPLACE has loaded
  // the bearing in chapter 1.
  story.chapter("Chapter 2: models moved in CATIA, the new positions sent to the workbench");
  // Read once, up front. A missing id would make operator[] insert 0, and the command would then
  // pick handle "0".
  std::map<std::string, int> models = loaded_models();
  const std::string gear = std::to_string(models["W-GEAR"]);
  const std::string bearing = std::to_string(models["W-BEARING"]);
  // Each move snapshots every placement, runs the dialog, and expects no messages and no workbench
  // verbs. The set of models that actually moved must equal `expected` exactly.
  auto move = [&](const std::vector<std::string> &lines, const std::set<std::string> &expected) {
    const auto before = placements();
    const Outcome o = s.host(lines);
    for (const std::string &l : o.message_line) std::printf("  message line: \"%s\"\n", l.c_str());
    for (int n : o.shown) std::printf("  message %d: %s\n", n, kxsession::meaning(n).c_str());
    story.check(o.ran, "the dialog went otherwise: " + o.failure + "\n" + o.account);
    story.check(o.shown.empty(), "messages " + numbers(o.shown));
    story.check(o.verbs.empty(), "the workbench received " + words(o.verbs));
    std::printf("What moved in CATIA:\n");
    const std::set<std::string> ids = tell_moves(before);
    std::string got, want;
    for (const std::string &id : ids) got += " " + id;
    for (const std::string &id : expected) want += " " + id;
    // The two sets are sorted, so the printed lists can be compared by eye.
    story.check(ids == expected, "moved:" + got + "; expected:" + want);
  };
  std::printf("The workplane is %s; the user draws in CATIA what the moves are picked by.\n",
              workplane().c_str());

  story.step("TRANSLAT",
             "picks the gear: its shaft sub-assembly moves by two points, (0, 0, 0) to (0, 15, 0)");
  // The model points T1 and T2 exist only so the command's picks have something to select. The 15
  // along y is the move expected.
  move({"point T1 0 0 0", "point T2 0 15 0",
        "command COVTRA pick:" + gear + " pick:T1 pick:T2 yes@YES:MOVE"},
       kShaftAssembly);

  story.step("ROTATE",
             "turns the shaft sub-assembly by 90 degrees about a line along z through it");
  // The line's direction is (0, 0, 1) through (40, 15, 20): the shaft's shift of 40 along x and 20
  // up, plus the 15 from TRANSLAT.
  move({"line AXIS 0 0 1 40 15 20",
        "command COVROT pick:" + gear + " \"pick:AXIS@SEL LN\" key:90 yes@ROTATE"},
       kShaftAssembly);

  story.step("MOVE AXIS",
             "carries the sub-assembly from one axis system onto another, 100 along x");
  // Two identity frames 100 apart along x, so the carry is a pure shift of 100 along x.
  move({"axis FROM 1 0 0 0 1 0 0 0 1 0 0 0", "axis ONTO 1 0 0 0 1 0 0 0 1 100 0 0",
        "command COVMOA pick:" + gear + " pick:FROM pick:ONTO yes@YES:MOVE"},
       kShaftAssembly);

  story.step("SYMMETRY", "mirrors the sub-assembly in the plane z = 50 (the site allows it)");
  // This only passes because assembly_story enables assembly-symmetry in appdefault.obj before the
  // chapters run.
  move({"plane MIRROR 0 0 50 1 0 0 0 1 0",
        "command CSYMM pick:" + gear + " pick:MIRROR yes@YES:SYMMETRY"},
       kShaftAssembly);

  story.step("TRAFO STORE", "keeps the last move (the mirror) for later");
  // Storing a move moves nothing, so the expected set is empty.
  move({"command COVTRS yes@YES:STORE"}, {});

  story.step("TRAFO REUSE", "picks the bearing: its sub-assembly is mirrored by the kept move");
  // Picking the bearing moves the same three models as picking the gear, because both are in the
  // shaft sub-assembly.
  move({"command COVTRU pick:" + bearing + " yes@YES:TRANSFOR"}, kShaftAssembly);

  story.step("Taken back",
             "reuses the kept move on the bearing once more, then answers NO at the model "
             "choice the command returned to: stepping back over that REUSE takes it back");
  {
    const auto before = placements();
    const Outcome o = s.host({"command COVTRU pick:" + bearing + " yes@YES:TRANSFOR no"});
    // Both markers are searched for in the dialog account. The REUSE must appear and must come
    // before its undo.
    const size_t reuse = o.account.find(" ASRUSE "), undo = o.account.find(" POSMON ");
    story.check(o.ran, "the dialog went otherwise: " + o.failure + "\n" + o.account);
    story.check(o.shown.empty(), "messages " + numbers(o.shown));
    story.check(reuse != std::string::npos && undo != std::string::npos && reuse < undo,
                "the REUSE was not applied and then taken back:\n" + o.account);
    const size_t routines = o.account.find("routines:");
    // Index routines+8 is the colon of "routines:", so the line prints as "the dialog ran: ..." up
    // to the end of that account line.
    if (routines != std::string::npos)
      std::printf(
          "  the dialog ran%s\n",
          o.account.substr(routines + 8, o.account.find('\n', routines) - routines - 8).c_str());
    std::printf("What moved in CATIA, the REUSE and its taking back together:\n");
    // The REUSE and its undo together must leave every model where it was.
    story.check(tell_moves(before).empty(), "a model is not back where it was");
  }

  story.step("UPDATE ALL", "updates all: the workbench gets the new positions");
  // Both files are written before the command runs, so the workbench's answer to ASSEMBLY_UPDATE
  // is code 100 with this set file.
  s.workbench().write("ASSEMBLY_UPDATE.set", "@ROOT\n{STATS} {{Positions stored}}\n\n");
  s.workbench().write("ASSEMBLY_UPDATE.reply", "code 100\nset ASSEMBLY_UPDATE.set\n");
  const Outcome o =
      user_step(story, s, {"menu UPDATE/ALL yes button:SAVE"}, {20506}, {"ASSEMBLY_UPDATE"});
  // When the outcome has no request numbers, `marks` stays empty and the check below fails with an
  // empty listing.
  const std::string marks =
      o.numbers.empty() ? ""
                        : s.workbench().read("request-" + std::to_string(o.numbers[0]) + ".update");
  // The shaft relation is the only one the moves above touched.
  story.check(marks.find("relation N-SHAFT UPDASS 1") != std::string::npos,
              "the update does not mark the shaft sub-assembly moved:\n" + marks);
}

// The plot sheet of the housing's drawing frame, put in the session store
// as the frame recognition leaves one (draft, view, frame, the plot file in
// the exchange directory, the A3 sheet turned), and handed to the module
// as another module of the session hands its store on: the image in
// application data under another module's name, which the module's next
// command reloads. The sheet's id.
inline std::string add_plot_sheet(const Session &s, const std::string &wbid) {
  // If more than one DocComponent has this ID, the last one visited wins.
  std::string comid;
  for (const auto &[key, slots] : kxtest::objects_of(Session::image())) {
    auto type = slots.find("type");
    auto id = slots.find("ID");
    if (type != slots.end() && type->second == "DocComponent" && id != slots.end() &&
        id->second == wbid)
      comid = key;
  }
  // Without the component, or if the image cannot be loaded, nothing is created and "" tells
  // plot_step to stop.
  if (comid.empty() || !Session::load_image()) return "";
  char sheet[CST_ID_BUFLEN];
  cst_plotfile_create(sheet);
  // The draft, view and frame names match what editing_chapters builds on the housing just before
  // plot_step. The plot file path is <exchange>/<wbid>.hpgl2.<sheet>, which plot_step checks
  // later.
  cst_plotfile_update(sheet, "BLATT 1", "RAHMEN A", "ZR DIN A3 Q",
                      (s.exchange() + "/" + wbid + ".hpgl2." + sheet).c_str(), 420.0, 297.0);
  cst_docfile_plotfile_add(comid.c_str(), sheet);
  const char anchor = 0;
  int length = 0;
  intptr_t offset = 0;
  // Fills `length`, which the next line uses as the byte count of the serialized store.
  cst_storage_datbl_create_f(&anchor, &length, &offset);
  const std::string image(cst_storage_datbl(nullptr), static_cast<size_t>(length));
  // The length is stored as the raw bytes of an int, in this machine's byte order.
  catstand_area_set("STORDLEN",
                    std::string(reinterpret_cast<const char *>(&length), sizeof length));
  catstand_area_set("EDMSTORA", image);
  // Together with the two areas above, this hands the store over under another module's name for
  // the module's next command to reload.
  catstand_area_set("MODULEID", "CUSTOLIB");
  return sheet;
}

// PLOT: the housing (CATIA's active model) plotted sheet by sheet through
// the plot batch, the stand-in catutil on PATH; it keeps what each run got.
inline void plot_step(Story &story, Session &s) {
  story.step("PLOT", "plots the housing's drawing sheet with CATIA's plot batch");
  const std::string sheet = add_plot_sheet(s, "W-HOUSING");
  // Without a sheet none of the batch files exist, so the step ends after recording the failure.
  if (!story.check(!sheet.empty(), "no plot sheet for the housing")) return;
  std::printf(
      "The housing's drawing (draft BLATT 1, view RAHMEN A) has its frame ZR DIN A3 Q;\n"
      "its plot sheet %s is 420 x 297 mm.\n",
      sheet.c_str());
  const std::string runs = s.data() + "/plot-runs";
  std::filesystem::create_directories(runs);
  const char *path = std::getenv("PATH");
  // The plot tools directory is put first on PATH so the batch program found is the one from
  // KX_PLOT_TOOLS. CATSTAND_PLOT_DIR tells it where to keep its run files.
  kxtest::ScopedEnv batch_path("PATH",
                               (std::string(KX_PLOT_TOOLS) + ":" + (path ? path : "")).c_str());
  kxtest::ScopedEnv batch_dir("CATSTAND_PLOT_DIR", runs.c_str());
  const Outcome o = user_step(story, s, {"command CDPRINT yes"}, {20810}, {});
  // Three message lines are expected, the last one empty.
  story.check(
      o.message_line == std::vector<std::string>{"SAVE CURRENT MODEL", "PLOT IN PROGRESS", ""},
      "another message line");

  const std::string argv = kxsession::slurp(runs + "/run-1.argv");
  const std::string in = kxsession::slurp(runs + "/run-1.in");
  const std::string trace = kxsession::slurp(s.data() + "/plottrace");
  std::string plot_file;
  {
    // If CATOUT appears more than once, the last value is kept.
    std::istringstream env(kxsession::slurp(runs + "/run-1.env"));
    for (std::string line; std::getline(env, line);)
      if (line.rfind("CATOUT=", 0) == 0) plot_file = line.substr(7);
  }
  std::printf("The plot batch ran: catutil");
  {
    std::istringstream words(argv);
    std::string w;
    // The first argv line is dropped, since "catutil" is already printed in its place.
    std::getline(words, w);
    while (std::getline(words, w)) std::printf(" %s", w.c_str());
  }
  std::printf("\n  its input file:\n");
  std::istringstream lines(in);
  for (std::string line; std::getline(lines, line);) std::printf("    | %s\n", line.c_str());
  std::printf("  the plot file it made: %s (%zu bytes)\n", base_name(plot_file).c_str(),
              kxsession::slurp(plot_file).size());
  std::printf("  its trace:\n");
  std::istringstream traced(trace);
  for (std::string line; std::getline(traced, line);) std::printf("    | %s\n", line.c_str());

  // Each run writes numbered files. A count other than 1 would mean run-1 is not the only run read
  // above.
  story.check(std::atoi(kxsession::slurp(runs + "/runs").c_str()) == 1,
              "the batch did not run once");
  story.check(argv.find("CATPLOT") != std::string::npos,
              "the batch was not asked to plot:\n" + argv);
  // "*PAPER A3" comes from the plotconf that assembly_story writes, so this checks that the
  // configuration reached the input file.
  story.check(in.find("*MBI " + sheet + "\n") != std::string::npos &&
                  in.find("*PAPER A3") != std::string::npos,
              "the input file does not name the sheet with the configuration:\n" + in);
  // The expected path is built exactly as add_plot_sheet built it.
  story.check(
      plot_file == s.exchange() + "/W-HOUSING.hpgl2." + sheet && std::filesystem::exists(plot_file),
      "no plot file in the exchange directory: " + plot_file);
  story.check(trace.find("RC : 0 ") != std::string::npos, "the trace reports no success: " + trace);
}

// Chapters 1 and 3: editing, workplane, lookups, PLOT and E-PLOT in CATIA.
inline void editing_chapters(Story &story, Session &s) {
  story.chapter("Chapter 1: the assembly edited in CATIA, registered in the workbench");
  story.step("Module start", "starts the workbench module in a fresh CATIA session");
  // Starting the module expects two messages, in this order, and no verbs.
  user_step(story, s, {"start"}, {20600, 20605}, {});

  story.step("READ", "reads the gearbox with its shaft and lid sub-assemblies");
  // The ids listed are the six components of gearbox(false).
  Outcome o = s.read_assembly(gearbox(false),
                              {"W-HOUSING", "W-COVER", "W-SHAFT", "W-GEAR", "W-LID", "W-SEAL"});
  tell_catia(o);
  tell_workbench(s, o);
  story.check(o.shown == std::vector<int>{20504}, "READ showed " + numbers(o.shown));
  tell_store();
  std::map<std::string, int> models = loaded_models();
  // 6 is K1 to K6 of the first tree.
  story.check(models.size() == 6, "6 models loaded, not " + std::to_string(models.size()));
  tell_models("after READ");

  story.step("DROP", "picks the lid and drops its sub-assembly, its models removed too");
  // The reply is written before the command, so the workbench answers the DROP with code 105.
  s.workbench().write("ASSEMBLY_RELATIONSHIP_DROP.reply", "code 105\n");
  user_step(story, s,
            {"command CASDRP pick:" + std::to_string(models["W-LID"]) + " yes@YES:DROP button:YES"},
            {20507}, {"ASSEMBLY_RELATIONSHIP_DROP"});
  models = loaded_models();
  // Dropping the lid relation must unload both of its models, the changeable lid and the
  // unchangeable seal.
  story.check(!models.count("W-LID") && !models.count("W-SEAL"), "the lid's models stay");
  tell_models("after DROP");

  story.step("REPLACE", "picks the shaft: the workbench has a newer version with a bearing");
  s.workbench().write("replace.set", [&] {
    std::string t = gearbox(true);
    // Every "@X@" is replaced by the exchange directory, so each EXTERNAL_LOCATION is a real path.
    for (size_t at = t.find("@X@"); at != std::string::npos; at = t.find("@X@", at))
      t.replace(at, 3, s.exchange());
    return t;
  }());
  // The bearing's model file is made in WBVAULT before the reply tells the module to deliver it.
  catstand_model_file_make("WBVAULT", "W-BEARING", 2, 300);
  s.workbench().write("ASSEMBLY_RELATIONSHIP_REPLACE.reply",
                      "code 100\nset replace.set\ndeliver W-BEARING.model\n");
  user_step(story, s,
            {"command CASRPL pick:" + std::to_string(models["W-SHAFT"]) + " yes@YES:REPLACE"},
            {20504}, {"ASSEMBLY_RELATIONSHIP_REPLACE"});
  // The map is refreshed because later steps pick models by handle, and REPLACE loaded the
  // bearing.
  models = loaded_models();
  story.check(models.count("W-BEARING") == 1, "the bearing is not loaded");
  tell_store();

  story.step("ADD TMP", "adds the assembly fixture the workbench has selected, for a while");
  catstand_model_file_make("WBVAULT", "W-FIXTURE", 2, 300);
  s.workbench().write(
      "tmp.set", "@ROOT\n{EDESC_ID} E-FIXTURE\n{DOCCOMS} {K1}\n\n" + [&] {
        std::string c = component("K1", "W-FIXTURE", "Fixture");
        // The fixture's record has a single marker, so one replace is enough.
        c.replace(c.find("@X@"), 3, s.exchange());
        return c;
      }());
  s.workbench().write("ASSEMBLY_TMP_SELECTION.reply",
                      "code 100\nset tmp.set\ndeliver W-FIXTURE.model\n");
  user_step(story, s, {"command CASRDT yes"}, {20505}, {"ASSEMBLY_TMP_SELECTION"});
  models = loaded_models();
  story.check(models.count("W-FIXTURE") == 1, "the fixture is not loaded");
  tell_models("after ADD TMP");

  story.step("MOVE WP SET", "picks the gear: its sub-assembly becomes the workplane");
  // Neither messages nor verbs are expected. The result is read from the store's workplane
  // instead.
  user_step(story, s, {"command CASSSP pick:" + std::to_string(models["W-GEAR"])}, {}, {});
  std::printf("The workplane is %s; highlighted: %s.\n", workplane().c_str(), lit_models().c_str());
  // E-SHAFT-B, because the gear belongs to the replaced shaft sub-assembly.
  story.check(workplane() == "E-SHAFT-B", "the workplane is " + workplane());

  story.step("MOVE WP UP", "moves the workplane up");
  user_step(story, s, {"command CASMWU yes"}, {}, {});
  std::printf("The workplane is %s.\n", workplane().c_str());
  // One level up from the shaft sub-assembly is the root document, E-GEARBOX.
  story.check(workplane() == "E-GEARBOX", "the workplane is " + workplane());

  story.step("MOVE WP DOWN", "moves the workplane down again");
  user_step(story, s, {"command CASMWD yes"}, {}, {});
  std::printf("The workplane is %s.\n", workplane().c_str());
  story.check(workplane() == "E-SHAFT-B", "the workplane is " + workplane());

  story.step("HL IN WB", "picks the gear to see it in the workbench");
  s.workbench().write("MODEL_SHOW.reply", "code 105\n");
  user_step(story, s, {"command CHLTWB pick:" + std::to_string(models["W-GEAR"])}, {},
            {"MODEL_SHOW"});

  story.step("INFO", "picks the housing for its information");
  s.workbench().write("info.set", "@ROOT\n{PART_NO} 4711\n{TITLE} Housing, cast\n\n");
  s.workbench().write("MODEL_INFO.reply", "code 100\nset info.set\n");
  user_step(story, s,
            {"command CMINFO pick:" + std::to_string(models["W-HOUSING"]) + " button:INFOCNL"}, {},
            {"MODEL_INFO"});
  std::string panel;
  // If the dialog has no INFOCOL object, the panel stays empty and prints "(nothing)".
  if (const catstand_object *col = catstand_dialog_object("INFOCOL"))
    for (const catstand_line &l : col->lines) panel += "    | " + kxsession::trimmed(l.text) + "\n";
  std::printf("The information panel showed:\n%s",
              panel.empty() ? "    (nothing)\n" : panel.c_str());
  // 4711 is the PART_NO written to info.set above.
  story.check(panel.find("4711") != std::string::npos, "the panel lacks the part number");

  // Chapter 2 runs in the middle because it needs the bearing and the workplane from chapter 1.
  positioning_chapter(story, s);

  story.chapter("Chapter 3: the housing's drawing plotted, in CATIA and in the workbench");
  const int housing = models["W-HOUSING"];
  // The housing is made active first, since plot_step plots the active model.
  catstand_active_set(housing);
  // The draft, view and frame use the names add_plot_sheet stores, so the drawing and its plot
  // sheet agree.
  const int view = catstand_view_add(catstand_draft_add(housing, "BLATT 1"), "RAHMEN A", 0, 0);
  catstand_ditto_add(view, catstand_detail_add(housing, "ZR DIN A3 Q"));
  plot_step(story, s);

  story.step("E-PLOT", "plots the housing's drawing through the workbench");
  s.workbench().write("eplot.set", "@ROOT\n{STATS} {{2 sheets taken for plotting}}\n\n");
  s.workbench().write("MODEL_EPLOT.reply", "code 100\nset eplot.set\n");
  user_step(story, s, {"command CDEPLO yes"}, {20759}, {"MODEL_EPLOT"});
}

// Chapter 4: the workbench drives CATIA. A model of a sub-assembly right
// below the root is named with an empty NHA_ID_LIST: the list leaves out the
// root's own relation. The CATIA session with the link
// and package modules is a process of its own (the connector reaches it
// through its control socket); it starts from what the workbench module
// left in application data and the models loaded.
inline void driven_chapter(Story &story) {
  story.chapter("Chapter 4: the workbench drives CATIA");
  // Both snapshots are taken before the handover, so the new session is given exactly the models
  // and store chapter 1 left.
  const std::map<std::string, int> models = loaded_models();
  const std::string image = Session::image();
  kxtest::PackageHandOver h;
  story.step("CATIA session", "has CATIA running with the link module and the package module");
  // Nothing in this chapter can run without the session, so the chapter stops here.
  if (!story.check(h.session().ready(), "the CATIA session did not come up")) return;
  h.store_left_by_wbsync(image);
  // Each loaded model is declared to the new session under its handle, so handles from the first
  // session stay valid there.
  for (const auto &[id, handle] : models)
    h.session().ask("model " + std::to_string(handle) + " " + std::to_string(handle) + " " +
                    std::to_string(handle));
  h.session().ask("active " + std::to_string(models.at("W-HOUSING")));
  std::printf("The session holds the store the workbench module left and %zu models.\n",
              models.size());

  auto lit = [&] {
    std::string out;
    for (const auto &[id, handle] : models)
      if (h.lit(handle)) out += (out.empty() ? "" : ", ") + id;
    return out.empty() ? std::string("none") : out;
  };
  // The workbench starts the connector with the word; the package module's
  // function fetches the request.
  auto drive = [&](const std::string &word, const std::string &function,
                   const std::string &request) {
    // The request is written first, because the script started next sends request.obj and receives
    // the handshake into hs.txt.
    h.workbench().write("request.obj", request);
    std::printf("The workbench starts: extconnect %s 127.0.0.1 <its port>\n", word.c_str());
    bool good = story.check(h.start(word, "recv_objset hs.txt\nobjset request.obj\n"),
                            "the workbench did not start");
    // The `good &&` chains skip later checks once one has failed, so a session that never started
    // reports only that.
    good = good && story.check(h.ran("WBDRIVE." + function + " ran"),
                               "WBDRIVE." + function + " did not run:\n" + h.session().out());
    if (good) {
      story.check(h.workbench().wait() == 0, "the workbench's exchange went otherwise");
      std::printf("CATIA ran WBDRIVE.%s; the workbench received the handshake:\n",
                  function.c_str());
      for (const auto &[key, slots] : kxtest::file_content(h.workbench().path("hs.txt")))
        for (const auto &[name, value] : slots)
          std::printf("    %s %s = %s\n", key.c_str(), name.c_str(), value.c_str());
    }
    // Callers run their own checks only when the drive succeeded.
    return good;
  };

  story.step("ASSEMBLY_HIGHLIGHT_MODEL", "(the workbench) asks CATIA to highlight the gear");
  // An empty NHA_ID_LIST, as the chapter comment explains for a sub-assembly right below the root.
  if (drive("ASSEMBLY_HIGHLIGHT_MODEL", "CHLTMD",
            "@ROOT\n{NHA_ID_LIST}\n{EDESC_ID} E-SHAFT-B\n{ID} W-GEAR\n\n")) {
    std::printf("Highlighted in CATIA: %s\n", lit().c_str());
    // Only the gear is expected, not the rest of its sub-assembly.
    story.check(lit() == "W-GEAR", "highlighted: " + lit());
  }

  story.step("ASSEMBLY_WP_SET", "(the workbench) sets the shaft sub-assembly as workplane");
  if (drive("ASSEMBLY_WP_SET", "CWPSET",
            "@ROOT\n{NHA_ID_LIST} N-SHAFT\n{EDESC_ID} E-SHAFT-B\n\n")) {
    // The workplane is read from the session's own EDMSTORA area, using the same two-hop lookup as
    // workplane().
    const kxtest::ImageObjects objects = kxtest::objects_of(h.session().area("EDMSTORA"));
    std::string marked;
    if (objects.count("ROOT") && objects.at("ROOT").count("workplane_desc_id")) {
      const std::string key = objects.at("ROOT").at("workplane_desc_id");
      if (objects.count(key) && objects.at(key).count("edesc_id"))
        marked = objects.at(key).at("edesc_id");
    }
    std::printf("The store marks %s as the workplane; highlighted: %s\n", marked.c_str(),
                lit().c_str());
    story.check(marked == "E-SHAFT-B", "the workplane is " + marked);
  }

  story.step("ASSEMBLY_REREAD", "(the workbench) has CATIA read the gearbox again");
  // This overwrites the file. The reread then maps EXMAP for exchange files and keeps the loaded
  // models.
  std::ofstream(h.data_dir() + "/appdefault.obj")
      << "@general-options\n{exmap_ddname} EXMAP\n{remove-models} 0\n";
  h.session().ask("dd EXMAP " + h.exchange());
  // HANDOVER is registered here so the five model files made next land in the session's exchange
  // directory.
  catstand_dd_add("HANDOVER", h.exchange().c_str(), "MODEL", 0);
  std::string tree = gearbox(true);
  for (const char *id : {"W-HOUSING", "W-COVER", "W-SHAFT", "W-GEAR", "W-BEARING"})
    catstand_model_file_make("HANDOVER", id, 3, 400);
  // The markers point at h.exchange(), where the model files were just made.
  for (size_t at = tree.find("@X@"); at != std::string::npos; at = tree.find("@X@", at))
    tree.replace(at, 3, h.exchange());
  if (drive("ASSEMBLY_REREAD", "CASRRD", tree)) {
    const kxtest::ImageObjects objects = kxtest::objects_of(h.session().area("EDMSTORA"));
    int loaded = 0, components = 0;
    for (const auto &[key, slots] : objects) {
      if (!slots.count("type") || slots.at("type") != "DocComponent") continue;
      ++components;
      if (slots.count("JMDLO") && h.loaded(std::atoi(slots.at("JMDLO").c_str()))) ++loaded;
    }
    const std::string modus = objects.count("ROOT") && objects.at("ROOT").count("read_modus")
                                  ? objects.at("ROOT").at("read_modus")
                                  : "";
    std::printf(
        "The session's store holds %d components, %d of their models loaded (read mode %s).\n",
        components, loaded, modus.c_str());
    // 5 is K1 to K4 plus K7 of gearbox(true).
    story.check(components == 5 && loaded == 5 && modus == "1", "the reread left another tree");
  }
}

// Chapter 5, in the workbench module's CATIA session: the owned models,
// context help, and the workbench's window found by its title.
inline void small_modules_chapter(Story &story, Session &s, const std::string &browser_log,
                                  int workbench_port) {
  story.chapter("Chapter 5: owned models, context help, the workbench's window");
  // Read once. This is the six models left at the end of chapter 3 (housing, cover, shaft, gear,
  // bearing, fixture).
  const std::map<std::string, int> models = loaded_models();
  auto load = [&](const char *file, const char *name, catstand_small_module *module) {
    // The module file is copied into the session's data directory under `name`.so, replacing any
    // earlier copy, and loaded from there.
    const std::string copy = s.data() + "/" + name + ".so";
    std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
    std::string message;
    return story.check(catstand_load_small(copy.c_str(), module, &message) == 1,
                       std::string(name) + " did not load: " + message);
  };

  story.step("claimant", "starts the owned-models module");
  catstand_small_module claimant;
  if (load(KX_CLAIMANT, "claimant", &claimant)) {
    catstand_small_start(claimant);
    std::string lit;
    for (const auto &[id, handle] : models)
      if (catstand_model_highlighted(handle)) lit += (lit.empty() ? "" : ", ") + id;
    std::printf("Highlighted, the models the user may change: %s\n", lit.c_str());
    std::printf(
        "Not highlighted: the cover (the workbench marks it not changeable) and the housing,\n"
        "CATIA's active model (its session number is 0, which no highlight reaches).\n");
    // The std::map yields ids in sorted order, so the expected string is alphabetical.
    story.check(lit == "W-BEARING, W-FIXTURE, W-GEAR, W-SHAFT", "highlighted: " + lit);
  }

  story.step("context help", "asks for help on the command last used (E-PLOT)");
  std::string key;
  // Whatever the module stored under HELP_QEL is printed trimmed; it is not checked.
  catstand_area("HELP_QEL", &key);
  std::printf("The help key the workbench module left: \"%s\"\n", kxsession::trimmed(key).c_str());
  std::ofstream(s.data() + "/docview.conf")
      << "@ROOT\n{EPLOT_HELP} plot/eplot.html\n{MAIN__HELP} main.html\n\n";
  // The default viewer, "netnav -e netscape": it gets the help file's
  // alias alone (only a viewer called netscape gets the key's page too).
  kxtest::ScopedEnv tool("KALVEX_HELPERTOOL", nullptr);
  // KALVEX_HELPERTOOL is unset for the duration and KALVEX_HELPFILE carries the URLSHOW command,
  // so the default viewer is used with kHelpUrl.
  kxtest::ScopedEnv file("KALVEX_HELPFILE", (std::string("-command URLSHOW ") + kHelpUrl).c_str());
  catstand_small_module docview;
  if (load(KX_DOCVIEW, "docview", &docview)) {
    catstand_small_enter(docview);
    std::string got;
    // Polls for up to 20 seconds until the browser log is non-empty.
    kxtest::eventually(
        [&] {
          got = kxsession::slurp(browser_log);
          return !got.empty();
        },
        20);
    std::printf("The Netscape stand-in received: %s\n", got.empty() ? "nothing" : got.c_str());
    story.check(got.find(std::string("openURL(") + kHelpUrl + ")") != std::string::npos,
                "the browser was not told the help page");
  }

  story.step("winprobe", "(the workbench's connect script) looks for the workbench's window");
  // It runs in the current directory, with DISPLAY as the Desktop set it.
  const kxtest::RunResult r = kxtest::run_program({KX_WINPROBE, kWindowKey});
  std::printf("winprobe %s exits %d and prints:\n%s", kWindowKey, r.status, r.out.c_str());
  story.check(r.status == 0 && r.out == "127.0.0.1\n" + std::to_string(workbench_port) + "\n",
              "winprobe did not find the window");
}

// The X server of the story, a Netscape stand-in on it.
class Desktop {
 public:
  Desktop() {
    const kxtest::RunResult r = kxtest::run_program({"/bin/bash", KX_XVFB_SH, "start", state()});
    // The start script writes the display name, or "skip", as the first word of the state file.
    std::ifstream in(state());
    in >> display_;
    // On failure why_ is set and the display cleared. The environment and browser members stay
    // null, and up() reports false.
    if (r.status != 0 || display_.empty() || display_ == "skip") {
      why_ = "no X server: " + r.out + r.err;
      display_.clear();
      return;
    }
    display_env_ = std::make_unique<kxtest::ScopedEnv>("DISPLAY", display_.c_str());
    const char *path = std::getenv("PATH");
    // KX_NETNAV_DIR and KX_BROWSER_BIN go first on PATH, so their programs are found before any on
    // the system.
    path_env_ = std::make_unique<kxtest::ScopedEnv>(
        "PATH",
        (std::string(KX_NETNAV_DIR) + ":" + KX_BROWSER_BIN + ":" + (path ? path : "")).c_str());
    browser_dir_ = std::make_unique<kxtest::ScopedEnv>("KX_BROWSER_DIR", dir_.path().c_str());
    browser_ = std::make_unique<kxtest::Background>(
        std::vector<std::string>{KX_NSSTAND, "--log", log(), "--ready", dir_.path("ready")});
    // The ready file is non-empty only once the browser has started. If it never appears, why_
    // explains why.
    if (!kxtest::eventually([&] { return !dir_.read("ready").empty(); }))
      why_ = "the Netscape stand-in did not come up";
  }
  ~Desktop() {
    // The browser is stopped before its display. The stop script runs even when start failed, with
    // the same state file.
    browser_.reset();
    kxtest::run_program({"/bin/bash", KX_XVFB_SH, "stop", state()});
  }
  bool up() const { return why_.empty(); }
  const std::string &why() const { return why_; }
  const std::string &display() const { return display_; }
  std::string log() const { return dir_.path("browser.log"); }

 private:
  std::string state() const { return dir_.path("xvfb.state"); }
  // Declared first, so it is destroyed last, after the environment restorers and the browser that
  // use its paths.
  kxtest::TempDir dir_;
  std::string display_, why_;
  std::unique_ptr<kxtest::ScopedEnv> display_env_, path_env_, browser_dir_;
  std::unique_ptr<kxtest::Background> browser_;
};

inline bool assembly_story(std::vector<std::string> &failed) {
  // Steps are numbered from 1 again with each call.
  Story story(failed);
  std::printf(
      "\n##### Both roads with the desktop: Xvfb, the Netscape stand-in, the workbench's window\n");
  // Built before the Session, so the Session starts with the DISPLAY and PATH the Desktop set.
  Desktop desktop;
  if (!desktop.up()) {
    std::fprintf(stderr, "demo: %s\n", desktop.why().c_str());
    // Without an X server nothing runs. false means the story did not take place, not that a step
    // failed.
    return false;
  }
  Session s({"--window", kWindowKey});
  if (!s.up()) {
    std::fprintf(stderr, "demo: %s\n", s.why().c_str());
    return false;
  }
  // The site lets users mirror models in every workplane mode, and plots
  // HPGL2 through the plot batch (its files in the data directory).
  std::ofstream(s.data() + "/appdefault.obj", std::ios::app)
      << "\n@general-options\n{assembly-symmetry} 1\n{plotmap_ddname} PLOTDD\n"
         "{tiffmap_ddname} TIFFDD\n\n@plot-option\n{plotinfile} "
      << s.data() << "/plotin\n"
      << "{plotconffile} " << s.data() << "/plotconf\n{plottracefile} " << s.data()
      << "/plottrace\n{plotformat} HPGL2\n";
  // "*PAPER A3" here is what plot_step expects to find in the batch's input file.
  std::ofstream(s.data() + "/plotconf") << "*PAPER A3\n*COPIES 1\n*TITLE *gearbox\n";
  const int port = std::atoi(s.workbench().read("port").c_str());
  std::printf(
      "Xvfb runs on %s with the Netscape stand-in; the stand-in workbench (port %d) shows its\n"
      "window \"Workbench (%s 127.0.0.1 %d)\"; CATIA has the workbench module loaded.\n",
      desktop.display().c_str(), port, kWindowKey, port);
  // The order matters. driven_chapter takes its models and store from what editing_chapters left,
  // and small_modules_chapter needs E-PLOT as the last command for its help key.
  editing_chapters(story, s);
  driven_chapter(story);
  small_modules_chapter(story, s, desktop.log(), port);
  // true even when steps failed; their titles are in `failed`.
  return true;
}

}  // namespace kxstory
