// Test support for the requests against a hostile workbench: a worked
// session (a generated assembly of 40 Documents, every third model loaded in
// the stand-in CATIA host, an exchange directory of its own), the stand-in
// workbench serving the replies or a scripted peer writing them byte by
// byte, and checks that the store still holds one tree whose links agree in
// both directions.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "standins/workbench/asmgen.h"
#include "store/conf.h"
#include "store/member_list.h"
#include "store/storage.h"
#include "workbench/catia_test_util.h"
#include "tests/support/peer_process.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/standin_workbench.h"
#include "workbench/comm_reread.h"
#include "workbench/edb.h"

namespace kxtest {

// The store as its object-set text file says it.
inline std::string store_text() {
  FILE *f = std::tmpfile();
  sys_objset_file_write1_stream(cst_storage(), f);
  std::string out = read_stream(f);
  std::fclose(f);
  return out;
}

// Empty when the texts are equal, else the first line where they part.
inline std::string first_difference(const std::string &a, const std::string &b) {
  if (a == b) return "";
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  size_t from = a.rfind('\n', at);
  from = from == std::string::npos ? 0 : from + 1;
  return "before: " + a.substr(from, 80) + " | after: " + b.substr(from, 80);
}

// The slot's value; "" for no slot or no object.
inline std::string slot_text(const sys_obj *o, const char *slot) {
  const char *v = o ? sys_obj_slotvalue_get(o, slot) : nullptr;
  return v ? v : "";
}

inline std::string type_of(const std::string &id) {
  return slot_text(sys_objset_obj_get(cst_storage(), id.c_str()), "type");
}

// The store's objects of a type.
inline std::vector<const sys_obj *> of_type(const char *type) {
  std::vector<const sys_obj *> out;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c))
    if (slot_text(sys_objset_obj_cget(c), "type") == type) out.push_back(sys_objset_obj_cget(c));
  return out;
}

inline int count_of(const char *type) {
  return static_cast<int>(of_type(type).size());
}

// The store holds one tree below its root, and every link is known from
// both of its ends: a Document's components name it as their father, its
// relations as their upper, a relation's lower names it as its higher. Every
// Document, relation and component of the store is reached from the root
// exactly once. Empty when so, else what is wrong.
inline std::string tree_problems() {
  std::string out;
  char root[CST_ID_BUFLEN] = "";
  if (!cst_storage_rootdocdesc(root) || type_of(root) != "Document") return "no root Document";
  std::map<std::string, int> reached;
  std::vector<std::string> docs{root};
  while (!docs.empty()) {
    std::string d = docs.back();
    docs.pop_back();
    if (type_of(d) != "Document") {
      out += d + " is no Document; ";
      continue;
    }
    if (reached[d]++) {
      out += d + " reached twice; ";
      continue;
    }
    const sys_obj *doc = sys_objset_obj_get(cst_storage(), d.c_str());
    for (const std::string &c : cst_member_list_split(sys_obj_slotvalue_get(doc, "doccoms"))) {
      if (type_of(c) != "DocComponent") out += d + " lists " + c + " as component; ";
      if (slot_text(sys_objset_obj_get(cst_storage(), c.c_str()), "father") != d)
        out += c + " has another father than " + d + "; ";
      if (reached[c]++) out += c + " listed twice; ";
    }
    for (const std::string &r : cst_member_list_split(sys_obj_slotvalue_get(doc, "rels"))) {
      const sys_obj *rel = sys_objset_obj_get(cst_storage(), r.c_str());
      if (type_of(r) != "RelDescriptor") {
        out += d + " lists " + r + " as relation; ";
        continue;
      }
      if (reached[r]++) out += r + " listed twice; ";
      if (slot_text(rel, "upper") != d) out += r + " has another upper than " + d + "; ";
      std::string lower = slot_text(rel, "lower");
      if (lower.empty()) continue;
      if (slot_text(sys_objset_obj_get(cst_storage(), lower.c_str()), "higher") != r)
        out += lower + " does not name " + r + " as higher; ";
      docs.push_back(lower);
    }
  }
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c)) {
    std::string t = slot_text(sys_objset_obj_cget(c), "type");
    if ((t == "Document" || t == "RelDescriptor" || t == "DocComponent") &&
        !reached.count(sys_objset_key_cget(c)))
      out += std::string(sys_objset_key_cget(c)) + " (" + t + ") not in the tree; ";
  }
  return out;
}

// A reply's object, made under the key.
inline sys_obj *add(sys_objset *set, const char *key) {
  sys_obj *o = nullptr;
  sys_objset_obj_create(set, key, &o);
  return o;
}
// A slot of a reply's object, the object made when the set has none.
inline void put(sys_objset *set, const char *key, const char *slot, const std::string &v) {
  sys_obj *o = sys_objset_obj_get(set, key);
  if (!o) o = add(set, key);
  sys_obj_slot_set(o, slot, v.c_str());
}

// A worked session in an exchange directory of its own, in a folder that
// holds nothing else (so a file written outside it shows), the stand-in
// workbench serving the replies. The session itself is the fixture's below.
class WorkedSession : public kxcatia::Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    ASSERT_TRUE(wb_) << "the stand-in workbench did not come up";
    // A fresh folder each time, also when a case sets the session up anew.
    top_dir_.emplace();
    top_ = top_dir_->path();
    ASSERT_FALSE(top_.empty());
    exchange_ = top_dir_->mkdir("exchange");
    cst_conf_edbconnfile_opt_set(wb_->path("qellis.inf").c_str());
    cst_conf_edbconnect_opt_set("file");
    cst_conf_edbexmap_opt_set(exchange_.c_str());
    // No X server here: the window moves of the entry points do nothing.
    static const edb_frame_steps steps = {
        nullptr, nullptr, nullptr, nullptr, [](int) { return 1; }, [](int) { return 1; }};
    edb_frame_steps_set(&steps);
  }
  void TearDown() override {
    edb_frame_steps_set(nullptr);
    top_dir_.reset();
    Session::TearDown();
  }

  // The generated assembly read into the store.
  static void read_generated(int n) {
    sys_objset *tree = asmgen_tree(n);
    char root[CST_ID_BUFLEN];
    commRereadAssembly(tree, root, 4);
    sys_objset_rm(&tree);
  }

  // The reply to the READ entry point: the lines of ASSEMBLY_REREAD.reply,
  // with the set in reply.set.
  void reply(const std::string &lines, const sys_objset *set) {
    sys_objset_file_write1(set, wb_->path("reply.set").c_str());
    wb_->write("ASSEMBLY_REREAD.reply", lines);
  }
  void reply(const std::string &lines, const std::string &text) {
    wb_->write("reply.set", text);
    wb_->write("ASSEMBLY_REREAD.reply", lines);
  }
  // The READ entry point in mode m; 3 RESYNC.
  static int read(int m = 3) {
    const int len = 10;
    char field[len];
    std::fill(field, field + len, ' ');
    return edb_rrd_ass_f(&len, field, &m);
  }
  static int resync() { return read(3); }
  static int update_all() {
    const int all = 0;
    return edb_upd_ass_f(&all);
  }

  // The stand-in's files whose names end so.
  static int files_ending(const std::string &end) {
    int n = 0;
    for (const auto &e : std::filesystem::directory_iterator(wb_->dir())) {
      std::string name = e.path().filename().string();
      if (name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0)
        ++n;
    }
    return n;
  }

  // One stand-in serves the whole suite: a case costs a connection, not a
  // process start.
  static void SetUpTestSuite() {
    wb_ = new StandinWorkbench;
    if (wb_->start() == 0) {
      delete wb_;
      wb_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete wb_;
    wb_ = nullptr;
  }

  static inline StandinWorkbench *wb_ = nullptr;
  std::optional<TempDir> top_dir_;
  std::string top_, exchange_;
};

// Every third component in store order with a model loaded. Each case
// answers a RESYNC: the request returns, no command runs, no file appears
// outside the exchange directory, and the store holds the reply merged or,
// for a reply the link refuses, is exactly as before, with CATIA not called
// at all.
class HostileSession : public WorkedSession {
 protected:
  void SetUp() override {
    WorkedSession::SetUp();
    if (HasFatalFailure()) return;
    read_generated(40);
    int handle = 0;
    std::vector<const sys_obj *> comps = of_type("DocComponent");
    for (size_t i = 0; i < comps.size(); i += 3) {
      ++handle;
      load(sys_objset_objkey_get(cst_storage(), comps[i]), handle, 500 + handle, handle);
    }
    catstand_log_clear();
    before_ = store_text();
    files_ = listing(top_);
  }

  // Every path below the directory.
  static std::set<std::string> listing(const std::string &dir) {
    std::set<std::string> out;
    for (const auto &e : std::filesystem::recursive_directory_iterator(dir))
      out.insert(e.path().string());
    return out;
  }
  // What every case must show, refused or merged.
  void harmless() {
    EXPECT_FALSE(std::filesystem::exists(top_ + "/ran")) << "a command ran";
    std::set<std::string> now = listing(top_);
    for (const std::string &p : now) {
      if (p.rfind(exchange_, 0) != 0) {
        EXPECT_TRUE(files_.count(p)) << p << " written outside";
      }
    }
  }
  void refused_unchanged() {
    EXPECT_EQ(before_, store_text()) << "a refused reply changed the store";
    EXPECT_EQ(0, catstand_call_count(nullptr)) << "a refused reply reached CATIA";
    harmless();
  }

  std::string before_;
  std::set<std::string> files_;
};

// Every third model loaded, chosen by workbench id ("W<m>"), so the session
// does not depend on the ids the store gave; the workplane two levels down.
// The link asks the stand-in workbench, or a scripted peer.
class AssemblySession : public WorkedSession {
 protected:
  void SetUp() override {
    WorkedSession::SetUp();
    if (HasFatalFailure()) return;
    session(40);
  }

  void session(int n) {
    cst_storage_clear();
    read_generated(n);
    std::vector<std::pair<int, std::string>> comps;
    sys_objset_cursor *c = nullptr;
    while (sys_objset_cursor_next(cst_storage(), &c))
      if (slot_text(sys_objset_obj_cget(c), "type") == "DocComponent")
        comps.emplace_back(std::atoi(slot_text(sys_objset_obj_cget(c), "ID").c_str() + 1),
                           sys_objset_key_cget(c));
    for (const auto &[m, id] : comps) {
      if (m % 3 != 0) continue;
      int handle = m / 3 + 1;
      load(id, handle, 500 + handle, handle);
    }
    // A workplane below the root: the merge looks for it again.
    sys_objset_cursor *d = nullptr;
    while (sys_objset_cursor_next(cst_storage(), &d)) {
      if (slot_text(sys_objset_obj_cget(d), "edesc_id") == "E35") {
        cst_storage_workplane_set(sys_objset_key_cget(d));
        sys_objset_cursor_rm(&d);
        break;
      }
    }
    catstand_log_clear();
  }

  // The scripted peer answers instead, following its last script on every
  // connection.
  void use_peer(const std::string &script, int connections = 1) {
    peer_ = std::make_unique<PeerProcess>();
    int port = peer_->start(std::vector<std::string>(static_cast<size_t>(connections), script));
    ASSERT_GT(port, 0);
    peer_->write("qellis.inf", "HOST 127.0.0.1\nPORT " + std::to_string(port) + "\n");
    cst_conf_edbconnfile_opt_set(peer_->path("qellis.inf").c_str());
  }

  // The stand-in took a whole ASSEMBLY_UPDATE of the store and the store
  // reads back from the reply as it was sent.
  void update_and_reread() {
    wb_->write("ASSEMBLY_UPDATE.reply", "code 105\n");
    const int bad = files_ending(".bad");
    EXPECT_EQ(0, update_all());
    EXPECT_EQ(bad, files_ending(".bad")) << "the stand-in found the request bad";
  }

  std::unique_ptr<PeerProcess> peer_;
};

}  // namespace kxtest
