/*
 * Tests that a new E-PLOT starts DRAFTS, VIEWS and FRAMES of "ROOT" as empty lists, and that each
 * add puts its three texts into VIEWS, DRAFTS and FRAMES in that order. The twin's padded fields
 * are included.
 */
#include "store/storage_eplot.h"

#include <gtest/gtest.h>

#include "base/obj.h"
#include "base/objset.h"
#include "store/docfile_test_util.h"
#include "store/storage.h"

using kxcomp::Field;
using kxcomp::or_null;

namespace {

class EPlot : public kxcomp::Store {
 protected:
  static std::string root(const char *slot) {
    return or_null(sys_obj_slotvalue_get(sys_objset_obj_get(cst_storage(), "ROOT"), slot));
  }
};

}  // namespace

TEST_F(EPlot, ValuesGoToViewsDraftsFramesInThatOrder) {
  cst_storage_eplot_new();
  EXPECT_EQ(root("DRAFTS"), "");
  cst_storage_eplot_value_add("view1", "draft1", "frame1");
  // "view 2" keeps its inner blank; the empty frame field still adds an element "{}".
  Field v(8, "view 2"), d(8, "draft2"), f(8, "");
  cst_storage_eplot_value_add_f(&v.len, v.in(), &d.len, d.in(), &f.len, f.in());
  // Each element is appended as " {text}", so an empty list grows to " {view1}" first.
  EXPECT_EQ(root("VIEWS"), " {view1} {view 2}");  // appended to an empty list
  EXPECT_EQ(root("DRAFTS"), " {draft1} {draft2}");
  EXPECT_EQ(root("FRAMES"), " {frame1} {}") << "an empty text keeps the lists in step";

  // Lists never sent: a new E-PLOT starts them empty.
  cst_storage_eplot_new_f();
  for (const char *slot : {"VIEWS", "DRAFTS", "FRAMES"}) EXPECT_EQ(root(slot), "") << slot;
}
