// A hostile workbench answering the package module: the request set cut at
// every byte, trees with cycles, keys naming nothing and trees too large to
// read, values at the wire's limit, ids shaped as paths and values shaped
// as shell commands, and a workbench that takes the handshake and never
// answers or stops half-way. Each request is fetched and carried out as the functions do;
// nothing crashes or runs, nothing is written outside the exchange
// directory, and the store is the received tree or the store before.
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "base/strlist.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/reading/assembly_load.h"
#include "net/idle.h"
#include "net/objframe.h"
#include "package/receipt.h"
#include "package/request.h"
#include "package/request_fixture.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "workbench/comm.h"

namespace request_hostile_test {

namespace {

// The small valid request the cuts are made in.
using kxpackage::kTree;

// The set's frame as the workbench sends it.
std::string frame_of(const sys_objset *set) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return "";
  std::string out;
  // Read as it is written: a frame of 65535-byte values outgrows the
  // socket's buffer.
  auto sent = std::async(std::launch::async, [&] {
    const int r = net_psend_objset(fds[0], set);
    shutdown(fds[0], SHUT_WR);
    return r;
  });
  char buf[4096];
  for (ssize_t r; (r = read(fds[1], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(r));
  if (sent.get() != 1) out.clear();
  close(fds[0]);
  close(fds[1]);
  return out;
}

// The bytes as a "bytes" line of a peer script.
std::string bytes_line(const std::string &bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out = "bytes";
  for (unsigned char b : bytes) {
    out += ' ';
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out + "\n";
}

void put(sys_objset *set, const std::string &key,
         const std::vector<std::pair<std::string, std::string>> &slots) {
  sys_obj *o = nullptr;
  sys_objset_obj_create(set, key.c_str(), &o);
  for (const auto &[name, value] : slots) sys_obj_slot_set(o, name.c_str(), value.c_str());
}

// A list of the one item: the text itself where it needs no quoting (a
// value at the wire's limit stays within it), else braced.
std::string list_of(const std::string &item) {
  if (item.find_first_of(" \t{}\\\"") == std::string::npos) return item;
  return sys_strlist_item_append(nullptr, item.c_str());
}

class Hostile : public kxpackage::RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    four_documents();
    cst_storage_workplane_set(docs_["A"].c_str());
    before_ = kxtest::content(cst_storage());
    outside_ = files_outside();
  }
  void TearDown() override {
    cst_conf_edb_opt_set("reply-object-limit", "");
    RequestTest::TearDown();
  }

  // Every file below the test's directory but the exchange directory's.
  std::set<std::string> files_outside() const {
    std::set<std::string> out;
    for (const auto &e : std::filesystem::recursive_directory_iterator(dir_.path())) {
      const std::string p = e.path().string();
      // set_of's own file is the test's.
      if (p.rfind(exchange_, 0) != 0 && p != dir_.path() + "/set.obj") out.insert(p);
    }
    return out;
  }
  // Nothing ran and nothing was written outside the exchange directory.
  void harmless() const {
    EXPECT_EQ(files_outside(), outside_);
    EXPECT_FALSE(std::filesystem::exists(marker()));
  }
  std::string marker() const { return dir_.path() + "/ran"; }

  // The model handle of the store's component with the workbench id; 0
  // when none is loaded.
  static int model_of(const std::string &wbid) {
    sys_objset_cursor *c = nullptr;
    int handle = 0;
    while (sys_objset_cursor_next(cst_storage(), &c)) {
      const sys_obj *o = sys_objset_obj_cget(c);
      const char *id = sys_obj_slotvalue_get(o, "ID");
      const char *jmdlo = sys_obj_slotvalue_get(o, "JMDLO");
      if (id && jmdlo && id == wbid) handle = std::atoi(jmdlo);
    }
    return handle;
  }

  // The edesc ids of the store's Documents, sorted.
  static std::vector<std::string> documents() {
    std::vector<std::string> out = RequestTest::documents();
    std::sort(out.begin(), out.end());
    return out;
  }

  // The peer serves the set once, as the request of the next start: its
  // frame as bytes, as no text file carries every value.
  void serve_set(const sys_objset *set) {
    peer_.stop();
    const std::string frame = frame_of(set);
    ASSERT_FALSE(frame.empty());
    serve({"recv_objset hs.txt\n" + bytes_line(frame)});
  }
  void serve_text(const std::string &text) {
    peer_.stop();
    peer_.write("request.obj", text);
    serve({"recv_objset hs.txt\nobjset request.obj\n"});
  }

  // The function run as CATIA runs it: the init routine, the request
  // carried out, and for READ the load. The log of it.
  std::string run(int (*init)(), bool load = false) {
    return kxtest::capture_log([&] {
      kxtest::capture_stdout([&] {
        EXPECT_EQ(init(), 0);
        EXPECT_EQ(init == xrrsin ? xrrass() : xcomrq(), 0);
        if (load) {
          EXPECT_EQ(dbrass(), 0);
        }
      });
    });
  }

  kxtest::Content before_;
  std::set<std::string> outside_;
};

// --- Cut at every byte ------------------------------------------------------------------

// One peer serves every cut, one connection each: a request that did not
// arrive whole is not carried out and the store stays as it was.
TEST_F(Hostile, RequestCutAtEveryByte) {
  sys_objset *request = set_of(kTree);
  const std::string frame = frame_of(request);
  sys_objset_rm(&request);
  const size_t whole = frame.size();
  ASSERT_GT(whole, 100u);
  std::vector<std::string> scripts;
  for (size_t at = 0; at <= whole; ++at)
    scripts.push_back("recv_objset hs.txt\nlimit " + std::to_string(at) + "\n" + bytes_line(frame));
  const int port = peer_.start(scripts);
  ASSERT_NE(port, 0);
  for (size_t at = 0; at <= whole; ++at) {
    SCOPED_TRACE(at);
    hand_over(port);
    catstand_log_clear();
    const std::string log = run(xrasin);
    ASSERT_FALSE(gueror_calls().empty());
    if (at < whole) {
      EXPECT_EQ(gueror_calls().front(), 20764);
      EXPECT_NE(log.find("no valid communication storage found!"), std::string::npos) << log;
      EXPECT_EQ(kxtest::content(cst_storage()), before_);
    } else {
      EXPECT_EQ(gueror_calls().front(), 0);
      EXPECT_EQ(documents(), (std::vector<std::string>{"T", "U"})) << log;
    }
    if (HasFailure()) break;
  }
  EXPECT_EQ(peer_.wait(), 0);
  harmless();
}

// --- Trees that are not trees ---------------------------------------------------------

TEST_F(Hostile, TreesWithCyclesAndMissingKeys) {
  struct Case {
    const char *what, *request;
    std::vector<std::string> read;  // the Documents a READ leaves
  } cases[] = {
      {"a relation back to the top",
       "@ROOT\n{EDESC_ID} T\n{DOCCOMS} {KT}\n{SUBASSRELATIONS} {L1}\n\n"
       "@L1\n{NHA_ID} n1\n{SUBASSRELATIONS} DU\n\n"
       "@DU\n{EDESC_ID} U\n{SUBASSRELATIONS} {L2}\n\n"
       "@L2\n{NHA_ID} n2\n{SUBASSRELATIONS} ROOT\n\n"
       "@KT\n{ID} t\n\n",
       {"T", "U"}},
      {"a document placing itself",
       "@ROOT\n{EDESC_ID} T\n{SUBASSRELATIONS} {L1}\n\n"
       "@L1\n{NHA_ID} n1\n{SUBASSRELATIONS} ROOT\n\n",
       {"T"}},
      {"keys naming no object",
       "@ROOT\n{EDESC_ID} T\n{DOCCOMS} {KT} {K9}\n{SUBASSRELATIONS} {L1} {L9}\n\n"
       "@L1\n{NHA_ID} n1\n{SUBASSRELATIONS} D9\n\n"
       "@KT\n{ID} t\n\n",
       {"T"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    for (int (*init)() : {xrasin, xrrsin}) {
      SCOPED_TRACE(init == xrasin ? "READ" : "REREAD");
      serve_text(c.request);
      const std::string log = run(init, init == xrasin);
      EXPECT_EQ(documents(), c.read) << log;
      char root[CST_ID_BUFLEN];
      ASSERT_EQ(cst_storage_rootdocdesc(root), 1);
      EXPECT_EQ(std::string(cst_document_exdesc_get(root)), "T");
    }
  }
  // An item of HLMODSET naming no object: that item is not found, the
  // others are highlighted.
  cst_storage_clear();
  four_documents();
  serve_text(
      "@ROOT\n{ITEMLIST} {I9} {I1}\n\n"
      "@I1\n{NHA_ID_LIST}\n{EDESC_ID} A\n{ID} a\n\n");
  const std::string log = run(xhlsin);
  EXPECT_NE(log.find("Error: No communication storage found\nError: A Model couldn't be found\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(lit(), "a");
  harmless();
}

// A tree that names its sub-assemblies again and again would give far more
// Documents than the store may hold (each placement is read): the request
// is refused when it arrives, before anything is merged, and READ and
// REREAD leave the store as it was.
TEST_F(Hostile, TreeBeyondTheObjectLimitIsRefused) {
  sys_objset *request = sys_objset_create();
  const int levels = 40;  // two placements a level: 2^40 Documents
  for (int i = 0; i < levels; ++i) {
    const std::string doc = i == 0 ? "ROOT" : "D" + std::to_string(i);
    const std::string next = "D" + std::to_string(i + 1);
    put(request, doc,
        {{"EDESC_ID", "E" + std::to_string(i)},
         {"SUBASSRELATIONS", "{A" + std::to_string(i) + "} {B" + std::to_string(i) + "}"}});
    put(request, "A" + std::to_string(i), {{"NHA_ID", "a"}, {"SUBASSRELATIONS", next}});
    put(request, "B" + std::to_string(i), {{"NHA_ID", "b"}, {"SUBASSRELATIONS", next}});
  }
  put(request, "D" + std::to_string(levels), {{"EDESC_ID", "LEAF"}});
  cst_conf_edb_opt_set("reply-object-limit", "1000");
  for (int (*init)() : {xrasin, xrrsin}) {
    SCOPED_TRACE(init == xrasin ? "READ" : "REREAD");
    serve_set(request);
    catstand_log_clear();
    const std::string log = run(init);
    EXPECT_NE(log.find("reply tree too large: more than 1000 objects"), std::string::npos) << log;
    EXPECT_EQ(gueror_calls().front(), 20764);
    EXPECT_EQ(kxtest::content(cst_storage()), before_);
  }
  // Within the limit, the same request is read.
  sys_objset *small = sys_objset_create();
  put(small, "ROOT", {{"EDESC_ID", "E0"}, {"SUBASSRELATIONS", "{A0} {B0}"}});
  put(small, "A0", {{"NHA_ID", "a"}, {"SUBASSRELATIONS", "D1"}});
  put(small, "B0", {{"NHA_ID", "b"}, {"SUBASSRELATIONS", "D1"}});
  put(small, "D1", {{"EDESC_ID", "LEAF"}});
  cst_conf_edb_opt_set("reply-object-limit", "5");
  serve_set(small);
  run(xrasin);
  EXPECT_EQ(documents(), (std::vector<std::string>{"E0", "LEAF", "LEAF"}));
  sys_objset_rm(&small);
  sys_objset_rm(&request);
  harmless();
}

// --- Hostile values -----------------------------------------------------------------------

// READ and load a tree whose every workbench value is the hostile text, then
// WP SET, HL MODEL and HLMODSET naming it: whatever is stored holds the text
// as it came, nothing runs, nothing lands outside the exchange directory.
TEST_F(Hostile, HostileValuesStayTexts) {
  const std::string ran = marker();
  const std::string values[] = {
      std::string(65535, 'v'),
      "../../escaped",
      "/tmp/../" + dir_.path().substr(1) + "/escaped",
      "a/b",
      "..",
      "$(touch " + ran + ")",
      "`touch " + ran + "`",
      "x'; touch " + ran + "; '",
      "x\"; touch " + ran + "; \"",
      "; touch " + ran,
      "${HOME}/../escaped",
  };
  for (const std::string &v : values) {
    SCOPED_TRACE(v.substr(0, 60));
    cst_storage_clear();
    four_documents();
    // The loadable component's file, in the exchange directory; its title
    // is the hostile text, so the load makes a link named after it.
    ASSERT_EQ(catstand_model_file_write((exchange_ + "/m.model").c_str(), 2, 100), 1);
    sys_objset *request = sys_objset_create();
    put(request, "ROOT", {{"EDESC_ID", v}, {"DOCCOMS", "{KT} {KV}"}, {"SUBASSRELATIONS", "{L1}"}});
    put(request, "KT",
        {{"ID", v},
         {"DESCRIPTION", v},
         {"SYNTACTICAL_FORMAT", "MODEL"},
         {"EXTERNAL_LOCATION", "/vault/m.model"}});
    put(request, "KV",
        {{"ID", "kv"},
         {"DESCRIPTION", v},
         {"SYNTACTICAL_FORMAT", "MODEL"},
         {"EXTERNAL_LOCATION", v},
         {"DLNAME", v}});
    put(request, "L1", {{"NHA_ID", v}, {"SUBASSRELATIONS", "DU"}});
    put(request, "DU", {{"EDESC_ID", "U"}, {"DOCCOMS", "{KU}"}});
    put(request, "KU", {{"ID", "u"}, {"DESCRIPTION", "Under"}});
    serve_set(request);
    sys_objset_rm(&request);
    std::string log = run(xrasin, true);
    // The received tree, the texts whole, the model under the text's id
    // loaded.
    std::vector<std::string> tree{"U", v};
    std::sort(tree.begin(), tree.end());
    EXPECT_EQ(documents(), tree) << log;
    char root[CST_ID_BUFLEN];
    ASSERT_EQ(cst_storage_rootdocdesc(root), 1);
    EXPECT_EQ(std::string(cst_document_exdesc_get(root)), v);
    const int model = model_of(v);
    ASSERT_GT(model, 0) << log;
    harmless();

    // Requests naming the texts: each arrives whole and none finds
    // anything but the root's component, and the store stays as the READ
    // left it.
    const kxtest::Content read = kxtest::content(cst_storage());
    sys_objset *named = sys_objset_create();
    put(named, "ROOT", {{"NHA_ID_LIST", list_of(v)}, {"EDESC_ID", v}, {"ID", list_of(v)}});
    for (int (*init)() : {xwpsin, xhlmin}) {
      serve_set(named);
      catstand_log_clear();
      log = run(init);
      EXPECT_EQ(gueror_calls().front(), 0) << log;
      EXPECT_NE(log.find("No relation path found!"), std::string::npos) << log;
    }
    // The root's component, named by the text as its id, is found.
    sys_obj_slot_set(sys_objset_obj_get(named, "ROOT"), "NHA_ID_LIST", "");
    sys_obj_slot_set(sys_objset_obj_get(named, "ROOT"), "EDESC_ID", "ROOT");
    serve_set(named);
    catstand_log_clear();
    log = run(xhlmin);
    EXPECT_EQ(log.find("Error: No"), std::string::npos) << log;
    sys_objset_rm(&named);
    // An item keyed by the text.
    sys_objset *items = sys_objset_create();
    put(items, "ROOT", {{"ITEMLIST", list_of(v)}});
    put(items, v, {{"NHA_ID_LIST", list_of(v)}, {"EDESC_ID", "U"}, {"ID", "u"}});
    serve_set(items);
    catstand_log_clear();
    log = run(xhlsin);
    EXPECT_EQ(gueror_calls().front(), 0) << log;
    EXPECT_NE(log.find("No relation path found!\nError: A Model couldn't be found"),
              std::string::npos)
        << log;
    sys_objset_rm(&items);
    EXPECT_EQ(kxtest::content(cst_storage()), read);
    harmless();
  }
}

// --- A workbench that never answers ------------------------------------------------------

// The request may take as long as the workbench's user takes: with the idle
// limit at a second, the function stays blocked well past it while the peer
// holds the connection without a byte of the request, and fails once it
// goes, the store as it was. A handshake the peer never reads lies in the
// connection's buffers, so that wait looks the same.
TEST_F(Hostile, SilentWorkbenchBlocksUntilItGoes) {
  cst_conf_wb_idle_timeout_opt_set(1);
  struct Case {
    const char *what, *script;
  } cases[] = {
      {"takes the handshake, sends nothing", "recv_objset hs.txt\nsleep 60000\n"},
      {"reads nothing", "sleep 60000\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    peer_.stop();
    serve({c.script});
    catstand_log_clear();
    const long long stalls = comm_stalls();
    auto blocked = std::async(std::launch::async, [&] { return run(xrasin); });
    EXPECT_EQ(blocked.wait_for(std::chrono::milliseconds(1800)), std::future_status::timeout);
    peer_.stop();
    ASSERT_EQ(blocked.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const std::string log = blocked.get();
    EXPECT_EQ(gueror_calls().front(), 20764) << log;
    EXPECT_EQ(log.find("sent or took nothing"), std::string::npos) << log;
    EXPECT_EQ(comm_stalls(), stalls);
    EXPECT_EQ(kxtest::content(cst_storage()), before_);
  }
  harmless();
}

// Once the request has begun, the rest must keep coming: half a set and
// then silence ends by itself after the idle limit, while the peer still
// holds the connection, as a broken receive with the stall told.
TEST_F(Hostile, AStalledRequestEndsAtTheIdleLimit) {
  cst_conf_wb_idle_timeout_opt_set(1);
  peer_.stop();
  serve({"recv_objset hs.txt\nbytes 04 06 04 00 52 4f 4f 54\nsleep 60000\n"});
  catstand_log_clear();
  const long long stalls = net_idle_stats_get().receive_stalls;
  auto ended = std::async(std::launch::async, [&] { return run(xrasin); });
  ASSERT_EQ(ended.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  const std::string log = ended.get();
  peer_.stop();
  EXPECT_EQ(gueror_calls().front(), 20764) << log;
  EXPECT_NE(log.find("Error: receive objset failed (code -10)\n"
                     "Error: the workbench sent or took nothing for 1 seconds\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(net_idle_stats_get().receive_stalls - stalls, 1);
  EXPECT_EQ(kxtest::content(cst_storage()), before_);
  harmless();
}

}  // namespace

}  // namespace request_hostile_test
