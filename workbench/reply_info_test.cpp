// A workbench reply never makes a record of the store an INFO copy: the
// objects the reply conversion builds drop an "INFO" slot, and so must
// every other object of the reply that the store keeps.
#include <gtest/gtest.h>

#include <string>

#include "base/obj.h"
#include "base/objset.h"
#include "store/docfile.h"
#include "store/document.h"
#include "store/storage.h"
#include "store/storage_info.h"
#include "workbench/catia_test_util.h"
#include "workbench/comm_reread.h"

namespace reply_info_test {

namespace {

using kxcatia::Session;

sys_obj *put(sys_objset *set, const std::string &key,
             std::initializer_list<std::pair<const char *, std::string>> slots) {
  sys_obj *o = nullptr;
  sys_objset_obj_create(set, key.c_str(), &o);
  for (const auto &[n, v] : slots) sys_obj_slot_set(o, n, v.c_str());
  return o;
}

class ReplyInfo : public Session {
 protected:
  struct Read {
    std::string root, component;
  };
  // A READ of a root with one component; the TICKET carries the slot INFO
  // with the text given (none when empty).
  static Read read(const std::string &ticket_info) {
    sys_objset *reply = sys_objset_create();
    put(reply, "ROOT", {{"EDESC_ID", "ER"}, {"DOCCOMS", "{K1}"}});
    put(reply, "K1", {{"ID", "W1"}, {"DESCRIPTION", "M1"}});
    sys_obj *ticket = put(reply, "TICKET", {{"T1", "x"}});
    if (!ticket_info.empty()) sys_obj_slot_set(ticket, "INFO", ticket_info.c_str());
    Read r;
    char id[CST_ID_BUFLEN], component[CST_ID_BUFLEN];
    commRereadAssembly(reply, id, 4);
    r.root = id;
    cst_document_docfile_get(id, 0, component);
    r.component = component;
    sys_objset_rm(&reply);
    return r;
  }
};

// A TICKET whose INFO (a workbench's text, say an info code) happens to be
// the id the READ gives a record of the tree: the record is taken for an
// INFO copy, so the searches and walks by kind pass over it. The root
// Document is no Document any more; the component's model cannot be found
// by its handle (a pick of it gives 20940). Each must stay what it is.
TEST_F(ReplyInfo, ATicketsInfoMakesNoRecordACopy) {
  // READs alike give ids a fixed distance apart: the next READ's ids are
  // known before it is read.
  Read last = read("");
  const Read next = read("");
  const long distance = std::stol(next.root) - std::stol(last.root);
  ASSERT_EQ(distance, std::stol(next.component) - std::stol(last.component));
  last = next;
  auto ahead = [&](const std::string &id) { return std::to_string(std::stol(id) + distance); };
  {
    SCOPED_TRACE("the root Document");
    const Read r = read(ahead(last.root));
    ASSERT_EQ(ahead(last.root), r.root);
    last = r;
    EXPECT_EQ(0, cst_storage_info_is_copy(r.root.c_str()));
    EXPECT_EQ(1, cst_storage_count_descid());
    char found[CST_ID_BUFLEN] = "";
    EXPECT_EQ(1, cst_document_find_by_edesc_id("ER", found));
    EXPECT_EQ(r.root, found);
  }
  {
    SCOPED_TRACE("the component");
    const Read r = read(ahead(last.component));
    ASSERT_EQ(ahead(last.component), r.component);
    EXPECT_EQ(0, cst_storage_info_is_copy(r.component.c_str()));
    cst_docfile_jmdlo_set(r.component.c_str(), 11);
    char found[CST_ID_BUFLEN] = "";
    EXPECT_EQ(1, cst_storage_descid_search_by_jmdlo(11, found));
    EXPECT_EQ(r.component, found);
  }
}

}  // namespace

}  // namespace reply_info_test
