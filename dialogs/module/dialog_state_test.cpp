// The shared dialog records: zero at load but for the dynamic data handles,
// and back so after the layer's reset.
#include "dialogs/module/dialog_state.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "dialogs/module/diagnostics.h"
#include "tests/support/capture.h"
#include "tests/support/state_list.h"

namespace {

struct Record {
  const char *name;
  void *address;
  size_t size;
  std::vector<size_t> handles;  // offsets of the fields that start at -1
};

const std::vector<Record> &records() {
  static const std::vector<Record> all = {
      {"edbglo",
       &edbglo,
       sizeof edbglo,
       {offsetof(edbglo_record, sameRelList), offsetof(edbglo_record, sameGeoList)}},
      {"edbsta", &edbsta, sizeof edbsta, {offsetof(edbsta_record, status_lines_handle)}},
      {"edbupd", &edbupd, sizeof edbupd, {}},
      {"edbovm",
       &edbovm,
       sizeof edbovm,
       {offsetof(edbovm_record, lstHandle), offsetof(edbovm_record, lstFlagsHandle)}},
      {"edbfrm", &edbfrm, sizeof edbfrm, {}},
      {"edbinf", &edbinf, sizeof edbinf, {offsetof(edbinf_record, infoLinesHandle)}},
      {"tracom", &tracom, sizeof tracom, {}},
      {"edbapt", &edbapt, sizeof edbapt, {}},
      {"edbovr", &edbovr, sizeof edbovr, {}},
      {"trarue", &trarue, sizeof trarue, {}},
  };
  return all;
}

// The records' bytes as the module was loaded: taken before any test runs
// (the records are constant-initialised, so before this copy).
std::vector<std::string> snapshot() {
  std::vector<std::string> bytes;
  for (const Record &r : records()) bytes.emplace_back(static_cast<char *>(r.address), r.size);
  return bytes;
}
const std::vector<std::string> at_load = snapshot();

// Every byte 0 but the handles' ints, -1.
void expect_load_state(const Record &r, const std::string &bytes) {
  std::string expected(r.size, '\0');
  const int none = -1;
  for (size_t at : r.handles) std::memcpy(&expected[at], &none, sizeof none);
  EXPECT_EQ(expected, bytes) << r.name;
}

TEST(DialogState, EveryRecordIsListedAndChecked) {
  std::set<std::string> listed, checked;
  for (const kxtest::StateRow &row :
       kxtest::state_rows(KX_SOURCE_DIR "/dialogs/module/dialog_state.h"))
    if (row.file == "dialog_state.cpp") listed.insert(row.variable);
  for (const Record &r : records()) checked.insert(r.name);
  EXPECT_EQ(listed, checked);
}

TEST(DialogState, LoadedZeroButHandles) {
  for (size_t i = 0; i < records().size(); ++i) expect_load_state(records()[i], at_load[i]);
  // Texts are zero-filled fields, not blank ones.
  EXPECT_EQ(std::string(6, '\0'), std::string(edbglo.funcCode, 6));
}

// Without the module image, a second copy of the records is what the reset
// stands in for: whatever one command left, a fresh module starts from the
// load state.
TEST(DialogState, ResetBringsEveryRecordBack) {
  for (const Record &r : records()) std::memset(r.address, 0x5a, r.size);
  std::memcpy(edbglo.funcCode, "UPDALL", 6);
  int word = 0, len = 7;
  timediff_clock_set([] { return 500L; });
  dialog_state_reset();
  for (const Record &r : records())
    expect_load_state(r, std::string(static_cast<char *>(r.address), r.size));
  // The system clock again: the start time is not the injected one.
  kxtest::capture_stdout([&] { timediff(&word, "DBWRIT ", &len); });
  EXPECT_NE(500, word);
}

long fake_now = 0;

TEST(Timediff, StartEndAndSumWithAnInjectedClock) {
  timediff_clock_set([] { return fake_now; });
  int word = 0, len = 7;
  struct Step {
    long now;
    const char *out;
  } steps[] = {
      {1000, " TIME, START, DBWRIT , 1000\n"},
      {1042, " TIME, END, DBWRIT , 1042\n TIME, SUM, DBWRIT , 42\n"},
      {1042, " TIME, END, DBWRIT , 1042\n TIME, SUM, DBWRIT , 0\n"},
      // The clock was set back: no negative time, the word follows it.
      {900, " TIME, END, DBWRIT , 900\n TIME, SUM, DBWRIT , 0\n"},
      {905, " TIME, END, DBWRIT , 905\n TIME, SUM, DBWRIT , 5\n"},
  };
  for (const Step &s : steps) {
    fake_now = s.now;
    EXPECT_EQ(s.out,
              kxtest::capture_stdout([&] { EXPECT_EQ(0, timediff(&word, "DBWRIT ", &len)); }));
    EXPECT_EQ(s.now, word);
  }
}

TEST(Helphelp, TestLinesAfterTheConfiguration) {
  int v = 7;
  std::string out = kxtest::capture_stdout([&] { EXPECT_EQ(0, helphelp(&v)); });
  const std::string tail = "ttest 7\nttest 7\n7, Ha\n";
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(tail, out.substr(out.size() - tail.size()));
}

}  // namespace
