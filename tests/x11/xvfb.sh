#!/usr/bin/env bash
# Starts or stops the X server of a test run.
#   xvfb.sh start STATEFILE   starts Xvfb on a free display (never :0) and
#                             writes "DISPLAY PID" to STATEFILE
#   xvfb.sh stop STATEFILE    stops that server and removes STATEFILE
# Where no server can be started, start writes "skip REASON" instead and the
# X tests skip with that reason -- except under CI (CI or KX_REQUIRE_X set),
# where that is a failure.
set -u
cmd=${1:-}
state=${2:-}
[ -n "$cmd" ] && [ -n "$state" ] || { echo "usage: $0 start|stop STATEFILE" >&2; exit 2; }

must_have_x() { [ -n "${CI:-}" ] || [ -n "${KX_REQUIRE_X:-}" ]; }

no_server() {
  echo "skip $1" >"$state"
  if must_have_x; then
    echo "error: $1 (an X server is required here)" >&2
    exit 1
  fi
  echo "X tests will skip: $1"
  exit 0
}

stop_server() {
  [ -f "$state" ] || return 0
  read -r display pid <"$state" || true
  if [[ ${pid:-} =~ ^[0-9]+$ ]] && [ "${display:-}" != skip ]; then
    kill "$pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
  fi
  rm -f "$state"
}

case "$cmd" in
  start)
    stop_server  # a server left over from an interrupted run
    command -v Xvfb >/dev/null || no_server "Xvfb is not installed"
    ready=$(mktemp)
    # Display numbers from a spread-out start, so parallel runs in other
    # build trees rarely meet; a number in use makes Xvfb exit at once.
    first=$((100 + $$ % 400))
    for n in $(seq "$first" $((first + 40))); do
      [ -e "/tmp/.X$n-lock" ] && continue
      : >"$ready"
      # -displayfd: the server writes the display number once it accepts
      # clients. -noreset: the server does not start over each time its last
      # client leaves, which refuses a test that connects meanwhile (one
      # process running the tests one after another does). setsid and no
      # inherited output, so the test run does not wait on it.
      setsid Xvfb ":$n" -nolisten tcp -noreset -screen 0 1024x768x24 -displayfd 3 \
        3>"$ready" </dev/null >/dev/null 2>&1 &
      pid=$!
      for _ in $(seq 100); do
        [ -s "$ready" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      if [ -s "$ready" ] && kill -0 "$pid" 2>/dev/null; then
        rm -f "$ready"
        echo ":$n $pid" >"$state"
        echo "Xvfb started on :$n (pid $pid)"
        exit 0
      fi
      kill "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
    done
    rm -f "$ready"
    no_server "Xvfb could not be started on displays :$first to :$((first + 40))"
    ;;
  stop)
    stop_server
    ;;
  *)
    echo "usage: $0 start|stop STATEFILE" >&2
    exit 2
    ;;
esac
