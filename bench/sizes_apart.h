// Each size of a benchmark in a process of its own. Run in one process, the
// heap left by the smaller sizes weighs on the larger ones (malloc, page
// faults) and shows as growth that a size run alone does not have. The
// child runs the size and hands its figures back through a file; the
// parent sets the figures of all sizes in one table.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_util.h"

namespace kxbench {

// Row -> size -> value.
using Figures = std::map<std::string, std::map<int, double>>;

inline bool write_figures(const std::string &path, const Figures &figures) {
  std::FILE *f = std::fopen(path.c_str(), "a");
  if (f == nullptr) return false;
  for (const auto &[row, sizes] : figures)
    for (const auto &[size, value] : sizes)
      std::fprintf(f, "%s\t%d\t%.9g\n", row.c_str(), size, value);
  return std::fclose(f) == 0;
}

inline void read_figures(const std::string &path, Figures *figures) {
  std::FILE *f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return;
  char line[512];
  while (std::fgets(line, sizeof line, f) != nullptr) {
    std::string l(line);
    size_t tab1 = l.find('\t'), tab2 = tab1 == std::string::npos ? tab1 : l.find('\t', tab1 + 1);
    if (tab2 == std::string::npos) continue;
    (*figures)[l.substr(0, tab1)][std::atoi(l.c_str() + tab1 + 1)] =
        std::strtod(l.c_str() + tab2 + 1, nullptr);
  }
  std::fclose(f);
}

// The sizes a run covers: all of them, or in a smoke run the first only.
template <size_t N>
std::vector<int> sizes_to_run(const int (&all)[N]) {
  std::vector<int> sizes;
  for (int size : all)
    if (!smoke() || size == all[0]) sizes.push_back(size);
  return sizes;
}

// `body` in a child process of its own, which hands back through a file
// what `figures` holds when it is done: added to *out. False, with
// "ERROR OCCURRED" and `what` printed (a smoke test fails on it), when the
// body failed or the child did not end well.
inline bool run_apart(const std::string &what, const std::function<bool()> &body,
                      const Figures &figures, Figures *out) {
  char dir[] = "/tmp/kxbenchXXXXXX";
  if (mkdtemp(dir) == nullptr) {
    std::printf("ERROR OCCURRED: no folder for the figures\n");
    return false;
  }
  const std::string path = std::string(dir) + "/figures";
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    const bool done = body() && write_figures(path, figures);
    std::fflush(nullptr);
    _exit(done ? 0 : 1);
  }
  int status = 0;
  const bool ok = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                  WEXITSTATUS(status) == 0;
  if (ok)
    read_figures(path, out);
  else
    std::printf("ERROR OCCURRED: %s did not end well\n", what.c_str());
  std::remove(path.c_str());
  rmdir(dir);
  return ok;
}

// For each size, a child process runs that size's benchmarks (`run_size`,
// given the benchmark options of argv to initialise the library with, true
// when they succeeded) and hands back what `figures` then holds. Answers
// false at the first size whose run failed (reported with "ERROR
// OCCURRED"); *all holds the figures of the sizes run until then.
inline bool run_sizes_apart(const std::vector<int> &sizes, int argc, char **argv,
                            const std::function<bool(int, int *, char **)> &run_size,
                            const Figures &figures, Figures *all) {
  for (int size : sizes) {
    auto body = [&] { return run_size(size, &argc, argv); };
    if (!run_apart("the run of size " + std::to_string(size), body, figures, all)) return false;
  }
  return true;
}

}  // namespace kxbench
