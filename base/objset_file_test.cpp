#include "base/objset_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "base/message.h"
#include "base/objset_file_internal.h"
#include "tests/support/capture.h"
#include "tests/support/files.h"
#include "tests/support/log_capture.h"
#include "tests/support/objset_content.h"
#include "tests/support/temp_dir.h"

namespace {

// Sets as plain maps: equal sets give equal contents whatever their walk order.
using kxtest::Content;
using kxtest::content;
using kxtest::Slots;

using kxtest::TempDir;

using kxtest::slurp;

Content read_text(const TempDir &dir, const std::string &text) {
  sys_objset *set = sys_objset_create();
  EXPECT_EQ(sys_objset_file_read1(set, dir.write("in.obj", text).c_str()), 1);
  Content c = content(set);
  sys_objset_rm(&set);
  return c;
}

// Keys and slot names hash into distinct buckets of a small table, so the
// walk order is ROOT, 1 and DOCCOMS, NAME, EMPTY.
constexpr const char *kGolden =
    "@ROOT\n"
    "{DOCCOMS} {1} {2 3}\n"
    "{NAME} Top assembly\n"
    "{EMPTY} \n"
    "\n"
    "@1\n"
    "{TITLE} x\n"
    "{DOCID} 1\n"
    "\n";

sys_objset *golden_set() {
  sys_objset *set = sys_objset_create();
  sys_obj *root = nullptr, *one = nullptr;
  sys_objset_obj_create(set, "ROOT", &root);
  sys_obj_slot_set(root, "DOCCOMS", "{1} {2 3}");
  sys_obj_slot_set(root, "NAME", "Top assembly");
  sys_obj_slot_set(root, "EMPTY", "");
  sys_objset_obj_create(set, "1", &one);
  sys_obj_slot_set(one, "TITLE", "x");
  sys_obj_slot_set(one, "DOCID", "1");
  return set;
}

}  // namespace

TEST(ObjsetFile, GoldenTwoObjectSet) {
  TempDir dir;
  sys_objset *set = golden_set();
  std::string path = dir.path("golden.obj");
  ASSERT_EQ(sys_objset_file_write1(set, path.c_str()), 1);
  EXPECT_EQ(slurp(path), kGolden);
  EXPECT_EQ(kxtest::capture_stdout([&] { sys_objset_file_write1_stream(set, nullptr); }), kGolden);

  sys_objset *back = sys_objset_create();
  ASSERT_EQ(sys_objset_file_read1(back, path.c_str()), 1);
  EXPECT_EQ(content(back), content(set));
  // Reading the same file again changes nothing.
  ASSERT_EQ(sys_objset_file_read1(back, path.c_str()), 1);
  EXPECT_EQ(content(back), content(set));
  sys_objset_rm(&back);
  sys_objset_rm(&set);
}

TEST(ObjsetFile, ReadingMergesIntoTheSet) {
  TempDir dir;
  std::string a = dir.write("a.obj", "@X\n{p} 1\n{q} 2\n\n@Y\n{r} 3\n\n");
  std::string b = dir.write("b.obj", "@X\n{q} two\n{s} new\n\n@Z\n\n");
  sys_objset *set = sys_objset_create();
  ASSERT_EQ(sys_objset_file_read1(set, a.c_str()), 1);
  sys_obj *x = sys_objset_obj_get(set, "X");
  ASSERT_EQ(sys_objset_file_read1(set, b.c_str()), 1);
  EXPECT_EQ(sys_objset_obj_get(set, "X"), x);  // the same object gains slots
  EXPECT_EQ(
      content(set),
      (Content{{"X", {{"p", "1"}, {"q", "two"}, {"s", "new"}}}, {"Y", {{"r", "3"}}}, {"Z", {}}}));
  sys_objset_rm(&set);
}

TEST(ObjsetFile, ObjsetCatShowsTheMerge) {
  TempDir dir;
  std::string a = dir.write("a.obj", "@X\n{p} 1\n{q} 2\n\n@Y\n{r} 3\n\n");
  std::string b = dir.write("b.obj", "# later file\n@X\n{q} two\n\n");
  std::string cmd = std::string(KX_BUILD_DIR) + "/base/objset_cat " + a + " " + b;
  FILE *p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  EXPECT_EQ(pclose(p), 0);
  // X and Y, p and q hash into buckets 0 and 1: the walk order is the file order.
  EXPECT_EQ(out, "@X\n{p} 1\n{q} two\n\n@Y\n{r} 3\n\n");
  std::string missing = std::string(KX_BUILD_DIR) + "/base/objset_cat " + a + " " +
                        dir.path("none.obj") + " 2>/dev/null";
  p = popen(missing.c_str(), "r");
  while (std::fread(buf, 1, sizeof buf, p) > 0) {
  }
  EXPECT_NE(pclose(p), 0);
}

// Standard output holds the set only; each message goes to standard error
// once: a directory, a path that cannot be read, and the reader's own
// reports on bad lines (one of them without a line feed of its own).
TEST(ObjsetFile, ObjsetCatReportsOnStandardErrorOnce) {
  TempDir dir;
  std::string bad = dir.write("bad.obj", "@K\n{a} 1\n{b} {x\n{c} a {y}}z\n{d} \"q\"r\n");
  std::string good = dir.write("good.obj", "@L\n{e} 5\n\n");
  std::string missing = dir.path("none.obj");
  std::string errors = dir.path("errors.txt");
  std::string cmd = std::string(KX_BUILD_DIR) + "/base/objset_cat " + bad + " " + dir.path("") +
                    " " + missing + " " + good + " 2>" + errors;
  FILE *p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  EXPECT_NE(pclose(p), 0);  // some paths could not be read
  std::ifstream in(errors);
  std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  sys_objset *set = sys_objset_create();
  sys_objset_file_read1(set, dir.write("out.obj", out).c_str());
  EXPECT_EQ(content(set),
            (Content{{"K", {{"a", "1"}, {"b", ""}, {"c", ""}, {"d", ""}}}, {"L", {{"e", "5"}}}}));
  sys_objset_rm(&set);
  EXPECT_EQ(err,
            "unmatched open brace in list\n"
            "Error: list element in braces followed by \"}z\" instead of space\n"
            "list element in quotes followed by \"r\" instead of space\n"
            "objset_cat: " +
                dir.path("") +
                " is a directory, not a file\n"
                "objset_cat: cannot read " +
                missing + ": No such file or directory\n");
}

TEST(ObjsetFile, ReaderRules) {
  TempDir dir;
  struct Case {
    std::string text;
    Content want;
  } cases[] = {
      // Comments, empty lines, white space around lines and values.
      {"# c\n  \n  @K  \n\t{a}   x y  \n   # {b} 1\n", {{"K", {{"a", "x y"}}}}},
      // "@ key" keeps the blank; a bare "@" orphans the lines up to the next key.
      {"@ key\n{a} 1\n@\n{lost} 2\n@K\n{b} 3\n", {{" key", {{"a", "1"}}}, {"K", {{"b", "3"}}}}},
      // Slot lines before the first key belong to no object.
      {"{lost} 1\n@K\n", {{"K", {}}}},
      // A name without value, a bare name, a list and a quoted value kept as written.
      {"@K\n{a}\nb  v w\n{c} {x} {y z}\n{d} \"q r\"\n",
       {{"K", {{"a", ""}, {"b", "v w"}, {"c", "{x} {y z}"}, {"d", "\"q r\""}}}}},
      // Continuation lines join directly; a last line may end in a backslash.
      {"@K\n{a} x\\\n   y\n{b} z\\", {{"K", {{"a", "xy"}, {"b", "z"}}}}},
      // A later line replaces a slot.
      {"@K\n{a} 1\n{a} 2\n", {{"K", {{"a", "2"}}}}},
      // An empty name, also one that ends at a zero byte, names no slot.
      {std::string("@K\n{} v\n{} {x y}\n{\0T} P\n{b} 1\n", 30), {{"K", {{"b", "1"}}}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_text(dir, c.text), c.want);
  }
}

TEST(ObjsetFile, BadInputIsReportedNotFatal) {
  TempDir dir;
  Content got;
  std::string out =
      kxtest::capture_stdout([&] { got = read_text(dir, "@K\n{a} 1\n{b} {x\n{c} {y}z\n{d} 4\n"); });
  EXPECT_NE(out.find("unmatched open brace in list"), std::string::npos) << out;
  EXPECT_EQ(got["K"]["a"], "1");
  EXPECT_EQ(got["K"]["d"], "4");
  // A line that is not a list sets nothing but empty texts.
  for (const char *slot : {"b", "c"}) {
    if (got["K"].count(slot)) {
      EXPECT_EQ(got["K"][slot], "") << slot;
    }
  }

  sys_objset *set = sys_objset_create();
  EXPECT_EQ(sys_objset_file_read1(set, dir.path("missing.obj").c_str()), 0);
  EXPECT_EQ(sys_objset_file_read1(set, nullptr), 0);
  EXPECT_EQ(sys_objset_file_read1(nullptr, dir.write("x.obj", "@K\n").c_str()), 0);
  EXPECT_EQ(sys_objset_obj_count(set), 0);
  sys_objset_rm(&set);
}

TEST(ObjsetFile, WriteFailuresAreFailures) {
  TempDir dir;
  sys_objset *set = golden_set();
  EXPECT_EQ(sys_objset_file_write1(set, "/dev/full"), 0);  // a full disk
  EXPECT_EQ(sys_objset_file_write1(set, dir.path("no/such/dir.obj").c_str()), 0);
  EXPECT_EQ(sys_objset_file_write1(nullptr, dir.path("x.obj").c_str()), 0);
  EXPECT_EQ(sys_objset_file_write1_stream(nullptr, stdout), 0);
  FILE *full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(sys_objset_file_write1_stream(set, full), 0);
  std::fclose(full);
  sys_objset_rm(&set);
}

TEST(ObjsetFile, AFileMadeAnewReplacesWhatTheNameHeld) {
  TempDir dir;
  sys_objset *set = golden_set();
  std::string victim = dir.write("victim", "keep");
  for (const char *planted : {"link", "file"}) {
    std::string path = dir.path(planted);
    if (std::string(planted) == "link") {
      ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);
    } else {
      dir.write(planted, "old text that is longer than the set");
    }
    EXPECT_EQ(sys_objset_file_write1_new(set, path.c_str()), 1) << planted;
    EXPECT_EQ(slurp(path), kGolden) << planted;
  }
  EXPECT_EQ(slurp(victim), "keep");
  // A directory under the name is not removed, and nothing is written.
  ASSERT_EQ(mkdir(dir.path("d").c_str(), 0755), 0);
  EXPECT_EQ(sys_objset_file_write1_new(set, dir.path("d").c_str()), 0);
  EXPECT_EQ(sys_objset_file_write1_new(set, nullptr), 0);
  EXPECT_EQ(sys_objset_file_write1_new(nullptr, dir.path("x.obj").c_str()), 0);
  sys_objset_rm(&set);
}

// Every value either reads back as written (less surrounding white space, which
// the format drops) or is left out with an Error naming key and slot; the
// neighbouring slots are never lost.
TEST(ObjsetFile, ValuesThatALineCannotCarry) {
  TempDir dir;
  struct Case {
    const char *value;
    const char *line;  // the slot line as written, or null when left out
  } cases[] = {
      {"plain", "{v} plain\n"},
      {"", "{v} \n"},
      {"  padded  ", "{v}   padded  \n"},
      {"{x} {y z}", "{v} {x} {y z}\n"},
      {"{12} {13} {}", "{v} {12} {13} {}\n"},
      {"a {b c} d", "{v} a {b c} d\n"},
      {"{a\tb} c", "{v} {a\tb} c\n"},
      {"{a}  {b}", "{v} {a}  {b}\n"},
      {"{a} b}", "{v} {a} b}\n"},
      {"{a} {b}\t", "{v} {a} {b}\t\n"},
      {"{x}{y}", "{v} {x}{y}\n"},
      {"{a} {b", nullptr},
      {"{a}\n{b}", nullptr},
      {"a}b c{", "{v} a}b c{\n"},
      {"say \"hi\"", "{v} say \"hi\"\n"},
      {"C:\\dir\\", "{v} C:\\dir\\\\\n\n"},
      {"two\\\\", "{v} two\\\\\\\n\n"},
      {"x \\  ", "{v} x \\  \\\n\n"},
      {"mid\\dle", "{v} mid\\dle\n"},
      {"line\nbreak", nullptr},
      {"trailing\n", nullptr},
      {"{open", nullptr},
      {"{a}b", nullptr},
      {"\"open", nullptr},
      {"a}b {c", nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.value);
    sys_objset *set = sys_objset_create();
    sys_obj *o = nullptr;
    sys_objset_obj_create(set, "K", &o);
    sys_obj_slot_set(o, "v", c.value);
    sys_obj_slot_set(o, "w", "next");  // "w" follows "v" in the walk
    sys_obj_slot_set(o, "a", "before");
    std::string path = dir.path("v.obj");
    std::string log =
        kxtest::capture_log([&] { EXPECT_EQ(sys_objset_file_write1(set, path.c_str()), 1); });
    std::string text = slurp(path);
    sys_objset *back = sys_objset_create();
    std::string said =
        kxtest::capture_stdout([&] { EXPECT_EQ(sys_objset_file_read1(back, path.c_str()), 1); });
    EXPECT_EQ(said, "");
    Slots got = content(back)["K"];
    EXPECT_EQ(got["w"], "next");
    EXPECT_EQ(got["a"], "before");
    if (c.line) {
      EXPECT_NE(text.find(c.line), std::string::npos) << text;
      std::string want = c.value;
      want.erase(0, want.find_first_not_of(" \t"));
      want.erase(want.find_last_not_of(" \t") + 1);
      EXPECT_EQ(got["v"], want);
      EXPECT_EQ(log, "");
    } else {
      EXPECT_EQ(got.count("v"), 0u) << text;
      EXPECT_EQ(got.size(), 2u) << text;
      EXPECT_NE(log.find("Error: "), std::string::npos);
      EXPECT_NE(log.find("{v}"), std::string::npos) << log;
      EXPECT_NE(log.find("<K>"), std::string::npos) << log;
    }
    sys_objset_rm(&back);
    sys_objset_rm(&set);
  }
}

// Slot names as values above: blanks around a name are written as they
// stand and the reader trims them, as it trims every name; the value stays.
// Only a name no line can carry is left out with an Error.
TEST(ObjsetFile, SlotNamesThatALineCannotCarry) {
  TempDir dir;
  struct Case {
    const char *name;
    const char *line;  // the slot line as written, or null when left out
    const char *read;  // the name it reads back under
  } cases[] = {
      {" padded ", "{ padded } v1\n", "padded"},
      {"\tlead", "{\tlead} v1\n", "lead"},
      {"two words", "{two words} v1\n", "two words"},
      {"line\nbreak", nullptr, nullptr},
      {"back\\", nullptr, nullptr},  // the backslash would escape the brace
      {"}", nullptr, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    sys_objset *set = sys_objset_create();
    sys_obj *o = nullptr;
    sys_objset_obj_create(set, "K", &o);
    sys_obj_slot_set(o, c.name, "v1");
    sys_obj_slot_set(o, "w", "next");
    std::string path = dir.path("n.obj");
    std::string log =
        kxtest::capture_log([&] { EXPECT_EQ(sys_objset_file_write1(set, path.c_str()), 1); });
    std::string text = slurp(path);
    sys_objset *back = sys_objset_create();
    sys_objset_file_read1(back, path.c_str());
    Slots got = content(back)["K"];
    EXPECT_EQ(got["w"], "next");
    if (c.line) {
      EXPECT_NE(text.find(c.line), std::string::npos) << text;
      EXPECT_EQ(got[c.read], "v1") << text;
      EXPECT_EQ(got.size(), 2u) << text;
      EXPECT_EQ(log, "");
    } else {
      EXPECT_EQ(got.size(), 1u) << text;
      EXPECT_NE(log.find("Error: "), std::string::npos);
      EXPECT_NE(log.find("<K>"), std::string::npos) << log;
    }
    sys_objset_rm(&back);
    sys_objset_rm(&set);
  }
}

TEST(ObjsetFile, KeysThatALineCannotCarry) {
  TempDir dir;
  sys_objset *set = sys_objset_create();
  const char *keys[] = {"ok", "a\nb", "trail ", " lead", "back\\"};
  for (const char *k : keys) {
    sys_obj *o = nullptr;
    sys_objset_obj_create(set, k, &o);
    sys_obj_slot_set(o, "s", k);
  }
  std::string path = dir.path("k.obj");
  std::string log =
      kxtest::capture_log([&] { EXPECT_EQ(sys_objset_file_write1(set, path.c_str()), 1); });
  EXPECT_NE(log.find("<a\n"), std::string::npos) << log;
  EXPECT_NE(log.find("<trail >"), std::string::npos) << log;
  sys_objset *back = sys_objset_create();
  sys_objset_file_read1(back, path.c_str());
  Content got = content(back);
  EXPECT_EQ(
      got,
      (Content{{"ok", {{"s", "ok"}}}, {" lead", {{"s", "lead"}}}, {"back\\", {{"s", "back\\"}}}}));
  sys_objset_rm(&back);
  sys_objset_rm(&set);
}

TEST(ObjsetFile, LongValuesReadBackWhole) {
  TempDir dir;
  std::string big(100000, 'v');
  big[50000] = ' ';
  std::string list;
  for (int i = 0; i < 5000; ++i) list += "{" + std::to_string(i) + " x} ";
  list.pop_back();
  sys_objset *set = sys_objset_create();
  sys_obj *o = nullptr;
  sys_objset_obj_create(set, "K", &o);
  sys_obj_slot_set(o, "big", big.c_str());
  sys_obj_slot_set(o, "list", list.c_str());
  std::string path = dir.path("big.obj");
  ASSERT_EQ(sys_objset_file_write1(set, path.c_str()), 1);
  sys_objset *back = sys_objset_create();
  ASSERT_EQ(sys_objset_file_read1(back, path.c_str()), 1);
  EXPECT_EQ(content(back), content(set));
  sys_objset_rm(&back);
  sys_objset_rm(&set);
}

// The reader and the writer look for list syntax and line breaks many bytes
// at a time; a character they miss would let a bad line through unreported
// or write a line that does not read back. So each is put at every position
// of texts long and short.
TEST(ObjsetFile, SyntaxIsSeenAtEveryPositionOfALine) {
  TempDir dir;
  std::string text = "@K\n";
  int bad = 0;
  for (int len = 0; len <= 40; ++len) {
    // A name of every length: its closing brace is found where it is.
    text += "{" + std::string(len, 'n') + "x} " + std::to_string(len) + "\n";
    for (int at = 0; at <= len; ++at) {
      // "{S} aaa {bbb": the open brace of the last element has no close.
      text += "{S" + std::to_string(bad++) + "} " + std::string(at, 'a') + " {" +
              std::string(len - at, 'b') + "\n";
    }
  }
  text += "{last} 1\n";
  Content got;
  std::string out = kxtest::capture_stdout([&] { got = read_text(dir, text); });
  size_t said = 0;
  for (size_t at = out.find("unmatched open brace in list"); at != std::string::npos;
       at = out.find("unmatched open brace in list", at + 1))
    ++said;
  EXPECT_EQ(said, static_cast<size_t>(bad));
  EXPECT_EQ(got["K"]["last"], "1");
  for (int len = 0; len <= 40; ++len)
    EXPECT_EQ(got["K"][std::string(len, 'n') + "x"], std::to_string(len)) << len;

  sys_objset *set = sys_objset_create();
  sys_obj *o = nullptr;
  sys_objset_obj_create(set, "K", &o);
  std::map<std::string, std::string> put;
  for (char c : {'\n', '{', '"'})
    for (int len = 1; len <= 40; ++len)
      for (int at = 0; at < len; ++at) {
        std::string value(len, 'v');
        value[at] = c;
        std::string name = "S" + std::to_string(put.size());
        put[name] = value;
        sys_obj_slot_set(o, name.c_str(), value.c_str());
      }
  std::string path = dir.path("w.obj");
  kxtest::capture_log([&] { EXPECT_EQ(sys_objset_file_write1(set, path.c_str()), 1); });
  sys_objset *back = sys_objset_create();
  std::string reread =
      kxtest::capture_stdout([&] { EXPECT_EQ(sys_objset_file_read1(back, path.c_str()), 1); });
  // What was written reads back as it was; a line break is never written.
  EXPECT_EQ(reread, "");
  Content written = content(back);
  for (const auto &[name, value] : written["K"]) {
    EXPECT_EQ(value, put[name]) << name;
    EXPECT_EQ(value.find('\n'), std::string::npos) << name;
  }
  sys_objset_rm(&back);
  sys_objset_rm(&set);
}

namespace {

using namespace std::string_literals;

// The reader takes its lines from reads of 1 MiB (the first one sized to a
// smaller file) and keeps the unended rest of a read for the next: lines,
// continuations, line ends and zero bytes across the end of a read, and lines
// longer than several reads, must read as they do anywhere else in a file.
constexpr size_t kRead = sys_objset_file_read_size;

// A continued line with a CR end, a list value, a zero byte in a value and
// one in a name, and a last line without its end.
const std::string kTail = "@K\n{NAME} va\\\n  lue\r\n{B} {x} {y z}\n{Z} a\0b\n{\0T} P\n{C} plain"s;
const Content kTailContent = {
    {"K", {{"NAME", "value"}, {"B", "{x} {y z}"}, {"Z", "a"}, {"C", "plain"}}}};

Content read_file(const std::string &text) {
  TempDir dir;
  return read_text(dir, text);
}

// The text read from a stream whose first read asks for `first` bytes.
Content read_sized(const std::string &text, size_t first) {
  FILE *f = std::tmpfile();
  EXPECT_NE(f, nullptr);
  EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), f), text.size());
  std::rewind(f);
  sys_objset *set = sys_objset_create();
  EXPECT_EQ(sys_objset_file_read1_sized(set, f, first), 1);
  std::fclose(f);
  Content c = content(set);
  sys_objset_rm(&set);
  return c;
}

// A comment line that ends `before` bytes short of the end of the first
// read, followed by `tail`.
std::string padded(size_t before, const std::string &tail) {
  std::string pad = "#" + std::string(kRead - before - 2, 'p') + "\n";
  return pad + tail;
}

TEST(ObjsetFile, LinesAcrossTheEndOfARead) {
  for (size_t before = 0; before <= kTail.size(); ++before) {
    SCOPED_TRACE(before);
    EXPECT_EQ(read_file(padded(before, kTail)), kTailContent);
  }
}

// A file longer than its size said (a /proc file says 0) goes on after a
// first read of any size.
TEST(ObjsetFile, LinesAcrossTheEndOfAFirstReadOfAnySize) {
  for (size_t first = 1; first <= kTail.size() + 1; ++first) {
    SCOPED_TRACE(first);
    EXPECT_EQ(read_sized(kTail, first), kTailContent);
  }
  // A line longer than the first read and the next one.
  std::string big(kRead + 5, 'v');
  EXPECT_EQ(read_sized("@K\n{big} " + big + "\n@L\n", 3),
            (Content{{"K", {{"big", big}}}, {"L", {}}}));
}

TEST(ObjsetFile, LinesLongerThanSeveralReads) {
  std::string big(3 * kRead + 17, 'v');
  big[kRead] = ' ';
  std::string list = "{a} {" + std::string(2 * kRead, 'l') + "}";
  const Content want = {{"K", {{"big", big}, {"list", list}}}, {"L", {{"x", "1"}}}};
  EXPECT_EQ(read_file("@K\n{big} " + big + "\n{list} " + list + "\n@L\n{x} 1\n"), want);

  // A file of exactly one read, its last line ended or not.
  for (const std::string &end : {"\n"s, "1"s}) {
    std::string text = padded(8 + end.size(), "@E\n{x} 1" + end);
    ASSERT_EQ(text.size(), kRead);
    EXPECT_EQ(read_file(text), (Content{{"E", {{"x", end == "\n" ? "1" : "11"}}}}));
  }
}

}  // namespace
