// Raising and lowering top-level windows, checked in the server's own
// stacking order (XQueryTree lists the bottom first).
#include "net/xstack.h"

#include "tests/x11/xserver.h"

namespace {

using kxtest::XTest;

// Adds a count of the restacks the server performs, so a test can show that a call sent none.
class Stack : public XTest {
 protected:
  // Counts restacks the server performs on top-level windows.
  void watch_restacks() {
    // SubstructureNotify on the root makes the server report a ConfigureNotify for each restack of
    // a top-level window.
    XSelectInput(d_, root_, SubstructureNotifyMask);
    XSync(d_, False);
  }
  int restacks() {
    // The sync lets every pending request reach the server first, so all of their ConfigureNotify
    // events are queued before being drained; draining also sets the count back to zero for the
    // next call.
    XSync(d_, False);
    int n = 0;
    XEvent ev;
    while (XCheckTypedWindowEvent(d_, root_, ConfigureNotify, &ev)) ++n;
    return n;
  }
};

TEST_F(Stack, RaiseAndLowerByWindow) {
  Window a = window("a"), b = window("b"), c = window("c");
  ASSERT_LT(place(a), place(b));
  ASSERT_LT(place(b), place(c));

  EXPECT_EQ(xut_window_raise(d_, a), 1);
  EXPECT_GT(place(a), place(c));
  EXPECT_EQ(xut_window_lower(d_, c), 1);
  EXPECT_LT(place(c), place(b));
  EXPECT_EQ(place(c), 0);
  Window frame = framed("framed", "F");
  // Lowering a frame moves the top-level window itself to the bottom.
  EXPECT_EQ(xut_window_lower(d_, frame), 1);
  EXPECT_EQ(place(frame), 0);
}

// low_hidden is lowered again after bottom so it ends below it: the stack reads low_hidden,
// bottom, ..., top, high_hidden, with the two unmapped windows at the ends.
TEST_F(Stack, NothingMovesWhenTheWindowIsAlreadyTheNearestMappedOne) {
  Window low_hidden = window("hidden below", nullptr, "res", 0, false);
  XLowerWindow(d_, low_hidden);
  Window bottom = window("bottom");
  XLowerWindow(d_, bottom);
  XLowerWindow(d_, low_hidden);
  Window top = window("top");
  Window high_hidden = window("hidden above", nullptr, "res", 0, false);
  XSync(d_, False);
  ASSERT_EQ(place(low_hidden), 0);
  ASSERT_EQ(place(bottom), 1);
  ASSERT_EQ(place(high_hidden), static_cast<int>(stack().size()) - 1);

  watch_restacks();
  // Unmapped windows at the ends are stepped over: these are already where
  // raising or lowering would put them.
  EXPECT_EQ(xut_window_raise(d_, top), 1);
  EXPECT_EQ(xut_window_lower(d_, bottom), 1);
  // No ConfigureNotify means that neither call sent a restack.
  EXPECT_EQ(restacks(), 0);
  EXPECT_EQ(place(high_hidden), static_cast<int>(stack().size()) - 1);
  EXPECT_EQ(place(low_hidden), 0);

  // Anything else does move, past the unmapped windows too.
  EXPECT_EQ(xut_window_raise(d_, bottom), 1);
  // Exactly one restack takes bottom past high_hidden to the very top.
  EXPECT_EQ(restacks(), 1);
  EXPECT_EQ(place(bottom), static_cast<int>(stack().size()) - 1);
}

// cat2 is a frame whose class hint sits on its client, so moving by class must reach the top-level
// frame through that client.
TEST_F(Stack, ByClassMovesEveryWindowOfTheClass) {
  Window cat1 = window("catia 1", "Catia");
  Window cat2 = framed("catia 2", "Catia");
  Window other = window("other", "Other");
  Window unclassed = window("no class");
  ASSERT_GT(place(other), place(cat2));

  EXPECT_EQ(xut_window_raise_by_classname(d_, "Catia"), 1);
  EXPECT_GT(place(cat1), place(other));
  EXPECT_GT(place(cat2), place(other));
  EXPECT_GT(place(cat1), place(unclassed));

  EXPECT_EQ(xut_window_lower_by_classname(d_, "Catia"), 1);
  EXPECT_LT(place(cat1), place(other));
  EXPECT_LT(place(cat2), place(other));
  EXPECT_LT(place(cat2), place(unclassed));

  watch_restacks();
  // An unknown, empty or null class gives 0, and the restack count shows that none of these calls
  // moved anything; a null display also gives 0.
  EXPECT_EQ(xut_window_raise_by_classname(d_, "NoSuchClass"), 0);
  EXPECT_EQ(xut_window_lower_by_classname(d_, ""), 0);
  EXPECT_EQ(xut_window_raise_or_lower_by_classname(d_, nullptr, 1), 0);
  EXPECT_EQ(restacks(), 0);
  EXPECT_EQ(xut_window_raise_by_classname(nullptr, "Catia"), 0);
  EXPECT_EQ(xut_window_raise(nullptr, cat1), 0);
}

}  // namespace
