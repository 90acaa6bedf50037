/*
 * Tests the dynamic data handle table through its public calls: numbering, lookup by handle and by
 * position, replacement, freeing, buffer allocation and stamps. Every test starts and ends by
 * emptying the table, so handles count from 0 in each test. The fixture captures the log, and
 * log() takes the messages written since the last take, so a test can check that a call wrote its
 * Info or Error, or nothing.
 */
#include "store/dyn.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "base/mem.h"
#include "base/message.h"
#include "base/vlist.h"
#include "tests/support/log_capture.h"

namespace {

// Messages go to the log stream; the fixture gives them one to read back.
class DynHandle : public ::testing::Test {
 protected:
  void SetUp() override {
    dyn_vlist_all_rm();
    log_.emplace();
  }
  void TearDown() override {
    dyn_vlist_all_rm();
    log_.reset();
  }
  std::string log() { return log_->take(); }
  std::optional<kxtest::LogCapture> log_;
};

}  // namespace

TEST_F(DynHandle, HandlesCountFromZeroAndAreNotReused) {
  EXPECT_EQ(dyn_databl_register(1, "a"), 0);
  EXPECT_EQ(dyn_databl_register(1, "b"), 1);
  EXPECT_EQ(dyn_databl_register(1, "c"), 2);
  int one = 1;
  // Freeing handle 1 leaves a gap that is not filled: the next registration still gets 3, and the
  // caller's variable keeps 1.
  dyn_ele_free_f(&one);
  EXPECT_EQ(one, 1);
  EXPECT_EQ(dyn_databl_register(1, "d"), 3);

  const char *text = nullptr;
  EXPECT_EQ(dyn_databl_get(2, &text), 1);
  EXPECT_STREQ(text, "c");
  dyn_databl *e = nullptr;
  EXPECT_EQ(dyn_databl_find(3, dyn_vlist_get(), &e), 2);  // positions close up after a free
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->text, "d");
  // The freed handle gives -1, and e keeps the entry found for handle 3.
  EXPECT_EQ(dyn_databl_find(1, dyn_vlist_get(), &e), -1);
  // None of the successful calls above and neither lookup writes a message.
  EXPECT_EQ(log(), "");

  // Once the table is emptied, numbering restarts, so handle 0 now names a new entry.
  dyn_vlist_all_rm();
  EXPECT_EQ(dyn_databl_register(0, nullptr), 0);
  text = "untouched";
  EXPECT_EQ(dyn_databl_get(0, &text), 1);  // registered with no text
  EXPECT_EQ(text, nullptr);
  dyn_vlist_all_rm();
  dyn_vlist_all_rm();  // without a table: nothing
}

TEST_F(DynHandle, UnknownAndNegativeHandles) {
  const char *text = "kept";
  // A negative handle returns 0 without a message. An absent positive one writes an Error. Both
  // leave text at "kept".
  EXPECT_EQ(dyn_databl_get(-1, &text), 0);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(dyn_databl_get(7, &text), 0);
  EXPECT_STREQ(text, "kept");
  EXPECT_EQ(log(), "Error: identifier 7 not found\n");

  int h = dyn_databl_register(3, "abc");
  dyn_ele_free_f(&h);
  // The first free is silent; the second finds nothing and writes the Error for 0.
  dyn_ele_free_f(&h);
  EXPECT_EQ(log(), "Error: identifier 0 not found\n");
  int none = -1;
  dyn_ele_free_f(&none);
  EXPECT_EQ(log(), "Info: identifier -1 not valid\n");

  // The Info names the old handle 0, and the new entry takes 1 because the count went on past 0.
  EXPECT_EQ(dyn_databl_replace(h, 2, "xy"), 1);  // a freed handle: a new one
  EXPECT_EQ(log(), "Info: identifier 0 not found\n");
  EXPECT_EQ(dyn_databl_replace(1, 4, "wxyz"), 1);
  dyn_databl *e = nullptr;
  ASSERT_EQ(dyn_databl_find(1, dyn_vlist_get(), &e), 0);
  EXPECT_EQ(e->size, 4);
  EXPECT_STREQ(e->text, "wxyz");
  // The new text is the entry's own stored text, and the entry must still read "wxyz" afterwards.
  EXPECT_EQ(dyn_databl_replace(1, 4, e->text), 1);  // its own text
  EXPECT_STREQ(e->text, "wxyz");
  EXPECT_EQ(log(), "");
}

TEST_F(DynHandle, Malloc) {
  void *buf = nullptr;
  // The buffer is the caller's to free. The table keeps the handle with size 16 and an empty text.
  int h = dyn_malloc(16, &buf);
  EXPECT_EQ(h, 0);
  ASSERT_NE(buf, nullptr);
  sys_malloc_free(&buf);
  char anchor[4];
  intptr_t offset = 0;
  int size = 8, handle = -1;
  dyn_malloc_f(&size, &offset, &handle, anchor);
  EXPECT_EQ(handle, 1);
  // The twin reports the buffer as an offset from the anchor's address, so adding the offset back
  // gives the block. Handle 1 follows the 0 taken by dyn_malloc.
  void *block = reinterpret_cast<void *>(reinterpret_cast<intptr_t>(anchor) + offset);
  sys_malloc_free(&block);
  const char *text = nullptr;
  // The entry outlives the freed buffer and holds "" rather than null.
  EXPECT_EQ(dyn_databl_get(1, &text), 1);
  EXPECT_STREQ(text, "");
}

// A stamp changes with the text a handle holds, and a handle issued again
// after the table was freed never carries an earlier stamp.
TEST_F(DynHandle, StampNamesTheHeldText) {
  // Before any registration, handle 0 is not in the table, so its stamp is 0.
  EXPECT_EQ(dyn_databl_stamp(0), 0u);
  int h = dyn_databl_register(1, "a");
  unsigned long long first = dyn_databl_stamp(h);
  EXPECT_NE(first, 0u);
  EXPECT_EQ(dyn_databl_stamp(h), first);
  dyn_databl_replace(h, 1, "b");
  unsigned long long second = dyn_databl_stamp(h);
  EXPECT_NE(second, first);
  dyn_vlist_all_rm();
  // The emptied table no longer holds h. Registering again reuses the number 0, but the stamp
  // count did not restart, so the new stamp differs from both earlier ones.
  EXPECT_EQ(dyn_databl_stamp(h), 0u);
  EXPECT_EQ(dyn_databl_register(1, "a"), h);
  EXPECT_NE(dyn_databl_stamp(h), first);
  EXPECT_NE(dyn_databl_stamp(h), second);
  dyn_ele_free_f(&h);
  EXPECT_EQ(dyn_databl_stamp(h), 0u);
  EXPECT_EQ(log(), "");
}
