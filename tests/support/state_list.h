// Test support: the rows of a layer's state table (base/state.h and its
// like), so the layer's state test can check it has a case for each.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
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

}  // namespace kxtest
