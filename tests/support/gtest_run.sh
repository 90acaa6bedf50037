#!/usr/bin/env bash
# Runs a test program for CTest:
#   gtest_run.sh LOG PROGRAM [ARG...]
# The program runs whole (or the shard that GTEST_TOTAL_SHARDS and
# GTEST_SHARD_INDEX name) as one process, its tests shuffled, the ARGs given
# to it (a --gtest_filter among them). Its whole output goes to LOG. A test
# that failed, or that was running when the process ended before its end (a
# signal, a sanitizer's report, the time limit), is then run alone in a
# process of its own: failing alone it is broken; passing alone it depends on
# what ran before it. Both fail the run.
# KX_GTEST_IN_ORDER=1: the tests run in the program's order, not shuffled.
# KX_TEST_TIMEOUT, CTest's time-out of the entry in seconds: the whole run
# stops after two thirds of it, so that the runner, not CTest, ends a run that
# hangs and names the test; the runs alone share the rest.
# Exit status: 0 passed (skipped tests are listed by name), 77 every test
# skipped, 1 failed. The shuffle's seed is printed; KX_GTEST_SEED=N replays
# that order.
set -u
log=$1
prog=$2
shift 2
args=("$@")
mkdir -p "$(dirname "$log")"
rm -f "$log" "$log".alone.*
# GoogleTest takes seeds 1 to 99999.
seed=${KX_GTEST_SEED:-$(((RANDOM * 32768 + RANDOM) % 99999 + 1))}
timeout=${KX_TEST_TIMEOUT:-0}

where=""
replay_env=""
if [ -n "${GTEST_TOTAL_SHARDS:-}" ]; then
  where=", shard $((GTEST_SHARD_INDEX + 1)) of $GTEST_TOTAL_SHARDS"
  replay_env="GTEST_TOTAL_SHARDS=$GTEST_TOTAL_SHARDS GTEST_SHARD_INDEX=$GTEST_SHARD_INDEX "
fi
order=(--gtest_shuffle --gtest_random_seed="$seed")
how="shuffled with seed $seed"
if [ -n "${KX_GTEST_IN_ORDER:-}" ]; then
  order=()
  how="in the program's order"
fi
echo "$(basename "$prog")$where, $how (output: $log)"
replay=$(printf '%q ' "$prog" "${order[@]}" "$@")
echo "replay: $replay_env${replay% }"

# Runs a command with its output in a file, for at most the seconds given (0:
# no limit). timeout(1) stops the command's process group, the peers it
# started among them; its status is then 124. The shell's own note of a
# process killed by a signal is left out.
limited() { # seconds, output file, command...
  local secs=$1 out=$2
  shift 2
  if ((secs > 0)); then
    { timeout -k 10 "$secs" "$@" >"$out" 2>&1; } 2>/dev/null
  else
    { "$@" >"$out" 2>&1; } 2>/dev/null
  fi
}

# An exit status in words.
status_text() {
  if (($1 == 124 && timeout > 0)); then
    echo "stopped at the time limit"
  elif (($1 > 128)); then
    echo "exit status $1, signal $(kill -l $(($1 - 128)) 2>/dev/null)"
  else
    echo "exit status $1"
  fi
}

# Two thirds of the limit, at least a second: a limit that rounds to nothing
# is still a limit.
whole=$((timeout * 2 / 3))
if ((timeout > 0 && whole < 1)); then
  whole=1
fi
limited "$whole" "$log" "$prog" "${order[@]}" "$@"
status=$?

# Each test's outcome from GoogleTest's lines: "[ RUN      ] name" and then
# "[       OK ] name", "[  FAILED  ] name" or "[  SKIPPED ] name". A result
# line is taken only for the test that runs, which leaves out the closing
# summary. A test started and never ended is where the process stopped. The
# marks are looked for anywhere in a line: a peer process or the test itself
# may have written a text without its newline just before.
# A sanitizer's report fails the test it was written in even where the
# process went on and ended with status 0 (a child process that reports and
# exits, a recovered UndefinedBehaviorSanitizer error); a report outside any
# test fails the run.
# Prints "planned N", "pass|fail|skip|stopped NAME [REASON]" and
# "report NAME|-" lines.
sanitizer_report='ERROR: (Address|Leak|Thread|Memory)Sanitizer|: runtime error: '
outcomes() {
  awk -v report_re="$sanitizer_report" '
    # The name after a mark in the line, or "" where the mark is not.
    function after(mark,   at, rest) {
      at = index($0, mark)
      if (!at) return ""
      rest = substr($0, at + length(mark))
      sub(/^ +/, "", rest)
      sub(/[ ,].*$/, "", rest)
      return rest
    }
    index($0, "[==========] Running ") && match($0, /Running [0-9]+ tests? from/) {
      split(substr($0, RSTART, RLENGTH), w, " "); print "planned", w[2]; next
    }
    $0 ~ report_re {
      print "report", (cur != "" ? cur : "-")
    }
    (n = after("[ RUN      ] ")) != "" { cur = n; why = ""; grab = 0; next }
    cur != "" && after("[       OK ] ") == cur { print "pass", cur; cur = ""; next }
    cur != "" && after("[  FAILED  ] ") == cur { print "fail", cur; cur = ""; next }
    cur != "" && after("[  SKIPPED ] ") == cur { print "skip", cur, why; cur = ""; next }
    cur != "" && grab && why == "" && NF { why = $0; grab = 0; next }
    cur != "" && /: Skipped$/ { grab = 1 }
    END { if (cur != "") print "stopped", cur }
  ' "$1"
}

planned=0
passed=()
failed=()
skipped=()
stopped_in=""
reported=()
while read -r kind rest; do
  case "$kind" in
    planned) planned=$rest ;;
    pass) passed+=("$rest") ;;
    fail) failed+=("$rest") ;;
    skip) skipped+=("$rest") ;;
    stopped) stopped_in=$rest ;;
    report) reported+=("$rest") ;;
  esac
done < <(outcomes "$log")
# A test with a sanitizer's report in its lines failed, whatever it said.
outside_report=0
if ((${#reported[@]})); then
  declare -A bad=()
  for name in "${reported[@]}"; do
    if [ "$name" = - ]; then
      outside_report=1
    elif [ "$name" != "$stopped_in" ]; then
      bad[$name]=1
    fi
  done
  kept=()
  for name in "${passed[@]}" "${skipped[@]}"; do
    if [ -n "${bad[$name]:-}" ]; then
      failed+=("$name")
    fi
  done
  for name in "${passed[@]}"; do
    [ -n "${bad[$name]:-}" ] || kept+=("$name")
  done
  passed=("${kept[@]}")
  kept=()
  for name in "${skipped[@]}"; do
    [ -n "${bad[$name]:-}" ] || kept+=("$name")
  done
  skipped=("${kept[@]}")
fi
ran=$((${#passed[@]} + ${#failed[@]} + ${#skipped[@]}))

list_skipped() {
  local s
  if ((${#skipped[@]})); then
    echo "skipped (${#skipped[@]}):"
    for s in "${skipped[@]}"; do echo "  $s"; done
  fi
}

# A program that ends with status 0 before all its tests ran (an exit() in
# a suite's tear-down) has not passed.
if ((status == 0 && ${#failed[@]} == 0 && ran == planned && !outside_report)) && [ -z "$stopped_in" ]; then
  if ((ran == 0)); then
    echo "no test ran: the filter or the shard selects none, or the program printed no test"
    tail -n 20 "$log"
    exit 1
  fi
  echo "passed: ${#passed[@]} of $ran tests, ${#skipped[@]} skipped"
  list_skipped
  if ((${#skipped[@]} == ran)); then
    exit 77
  fi
  exit 0
fi

# Failed: each failed test's lines, then each test alone.
echo "FAILED: $(status_text $status); ran $ran of $planned tests: ${#passed[@]} passed," \
     "${#failed[@]} failed, ${#skipped[@]} skipped"
for name in "${failed[@]}"; do
  echo "---- $name failed:"
  # From its start to its result, at most 200 lines.
  awk -v want="$name" '
    $0 == "[ RUN      ] " want { on = 1 }
    on { print; if (++n == 200) { print "... (more in the log)"; exit } }
    on && n > 1 && /^\[ *(OK|FAILED|SKIPPED) *\] / { exit }
  ' "$log"
done
if [ -n "$stopped_in" ]; then
  echo "---- the process ended in $stopped_in; $((planned - ran - 1)) tests did not run:"
  # From the test's start to the end of the log, where a sanitizer's report
  # is.
  awk -v want="$stopped_in" '$0 == "[ RUN      ] " want { on = 1 } on' "$log" | tail -n 100
elif ((${#failed[@]} == 0)); then
  # Every test that ran passed, yet the program failed or ended early: a
  # suite's set-up or tear-down, or what runs at exit (the leak checker).
  if ((outside_report)); then
    echo "---- a sanitizer reported outside every test:"
  elif ((ran < planned)); then
    echo "---- every test that ran passed; the program ended before $((planned - ran)) tests ran:"
  else
    echo "---- every test that ran passed; the program failed outside them:"
  fi
  tail -n 60 "$log"
fi

# Alone, with the filter given last (the one GoogleTest takes), outside the
# shard. The runs alone end a little before CTest's time-out.
n=0
left=0
if ((${#failed[@]})) || [ -n "$stopped_in" ]; then
  echo "---- each alone, in a process of its own:"
  for name in "${failed[@]}" ${stopped_in:+"$stopped_in"}; do
    n=$((n + 1))
    out=$log.alone.$n
    if ((timeout > 0)); then
      left=$((timeout - timeout / 30 - SECONDS))
      if ((left <= 0)); then
        echo "  $name: no time left to run it alone"
        continue
      fi
    fi
    limited "$left" "$out" env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX \
      "$prog" "${args[@]}" --gtest_filter="$name"
    rc=$?
    if ((rc == 0)) && grep -qF "[       OK ] $name (" "$out" &&
       ! grep -qE "$sanitizer_report" "$out"; then
      echo "  $name passes alone: depends on what ran before it"
    else
      echo "  $name fails alone too ($(status_text $rc); output: $out):"
      tail -n 100 "$out" | sed 's/^/    /'
    fi
  done
fi
list_skipped
exit 1
