// The workbench drives CATIA: the stand-in workbench starts the connector,
// which hands its port to the link module in the stand-in CATIA session;
// the link module queues the package module's function, which fetches the
// request from the workbench. Each a process of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <vector>

#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/storage.h"
#include "tests/programs/package_handover.h"
#include "tests/support/appdata_image.h"
#include "tests/support/files.h"
#include "workbench/docdesc.h"

namespace package_handover_test {

namespace {

using kxtest::Content;
using kxtest::file_content;
using kxtest::PackageHandOver;

class PackageDriven : public ::testing::Test {
 protected:
  // No X server for these: the window moves fail quietly.
  kxtest::ScopedEnv display_{"DISPLAY", "/nonexistent/display:0"};
};

// The set of the gueror calls from the first of `from` on.
std::vector<std::string> after(const std::vector<std::string> &calls, const std::string &from) {
  auto at = std::find(calls.begin(), calls.end(), from);
  return std::vector<std::string>(at, calls.end());
}

TEST_F(PackageDriven, ReadFetchesTheRequest) {
  PackageHandOver h({}, "46");  // above 45: the sets are dumped
  ASSERT_TRUE(h.session().ready());
  h.session().ask("model 11 1 1");
  h.session().ask("active 11");
  h.workbench().write("reply.obj", "@ROOT\n{DESCRIPTION} virtual\n\n");
  ASSERT_TRUE(h.start("ASSEMBLY_READ", "record wire.bin\nrecv_objset hs.txt\nobjset reply.obj\n"));
  ASSERT_TRUE(h.ran("WBDRIVE.CASREA ran")) << h.session().out();
  EXPECT_EQ(h.workbench().wait(), 0);

  // The handshake alone, a set frame first on the connection.
  const std::string wire = kxtest::slurp(h.workbench().path("wire.bin"));
  ASSERT_FALSE(wire.empty());
  EXPECT_EQ(wire[0], '\x04');
  const Content handshake = {{"ROOT",
                              {{"EXMAP", h.exchange()},
                               {"V_CODE", "105"},
                               {"SESSION_MANAGER_KBYTES", "0"},
                               {"MAX_ACTIVE_INDEX", "0"},
                               {"MAX_ACTIVE_DATA", "0"},
                               {"GLOBAL_EXTENDED_DATA", "0"},
                               {"TOTAL_OVERLAY_INDEX", "0"}}},
                             {"COMMAND", {{"QELVERSION", "93"}}}};
  EXPECT_EQ(file_content(h.workbench().path("hs.txt")), handshake);
  // What the module sent and installed, as its dumps show them.
  EXPECT_EQ(file_content(h.exchange() + "/xt0objset_send_debug.txt"), handshake);
  EXPECT_EQ(file_content(h.exchange() + "/xt0objset_rev_debug.txt"),
            (Content{{"ROOT", {{"DESCRIPTION", "virtual"}}}}));

  EXPECT_EQ(h.session().area("EDMPORT "), "<none>");
  EXPECT_EQ(h.session().area("EDMHOST "), "<none>");
  EXPECT_EQ(h.session().area("MODULEID").substr(0, 8), "EXTLKMOD");
  // The start, then the receipt.
  const std::vector<std::string> shown = after(h.gueror(), "20605");
  ASSERT_GE(shown.size(), 2u) << h.session().out();
  EXPECT_EQ(shown[1], "0");
}

TEST_F(PackageDriven, FailedStartAnswersTheWorkbench) {
  PackageHandOver h;
  ASSERT_TRUE(h.session().ready());
  h.session().ask("model 11 1 1");
  h.session().ask("active 11");
  // A socket where the general option file should be: it cannot be read.
  {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", (h.data_dir() + "/appdefault.obj").c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    close(fd);
  }
  ASSERT_TRUE(h.start("ASSEMBLY_READ", "recv_objset answer.txt\n"));
  ASSERT_TRUE(h.ran("WBDRIVE.CASREA ran")) << h.session().out();
  EXPECT_EQ(h.workbench().wait(), 0);
  EXPECT_EQ(file_content(h.workbench().path("answer.txt")),
            (Content{{"ROOT",
                      {{"V_CODE", "120"}, {"MESSAGE", "CATIA: Unknown communication Message"}}}}));
  // The answer took the hand-over: the function's own receipt finds none.
  const std::vector<std::string> shown = after(h.gueror(), "20616");
  EXPECT_NE(std::find(shown.begin(), shown.end(), "20764"), shown.end()) << h.session().out();
}

// The receive waits without a time-out: a workbench that takes the
// handshake and says nothing holds the session until it goes.
TEST_F(PackageDriven, SilentWorkbenchBlocksTheSession) {
  PackageHandOver h;
  ASSERT_TRUE(h.session().ready());
  h.session().ask("model 11 1 1");
  h.session().ask("active 11");
  ASSERT_TRUE(h.start("ASSEMBLY_REREAD", "recv_objset hs.txt\nsleep 60000\n"));
  ASSERT_FALSE(h.workbench().await("hs.txt").empty());
  EXPECT_EQ(h.ask_within("requests", 500), "") << "the session is busy";
  h.workbench().stop();
  ASSERT_TRUE(h.ran("WBDRIVE.CASRRD ran")) << h.session().out();
  const std::vector<std::string> shown = h.gueror();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "20764"), shown.end()) << h.session().out();
}

// The store wbsync leaves: the root R (edesc "ROOT", component r) with
// the top documents A (a) and C (c), A placing B (b) through nha_id "n2".
// The models of r, a, c and b are loaded under 11, 12, 13 and 14, r active.
class WorkbenchDrives : public PackageDriven {
 protected:
  static std::string document(const char *edesc, const char *wbid, int handle,
                              const std::string &parent = "", const char *nha_id = "") {
    char doc[CST_ID_BUFLEN], com[CST_ID_BUFLEN];
    cst_document_create(doc);
    cst_document_exdesc_set(doc, edesc);
    cst_docfile_create(doc, com);
    cst_docfile_id_set(com, wbid);
    cst_document_docfile_add(doc, com);
    cst_docfile_jmdlo_set(com, handle);
    if (!parent.empty()) {
      char rel[CST_ID_BUFLEN];
      docdesc_reldesc_set_by_docdoc(parent.c_str(), doc, rel);
      cst_docrel_nha_id_set(rel, nha_id);
    }
    return doc;
  }

  void left_by_wbsync(PackageHandOver &h) {
    ASSERT_TRUE(h.session().ready());
    const std::string root = document("ROOT", "r", 11);
    cst_storage_rootdocdesc_set(root.c_str());
    const std::string a = document("A", "a", 12, root, "a");
    document("C", "c", 13, root, "c");
    document("B", "b", 14, a, "n2");
    h.store_left_by_wbsync(kxtest::image_of_store());
    cst_storage_clear();
    for (int handle : {11, 12, 13, 14})
      h.session().ask("model " + std::to_string(handle) + " " + std::to_string(handle) + " " +
                      std::to_string(handle));
    h.session().ask("active 11");
  }

  // The workbench hands the request over with the word; the function ran
  // (for the times'th time in the session).
  static void drive(PackageHandOver &h, const std::string &word, const std::string &function,
                    const std::string &request, int times = 1) {
    h.workbench().write("request.obj", request);
    ASSERT_TRUE(h.start(word, "recv_objset hs.txt\nobjset request.obj\n"));
    ASSERT_TRUE(h.ran("WBDRIVE." + function + " ran", times)) << h.session().out();
    EXPECT_EQ(h.workbench().wait(), 0);
  }

  // The READs deliver into the exchange directory, as CATIA allocated it
  // for the installation's options; the models delivered stay.
  static void exchange_for_reads(PackageHandOver &h) {
    std::ofstream(h.data_dir() + "/appdefault.obj")
        << "@general-options\n{exmap_ddname} EXMAP\n{remove-models} 0\n";
    h.session().ask("dd EXMAP " + h.exchange());
  }

  // A generated tree of n documents as the workbench sends it, its model
  // files delivered into the exchange directory.
  static std::string generated(PackageHandOver &h, int n) {
    const std::string tree = h.workbench().path("tree" + std::to_string(n) + ".obj");
    EXPECT_EQ(std::system((std::string(KX_ASMGEN) + " " + std::to_string(n) + " " + tree + " " +
                           h.exchange())
                              .c_str()),
              0);
    std::ifstream in(tree);
    std::string request((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t at; (at = request.find("/vault/models")) != std::string::npos;)
      request.replace(at, 13, h.exchange());
    return request;
  }

  // The handles of the image's components.
  static std::vector<std::string> component_handles(const kxtest::ImageObjects &objects) {
    std::vector<std::string> out;
    for (const auto &[key, slots] : objects)
      if (slots.count("type") && slots.at("type") == "DocComponent")
        out.push_back(slots.count("JMDLO") ? slots.at("JMDLO") : "");
    std::sort(out.begin(), out.end());
    return out;
  }

  static std::string lit(PackageHandOver &h) {
    std::string out;
    for (int handle : {11, 12, 13, 14})
      if (h.lit(handle)) out += (out.empty() ? "" : " ") + std::to_string(handle);
    return out;
  }

  // The store image the session holds now.
  static kxtest::ImageObjects image(PackageHandOver &h) {
    return kxtest::objects_of(h.session().area("EDMSTORA"));
  }
  // The key of the image's Document with the edesc id; "" when none.
  static std::string key_of(const kxtest::ImageObjects &objects, const std::string &edesc) {
    for (const auto &[key, slots] : objects)
      if (slots.count("type") && slots.at("type") == "Document" && slots.count("edesc_id") &&
          slots.at("edesc_id") == edesc)
        return key;
    return "";
  }
};

TEST_F(WorkbenchDrives, HighlightsTheNamedModels) {
  PackageHandOver h;
  left_by_wbsync(h);
  drive(h, "ASSEMBLY_HIGHLIGHT_SET_OF_MODELS", "CHLTSM",
        "@ROOT\n{ITEMLIST} {I1} {I2}\n\n"
        "@I1\n{NHA_ID_LIST}\n{EDESC_ID} A\n{ID} a\n\n"
        "@I2\n{NHA_ID_LIST} n2\n{EDESC_ID} B\n{ID} b\n\n");
  EXPECT_EQ(lit(h), "12 14");
  // One model: every other highlight goes off.
  drive(h, "ASSEMBLY_HIGHLIGHT_MODEL", "CHLTMD", "@ROOT\n{NHA_ID_LIST}\n{EDESC_ID} C\n{ID} c\n\n");
  EXPECT_EQ(lit(h), "13");
  EXPECT_EQ(h.session().area("MODULEID").substr(0, 8), "EXTLKMOD");
}

TEST_F(WorkbenchDrives, WorkplaneSetMovesTheMark) {
  PackageHandOver h;
  left_by_wbsync(h);
  drive(h, "ASSEMBLY_WP_SET", "CWPSET", "@ROOT\n{NHA_ID_LIST} n2\n{EDESC_ID} B\n\n");
  const kxtest::ImageObjects objects = image(h);
  const std::string b = key_of(objects, "B");
  ASSERT_FALSE(b.empty());
  EXPECT_EQ(objects.at("ROOT").at("workplane_desc_id"), b);
  EXPECT_EQ(objects.at(b).at("WORKPLANE"), "1");
  // wpset2 shows the new workplane: its model lit, the others not.
  EXPECT_EQ(lit(h), "14");
}

// READ replaces the tree by the workbench's and loads it; REREAD of the same
// tree keeps the models loaded.
TEST_F(WorkbenchDrives, ReadThenReread) {
  PackageHandOver h;
  exchange_for_reads(h);
  left_by_wbsync(h);
  for (const char *f : {"old.sheet", "keep.txt", "keep.sheets"})
    std::ofstream(h.exchange() + "/" + f) << "x";
  // Three documents, seven components.
  const std::string request = generated(h, 3);

  drive(h, "ASSEMBLY_READ", "CASREA", request);
  kxtest::ImageObjects objects = image(h);
  std::vector<std::string> edescs, handles;
  for (const auto &[key, slots] : objects) {
    if (slots.count("type") && slots.at("type") == "Document")
      edescs.push_back(slots.at("edesc_id"));
    if (slots.count("type") && slots.at("type") == "DocComponent")
      handles.push_back(slots.count("JMDLO") ? slots.at("JMDLO") : "");
  }
  std::sort(edescs.begin(), edescs.end());
  EXPECT_EQ(edescs, (std::vector<std::string>{"E0", "E1", "E2"}));
  const std::string root = objects.at("ROOT").at("root_desc_id");
  EXPECT_EQ(objects.at(root).at("DESCRIPTION"), "virtual root");
  EXPECT_EQ(objects.at(root).at("edesc_id"), "E0");
  EXPECT_EQ(objects.at("ROOT").at("read_modus"), "0");
  EXPECT_FALSE(std::filesystem::exists(h.exchange() + "/old.sheet"));
  EXPECT_TRUE(std::filesystem::exists(h.exchange() + "/keep.txt"));
  EXPECT_TRUE(std::filesystem::exists(h.exchange() + "/keep.sheets"));
  ASSERT_EQ(handles.size(), 7u) << h.session().out();
  for (const std::string &handle : handles) {
    ASSERT_FALSE(handle.empty()) << h.session().out();
    EXPECT_TRUE(h.loaded(std::stoi(handle))) << handle;
  }

  drive(h, "ASSEMBLY_REREAD", "CASRRD", request);
  objects = image(h);
  EXPECT_EQ(objects.at("ROOT").at("read_modus"), "1");
  std::sort(handles.begin(), handles.end());
  EXPECT_EQ(component_handles(objects), handles);
}

// With the load warning on for READ: a READ answered YES, a READ of a
// smaller tree answered NO, then a REREAD whose receipt fails. The REREAD
// refuses: nothing of the declined READ is carried out, the store and the
// models as the first READ left them.
TEST_F(WorkbenchDrives, DeclinedReadIsNeverCarriedOut) {
  kxtest::ScopedEnv warning("KALVEX_LOADWARNING", "1"), log("KALVEX_LOGF", "stdout");
  PackageHandOver h;
  exchange_for_reads(h);
  left_by_wbsync(h);
  h.session().ask("user button:YES exit");
  drive(h, "ASSEMBLY_READ", "CASREA", generated(h, 3));
  const std::string before = h.session().area("EDMSTORA");
  const std::vector<std::string> handles = component_handles(kxtest::objects_of(before));
  ASSERT_EQ(handles.size(), 7u) << h.session().out();

  // The smaller tree lacks a document and its three components.
  h.session().ask("user button:NO exit");
  drive(h, "ASSEMBLY_READ", "CASREA", generated(h, 2), 2);
  EXPECT_TRUE(h.session().area("EDMSTORA") == before) << "the store image was written";

  // The workbench drops the connection before it sends anything.
  ASSERT_TRUE(h.start("ASSEMBLY_REREAD", "close\n"));
  ASSERT_TRUE(h.ran("WBDRIVE.CASRRD ran")) << h.session().out();
  h.workbench().wait();
  const std::vector<std::string> shown = h.gueror();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "20764"), shown.end()) << h.session().out();
  EXPECT_NE(h.session().out().find("Error: no valid communication storage found!"),
            std::string::npos)
      << h.session().out();
  EXPECT_TRUE(h.session().area("EDMSTORA") == before) << "the store image was written";
  for (const std::string &handle : handles) EXPECT_TRUE(h.loaded(std::stoi(handle))) << handle;
}

}  // namespace

}  // namespace package_handover_test
