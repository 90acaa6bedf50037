#include "store/storage.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/message.h"
#include "base/obj.h"
#include "base/objset.h"
#include "tests/support/capture.h"
#include "tests/support/log_capture.h"
#include "store/storage_test_util.h"
#include "tests/support/obj_walk.h"
#include "tests/support/objset_content.h"
#include "tests/support/temp_dir.h"

namespace {

using kxtest::Content;
using kxtest::content;
using kxtest::Slots;

void fill(const Content &c) {
  kxtest::fill_store(c);
}

Content backup_content() {
  cst_storage_reset();
  Content c = content(cst_storage());
  cst_storage_reset();
  return c;
}

std::string image() {
  return kxtest::store_image();
}

using Load = kxtest::StoreLoad;
Load load(const std::string &img, int length = -1) {
  return kxtest::load_store(img, length);
}

std::string rec(uint32_t type, const std::string &text, uint32_t len) {
  return kxtest::image_record(type, text, len);
}
std::string rec(uint32_t type, const std::string &text) {
  return kxtest::image_record(type, text);
}
std::string word(uint32_t w) {
  return std::string(reinterpret_cast<const char *>(&w), 4);
}

// An independent reading of the record layout, to check the writer apart
// from the store's own reader.
Content decode(const std::string &img) {
  Content c;
  size_t pos = 0;
  std::string key, name;
  while (pos < img.size()) {
    uint32_t len, type;
    std::memcpy(&len, img.data() + pos, 4);
    std::memcpy(&type, img.data() + pos + 4, 4);
    std::string text = img.substr(pos + 8, len);
    EXPECT_EQ(text.size(), len);
    pos += 8 + len;
    if (type == 1) {
      key = text;
      c[key];
    } else if (type == 2) {
      name = text;
    } else {
      EXPECT_EQ(type, 3u);
      c[key][name] = text;
    }
  }
  return c;
}

using Storage = kxtest::StoreTest;

using Walks = std::map<std::string, kxtest::Walk>;  // key -> its object's walk

Walks walk_store() {
  return kxtest::walk_set(cst_storage());
}

std::string churned(size_t len, char c) {
  return kxtest::cycled(len, c, 11);
}

// What a refused image must leave.
const Content kPrior = {{"ROOT", {{"type", "ROOT"}}}, {"17", {{"type", "Document"}}}};

const char *kInvalid = "Error: The storage structure read from application data area is invalid!\n";

}  // namespace

TEST_F(Storage, RootImageIs61BytesAndReadsBack) {
  cst_root_obj();
  cst_storage_wp_modus_set(1);
  // Host byte order; both slot names hash to bucket 2, the later one first.
  const unsigned char le[] = {
      0x04, 0, 0, 0, 0x01, 0, 0, 0, 'R', 'O', 'O', 'T',                      // key
      0x08, 0, 0, 0, 0x02, 0, 0, 0, 'w', 'p', '_', 'm', 'o', 'd', 'u', 's',  // name
      0x01, 0, 0, 0, 0x03, 0, 0, 0, '1',                                     // value
      0x04, 0, 0, 0, 0x02, 0, 0, 0, 't', 'y', 'p', 'e',                      // name
      0x04, 0, 0, 0, 0x03, 0, 0, 0, 'R', 'O', 'O', 'T',                      // value
  };
  std::string want(reinterpret_cast<const char *>(le), sizeof le);
  if constexpr (std::endian::native == std::endian::big)
    for (size_t i = 0; i + 8 <= want.size();) {
      uint32_t len = static_cast<unsigned char>(want[i]);
      std::reverse(want.begin() + i, want.begin() + i + 4);
      std::reverse(want.begin() + i + 4, want.begin() + i + 8);
      i += 8 + len;
    }
  EXPECT_EQ(cst_storage_datbl_size(), 61);
  std::string img = image();
  ASSERT_EQ(img, want);

  Content before = content(cst_storage());
  cst_storage_clear();
  Load r = load(img);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(content(cst_storage()), before);
  EXPECT_EQ(cst_storage_datbl(nullptr), nullptr);  // released
}

TEST_F(Storage, EmptyStoreAndEmptyImage) {
  char anchor[1] = {0};
  int length = -1;
  intptr_t offset = 12345;
  cst_storage_datbl_create_f(anchor, &length, &offset);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(offset, 12345);
  EXPECT_EQ(cst_storage_datbl(nullptr), nullptr);

  fill({{"1", {{"a", "b"}}}});
  Load r = load("");
  EXPECT_EQ(r.result, 0);
  EXPECT_TRUE(content(cst_storage()).empty());
  EXPECT_EQ(log(), "");
}

TEST_F(Storage, RandomStoresRoundTrip) {
  std::mt19937 rng(20240613);
  auto text = [&](size_t min, size_t max) {
    std::string s(std::uniform_int_distribution<size_t>(min, max)(rng), ' ');
    for (char &ch : s) ch = static_cast<char>(std::uniform_int_distribution<int>(1, 255)(rng));
    return s;
  };
  for (int round = 0; round < 1000; ++round) {
    Content c;
    int objects = std::uniform_int_distribution<int>(0, 12)(rng);
    for (int o = 0; o < objects; ++o) {
      std::string key = rng() % 3 ? std::to_string(rng() % 2000000) : text(1, 14);
      Slots &slots = c[key];
      int n = std::uniform_int_distribution<int>(0, 6)(rng);  // objects without slots too
      for (int s = 0; s < n; ++s) slots[text(1, 10)] = rng() % 4 ? text(0, 40) : "";
    }
    fill(c);
    std::string img = image();
    ASSERT_EQ(static_cast<long>(img.size()), cst_storage_datbl_size());
    ASSERT_EQ(decode(img), c) << "round " << round;
    cst_storage_clear();
    Load r = load(img);
    ASSERT_EQ(r.result, 0) << "round " << round << ": " << r.out;
    ASSERT_EQ(content(cst_storage()), c) << "round " << round;
  }
  EXPECT_EQ(log(), "");
}

TEST_F(Storage, MalformedImagesLeaveTheStoreAsItWas) {
  const std::string key = rec(1, "ROOT");
  const std::string name = rec(2, "type");
  const std::string value = rec(3, "ROOT");
  struct Case {
    const char *what;
    std::string img;
    const char *line;
  } cases[] = {
      {"slot name first", name + value, "1st datablock element is not a object\n"},
      {"value first", value, "1st datablock element is not a object\n"},
      {"key of length 0", rec(1, ""), ""},
      {"name of length 0", key + rec(2, "") + value, ""},
      {"length word cut", key + std::string("\x04\x00", 2), "unsuspected end of data block 1\n"},
      {"length word only", key + word(4), "unsuspected end of data block 1\n"},
      {"type word cut", key + word(4) + std::string("\x01", 1),
       "unsuspected end of data block 2\n"},
      {"no text after the type", key + word(4) + word(1), "unsuspected end of data block 2\n"},
      {"key runs past the end", rec(1, "ROOT", 10), "unsuspected end of data block 3\n"},
      {"key length near 2^32", rec(1, "ROOT", 0xFFFFFFFFu), "unsuspected end of data block 3\n"},
      {"name at the end", key + name, "unsuspected end of data block 4\n"},
      {"name runs past the end", key + rec(2, "ty", 10), "unsuspected end of data block 4\n"},
      {"value length cut", key + name + std::string("\x01\x00", 2),
       "unsuspected end of data block 5\n"},
      {"value length only", key + name + word(1), "unsuspected end of data block 5\n"},
      {"value type cut", key + name + word(1) + std::string("\x03", 1),
       "unsuspected end of data block 6\n"},
      {"name then name", key + name + rec(2, "x"), "wrong type: 2\n"},
      {"name then key", key + name + rec(1, "x"), "wrong type: 1\n"},
      {"value runs past the end", key + name + rec(3, "ab", 5),
       "unsuspected end of data block 6\n"},
      {"value length near 2^32", key + name + rec(3, "ab", 0xFFFFFFFFu),
       "unsuspected end of data block 6\n"},
      {"unknown type", key + rec(7, "x"), "unknown type found: 7\n"},
      {"negative type", key + rec(0xFFFFFFFFu, "x"), "unknown type found: -1\n"},
      {"value without name", key + rec(3, "x"), "unknown type found: 3\n"},
      {"zero byte in a key", rec(1, std::string("a\0b", 3)), ""},
      {"zero byte in a value", key + name + rec(3, std::string("R\0", 2)), ""},
      {"fault after good objects", key + name + value + rec(1, "17") + rec(9, "x"),
       "unknown type found: 9\n"},
  };
  const Content prior = {{"ROOT", {{"type", "ROOT"}, {"wp_modus", "2"}}},
                         {"17", {{"type", "Document"}}}};
  const Content parked = {{"5", {{"type", "Document"}}}};
  for (auto &c : cases) {
    fill(parked);
    cst_storage_backup();
    fill(prior);
    Load r = load(c.img);
    EXPECT_EQ(r.result, 1) << c.what;
    EXPECT_EQ(r.out, c.line) << c.what;
    EXPECT_EQ(log(), kInvalid) << c.what;
    EXPECT_EQ(content(cst_storage()), prior) << c.what;
    EXPECT_EQ(backup_content(), parked) << c.what;
    EXPECT_EQ(cst_storage_datbl(nullptr), nullptr) << c.what;
  }

  // A length beyond the held block is never read past the block.
  fill(prior);
  std::string good = key + name + value;
  Load r = load(good, static_cast<int>(good.size()) + 4);
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(log(), kInvalid);
  EXPECT_EQ(content(cst_storage()), prior);

  // A shorter length reads only that much of the block.
  r = load(good + rec(9, "junk"), static_cast<int>(good.size()));
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(content(cst_storage()), (Content{{"ROOT", {{"type", "ROOT"}}}}));
}

TEST_F(Storage, NoBlockHeld) {
  fill({{"1", {{"a", "b"}}}});
  int length = 10, result = -1;
  std::string out =
      kxtest::capture_stdout([&] { cst_storage_create_from_datbl_f(&length, &result); });
  EXPECT_EQ(out, "No storage block allocated!\n");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(content(cst_storage()), (Content{{"1", {{"a", "b"}}}}));
}

// Model groups are made empty by a mere query; an image whose last object has
// no slots must read back, or every other module falls back to an old store.
TEST_F(Storage, ObjectsWithoutSlotsReadBackAnywhere) {
  const std::string key = rec(1, "ROOT");
  const std::string slot = rec(2, "type") + rec(3, "ROOT");
  for (const std::string &img :
       {rec(1, "JOBJ1"), key + slot + rec(1, "JOBJ1"), rec(1, "JOBJ1") + key + slot,
        key + slot + rec(1, "JOBJ1") + rec(1, "JOBJ2")}) {
    cst_storage_clear();
    Load r = load(img);
    ASSERT_EQ(r.result, 0) << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(sys_objset_obj_exists(cst_storage(), "JOBJ1"));
    EXPECT_EQ(sys_obj_slot_count(sys_objset_obj_get(cst_storage(), "JOBJ1")), 0);
  }
  // And as the store writes it.
  Content c = {{"ROOT", {{"type", "ROOT"}}}, {"JOBJ1", {}}, {"JOBJ7", {}}};
  fill(c);
  std::string img = image();
  cst_storage_clear();
  EXPECT_EQ(load(img).result, 0);
  EXPECT_EQ(content(cst_storage()), c);
  EXPECT_EQ(log(), "");
}

// Model groups past object number 99999 have keys of 10 characters; cutting
// them merged groups.
TEST_F(Storage, LongKeysStayWhole) {
  Content c = {{"JOBJ100000", {{"a", "1"}}}, {"JOBJ100001", {{"a", "2"}}}};
  fill(c);
  std::string img = image();
  cst_storage_clear();
  EXPECT_EQ(load(img).result, 0);
  EXPECT_EQ(content(cst_storage()), c);
  // A dialog routine's id is still cut to 9 characters.
  fill({{"JOBJ10000", {{"type", "X"}}}, {"JOBJ100000", {{"type", "Y"}}}});
  char field[6];
  int idlen = 12, len = 6;
  cst_storage_type_f(&idlen, "JOBJ100000  ", &len, field);
  EXPECT_EQ(std::string(field, 6), "X     ");
  EXPECT_STREQ(cst_storage_type("JOBJ100000"), "Y");
}

// A command parks the session's store in the backup and works in an emptied
// store; a read in between (a customer exit writing the store back) must not
// overwrite the parked backup.
TEST_F(Storage, ReadingKeepsAParkedBackup) {
  const Content session = {{"ROOT", {{"type", "ROOT"}, {"root_desc_id", "3"}}},
                           {"3", {{"type", "Document"}}}};
  const Content work = {{"40", {{"type", "Document"}}}};
  fill(session);
  cst_storage_backup();
  fill(work);
  std::string img = image();
  cst_storage_clear();
  EXPECT_EQ(load(img).result, 0);
  EXPECT_EQ(content(cst_storage()), work);
  EXPECT_EQ(load(rec(2, "x")).result, 1);  // a malformed one as well
  EXPECT_EQ(content(cst_storage()), work);
  cst_storage_reset();
  EXPECT_EQ(content(cst_storage()), session);
}

TEST_F(Storage, KeyCounterRisesAboveLoadedKeys) {
  fill({{"7", {{"a", ""}}},
        {"1200", {{"a", ""}}},
        {"ROOT", {{"type", "ROOT"}}},
        {"9x", {{"a", ""}}}});
  std::string img = image();
  cst_storage_clear();
  ASSERT_EQ(load(img).result, 0);
  EXPECT_EQ(sys_obj_slotvalue_get(sys_objset_obj_get(cst_storage(), "7"), "a"), std::string());
  const char *key = sys_objset_obj_create(cst_storage(), nullptr, nullptr);
  EXPECT_GT(std::stoi(key), 1200);
}

TEST_F(Storage, BackupAndReset) {
  const Content a = {{"1", {{"x", "a"}}}};
  const Content b = {{"2", {{"x", "b"}}}};
  // Without a backup the first reset leaves an empty store.
  fill(a);
  cst_storage_reset();
  EXPECT_TRUE(content(cst_storage()).empty());
  cst_storage_reset();
  EXPECT_EQ(content(cst_storage()), a);

  cst_storage_backup();
  fill(b);
  cst_storage_reset();
  EXPECT_EQ(content(cst_storage()), a);
  cst_storage_reset();
  EXPECT_EQ(content(cst_storage()), b);
  // The backup is a deep copy: changing the store leaves it alone.
  cst_storage_backup();
  sys_obj_slot_set(sys_objset_obj_get(cst_storage(), "2"), "x", "changed");
  EXPECT_EQ(backup_content(), b);
  cst_storage_clear();
  EXPECT_EQ(backup_content(), b);
}

// The store put back walks as it did when the copy was taken: its image,
// and every frame and file written from it, are the bytes of before.
TEST_F(Storage, TheStorePutBackWritesTheBytesOfBefore) {
  for (const char *key : {"1", "2", "3", "ROOT"}) {
    sys_obj *obj = nullptr;
    sys_objset_obj_create(cst_storage(), key, &obj);
    for (const char *slot : {"doccoms", "edesc_id", "rels", "type", "WORKPLANE", "higher"})
      sys_obj_slot_set(obj, slot, key);
    sys_obj_slot_rm(obj, "rels");
  }
  sys_objset_obj_rm(cst_storage(), "2", 1);
  const std::string before = image();
  cst_storage_backup();
  sys_obj_slot_set(sys_objset_obj_get(cst_storage(), "1"), "rels", "changed");
  cst_storage_reset();
  EXPECT_EQ(before, image());
}

TEST_F(Storage, ObjectsAndTypes) {
  fill({{"17", {{"type", "Document"}}}, {"18", {{"name", "x"}}}});
  EXPECT_STREQ(cst_storage_type("17"), "Document");
  EXPECT_EQ(cst_storage_type("18"), nullptr);
  EXPECT_EQ(cst_storage_type("99"), nullptr);
  EXPECT_EQ(cst_storage_type(nullptr), nullptr);
  char field[8];
  int idlen = 10, len = 8;
  cst_storage_type_f(&idlen, "17        ", &len, field);
  EXPECT_EQ(std::string(field, 8), "Document");
  len = 4;
  cst_storage_type_f(&idlen, "17        ", &len, field);
  EXPECT_EQ(std::string(field, 4), "Docu");
  cst_storage_type_f(&idlen, "99        ", &len, field);
  EXPECT_EQ(std::string(field, 4), "    ");
  cst_storage_obj_rm("17");
  cst_storage_obj_rm("17");
  cst_storage_obj_rm(nullptr);
  EXPECT_FALSE(sys_objset_obj_exists(cst_storage(), "17"));
  EXPECT_FALSE(sys_objset_obj_exists(cst_storage(), "99"));  // never created by a query
}

TEST_F(Storage, DebugText) {
  char path[] = "/tmp/kxdatblXXXXXX";
  close(mkstemp(path));
  auto read_file = [&] {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  };
  std::string img = rec(1, "ROOT") + rec(2, "type") + rec(3, "ROOT") + rec(2, "e") + rec(3, "") +
                    rec(1, "JOBJ100000");
  int size = static_cast<int>(img.size());
  char anchor[1] = {0};
  intptr_t offset;
  cst_storage_datbl_alloc_f(anchor, &size, &offset);
  std::memcpy(cst_storage_datbl(nullptr), img.data(), img.size());
  cst_storage_datbl_debug(size, path);
  EXPECT_EQ(read_file(), "\n@ROOT\n{type} ROOT\n{e}\n\n@JOBJ100000\n");
  std::string out = kxtest::capture_stdout([&] { cst_storage_datbl_debug(size, nullptr); });
  EXPECT_EQ(out, "\n@ROOT\n{type} ROOT\n{e}\n\n@JOBJ100000\n");
  // Stops silently at the first record the reader rejects.
  std::string bad = rec(1, "A") + rec(2, "n") + rec(3, "v") + rec(2, "m") + rec(2, "w");
  size = static_cast<int>(bad.size());
  cst_storage_datbl_alloc_f(anchor, &size, &offset);
  std::memcpy(cst_storage_datbl(nullptr), bad.data(), bad.size());
  int namelen = static_cast<int>(std::strlen(path)) + 3;
  std::string field = std::string(path) + "   ";
  cst_storage_datbl_debug_f(&size, &namelen, field.c_str());
  EXPECT_EQ(read_file(), "\n@A\n{n} v\n");
  // A blank name writes nothing; no block still empties a named file.
  std::string blanks(8, ' ');
  int bl = 8;
  out = kxtest::capture_stdout([&] { cst_storage_datbl_debug_f(&size, &bl, blanks.c_str()); });
  EXPECT_EQ(out, "");
  cst_storage_datbl_free();
  cst_storage_datbl_debug(size, path);
  EXPECT_EQ(read_file(), "");
  EXPECT_EQ(log(), "");
  unlink(path);
}

// The dump goes into the exchange directory, which others may write into:
// a symbolic link planted under its name is replaced, its target untouched.
TEST_F(Storage, DebugTextDoesNotFollowAPlantedLink) {
  kxtest::TempDir dir;
  const std::string target = dir.path() + "/target", dump = dir.path() + "/dump.txt";
  std::ofstream(target) << "keep";
  ASSERT_EQ(0, symlink(target.c_str(), dump.c_str()));
  std::string img = rec(1, "ROOT") + rec(2, "type") + rec(3, "ROOT");
  int size = static_cast<int>(img.size());
  char anchor[1] = {0};
  intptr_t offset;
  cst_storage_datbl_alloc_f(anchor, &size, &offset);
  std::memcpy(cst_storage_datbl(nullptr), img.data(), img.size());
  cst_storage_datbl_debug(size, dump.c_str());
  std::stringstream kept, dumped;
  kept << std::ifstream(target).rdbuf();
  dumped << std::ifstream(dump).rdbuf();
  EXPECT_EQ("keep", kept.str());
  EXPECT_EQ("\n@ROOT\n{type} ROOT\n", dumped.str());
  struct stat st {};
  ASSERT_EQ(0, lstat(dump.c_str(), &st));
  EXPECT_TRUE(S_ISREG(st.st_mode));
  cst_storage_datbl_free();
}

TEST_F(Storage, GenerationMovesOnWithEveryWholeStoreChange) {
  struct Step {
    const char *what;
    std::function<void()> fn;
    bool moves;
  } steps[] = {
      {"backup", [] { cst_storage_backup(); }, false},
      {"reset", [] { cst_storage_reset(); }, true},
      {"clear", [] { cst_storage_clear(); }, true},
      {"remove absent", [] { cst_storage_obj_rm(nullptr); }, false},
      {"remove", [] { cst_storage_obj_rm("1"); }, true},
      {"rm", [] { cst_storage_rm(); }, true},
  };
  for (auto &s : steps) {
    unsigned long before = cst_storage_generation();
    s.fn();
    EXPECT_EQ(cst_storage_generation() != before, s.moves) << s.what;
  }
}

// The object layer lets a caller make a slot without a name; the image has
// no record for it (a length of 0 makes the load refuse the whole image), so
// it is left out and the rest of the store reads back.
TEST_F(Storage, ASlotWithoutANameDoesNotCostTheStore) {
  fill({{"ROOT", {{"type", "ROOT"}}}, {"JOBJ1", {{"id", "W-1"}}}});
  sys_obj_slot_set(sys_objset_obj_get(cst_storage(), "JOBJ1"), "", "lost");
  std::string img = image();
  EXPECT_EQ(static_cast<long>(img.size()), cst_storage_datbl_size());
  cst_storage_clear();
  Load r = load(img);
  EXPECT_EQ(r.result, 0) << r.out;
  EXPECT_EQ(content(cst_storage()),
            (Content{{"ROOT", {{"type", "ROOT"}}}, {"JOBJ1", {{"id", "W-1"}}}}));
  EXPECT_EQ(log(), "");
}

// The image of objects whose slots went through every kind of change:
// values grown in place behind their names and out of it, replaced, emptied,
// removed and added again, values and names past the pool's blocks. The
// image holds each object's slots in its walk order, and the store read back
// from it walks as a table given the slots in that order.
TEST_F(Storage, MutatedObjectsComeBackFromTheImage) {
  const size_t lengths[] = {0, 1, 8, 127, 128, 129, 200, 230, 235, 236, 256, 257, 3000};
  for (int k = 0; k < 30; k++) {
    sys_obj *o = nullptr;
    sys_objset_obj_create(cst_storage(), std::to_string(k * 7).c_str(), &o);
    // The objects grow: each loaded one starts with the room the one before took.
    for (int i = 0; i < 4 + k * 4; i++) {
      size_t len = lengths[static_cast<size_t>(i + k) % std::size(lengths)];
      kxtest::churn_slot(o, i,
                         churned(1 + static_cast<size_t>(i * k) % 300, 'A') + std::to_string(i),
                         churned(len, 'a'));
    }
  }
  Walks before = walk_store();
  std::string img = image();
  size_t expect_len = 0;
  for (const auto &[key, slots] : before) {
    expect_len += 8 + key.size();
    for (const auto &[n, v] : slots) expect_len += 16 + n.size() + v.size();
  }
  EXPECT_EQ(img.size(), expect_len);
  cst_storage_clear();
  ASSERT_EQ(load(img).result, 0);
  Walks after = walk_store();
  for (auto &[key, slots] : before) slots = kxtest::rebuilt(slots);
  EXPECT_EQ(after, before);
  // Changes made after a load come through the next image.
  sys_obj *first = sys_objset_obj_first(cst_storage());
  sys_obj_slot_append(first, sys_obj_slotname_first(first), churned(300, 'q').c_str());
  sys_obj_slot_set(first, "fresh", churned(129, 'f').c_str());
  Walks changed = walk_store();
  ASSERT_EQ(load(image()).result, 0);
  for (auto &[key, slots] : changed) slots = kxtest::rebuilt(slots);
  EXPECT_EQ(walk_store(), changed);
}

// --- Images the load must refuse before it touches the store -----------------------
// The load builds the store in a second walk that trusts the first (it no
// longer looks for zero bytes), so every fault must be seen by the check
// walk.

// A zero byte anywhere in a key, a slot name or a value, in the first
// object or a later one: refused, the store as it was.
TEST_F(Storage, AZeroByteAnywhereIsRefused) {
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
TEST_F(Storage, AnImageCutAtEveryByte) {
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
