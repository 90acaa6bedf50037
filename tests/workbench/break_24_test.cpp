// Attacks on the workbench link through its entry points: replies written
// byte by byte by a scripted peer (duplicate keys, empty names, a reply in
// 1-byte pieces, a connection closed at each step of a request), trees whose
// objects are named twice or name themselves, a tree deeper than any stack,
// and merges on a store that a failed request left behind. Each case checks
// the request's result, that the store still holds one tree whose links
// agree in both directions, and that the next requests work on it.
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "standins/workbench/asmgen.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/member_list.h"
#include "store/storage.h"
#include "store/storage_search.h"
#include "tests/net/peer_process.h"
#include "tests/support/files.h"
#include "tests/support/standin_workbench.h"
#include "workbench/catia_test_util.h"
#include "workbench/comm_reread.h"
#include "workbench/edb.h"

namespace {

namespace fs = std::filesystem;

std::string store_text() {
  FILE *f = std::tmpfile();
  sys_objset_file_write1_stream(cst_storage(), f);
  std::string out = kxtest::read_stream(f);
  std::fclose(f);
  return out;
}

// Empty when the texts are equal, else the first line where they part.
std::string first_difference(const std::string &a, const std::string &b) {
  if (a == b) return "";
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  size_t from = a.rfind('\n', at);
  from = from == std::string::npos ? 0 : from + 1;
  return "before: " + a.substr(from, 80) + " | after: " + b.substr(from, 80);
}

std::string value(const sys_obj *o, const char *slot) {
  const char *v = o ? sys_obj_slotvalue_get(o, slot) : nullptr;
  return v ? v : "";
}

std::string type_of(const std::string &id) {
  return value(sys_objset_obj_get(cst_storage(), id.c_str()), "type");
}

int count_of(const char *type) {
  int n = 0;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c))
    if (value(sys_objset_obj_cget(c), "type") == type) ++n;
  return n;
}

// The store holds one tree below its root, and every link is known from
// both of its ends: a Document's components name it as their father, its
// relations as their upper, a relation's lower names it as its higher. Every
// Document, relation and component of the store is reached from the root
// exactly once. Empty when so, else what is wrong.
std::string tree_problems() {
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
      if (value(sys_objset_obj_get(cst_storage(), c.c_str()), "father") != d)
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
      if (value(rel, "upper") != d) out += r + " has another upper than " + d + "; ";
      std::string lower = value(rel, "lower");
      if (lower.empty()) continue;
      if (value(sys_objset_obj_get(cst_storage(), lower.c_str()), "higher") != r)
        out += lower + " does not name " + r + " as higher; ";
      docs.push_back(lower);
    }
  }
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c)) {
    std::string t = value(sys_objset_obj_cget(c), "type");
    if ((t == "Document" || t == "RelDescriptor" || t == "DocComponent") &&
        !reached.count(sys_objset_key_cget(c)))
      out += std::string(sys_objset_key_cget(c)) + " (" + t + ") not in the tree; ";
  }
  return out;
}

// The store as a text that does not depend on the ids it gave: every
// Document, relation and component named by its place in the tree (depth
// first from the root, lists in order), the links written with those
// names, the slots of each object sorted, model groups by their members.
std::string canonical_store() {
  std::map<std::string, std::string> name;
  std::vector<std::string> order;
  char root[CST_ID_BUFLEN] = "";
  std::vector<std::string> pending;
  if (cst_storage_rootdocdesc(root)) pending.push_back(root);
  while (!pending.empty()) {
    std::string id = pending.back();
    pending.pop_back();
    if (name.count(id)) continue;
    const sys_obj *o = sys_objset_obj_get(cst_storage(), id.c_str());
    if (!o) continue;
    name[id] = "#" + std::to_string(order.size());
    order.push_back(id);
    std::vector<std::string> next;
    for (const char *slot : {"doccoms", "rels"})
      for (const std::string &k : cst_member_list_split(sys_obj_slotvalue_get(o, slot)))
        next.push_back(k);
    if (const char *l = sys_obj_slotvalue_get(o, "lower")) next.push_back(l);
    for (auto it = next.rbegin(); it != next.rend(); ++it) pending.push_back(*it);
  }
  auto named = [&](const std::string &id) {
    auto it = name.find(id);
    return it == name.end() ? (id.empty() ? std::string() : "?") : it->second;
  };
  auto object_text = [&](const std::string &label, const sys_obj *o) {
    std::vector<std::string> slots;
    sys_obj_cursor *c = nullptr;
    while (sys_obj_slot_cursor_next(o, &c)) {
      std::string n = sys_obj_slotname_cget(c), v = sys_obj_slotvalue_cget(c);
      if (n == "doccoms" || n == "rels") {
        std::string list;
        for (const std::string &k : cst_member_list_split(v.c_str())) list += named(k) + " ";
        v = list;
      } else if (n == "father" || n == "upper" || n == "lower" || n == "higher" ||
                 n == "root_desc_id" || n == "workplane_desc_id") {
        v = named(v);
      }
      slots.push_back(n + "=" + v);
    }
    std::sort(slots.begin(), slots.end());
    std::string out = "@" + label + "\n";
    for (const std::string &sl : slots) out += sl + "\n";
    return out;
  };
  std::string out;
  for (const std::string &id : order) out += object_text(name[id], sys_objset_obj_get(cst_storage(), id.c_str()));
  std::vector<std::string> rest;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c)) {
    std::string k = sys_objset_key_cget(c);
    if (name.count(k)) continue;
    bool numbered = !k.empty() && k.find_first_not_of("0123456789") == std::string::npos;
    rest.push_back(object_text(numbered ? "?" : k, sys_objset_obj_cget(c)));
  }
  std::sort(rest.begin(), rest.end());
  for (const std::string &r : rest) out += r;
  return out;
}

sys_obj *add(sys_objset *set, const char *key) {
  sys_obj *o = nullptr;
  sys_objset_obj_create(set, key, &o);
  return o;
}
void put(sys_objset *set, const char *key, const char *slot, const std::string &v) {
  sys_obj *o = sys_objset_obj_get(set, key);
  if (!o) o = add(set, key);
  sys_obj_slot_set(o, slot, v.c_str());
}

// Counted string bytes in the hex notation of the peer scripts.
std::string hex_counted(const std::string &text) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  auto byte = [&](unsigned v) {
    out += ' ';
    out += digits[(v >> 4) & 15];
    out += digits[v & 15];
  };
  byte(static_cast<unsigned>(text.size() & 0xff));
  byte(static_cast<unsigned>((text.size() >> 8) & 0xff));
  for (unsigned char ch : text) byte(ch);
  return out;
}
// A slot: tag 3, name, value.
std::string hex_slot(const std::string &name, const std::string &v) {
  return " 03" + hex_counted(name) + hex_counted(v);
}
// A set member: tag 6, key, object (tags 1 and 2 around its slots).
std::string hex_member(const std::string &key, const std::string &slots) {
  return " 06" + hex_counted(key) + " 01" + slots + " 02";
}

// A worked session: a generated assembly of 40 Documents, every third model
// loaded in the stand-in CATIA host, the workplane two levels down, and the
// stand-in workbench serving the replies.
class Break : public kxcatia::Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    ASSERT_TRUE(wb_) << "the stand-in workbench did not come up";
    char t[] = "/tmp/kxbreakXXXXXX";
    ASSERT_TRUE(mkdtemp(t));
    top_ = t;
    exchange_ = top_ + "/exchange";
    fs::create_directory(exchange_);
    use_workbench();
    cst_conf_edbconnect_opt_set("file");
    cst_conf_edbexmap_opt_set(exchange_.c_str());
    static const edb_frame_steps steps = {nullptr, nullptr, nullptr, nullptr,
                                          [](int) { return 1; }, [](int) { return 1; }};
    edb_frame_steps_set(&steps);
    session(40);
  }
  void TearDown() override {
    edb_frame_steps_set(nullptr);
    fs::remove_all(top_);
    Session::TearDown();
  }

  void session(int n) {
    cst_storage_clear();
    sys_objset *tree = asmgen_tree(n);
    char root[CST_ID_BUFLEN];
    commRereadAssembly(tree, root, 4);
    sys_objset_rm(&tree);
    // Every third model loaded, chosen by workbench id ("W<m>"), so the
    // session does not depend on the ids the store gave.
    std::vector<std::pair<int, std::string>> comps;
    sys_objset_cursor *c = nullptr;
    while (sys_objset_cursor_next(cst_storage(), &c))
      if (value(sys_objset_obj_cget(c), "type") == "DocComponent")
        comps.emplace_back(std::atoi(value(sys_objset_obj_cget(c), "ID").c_str() + 1),
                           sys_objset_key_cget(c));
    for (const auto &[m, id] : comps) {
      if (m % 3 != 0) continue;
      int handle = m / 3 + 1;
      load(id, handle, 500 + handle, handle);
    }
    // A workplane below the root: the merge looks for it again.
    sys_objset_cursor *d = nullptr;
    while (sys_objset_cursor_next(cst_storage(), &d)) {
      if (value(sys_objset_obj_cget(d), "edesc_id") == "E35") {
        cst_storage_workplane_set(sys_objset_key_cget(d));
        sys_objset_cursor_rm(&d);
        break;
      }
    }
    catstand_log_clear();
  }

  // The link asks the stand-in workbench; or the scripted peer, which
  // follows its last script on every connection.
  void use_workbench() { cst_conf_edbconnfile_opt_set(wb_->path("qellis.inf").c_str()); }
  void use_peer(const std::string &script, int connections = 1) {
    peer_ = std::make_unique<kxtest::PeerProcess>();
    int port = peer_->start(std::vector<std::string>(static_cast<size_t>(connections), script));
    ASSERT_GT(port, 0);
    peer_->write("qellis.inf", "HOST 127.0.0.1\nPORT " + std::to_string(port) + "\n");
    cst_conf_edbconnfile_opt_set(peer_->path("qellis.inf").c_str());
  }

  void reply(const std::string &lines, const sys_objset *set) {
    sys_objset_file_write1(set, wb_->path("reply.set").c_str());
    wb_->write("ASSEMBLY_REREAD.reply", lines);
  }
  static int read(int m) {
    const int len = 10;
    char field[len];
    std::fill(field, field + len, ' ');
    return edb_rrd_ass_f(&len, field, &m);
  }
  static int update_all() {
    const int all = 0;
    return edb_upd_ass_f(&all);
  }
  // The store without its ids and this session's exchange directory.
  std::string canonical() const {
    std::string out = canonical_store();
    for (size_t at; (at = out.find(exchange_)) != std::string::npos;)
      out.replace(at, exchange_.size(), "<x>");
    return out;
  }
  static int files_ending(const std::string &end) {
    int n = 0;
    for (const auto &e : fs::directory_iterator(wb_->dir())) {
      std::string name = e.path().filename().string();
      if (name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0)
        ++n;
    }
    return n;
  }
  // The stand-in took a whole ASSEMBLY_UPDATE of the store and the store
  // reads back from the reply as it was sent.
  void update_and_reread() {
    wb_->write("ASSEMBLY_UPDATE.reply", "code 105\n");
    const int bad = files_ending(".bad");
    EXPECT_EQ(0, update_all());
    EXPECT_EQ(bad, files_ending(".bad")) << "the stand-in found the request bad";
  }

  static void SetUpTestSuite() {
    wb_ = new kxtest::StandinWorkbench;
    if (wb_->start() == 0) {
      delete wb_;
      wb_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete wb_;
    wb_ = nullptr;
  }

  static kxtest::StandinWorkbench *wb_;
  std::unique_ptr<kxtest::PeerProcess> peer_;
  std::string top_, exchange_;
};

kxtest::StandinWorkbench *Break::wb_ = nullptr;

// --- The sender's limits ----------------------------------------------------------------

// A reply text over what two length bytes say: the stand-in, as every
// sender, refuses it instead of wrapping its length; the link never sees a
// reply and the store stays as it was.
TEST_F(Break, AnOverlongReplyTextIsNotSent) {
  sys_objset *set = asmgen_tree(3);
  reply("code 100\ntext " + std::string(65536 + 20, 't') + "\nset reply.set\n", set);
  sys_objset_rm(&set);
  std::string before = store_text();
  const int refused = files_ending(".refused");
  EXPECT_EQ(11, read(3));
  EXPECT_EQ(refused + 1, files_ending(".refused"));
  EXPECT_EQ("", first_difference(before, store_text()));
}

// The CATIA calls, sorted: their order follows the store's walk order,
// which follows the ids the store gave.
std::string calls_text() {
  std::vector<std::string> lines;
  for (const catstand_call &c : catstand_calls()) lines.push_back(c.routine + " " + c.args + "\n");
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string &l : lines) out += l;
  return out;
}

// --- Replies written byte by byte -------------------------------------------------------

// What the peer does after it read the whole request.
const char *const kTakeRequest = "recv_string\nrecv_objset request.txt\n";

TEST_F(Break, ScriptedRepliesMergeOrLeaveTheStore) {
  sys_objset *small = asmgen_tree(5);
  std::string small_text;
  {
    FILE *f = std::tmpfile();
    sys_objset_file_write1_stream(small, f);
    small_text = kxtest::read_stream(f);
    std::fclose(f);
  }
  sys_objset_rm(&small);
  struct Case {
    const char *name;
    std::string send;
    int result;
    std::function<void()> check;  // null: the store is as before
  } cases[] = {
      {"the same key twice: the later object holds it",
       "code 100 ok\nbytes 04" +
           hex_member("ROOT", hex_slot("EDESC_ID", "E0") + hex_slot("DOCCOMS", "{C0}")) +
           hex_member("C0", hex_slot("ID", "W0")) +
           hex_member("ROOT", hex_slot("EDESC_ID", "E9")) + " 05\n",
       0,
       [] {
         EXPECT_EQ(1, count_of("Document"));
         EXPECT_EQ(0, count_of("DocComponent"));
       }},
      {"an empty key, an empty slot name, empty values",
       "code 100 \nbytes 04" + hex_member("", hex_slot("ID", "W5")) +
           hex_member("ROOT", hex_slot("", "nameless") + hex_slot("EDESC_ID", "") +
                                  hex_slot("DOCCOMS", "{} {C0}") + hex_slot("WORKPLANE", "")) +
           hex_member("C0", hex_slot("ID", "") + hex_slot("MATRIX", "") + hex_slot("ACTIVE", "") +
                                hex_slot("JMDLO_LIST", "") + hex_slot("JOBJ_LIST", "")) +
           " 05\n",
       0,
       [] {
         EXPECT_EQ(1, count_of("Document"));
         EXPECT_EQ(1, count_of("DocComponent"));
       }},
      {"a reply in 1-byte pieces", "pace bytes 1\ncode 100 ok\nobjset small.set\n", 0,
       [] { EXPECT_EQ(5, count_of("Document")); }},
      {"a code beyond the table, nothing after it", "code 8191 odd\n", 0,
       [] { EXPECT_EQ(40, count_of("Document")); }},
      {"a data code and then the end", "code 100 ok\n", 11, nullptr},
      {"a key that says 65535 bytes and brings 3", "code 100 ok\nbytes 04 06 ff ff 52 4f 4f\n",
       11, nullptr},
      {"a set frame that never ends", "code 100 ok\nbytes 04" + hex_member("ROOT", "") + "\n", 11,
       nullptr},
      // A text with a zero byte would be cut at it: the id "W-\0X" would
      // become "W-", another document's. The reply is malformed.
      {"a zero byte in a workbench id",
       "code 100 ok\nbytes 04" +
           hex_member("ROOT", hex_slot("EDESC_ID", "E0") + hex_slot("DOCCOMS", "{C0}")) +
           hex_member("C0", hex_slot("ID", std::string("W-\0X", 4))) + " 05\n",
       11, nullptr},
      {"a zero byte in a slot name",
       "code 100 ok\nbytes 04" + hex_member("ROOT", hex_slot(std::string("ID\0X", 4), "E0")) +
           " 05\n",
       11, nullptr},
      {"a zero byte in a key",
       "code 100 ok\nbytes 04" + hex_member(std::string("ROOT\0", 5), hex_slot("EDESC_ID", "E0")) +
           " 05\n",
       11, nullptr},
      {"a zero byte in the reply text",
       "bytes 64 40" + hex_counted(std::string("ok\0", 3)) + " 04" +
           hex_member("ROOT", hex_slot("EDESC_ID", "E0")) + " 05\n",
       11, nullptr},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    use_peer(std::string(kTakeRequest) + k.send);
    peer_->write("small.set", small_text);
    std::string before = store_text();
    EXPECT_EQ(k.result, read(3));
    if (k.check) {
      k.check();
      EXPECT_EQ("", tree_problems());
    } else {
      EXPECT_EQ("", first_difference(before, store_text()));
    }
    TearDown();
    SetUp();
  }
}

// The workbench goes away at each step of a request: before it read a
// byte, inside the request, after it, inside the reply. The request fails,
// nothing hangs, the store is as before and CATIA was not asked.
TEST_F(Break, AConnectionClosedAtEachStep) {
  const char *const steps[] = {
      "close\n",
      "recv 1\nclose\n",
      "recv_string\nclose\n",
      "recv_string\nrecv 7\nclose\n",
      "recv_string\nrecv_objset request.txt\nclose\n",
      "recv_string\nrecv_objset request.txt\nbytes 64\nclose\n",
      "recv_string\nrecv_objset request.txt\ncode 100 ok\nbytes 04 06 04 00 52 4f\nclose\n",
  };
  for (const char *step : steps) {
    SCOPED_TRACE(step);
    use_peer(step, 2);
    std::string before = store_text();
    EXPECT_EQ(11, read(3));
    EXPECT_EQ("", first_difference(before, store_text()));
    EXPECT_EQ("", calls_text()) << "a failed RESYNC reached CATIA";
    EXPECT_EQ(11, update_all());
    EXPECT_EQ("", first_difference(before, store_text()));
  }
}

// --- Trees that name objects twice or themselves ------------------------------------

// The workbench id of a component whose model is loaded.
std::string loaded_id() {
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c)) {
    const sys_obj *o = sys_objset_obj_cget(c);
    if (value(o, "type") == "DocComponent" && sys_obj_slotvalue_get_int(o, "JMDLO") > 0) {
      sys_objset_cursor_rm(&c);
      return value(o, "ID");
    }
  }
  return "";
}

TEST_F(Break, TreesThatNameObjectsTwiceLeaveOneTree) {
  struct Case {
    const char *name;
    std::function<void(sys_objset *, const std::string &)> build;
    int documents, relations, components;
  } cases[] = {
      {"a component named twice by one Document and once by another",
       [](sys_objset *s, const std::string &w) {
         put(s, "ROOT", "DOCCOMS", "{C0} {C0}");
         put(s, "ROOT", "SUBASSRELATIONS", "{L1}");
         put(s, "L1", "SUBASSRELATIONS", "D1");
         put(s, "D1", "DOCCOMS", "{C0}");
         put(s, "C0", "ID", w);
       },
       2, 1, 3},
      {"a relation named twice", 
       [](sys_objset *s, const std::string &) {
         put(s, "ROOT", "SUBASSRELATIONS", "{L1} {L1}");
         put(s, "L1", "SUBASSRELATIONS", "D1");
         put(s, "D1", "EDESC_ID", "E1");
       },
       // Two placements of D1.
       3, 2, 0},
      {"a Document placed by two relations",
       [](sys_objset *s, const std::string &) {
         put(s, "ROOT", "SUBASSRELATIONS", "{L1} {L2}");
         put(s, "L1", "SUBASSRELATIONS", "D1");
         put(s, "L2", "SUBASSRELATIONS", "D1");
         put(s, "D1", "DOCCOMS", "{C1}");
         put(s, "C1", "ID", "W1");
       },
       3, 2, 2},
      {"a relation whose child is its parent",
       [](sys_objset *s, const std::string &) {
         put(s, "ROOT", "SUBASSRELATIONS", "{L1}");
         put(s, "L1", "SUBASSRELATIONS", "ROOT");
       },
       // The relation back to the root is not read.
       1, 0, 0},
      {"objects that name themselves",
       [](sys_objset *s, const std::string &) {
         put(s, "ROOT", "SUBASSRELATIONS", "{ROOT} {L1}");
         put(s, "ROOT", "DOCCOMS", "{ROOT}");
         put(s, "L1", "SUBASSRELATIONS", "L1");
       },
       // ROOT as a relation of itself is not read, nor is L1 below the
       // Document L1; L1 as a relation of ROOT is.
       2, 1, 1},
      {"a relation and a Document named as components",
       [](sys_objset *s, const std::string &) {
         put(s, "ROOT", "SUBASSRELATIONS", "{L1}");
         put(s, "ROOT", "DOCCOMS", "{L1} {D1}");
         put(s, "L1", "SUBASSRELATIONS", "D1");
         put(s, "D1", "DOCCOMS", "{ROOT}");
       },
       2, 1, 3},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    std::string w = loaded_id();
    ASSERT_NE("", w);
    sys_objset *set = sys_objset_create();
    k.build(set, w);
    reply("code 100\nset reply.set\n", set);
    sys_objset_rm(&set);
    for (int m : {3, 0, 4}) {
      SCOPED_TRACE(m);
      ASSERT_EQ(0, read(m));
      EXPECT_EQ(k.documents, count_of("Document"));
      EXPECT_EQ(k.relations, count_of("RelDescriptor"));
      EXPECT_EQ(k.components, count_of("DocComponent"));
      EXPECT_EQ("", tree_problems());
      update_and_reread();
    }
    TearDown();
    SetUp();
  }
}

// Forty levels, each placing the next twice: 2^40 placements of the last.
// The reply is refused whole before anything is merged, and at once.
TEST_F(Break, ADiamondOfFortyLevelsIsRefusedWhole) {
  sys_objset *set = sys_objset_create();
  for (int i = 0; i <= 40; ++i) {
    std::string d = i == 0 ? "ROOT" : "D" + std::to_string(i), next = "D" + std::to_string(i + 1);
    put(set, d.c_str(), "EDESC_ID", "E" + std::to_string(i));
    put(set, d.c_str(), "DOCCOMS", "{C}");
    if (i == 40) continue;
    put(set, d.c_str(), "SUBASSRELATIONS", "{A" + next + "} {B" + next + "}");
    for (const char *side : {"A", "B"}) {
      put(set, (side + next).c_str(), "NHA_ID", std::string("N") + side);
      put(set, (side + next).c_str(), "SUBASSRELATIONS", next);
    }
  }
  put(set, "C", "ID", "W0");
  reply("code 100\nset reply.set\n", set);
  sys_objset_rm(&set);
  std::string before = store_text();
  for (int m : {4, 3}) {
    SCOPED_TRACE(m);
    EXPECT_EQ(11, read(m));
    EXPECT_EQ("", first_difference(before, store_text()));
    EXPECT_EQ("", calls_text()) << "a refused reply reached CATIA";
  }
  EXPECT_NE(std::string::npos, log().find("reply tree too large: more than 10000000 objects"));
}

// A loaded model is taken over by one component only, however often the
// reply names its component object.
TEST_F(Break, AComponentNamedTwiceTakesTheModelOnce) {
  std::string w = loaded_id();
  sys_objset *set = sys_objset_create();
  put(set, "ROOT", "DOCCOMS", "{C0} {C0} {C0}");
  put(set, "C0", "ID", w);
  reply("code 100\nset reply.set\n", set);
  sys_objset_rm(&set);
  ASSERT_EQ(0, read(3));
  int holders = 0;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c))
    if (sys_obj_slotvalue_get_int(sys_objset_obj_cget(c), "JMDLO") > 0) ++holders;
  EXPECT_EQ(1, holders);
}

// The models CATIA still holds that no component of the store holds and
// that the store does not name to drop later.
std::string orphans() {
  std::string out;
  const int to_drop = cst_storage_model_to_drop();
  for (int handle = 1; handle <= 60; ++handle) {
    if (!catstand_model_loaded(handle) || handle == to_drop) continue;
    if (!cst_storage_search_first_jmdlo(handle)) out += std::to_string(handle) + " ";
  }
  return out;
}

// A wire object named in two roles, as a relation of ROOT and as the child
// of another relation: the Document it is as a child is read with its
// components, and a model handed to one of them is held by that component,
// not left loaded with no component naming it.
TEST_F(Break, AnObjectInTwoRolesLeavesNoModelWithoutAComponent) {
  std::string w = loaded_id();
  ASSERT_NE("", w);
  sys_objset *set = sys_objset_create();
  put(set, "ROOT", "SUBASSRELATIONS", "{X} {L1}");
  put(set, "L1", "SUBASSRELATIONS", "X");
  put(set, "X", "DOCCOMS", "{C0}");
  put(set, "X", "EDESC_ID", "EX");
  put(set, "C0", "ID", w);
  reply("code 100\nset reply.set\n", set);
  sys_objset_rm(&set);
  ASSERT_EQ(0, read(3));
  EXPECT_EQ("", tree_problems());
  EXPECT_EQ("", orphans());
  EXPECT_EQ(1, count_of("DocComponent"));
}

// A component the project filter leaves out takes no model over: the model
// it would have taken is dropped with the others no component needs.
TEST_F(Break, AComponentOfAnotherProjectLeavesNoModelWithoutAComponent) {
  std::string w = loaded_id();
  ASSERT_NE("", w);
  cst_conf_project_opt_set("P1");
  sys_objset *set = sys_objset_create();
  put(set, "ROOT", "DOCCOMS", "{C0} {C1}");
  put(set, "C0", "ID", w);
  put(set, "C0", "PROJECT", "P2");
  put(set, "C1", "ID", "W1");
  reply("code 100\nset reply.set\n", set);
  sys_objset_rm(&set);
  ASSERT_EQ(0, read(3));
  EXPECT_EQ(1, count_of("DocComponent"));
  EXPECT_EQ("", orphans());
  cst_conf_project_opt_set("UNKNOWN");
}

// A TICKET whose slots read as a store object's (a type, links, a model
// handle): it is copied as it came, and the next requests still read, merge
// and send the tree, the ticket with it.
TEST_F(Break, ATicketThatPosesAsAStoreObject) {
  for (const char *type : {"Document", "DocComponent", "RelDescriptor"}) {
    SCOPED_TRACE(type);
    sys_objset *set = asmgen_tree(4);
    for (const auto &[slot, v] : std::vector<std::pair<const char *, std::string>>{
             {"type", type}, {"doccoms", "{1} {TICKET}"}, {"rels", "{TICKET}"},
             {"lower", "TICKET"}, {"upper", "TICKET"}, {"higher", "TICKET"},
             {"father", "TICKET"}, {"JMDLO", "1"}, {"JOBJ", "501"}, {"ID", "W0"},
             {"edesc_id", "E1"}, {"ADDED_ID", "A1"}})
      put(set, "TICKET", slot, v);
    reply("code 100\nset reply.set\n", set);
    sys_objset_rm(&set);
    for (int m : {4, 3, 0}) {
      SCOPED_TRACE(m);
      ASSERT_EQ(0, read(m));
      update_and_reread();
    }
    TearDown();
    SetUp();
  }
}

// --- Deeper than any stack --------------------------------------------------------------

// Runs the steps on a thread with 1 MB of stack: code that recursed once per
// level of a tree would run out of it long before the bottom of the chain.
void on_small_stack(const std::function<void()> &steps) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 1 << 20);
  pthread_t thread;
  auto run = [](void *p) -> void * {
    (*static_cast<const std::function<void()> *>(p))();
    return nullptr;
  };
  int made = pthread_create(&thread, &attr, run, const_cast<std::function<void()> *>(&steps));
  pthread_attr_destroy(&attr);
  ASSERT_EQ(0, made);
  pthread_join(thread, nullptr);
}

TEST_F(Break, AChainOfFiveThousandLevels) {
  const int n = 5000;
  sys_objset *set = sys_objset_create();
  for (int i = 0; i < n; ++i) {
    std::string d = i == 0 ? "ROOT" : "D" + std::to_string(i);
    put(set, d.c_str(), "EDESC_ID", "E" + std::to_string(i));
    put(set, d.c_str(), "DOCCOMS", "{C" + std::to_string(i) + "}");
    put(set, ("C" + std::to_string(i)).c_str(), "ID", "W" + std::to_string(i));
    if (i + 1 < n) {
      std::string l = "L" + std::to_string(i + 1);
      put(set, d.c_str(), "SUBASSRELATIONS", "{" + l + "}");
      put(set, l.c_str(), "NHA_ID", "N" + std::to_string(i + 1));
      put(set, l.c_str(), "SUBASSRELATIONS", "D" + std::to_string(i + 1));
    }
  }
  reply("code 100\nset reply.set\n", set);
  sys_objset_rm(&set);
  on_small_stack([&] {
    ASSERT_EQ(0, read(4));
    EXPECT_EQ(n, count_of("Document"));
    // The workplane at the bottom: a RESYNC looks for it again all the way.
    sys_objset_cursor *c = nullptr;
    while (sys_objset_cursor_next(cst_storage(), &c)) {
      if (value(sys_objset_obj_cget(c), "edesc_id") == "E" + std::to_string(n - 1)) {
        cst_storage_workplane_set(sys_objset_key_cget(c));
        sys_objset_cursor_rm(&c);
        break;
      }
    }
    ASSERT_EQ(0, read(3));
    EXPECT_EQ(n, count_of("Document"));
    char wp[CST_ID_BUFLEN] = "";
    ASSERT_TRUE(cst_storage_workplane(wp));
    EXPECT_EQ("E" + std::to_string(n - 1),
              value(sys_objset_obj_get(cst_storage(), wp), "edesc_id"));
    update_and_reread();
  });
  EXPECT_EQ("", tree_problems());
}

// --- Merges on what a failed request left --------------------------------------------

// A failed request leaves the store as a merge finds it untouched: a READ or
// RESYNC after it gives the store and the CATIA calls that it gives on the
// untouched session.
TEST_F(Break, AMergeAfterAFailedRequestIsTheSame) {
  sys_objset *good = asmgen_tree(40);
  const struct {
    const char *name;
    std::string lines;
    int mode;
  } failures[] = {
      {"a RESYNC cut short", "code 100\nset reply.set\nlimit 40\n", 3},
      {"a READ without ROOT", "code 100\nset reply.set\nmisbehave noroot\n", 4},
      {"a REREAD ALL answered with 120", "code 120\n", 0},
      {"a REREAD ALL closed early", "misbehave close\n", 0},
  };
  for (int mode : {3, 4}) {
    SCOPED_TRACE(mode);
    reply("code 100\nset reply.set\n", good);
    ASSERT_EQ(0, read(mode));
    const std::string expected = canonical(), calls = calls_text();
    for (const auto &f : failures) {
      SCOPED_TRACE(f.name);
      TearDown();
      SetUp();
      reply(f.lines, good);
      EXPECT_NE(0, read(f.mode));
      catstand_log_clear();
      reply("code 100\nset reply.set\n", good);
      ASSERT_EQ(0, read(mode));
      EXPECT_EQ("", first_difference(expected, canonical()));
      EXPECT_EQ("", first_difference(calls, calls_text()));
    }
    TearDown();
    SetUp();
  }
  sys_objset_rm(&good);
}

}  // namespace
