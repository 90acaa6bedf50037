// Store images the load must refuse before it touches the store: the load
// builds the store in a second walk that trusts the first (it no longer
// looks for zero bytes), so every fault must be seen by the check walk.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "base/obj.h"
#include "base/objset.h"
#include "store/storage.h"
#include "tests/support/capture.h"
#include "tests/support/log_capture.h"
#include "store/storage_test_util.h"
#include "tests/support/objset_content.h"

namespace {

using kxtest::Content;
using kxtest::content;

void fill(const Content &c) {
  kxtest::fill_store(c);
}
std::string rec(uint32_t type, const std::string &text) {
  return kxtest::image_record(type, text);
}
kxtest::StoreLoad load(const std::string &img, size_t length) {
  return kxtest::load_store(img, static_cast<long>(length));
}

using StorageReadEdges = kxtest::StoreTest;

const Content kPrior = {{"ROOT", {{"type", "ROOT"}}}, {"17", {{"type", "Document"}}}};

// A zero byte anywhere in a key, a slot name or a value, in the first
// object or a later one: refused, the store as it was.
TEST_F(StorageReadEdges, AZeroByteAnywhereIsRefused) {
  const std::string good = rec(1, "K0") + rec(2, "n0") + rec(3, "v0");
  for (size_t len = 1; len <= 20; ++len) {
    for (size_t at = 0; at < len; ++at) {
      std::string t(len, 'x');
      t[at] = '\0';
      const std::pair<const char *, std::string> cases[] = {
          {"key", good + rec(1, t) + rec(2, "n") + rec(3, "v")},
          {"name", good + rec(1, "K") + rec(2, t) + rec(3, "v")},
          {"value", good + rec(1, "K") + rec(2, "n") + rec(3, t)},
          {"first key", rec(1, t)},
      };
      for (const auto &[what, img] : cases) {
        SCOPED_TRACE(std::string(what) + " " + std::to_string(len) + " " + std::to_string(at));
        fill(kPrior);
        auto [result, out] = load(img, img.size());
        EXPECT_EQ(result, 1);
        EXPECT_EQ(out, "");
        EXPECT_EQ(content(cst_storage()), kPrior);
        log_->take();
      }
    }
  }
}

// A good image whose given length stops at every byte: only a length that
// ends after a key or a value loads, and it loads just the records before.
TEST_F(StorageReadEdges, AnImageCutAtEveryByte) {
  const std::string img = rec(1, "ROOT") + rec(2, "type") + rec(3, "ROOT") + rec(1, "17") +
                          rec(1, "5") + rec(2, "a") + rec(3, "") + rec(2, "b") + rec(3, "bee");
  struct Whole {
    size_t end;
    Content c;
  } wholes[] = {
      {0, {}},
      {12, {{"ROOT", {}}}},
      {36, {{"ROOT", {{"type", "ROOT"}}}}},
      {46, {{"ROOT", {{"type", "ROOT"}}}, {"17", {}}}},
      {55, {{"ROOT", {{"type", "ROOT"}}}, {"17", {}}, {"5", {}}}},
      {72, {{"ROOT", {{"type", "ROOT"}}}, {"17", {}}, {"5", {{"a", ""}}}}},
      {img.size(), {{"ROOT", {{"type", "ROOT"}}}, {"17", {}}, {"5", {{"a", ""}, {"b", "bee"}}}}},
  };
  ASSERT_EQ(img.size(), 92u);
  for (size_t end = 0; end <= img.size(); ++end) {
    SCOPED_TRACE(end);
    const Content *want = nullptr;
    for (const Whole &w : wholes)
      if (w.end == end) want = &w.c;
    fill(kPrior);
    auto [result, out] = load(img, end);
    EXPECT_EQ(result, want ? 0 : 1);
    EXPECT_EQ(content(cst_storage()), want ? *want : kPrior);
    log_->take();
  }
}

}  // namespace
