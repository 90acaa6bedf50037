// Test support: the rows of a layer's state table (base/state.h and its
// like), and the two checks every layer's state test makes of them: each
// item the reset puts back has a case, and each case's item, dirtied, is
// back as at load after the reset.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kxtest {

struct StateRow {
  std::string file;
  std::string variable;
  std::string at_load;  // the last column

  // What a reset puts back: not an item the reset keeps on purpose ("kept:
  // ...") nor one that holds something only while a call runs
  // ("call-scoped: ...").
  bool resettable() const {
    return at_load.rfind("kept", 0) != 0 && at_load.rfind("call-scoped", 0) != 0;
  }
};

inline std::string cell_trimmed(std::string s) {
  size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Rows "// | file | variable | what | at load |" after the heading and its
// rule; empty when the header cannot be read.
inline std::vector<StateRow> state_rows(const std::string &header) {
  std::vector<StateRow> rows;
  std::ifstream in(header);
  std::string line;
  bool heading = true;
  while (std::getline(in, line)) {
    if (line.rfind("// |", 0) != 0) continue;
    std::vector<std::string> cells;
    std::stringstream ss(line.substr(4));
    std::string cell;
    while (std::getline(ss, cell, '|')) cells.push_back(cell_trimmed(cell));
    while (!cells.empty() && cells.back().empty()) cells.pop_back();
    if (cells.size() < 4) continue;
    if (heading) {  // the heading, then its rule
      heading = cells[0].rfind("---", 0) != 0;
      continue;
    }
    rows.push_back({cells[0], cells[1], cells.back()});
  }
  return rows;
}

using StateItems = std::set<std::pair<std::string, std::string>>;  // file, variable

// The items of the header's table that `keep` keeps (by default: those the
// reset puts back).
inline StateItems state_items(const std::string &header,
                              const std::function<bool(const StateRow &)> &keep = nullptr) {
  StateItems items;
  for (const StateRow &row : state_rows(header))
    if (keep ? keep(row) : row.resettable()) items.insert({row.file, row.variable});
  return items;
}

// One item of the table and how a test shows its reset: `dirty` changes it
// through the layer's own functions; `at_load` checks, after the reset,
// what a caller sees of it at load (none where nothing outside shows it).
struct StateCase {
  const char *file;
  const char *variable;
  std::function<void()> dirty;
  std::function<void()> at_load = nullptr;
};

// Every item the reset puts back (and `keep` keeps, where a test covers
// part of a table) has its case, and every case names such an item.
inline void expect_case_per_item(const std::string &header, const std::vector<StateCase> &cases,
                                 const std::function<bool(const StateRow &)> &keep = nullptr) {
  StateItems listed = state_items(
      header, [&](const StateRow &row) { return row.resettable() && (!keep || keep(row)); });
  StateItems covered;
  for (const StateCase &c : cases) covered.insert({c.file, c.variable});
  EXPECT_FALSE(listed.empty());
  EXPECT_EQ(covered, listed);
}

// A layer's reset, and where the layer has one its probe of the items: 1
// when those of the file (all with null) are as at load.
struct LayerReset {
  std::function<void()> reset;
  std::function<int(const char *file)> is_initial = nullptr;
};

// Each case from a reset: dirtied (the probe sees it), reset again (the
// probe sees nothing left), then what a caller sees at load. The layer is
// reset once more at the end, after what the last check did.
inline void expect_reset_brings_back(const std::vector<StateCase> &cases, const LayerReset &layer) {
  for (const StateCase &c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.variable);
    layer.reset();
    if (layer.is_initial) {
      ASSERT_EQ(layer.is_initial(nullptr), 1);
    }
    c.dirty();
    if (layer.is_initial) {
      EXPECT_EQ(layer.is_initial(c.file), 0) << "the case does not dirty its item";
    }
    layer.reset();
    if (layer.is_initial) {
      EXPECT_EQ(layer.is_initial(nullptr), 1);
    }
    if (c.at_load) c.at_load();
  }
  layer.reset();
}

}  // namespace kxtest
