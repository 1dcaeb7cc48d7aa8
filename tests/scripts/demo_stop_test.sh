#!/usr/bin/env bash
# "scripts/demo.sh stop" on stand-ins of the demo's programs and servers:
# a program that ends on SIGTERM is ended and the servers stop after it; a
# program still running after the wait (here one that ignores SIGTERM, as
# catalogfix waiting for its backup keeps running) is named with its process
# id, the servers stay up for it, and the status is 1.
#
#   tests/scripts/demo_stop_test.sh
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vexa-stop-test.XXXXXX")
demo_dir="$work/demo"
export VEXA_DEMO_DIR="$demo_dir" VEXA_BUILD_DIR="$work/build" VEXA_DEMO_NO_BUILD=1 VEXA_DEMO_STOP_WAIT=2
cleanup() {
  kill -KILL $(jobs -p) 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The stand-ins are this script's children, which it reaps as they end.
alive() { kill -0 "$1" 2>/dev/null; }

# A stand-in program named NAME that runs a minute (in program_pid); with
# "ignora" it ignores SIGTERM. Its demo.sh, a process that ends with it,
# notes it in run/.
program() {
  local name=$1 ignore=${2:-} exe="$work/$1" holder
  cp /bin/sleep "$exe"
  if [ -n "$ignore" ]; then
    bash -c 'trap "" TERM; exec "$0" 60' "$exe" &
  else
    "$exe" 60 &
  fi
  program_pid=$!
  tail --pid="$program_pid" -f /dev/null &
  holder=$!
  echo "$program_pid" >"$demo_dir/run/$holder"
}

mkdir -p "$demo_dir/run"
server_pids=()
for dir in firebird mariadb forcavendas; do
  mkdir -p "$demo_dir/$dir"
  sleep 60 &
  server_pids+=($!)
  echo $! >"$demo_dir/$dir/server.pid"
done
program storelink
ends=$program_pid
program catalogfix ignora
stays=$program_pid
sleep 0.2  # the trap of the one that ignores SIGTERM is set

status=0
bash "$repo/scripts/demo.sh" stop 2>"$work/stop.err" || status=$?
[ "$status" -eq 1 ] || fail "stop with a program left ended with status $status"
grep -q "catalogfix (processo $stays)" "$work/stop.err" || fail "stop did not name what it left: $(cat "$work/stop.err")"
! grep -q storelink "$work/stop.err" || fail "stop named a program that ended: $(cat "$work/stop.err")"
alive "$ends" && fail "storelink did not end on SIGTERM"
for pid in "${server_pids[@]}"; do
  alive "$pid" || fail "a server was stopped while catalogfix still needed it"
done
echo "stop with catalogfix left: status 1, named, servers up"

kill -KILL "$stays"
wait "$stays" 2>/dev/null || true
sleep 0.5  # its demo.sh ends with it
status=0
bash "$repo/scripts/demo.sh" stop 2>"$work/stop.err" || status=$?
[ "$status" -eq 0 ] || fail "stop with nothing left ended with status $status: $(cat "$work/stop.err")"
[ ! -s "$work/stop.err" ] || fail "stop with nothing left said: $(cat "$work/stop.err")"
for pid in "${server_pids[@]}"; do
  alive "$pid" && fail "a server still runs after the last program ended"
done
echo "stop with every program ended: status 0, servers stopped"
