// One size of the benchmark of a command run against the stand-in
// workbench (a process of its own) and the stand-in CATIA host.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>

#include "base/objset.h"
#include "bench/bench_util.h"
#include "standins/catia/catstand.h"
#include "store/storage.h"
#include "tests/support/standin_workbench.h"
#include "workbench/comm.h"
#include "workbench/edb.h"

namespace kxbench {

// The frame's wait steps answered at once: no one is there to wait for.
inline void answer_frame_steps() {
  static const edb_frame_steps steps = {
      nullptr, nullptr, nullptr, nullptr, [](int) { return 1; }, [](int) { return 1; }};
  edb_frame_steps_set(&steps);
}

// `bench` run `rounds` times at `docs`, its time the one it sets itself;
// false when it stopped with an error (a failed check). `quiet` shows
// nothing but such an error.
inline bool run_rounds(const char *name, void (*bench)(benchmark::State &), int docs, int rounds,
                       int *argc, char **argv, bool quiet = false) {
  benchmark::RegisterBenchmark(name, bench)
      ->Arg(docs)
      ->Iterations(rounds)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(argc, argv);
  CountingReporter console;
  QuietReporter silent;
  if (quiet)
    benchmark::RunSpecifiedBenchmarks(&silent);
  else
    benchmark::RunSpecifiedBenchmarks(&console);
  benchmark::Shutdown();
  return console.failed + silent.failed == 0;
}

// One size of a command's benchmark, in a process of its own
// (sizes_apart.h): starts the stand-in workbench and hands it over through
// *wb, runs `bench` `rounds` times at `docs` with the frame's wait steps
// answered at once, then ends the workbench session and clears the tree
// (*tree), the store and the stand-in CATIA. False when something failed.
inline bool run_command_size(const char *name, void (*bench)(benchmark::State &), int docs,
                             int rounds, int *argc, char **argv, kxtest::StandinWorkbench **wb,
                             sys_objset **tree) {
  kxtest::StandinWorkbench workbench;
  if (workbench.start() == 0) {
    std::printf("ERROR OCCURRED: the stand-in workbench did not come up\n");
    return false;
  }
  *wb = &workbench;
  answer_frame_steps();
  const bool ran = run_rounds(name, bench, docs, rounds, argc, argv);
  commEnd();
  sys_objset_rm(tree);
  cst_storage_clear();
  catstand_reset();
  cst_storage_rm();
  *wb = nullptr;
  return ran;
}

}  // namespace kxbench
