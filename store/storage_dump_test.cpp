/*
 * Tests the debug print and the store dump. The slots helper builds each object's expected print
 * by index, apart from the cursor the print uses; the print tests then check depth first order, a
 * start inside the tree, a cycle with a dangling id, and an untyped object. The write tests point
 * the exchange directory at a temporary directory and check which file each argument combination
 * fills.
 */
#include "store/storage.h"

#include <gtest/gtest.h>

#include <string>

#include "base/obj.h"
#include "base/objset.h"
#include "store/conf.h"
#include "store/conf_test_util.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docfile_test_util.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/plotfile.h"
#include "tests/support/capture.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

using kxcomp::Field;
using kxtest::slurp;

namespace {

class StorageDump : public kxcomp::Store {
 protected:
  // The print of one object's slots, in its walk order.
  static std::string slots(const std::string &id) {
    // Expected print of one object: each slot by index, then the closing empty line, matching the
    // print's own format.
    std::string out;
    const sys_obj *obj = sys_objset_obj_get(cst_storage(), id.c_str());
    for (int i = 0; i < sys_obj_slot_count(obj); ++i)
      out += std::string("   slot <") + sys_obj_slotname_iget(obj, i) + "> = <" +
             sys_obj_slotvalue_iget(obj, i) + ">\n";
    return out + "\n";
  }
};

}  // namespace

TEST_F(StorageDump, PrintsATreeDepthFirst) {
  std::string root = doc(), child = doc(), grand = doc();
  // Two components of root; c1 later gets a plot file record so the print goes down into it.
  std::string c1 = component(root), c2 = component(root);
  char plot[CST_ID_BUFLEN];
  cst_plotfile_create(plot);
  cst_docfile_plotfile_add(c1.c_str(), plot);
  std::string r1 = link_below(root, child);
  std::string cc = component(child);
  std::string r2 = link_below(child, grand);
  std::string other = doc();
  std::string r3 = link_below(root, other);

  // Depth first: root, its components c1 (with its plot) and c2, then relation r1 down to child,
  // cc, r2 and grand, then r3 and other.
  std::string expect = slots(root) + slots(c1) + slots(plot) + slots(c2) + slots(r1) +
                       slots(child) + slots(cc) + slots(r2) + slots(grand) + slots(r3) +
                       slots(other);
  // The id names an object, so the file name is ignored and nothing is written.
  EXPECT_EQ(kxtest::capture_stdout([&] { cst_storage_debug(root.c_str(), "ignored"); }), expect);
  // Starting at a relation prints only the branch below it.
  EXPECT_EQ(kxtest::capture_stdout([&] { cst_storage_debug(r2.c_str(), nullptr); }),
            slots(r2) + slots(grand));

  // A cycle and a dangling id end the print; each object once.
  link_below(grand, root);
  cst_document_docfile_add(grand.c_str(), "4040");
  std::string cyc = kxtest::capture_stdout([&] { cst_storage_debug(child.c_str(), nullptr); });
  EXPECT_EQ(cyc.substr(0, (slots(child) + slots(cc)).size()), slots(child) + slots(cc));
  // child is printed once only: the search starts after the first character.
  EXPECT_EQ(cyc.find(slots(child), 1), std::string::npos);

  sys_obj *bare = nullptr;
  // An object without a "type" slot prints its slots and then "UNKNOWN TYPE 0".
  sys_objset_obj_create(cst_storage(), "BARE", &bare);
  sys_obj_slot_set(bare, "a", "1");
  EXPECT_EQ(kxtest::capture_stdout([&] { cst_storage_debug("BARE", nullptr); }),
            "   slot <a> = <1>\n\nUNKNOWN TYPE 0\n");
}

TEST_F(StorageDump, WritesTheStoreIntoTheExchangeDirectory) {
  kxtest::TempDir dir;
  cst_conf_edbexmap_opt_set(dir.path().c_str());
  std::string d = doc();
  // The dump holds a line "@<id>" for the stored Document.
  std::string want = "@" + d + "\n";

  cst_storage_dump();
  EXPECT_NE(slurp(dir.path("storage.dmp")).find(want), std::string::npos);
  cst_storage_debug(nullptr, "storage3.dump");
  EXPECT_NE(slurp(dir.path("storage3.dump")).find(want), std::string::npos);
  // An id naming no object falls back to a write under the given name.
  cst_storage_debug("no-such", "named.dump");
  EXPECT_NE(slurp(dir.path("named.dump")).find(want), std::string::npos);

  // Twin: a blank id is no id, so the name counts; with an id it does not.
  struct {
    const char *id, *name, *file;
  } cases[] = {{"", "storage8.dump", "storage8.dump"},
               {"          ", "twin1.dump   ", "twin1.dump"},
               {"999", "twin2.dump", "storage.dmp"},
               {"", "", "storage.dmp"}};
  for (auto &c : cases) {
    std::remove(dir.path(c.file).c_str());
    Field id(10, c.id), name(13, c.name);
    // Length 0 for the empty ids: a field of no length is no id.
    int idlen = *c.id ? 10 : 0;
    std::string out =
        kxtest::capture_stdout([&] { cst_storage_debug_f(&idlen, id.in(), &name.len, name.in()); });
    // Writes print nothing.
    EXPECT_EQ(out, "");
    EXPECT_NE(slurp(dir.path(c.file)).find(want), std::string::npos) << c.file;
  }
  Field id(10, d), name(13, "storage9.dump");
  std::string out =
      kxtest::capture_stdout([&] { cst_storage_debug_f(&id.len, id.in(), &name.len, name.in()); });
  EXPECT_EQ(out, slots(d));
  // With an id naming an object only the print happens; the named file gets no store.
  EXPECT_EQ(slurp(dir.path("storage9.dump")), "");
}
