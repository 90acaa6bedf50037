// The stand-in's indexes against answers a walk over the session gives:
// the data set index where a type or data set holds a blank, and the read
// log when a call-hook reads in the middle of a read, and a handle freed
// and given again.
#include <gtest/gtest.h>

#include <string>

#include "catbind/catbind_state.h"
#include "catbind/catia_routines.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_drafting.h"
#include "standins/catia/catstand_models.h"
#include "standins/catia/catstand_session_fixture.h"

namespace {

class IndexEdges : public kxtest::CatiaSession {};

std::string field(const char *text, int width) {
  std::string f(text);
  f.resize(static_cast<size_t>(width), ' ');
  return f;
}

// gifddn matches type and data set each as a whole: the type "A B" with
// data set "X" is not the type "A" with data set "B X", nor the reverse.
TEST_F(IndexEdges, DataSetIndexKeepsTypeAndDataSetApart) {
  catstand_dd_add("DDAB", "X", "A B", 1);
  catstand_dd_add("DDA", "B X", "A", 1);
  struct Case {
    const char *type, *dataset, *want;
  } cases[] = {{"A B", "X", "DDAB"}, {"A", "B X", "DDA"}, {"A", "B x", "DDA"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.type) + "|" + c.dataset);
    std::string t = field(c.type, 8), ds = field(c.dataset, 44);
    char dd[8], f[6];
    int error = -1;
    gifddn(t.c_str(), ds.c_str(), dd, f, &error);
    EXPECT_EQ(0, error);
    EXPECT_EQ(field(c.want, 8), std::string(dd, 8));
  }
  // Only the second DD name gone to another data set: the first stays found.
  catstand_dd_add("DDA", "Y", "A", 1);
  std::string t = field("A B", 8), ds = field("X", 44);
  char dd[8], f[6];
  int error = -1;
  gifddn(t.c_str(), ds.c_str(), dd, f, &error);
  EXPECT_EQ(0, error);
  EXPECT_EQ(field("DDAB", 8), std::string(dd, 8));
  t = field("A", 8);
  ds = field("B X", 44);
  gifddn(t.c_str(), ds.c_str(), dd, f, &error);
  EXPECT_EQ(CATSTAND_ERR_NO_DATASET, error);
}

int read_model(const char *title) {
  std::string ref = field("EXMAP", 8) + field(title, 80);
  int one = 1, len = 88, mode = 2, zero = 0, handle = 0, number = 0, error = -1;
  int sizes[3] = {0, 0, 0};
  char text[80];
  g7mrea(&one, "FILE", &len, ref.data(), &zero, sizes, nullptr, &zero, &mode, &zero, &handle,
         &number, text, &error);
  return error == 0 ? handle : 0;
}

// A hook on G7MREA that reads another model: each read in the log keeps
// its own handle (the outer read is not written into the inner one's).
TEST_F(IndexEdges, ReadLogKeepsEachReadsHandleAcrossHooks) {
  std::string dir = catstand_directory("x");
  catstand_dd_add("EXMAP", dir.c_str(), "MODEL", 1);
  ASSERT_EQ(1, catstand_model_file_make("EXMAP", "OUTER", 1, 10));
  ASSERT_EQ(1, catstand_model_file_make("EXMAP", "INNER", 1, 10));
  int inner = 0;
  catstand_on_call("G7MREA", [&] { inner = read_model("INNER"); });
  int outer = read_model("OUTER");
  ASSERT_NE(0, inner);
  ASSERT_NE(0, outer);
  ASSERT_NE(inner, outer);
  const auto &reads = catstand_reads();
  ASSERT_EQ(2u, reads.size());
  for (const catstand_read &r : reads) {
    bool is_outer = r.reference.find("OUTER") != std::string::npos;
    EXPECT_EQ(is_outer ? outer : inner, r.handle) << r.reference;
  }
}

// A dropped model's handle goes to the next model read: that model starts
// without the drafts and texts of the one dropped.
TEST_F(IndexEdges, ReusedHandleStartsWithoutTheDroppedModelsDrafting) {
  std::string dir = catstand_directory("x");
  catstand_dd_add("EXMAP", dir.c_str(), "MODEL", 1);
  ASSERT_EQ(1, catstand_model_file_make("EXMAP", "A", 1, 10));
  int h = read_model("A");
  ASSERT_NE(0, h);
  ASSERT_NE(0, catstand_draft_add(h, "SHEET1"));
  ASSERT_NE(0, catstand_text_add(h, 98, 1.0, 2.0, "old title"));
  int one = 1, overlay = h, error = -1;
  giodrp(&one, &overlay, &error);
  ASSERT_EQ(0, error);

  ASSERT_EQ(h, read_model("A"));
  EXPECT_TRUE(catstand_texts(h).empty());
  EXPECT_EQ(0, catstand_current_draft());
  int cursor = 0, end = 0;
  error = -1;
  int model = 1, zero = 0;
  g7mswa(&one, &h, &zero, &zero, &error);  // the new model active, as gisdrf asks
  ASSERT_EQ(h, catstand_active());
  gisdrf(&model, &cursor, &end, &error);
  EXPECT_EQ(0, error);
  EXPECT_EQ(1, end) << "draft " << cursor;
}

}  // namespace
