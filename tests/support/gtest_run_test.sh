#!/usr/bin/env bash
# The test runner (gtest_run.sh) on a small program of its own
# (gtest_run_fixture.cpp, its tests' behaviour set by KX_FIXTURE): the exit
# status CTest reads and the lines that name each failed, crashed, hung and
# skipped test.
#   gtest_run_test.sh FIXTURE_PROGRAM
set -uo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
fixture=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
unset GTEST_TOTAL_SHARDS GTEST_SHARD_INDEX KX_GTEST_SEED KX_FIXTURE

# Runs the runner; out holds its output, rc its exit status.
run() { # KX_FIXTURE, runner args after the log...
  local modes=$1
  shift
  out=$(KX_FIXTURE=$modes bash "$here/gtest_run.sh" "$work/run.log" "$fixture" "$@" 2>&1)
  rc=$?
}

# name, expected status, then patterns (grep -E) that must each match a line
# of the output; a pattern starting with "!" must match none.
check() {
  local name=$1 status=$2 p bad=""
  shift 2
  [ "$rc" = "$status" ] || bad+="  exit status $rc, not $status"$'\n'
  for p in "$@"; do
    if [ "${p:0:1}" = "!" ]; then
      grep -qE -- "${p:1}" <<<"$out" && bad+="  has a line matching: ${p:1}"$'\n'
    else
      grep -qE -- "$p" <<<"$out" || bad+="  no line matching: $p"$'\n'
    fi
  done
  if [ -n "$bad" ]; then
    echo "FAIL $name"
    printf '%s' "$bad"
    sed 's/^/  | /' <<<"$out"
    failed=1
  else
    echo "ok   $name"
  fi
}

run ""
check "passing tests, two skipped: listed, the entry passes" 0 \
  "shuffled with seed [0-9]+" "--gtest_shuffle --gtest_random_seed=[0-9]+" \
  "^passed: 9 of 11 tests, 2 skipped" "^  Skips.NoServer no server here" "^  Skips.NotRoot not root"

run "" --gtest_filter='Skips.*'
check "every test skipped: CTest's skip status" 77 "^passed: 0 of 2 tests, 2 skipped"

run "" --gtest_filter='Nothing.*'
check "a filter that selects no test fails" 1 "^no test ran"

KX_GTEST_IN_ORDER=1 run ""
check "in order: not shuffled" 0 "in the program's order" "!shuffle"
order=$(grep -E "^\[ RUN" "$work/run.log" | awk '{print $4}')
listed=$("$fixture" --gtest_list_tests | awk '/^[^ ]/ {suite = $1} /^  / {print suite $1}')
[ "$order" = "$listed" ] || { echo "FAIL in order: the log's order is not the program's"; failed=1; }

run fail
check "a failed test: its lines, and it fails alone too" 1 \
  "^FAILED: exit status 1; ran 11 of 11 tests: 8 passed, 1 failed, 2 skipped" \
  "^---- Counted.Broken failed:" "broken on purpose" \
  "^  Counted.Broken fails alone too" "!passes alone"

# A seed under which NothingRanBefore is not the first test: it fails in the
# whole run and passes alone.
for seed in 1 2 3 4 5 6 7 8; do
  KX_GTEST_SEED=$seed run order
  grep -q "^---- Counted.NothingRanBefore failed:" <<<"$out" && break
done
check "a test that fails after others: passes alone, still a failure" 1 \
  "shuffled with seed $seed" \
  "^  Counted.NothingRanBefore passes alone: depends on what ran before it"

KX_GTEST_SEED=$seed run order
check "the printed seed replays the order" 1 "shuffled with seed $seed" \
  "^---- Counted.NothingRanBefore failed:"

run crash
check "a crash names the test that ran and runs it alone" 1 \
  "^FAILED: exit status 134, signal ABRT" \
  "^---- the process ended in Counted.Crashes; [0-9]+ tests did not run" \
  "^==1==ERROR: the report of the crash" "^  Counted.Crashes fails alone too"

run exit
check "every test passed, the program failed after them" 1 \
  "^FAILED: exit status 3; ran 11 of 11 tests" "^---- every test that ran passed"

# A sanitizer's report ends the process with status 1 inside a test; a test
# may end it with status 0: either names the test and never passes.
for modes in report quit; do
  run $modes
  check "$modes: the test that ended the process is named and run alone" 1 \
    "^---- the process ended in Counted.Crashes" "^  Counted.Crashes fails alone too"
done

# A sanitizer's report in a process that then ends with status 0 (a peer
# process that reports, a recovered error) fails the test it was written in,
# or the run where no test was running.
run asan
check "a report inside a test that passed fails it" 1 \
  "^FAILED: exit status 0; ran 11 of 11 tests: 8 passed, 1 failed" \
  "^---- Counted.Crashes failed:" "ERROR: AddressSanitizer"
run ubsan
check "an UndefinedBehaviorSanitizer line fails its test" 1 \
  "^---- Counted.Two failed:" "runtime error: signed integer overflow"
run leak
check "a report after every test fails the run" 1 \
  "^FAILED: exit status 0; ran 11 of 11 tests: 9 passed, 0 failed" \
  "^---- a sanitizer reported outside every test" "ERROR: LeakSanitizer"

KX_GTEST_IN_ORDER=1 run teardown
check "status 0 before every test ran: a failure" 1 \
  "^FAILED: exit status 0; ran 9 of 11 tests" "ended before 2 tests ran"

# A program with no output at all, with status 0 or killed by a signal.
out=$(bash "$here/gtest_run.sh" "$work/run.log" true 2>&1)
rc=$?
check "a program that prints nothing fails" 1 "^no test ran"
printf '#!/bin/sh\nkill -KILL $$\n' >"$work/killed"
chmod +x "$work/killed"
out=$(bash "$here/gtest_run.sh" "$work/run.log" "$work/killed" 2>&1)
rc=$?
check "a program killed before any test fails" 1 "signal KILL"

run noise
check "a result line after an open line still counts" 0 "^passed: 9 of 11 tests"

# Shards: together they run each test once.
names=""
for index in 0 1 2; do
  GTEST_TOTAL_SHARDS=3 GTEST_SHARD_INDEX=$index run ""
  check "shard $((index + 1)) of 3 passes" 0 "shard $((index + 1)) of 3" \
    "GTEST_TOTAL_SHARDS=3 GTEST_SHARD_INDEX=$index "
  names+=$(grep -E "^\[ +(OK|SKIPPED) +\] [A-Za-z.]+ \(" "$work/run.log" | awk '{print $4}')$'\n'
done
rc=0
out="$(grep -c . <<<"$names") $(sort -u <<<"$names" | grep -c .)"
check "the shards together run each of the 11 tests once" 0 "^11 11$"

# A failed test in a shard runs alone without the shard's environment.
for index in 0 1 2; do
  GTEST_TOTAL_SHARDS=3 GTEST_SHARD_INDEX=$index run fail
  [ "$rc" = 1 ] && break
done
check "a shard's failed test runs alone" 1 "^  Counted.Broken fails alone too"

# A test that hangs: the runner stops the run before CTest's time-out would
# and names the test; alone it is stopped too. The whole run gets two thirds
# of the time-out and the run alone what is left, so the time-out leaves the
# run alone some seconds even on a loaded machine.
start=$SECONDS
KX_TEST_TIMEOUT=20 run hang
check "a test that hangs is named, stopped in time" 1 \
  "^FAILED: stopped at the time limit; ran [0-9]+ of 11 tests" \
  "^---- the process ended in Counted.Hangs" \
  "^  Counted.Hangs fails alone too \(stopped at the time limit"
took=$((SECONDS - start))
((took < 40)) || { echo "FAIL the hanging runs took $took s, not 20"; failed=1; }

# A time-out of one second still limits the run.
start=$SECONDS
KX_TEST_TIMEOUT=1 run hang
check "a time-out of one second is a limit" 1 "^FAILED: stopped at the time limit"
took=$((SECONDS - start))
((took < 15)) || { echo "FAIL a one-second time-out took $took s"; failed=1; }

exit $failed
