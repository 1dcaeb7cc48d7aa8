#!/usr/bin/env bash
# fiscalbay on the demo installation, ended by SIGTERM 50 times as
# "scripts/demo.sh stop" ends it, on one processor beside a busy loop there
# (as on a loaded machine): half of the ends within its first second, while it
# attaches to the database, half 1.5 to 3 seconds after it started. Every end
# has status 0 (the program's own end) or 143 (a signal that met it before its
# main function ran); a crash as it ends (139, 134) or a program that does not
# end fails, and so does a run where fewer than a quarter of the signals met
# the program running (it would have tested nothing).
#
#   tests/scripts/end_signals_test.sh BUILD_DIR
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
ends=${VEXA_END_TEST_ENDS:-50}
work=$(mktemp -d "${TMPDIR:-/tmp}/vexa-end-test.XXXXXX")
export VEXA_DEMO_DIR="$work/demo" VEXA_BUILD_DIR="$build" VEXA_DEMO_NO_BUILD=1
export QT_QPA_PLATFORM=offscreen

demo() { bash "$repo/scripts/demo.sh" "$@"; }
busy=
display=
fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.log "$VEXA_DEMO_DIR"/firebird/server.log; do
    [ -f "$log" ] && { echo "--- $log"; tail -n 30 "$log"; } >&2
  done
  exit 1
}
cleanup() {
  [ -z "$busy" ] || kill "$busy" 2>/dev/null || true
  # The holder's demo.sh stops the servers as its program ends. A set-up
  # still under way when the test ends starts that program only afterwards,
  # so it is stopped again until the holder is gone.
  for _ in $(seq 1 60); do
    demo stop >/dev/null 2>&1 || true
    [ -n "${holder:-}" ] && kill -0 "$holder" 2>/dev/null || break
    sleep 1
  done
  if [ -n "${holder:-}" ]; then
    kill "$holder" 2>/dev/null || true
    wait "$holder" 2>/dev/null || true
  fi
  [ -z "$display" ] || kill "$display" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# Ended by a signal (Ctrl+C on ctest), it cleans up all the same.
trap 'exit 130' INT
trap 'exit 143' TERM

# One display for every start (demo.sh would start one for each).
Xvfb -displayfd 3 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
display=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

# The program a demo.sh of process id PID runs, once it started it, waiting
# up to TENTHS tenths of a second.
program_of() {
  local file="$VEXA_DEMO_DIR/run/$1"
  for _ in $(seq 1 "$2"); do
    [ -s "$file" ] && { cat "$file"; return 0; }
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# The installation and its servers, kept up by a program open through the
# whole test (the servers stop with the last demo program).
bash "$repo/scripts/demo.sh" quoteprint >"$work/holder.log" 2>&1 &
holder=$!
# Setting the installation up takes a few minutes on a busy machine.
program_of "$holder" 3000 >/dev/null || fail "the demo did not start"

# The last processor this test may run on.
cpu=${VEXA_END_TEST_CPU:-$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status | sed 's/.*[,-]//')}
# The busy loop ends with this test, whatever ends it, and after ten minutes
# at most.
taskset -c "$cpu" bash -c 'end=$((SECONDS + 600))
while [ "$SECONDS" -lt "$end" ] && kill -0 "$0" 2>/dev/null; do :; done' "$$" &
busy=$!

declare -A seen=()
for i in $(seq 0 $((ends - 1))); do
  half=$((ends / 2))
  if [ "$i" -lt "$half" ]; then
    delay=$(awk -v i="$i" -v n="$half" 'BEGIN { printf "%.3f", i / n }')
  else
    delay=$(awk -v i="$((i - half))" -v n="$((ends - half))" 'BEGIN { printf "%.3f", 1.5 + 1.5 * i / n }')
  fi
  taskset -c "$cpu" bash "$repo/scripts/demo.sh" fiscalbay >"$work/fiscalbay.log" 2>&1 &
  starter=$!
  pid=$(program_of "$starter" 300) || fail "end $i: fiscalbay did not start"
  sleep "$delay"
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; fail "end $i (${delay} s): fiscalbay did not end on SIGTERM"; }
  status=0
  wait "$starter" || status=$?
  case $status in
    0 | 143) seen[$status]=$((${seen[$status]:-0} + 1)) ;;
    *) fail "end $i (SIGTERM ${delay} s after the start): fiscalbay ended with status $status" ;;
  esac
done
echo "$ends ends of fiscalbay: ${seen[0]:-0} with status 0, ${seen[143]:-0} with status 143"
[ "${seen[0]:-0}" -ge $((ends / 4)) ] || fail "only ${seen[0]:-0} of $ends signals met fiscalbay running"
