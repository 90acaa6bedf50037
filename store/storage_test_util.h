// Test support for the store image: filling the store, writing its image and
// loading one through a held block as the module frame does, and image
// records made by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "store/storage.h"
#include "tests/support/capture.h"
#include "tests/support/log_capture.h"
#include "tests/support/objset_content.h"

namespace kxtest {

inline void fill_store(const Content &c) {
  cst_storage_clear();
  fill_set(cst_storage(), c);
}

// The store's image as written through the dialog twin; the block is released.
inline std::string store_image() {
  char anchor[1] = {0};
  int length = -1;
  intptr_t offset = 0;
  cst_storage_datbl_create_f(anchor, &length, &offset);
  long size = 0;
  char *block = cst_storage_datbl(&size);
  if (length == 0) {
    EXPECT_EQ(block, nullptr);
    return {};
  }
  EXPECT_EQ(size, length);
  EXPECT_EQ(reinterpret_cast<intptr_t>(anchor) + offset, reinterpret_cast<intptr_t>(block));
  std::string img(block, static_cast<size_t>(length));
  cst_storage_datbl_free();
  return img;
}

struct StoreLoad {
  int result;
  std::string out;  // standard output
};

// Loads the first `length` bytes (all when negative) of a held block of
// exactly the image's length, as the module frame does.
inline StoreLoad load_store(const std::string &img, long length = -1) {
  int asked = static_cast<int>(length < 0 ? static_cast<long>(img.size()) : length);
  int size = static_cast<int>(img.size());
  char anchor[1] = {0};
  intptr_t offset = 0;
  cst_storage_datbl_alloc_f(anchor, &size, &offset);
  if (!img.empty()) std::memcpy(cst_storage_datbl(nullptr), img.data(), img.size());
  StoreLoad r{-1, {}};
  r.out = capture_stdout([&] { cst_storage_create_from_datbl_f(&asked, &r.result); });
  return r;
}

// One image record: length word (`len`, or the text's length), type word,
// text.
inline std::string image_record(uint32_t type, const std::string &text, uint32_t len) {
  std::string r(8, '\0');
  std::memcpy(r.data(), &len, 4);
  std::memcpy(r.data() + 4, &type, 4);
  return r + text;
}
inline std::string image_record(uint32_t type, const std::string &text) {
  return image_record(type, text, static_cast<uint32_t>(text.size()));
}

// An empty store before and after each test, the message log captured.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cst_storage_rm();
    log_.emplace();
  }
  void TearDown() override {
    log_.reset();
    cst_storage_rm();
  }
  std::string log() { return log_->take(); }
  std::optional<LogCapture> log_;
};

}  // namespace kxtest
