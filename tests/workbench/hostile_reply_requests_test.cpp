// A hostile workbench answering the READ entry point of a worked session
// (tests/workbench/worked_session.h): replies cut at every byte, frames that
// are malformed, values at and over what the wire can say, replies written
// byte by byte by a scripted peer (duplicate keys, empty names, 1-byte
// pieces), a connection closed at each step of a request, and merges on a
// store that a failed request left behind. The request returns; a reply the
// link refuses leaves the store as it was and CATIA unasked; the next
// requests work on what is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "standins/workbench/asmgen.h"
#include "store/docfile.h"
#include "store/member_list.h"
#include "store/storage.h"
#include "tests/support/objset_content.h"
#include "tests/workbench/worked_session.h"
#include "workbench/edb.h"

namespace {

using kxtest::count_of;
using kxtest::first_difference;
using kxtest::of_type;
using kxtest::put;
using kxtest::slot_text;
using kxtest::store_text;
using kxtest::tree_problems;

// The small reply the truncation cases cut: ROOT with one component and one
// relation to D1, which has one component. Its bytes on the wire, code and
// set frame: kReplyBytes.
const char *const kSmallReply =
    "@ROOT\n{EDESC_ID} E0\n{DOCCOMS} {C0}\n{SUBASSRELATIONS} {L1}\n\n"
    "@C0\n{ID} W0\n\n"
    "@L1\n{NHA_ID} N1\n{SUBASSRELATIONS} D1\n\n"
    "@D1\n{EDESC_ID} E1\n{DOCCOMS} {C1}\n\n"
    "@C1\n{ID} W1\n\n";
constexpr int kReplyBytes = 182;

class Hostile : public kxtest::HostileSession {};

// --- Cut at every byte ------------------------------------------------------------------

class Truncated : public Hostile, public ::testing::WithParamInterface<int> {};

TEST_P(Truncated, RefusedUnlessWhole) {
  const int at = GetParam();
  reply("code 100\nset reply.set\nlimit " + std::to_string(at) + "\n", kSmallReply);
  int result = resync();
  if (at < kReplyBytes) {
    EXPECT_EQ(11, result);
    refused_unchanged();
  } else {
    EXPECT_EQ(0, result);
    EXPECT_EQ(2, cst_storage_count_descid());
    EXPECT_EQ(2u, of_type("DocComponent").size());
    harmless();
  }
}

INSTANTIATE_TEST_SUITE_P(EveryByte, Truncated, ::testing::Range(0, kReplyBytes + 1));

// --- Malformed and unreadable replies ---------------------------------------------------

TEST_F(Hostile, RefusedRepliesLeaveTheStoreAsItWas) {
  std::string over(65536, 'v');
  sys_objset *big = sys_objset_create();
  sys_obj *root = nullptr;
  sys_objset_obj_create(big, "ROOT", &root);
  sys_obj_slot_set(root, "EDESC_ID", over.c_str());
  struct Case {
    const char *name;
    std::string lines;
    const sys_objset *set;
  } cases[] = {
      {"without ROOT", "code 100\nset reply.set\nmisbehave noroot\n", nullptr},
      {"a byte that opens no frame", "code 100\nset reply.set\nmisbehave badtag\n", nullptr},
      {"half a frame", "code 100\nset reply.set\nmisbehave midframe\n", nullptr},
      {"closed without a reply", "misbehave close\n", nullptr},
      {"a value of 65,536 bytes", "code 100\nset reply.set\n", big},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    if (k.set)
      reply(k.lines, k.set);
    else
      reply(k.lines, kSmallReply);
    const int refused = files_ending(".refused");
    EXPECT_EQ(11, resync());
    refused_unchanged();
    // The stand-in, as any sender, refuses an over-long value rather than
    // wrap its length.
    EXPECT_EQ(refused + (k.set == big ? 1 : 0), files_ending(".refused"));
  }
  sys_objset_rm(&big);
}

// The link's own sender refuses a value over 65535 bytes just the same: the
// update fails, and the workbench never gets a whole request.
TEST_F(Hostile, AnOverlongValueIsNotSent) {
  const sys_obj *c = of_type("DocComponent")[0];
  std::string id = sys_objset_objkey_get(cst_storage(), c);
  cst_docfile_set(id.c_str(), "DESCRIPTION", std::string(65536, 'v').c_str());
  wb_->write("ASSEMBLY_UPDATE.reply", "code 105\n");
  const int requests = files_ending(".obj");
  const int all = 0;
  EXPECT_EQ(11, edb_upd_ass_f(&all));
  EXPECT_EQ(requests, files_ending(".obj"));
  harmless();
}

// --- The generated assembly as a fixture ----------------------------------------------

// asmgen's file, served by the stand-in, reads whole: every Document and
// component of the tree, and no list longer than the fan-out.
TEST_F(Hostile, AGeneratedAssemblyReadsWhole) {
  const int n = 1000;
  std::string path = wb_->path("generated.set");
  std::string command = std::string("'") + KX_ASMGEN + "' " + std::to_string(n) + " '" + path + "'";
  ASSERT_EQ(0, std::system(command.c_str()));
  wb_->write("ASSEMBLY_REREAD.reply", "code 100\nset generated.set\n");
  EXPECT_EQ(0, read(4));
  EXPECT_EQ(n, cst_storage_count_descid());
  EXPECT_EQ(static_cast<size_t>(asmgen_component_count(n)), of_type("DocComponent").size());
  EXPECT_EQ(static_cast<size_t>(n - 1), of_type("RelDescriptor").size());
  size_t leaves = 0;
  for (const sys_obj *d : of_type("Document")) {
    std::string coms = slot_text(d, "doccoms");
    if (std::count(coms.begin(), coms.end(), ' ') == 2) ++leaves;
  }
  EXPECT_EQ(n - 34u, leaves);  // Documents 0 to 33 place the others
}

// --- Replies written byte by byte, connections closed early ----------------------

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
  for (const std::string &id : order)
    out += object_text(name[id], sys_objset_obj_get(cst_storage(), id.c_str()));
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

class BrokenReplies : public kxtest::AssemblySession {
 protected:
  // The store without its ids and this session's exchange directory.
  std::string canonical() const {
    std::string out = canonical_store();
    for (size_t at; (at = out.find(exchange_)) != std::string::npos;)
      out.replace(at, exchange_.size(), "<x>");
    return out;
  }
};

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

// A reply text over what two length bytes say: the stand-in, as every
// sender, refuses it instead of wrapping its length; the link never sees a
// reply and the store stays as it was.
TEST_F(BrokenReplies, AnOverlongReplyTextIsNotSent) {
  sys_objset *set = asmgen_tree(3);
  reply("code 100\ntext " + std::string(65536 + 20, 't') + "\nset reply.set\n", set);
  sys_objset_rm(&set);
  std::string before = store_text();
  const int refused = files_ending(".refused");
  EXPECT_EQ(11, read(3));
  EXPECT_EQ(refused + 1, files_ending(".refused"));
  EXPECT_EQ("", first_difference(before, store_text()));
}

// What the peer does after it read the whole request.
const char *const kTakeRequest = "recv_string\nrecv_objset request.txt\n";

TEST_F(BrokenReplies, ScriptedRepliesMergeOrLeaveTheStore) {
  sys_objset *small = asmgen_tree(5);
  const std::string small_text = kxtest::set_text(small);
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
           hex_member("C0", hex_slot("ID", "W0")) + hex_member("ROOT", hex_slot("EDESC_ID", "E9")) +
           " 05\n",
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
      {"a key that says 65535 bytes and brings 3", "code 100 ok\nbytes 04 06 ff ff 52 4f 4f\n", 11,
       nullptr},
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
TEST_F(BrokenReplies, AConnectionClosedAtEachStep) {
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

// --- Merges on what a failed request left --------------------------------------------

// A failed request leaves the store as a merge finds it untouched: a READ or
// RESYNC after it gives the store and the CATIA calls that it gives on the
// untouched session.
TEST_F(BrokenReplies, AMergeAfterAFailedRequestIsTheSame) {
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
