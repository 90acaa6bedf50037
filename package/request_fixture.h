// Test support of the request's execution: a request received from the
// stand-in workbench, and a small tree in the store whose models are
// loaded in the stand-in session.
#pragma once

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/obj.h"
#include "package/package_test_util.h"
#include "package/receipt.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/storage.h"
#include "tests/support/log_capture.h"
#include "workbench/docdesc.h"

namespace kxpackage {

class RequestTest : public PackageTest {
 protected:
  // The module holds this set (object-set text) as the request received.
  void receive(const std::string &set_text) {
    peer_.stop();
    peer_.write("request.obj", set_text);
    serve({"recv_objset hs.txt\nobjset request.obj\n"});
    ASSERT_EQ(gii_comm_objset_receive_f(), 0);
    peer_.wait();
  }

  // A Document with the edesc id and one component of the workbench id
  // (none for ""), whose model is loaded under the next handle (also its
  // object and overlay number); below the parent through a relation with
  // the nha_id when a parent is given. Its store id.
  std::string document(const std::string &edesc, const std::string &wbid,
                       const std::string &parent = "", const std::string &nha_id = "") {
    char doc[CST_ID_BUFLEN];
    cst_document_create(doc);
    cst_document_exdesc_set(doc, edesc.c_str());
    if (!wbid.empty()) component(doc, wbid);
    if (!parent.empty()) {
      char rel[CST_ID_BUFLEN];
      docdesc_reldesc_set_by_docdoc(parent.c_str(), doc, rel);
      cst_docrel_nha_id_set(rel, nha_id.c_str());
    }
    return doc;
  }

  // A component of the workbench id appended to the Document, its model
  // loaded under the next handle.
  void component(const std::string &doc, const std::string &wbid) {
    char com[CST_ID_BUFLEN];
    cst_docfile_create(doc.c_str(), com);
    cst_docfile_id_set(com, wbid.c_str());
    cst_document_docfile_add(doc.c_str(), com);
    const int handle = next_handle_++;
    catstand_model_add(handle, handle, handle);
    cst_docfile_jmdlo_set(com, handle);
    handles_[wbid] = handle;
  }

  // A new set holding what the object-set text says (the caller frees it).
  sys_objset *set_of(const std::string &text) {
    const std::string path = dir_.path() + "/set.obj";
    std::ofstream(path) << text;
    sys_objset *set = sys_objset_create();
    EXPECT_EQ(sys_objset_file_read1(set, path.c_str()), 1) << text;
    return set;
  }

  // The root R ("ROOT", component r), its top documents A then C (nha_ids
  // "a" and "c"), A placing B and C placing D, both through nha_id "n2".
  // Components a, b, c, d; the edesc ids are the names in upper case.
  void four_documents() {
    root_ = document("ROOT", "r");
    cst_storage_rootdocdesc_set(root_.c_str());
    docs_["A"] = document("A", "a", root_, "a");
    docs_["C"] = document("C", "c", root_, "c");
    docs_["B"] = document("B", "b", docs_["A"], "n2");
    docs_["D"] = document("D", "d", docs_["C"], "n2");
  }

  // The edesc ids of the store's Documents, in walk order.
  static std::vector<std::string> documents() {
    std::vector<std::string> out;
    sys_objset_cursor *c = nullptr;
    while (sys_objset_cursor_next(cst_storage(), &c)) {
      const char *type = sys_obj_slotvalue_get(sys_objset_obj_cget(c), "type");
      if (type && std::string(type) == "Document") {
        const char *e = cst_document_exdesc_get(sys_objset_key_cget(c));
        out.push_back(e ? e : "");
      }
    }
    return out;
  }

  // The workbench ids whose models are highlighted, in id order.
  std::string lit() const {
    std::string out;
    for (const auto &[wbid, handle] : handles_)
      if (catstand_model_highlighted(handle)) out += (out.empty() ? "" : " ") + wbid;
    return out;
  }

  std::string root_;
  std::map<std::string, std::string> docs_;
  std::map<std::string, int> handles_;
  int next_handle_ = 21;
};

// A reply tree: the top document T (edesc "T") with component "t" and one
// relation "n1" to the document U (edesc "U", component "u").
inline constexpr char kTree[] =
    "@ROOT\n{EDESC_ID} T\n{DOCCOMS} {KT}\n{SUBASSRELATIONS} {L1}\n\n"
    "@L1\n{NHA_ID} n1\n{SUBASSRELATIONS} DU\n\n"
    "@DU\n{EDESC_ID} U\n{DOCCOMS} {KU}\n\n"
    "@KT\n{ID} t\n{DESCRIPTION} Top\n\n"
    "@KU\n{ID} u\n{DESCRIPTION} Under\n\n";

// The Error and Info lines of a log, each "E text" or "I text", in order
// (the other lines left out).
inline std::vector<std::string> said(const std::string &log) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < log.size()) {
    size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(at, end - at);
    if (line.rfind("Error: ", 0) == 0) out.push_back("E " + line.substr(7));
    if (line.rfind("Info: ", 0) == 0) out.push_back("I " + line.substr(6));
    at = end + 1;
  }
  return out;
}

}  // namespace kxpackage
