#!/usr/bin/env bash
# The demo installation as a shop uses it: fiscalbay and quoteprint open on
# the demo's databases at the same time, both attached through the demo's
# Firebird server; "scripts/demo.sh stop" then ends both (SIGTERM, taken as
# the close box) with status 0, and the server stops with the last of them.
#
#   tests/scripts/demo_test.sh BUILD_DIR
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vexa-demo-test.XXXXXX")
export VEXA_DEMO_DIR="$work/demo" VEXA_BUILD_DIR="$build" VEXA_DEMO_NO_BUILD=1
export QT_QPA_PLATFORM=offscreen
unset DISPLAY  # the programs run under xvfb-run, as on a machine without a display

demo() { bash "$repo/scripts/demo.sh" "$@"; }
fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.log "$VEXA_DEMO_DIR"/firebird/server.log; do
    [ -f "$log" ] && { echo "--- $log"; cat "$log"; } >&2
  done
  exit 1
}
cleanup() {
  demo stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# The programs attached to VEXA's database now, one name a line.
attached() {
  local conf="$VEXA_DEMO_DIR/firebird/firebird.conf" settings="$VEXA_DEMO_DIR/settings.ini"
  [ -f "$conf" ] && [ -f "$settings" ] || return 0
  local port password
  port=$(sed -n 's/^RemoteServicePort = //p' "$conf")
  password=$(sed -n 's/^SenhaSYSDBA=//p' "$settings" | tr -d '\r')
  echo "SELECT MON\$REMOTE_PROCESS FROM MON\$ATTACHMENTS WHERE MON\$SYSTEM_FLAG = 0;" |
    isql-fb -q -user SYSDBA -password "$password" \
      "127.0.0.1/$port:$VEXA_DEMO_DIR/root/c/VEXA/DADOS/VEXA.FDB" 2>/dev/null |
    sed -n 's:.*/\([a-z]*\) *$:\1:p' | sort -u || true
}

demo fiscalbay >"$work/fiscalbay.log" 2>&1 &
fiscalbay=$!
demo quoteprint 1002 >"$work/quoteprint.log" 2>&1 &
quoteprint=$!

both=""
for _ in $(seq 1 600); do
  now=$(attached)
  if grep -qx fiscalbay <<<"$now" && grep -qx quoteprint <<<"$now"; then both=yes; break; fi
  kill -0 "$fiscalbay" 2>/dev/null || fail "fiscalbay ended by itself"
  kill -0 "$quoteprint" 2>/dev/null || fail "quoteprint ended by itself"
  sleep 0.1
done
[ -n "$both" ] || fail "fiscalbay and quoteprint were not attached at the same time (attached: $(attached | tr '\n' ' '))"
echo "attached at once: $(attached | tr '\n' ' ')"

demo stop
for _ in $(seq 1 300); do
  kill -0 "$fiscalbay" 2>/dev/null || kill -0 "$quoteprint" 2>/dev/null || break
  sleep 0.1
done
for name in fiscalbay quoteprint; do
  pid=${!name}
  kill -0 "$pid" 2>/dev/null && fail "$name did not end on SIGTERM"
  status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "$name ended with status $status after SIGTERM"
done
[ ! -f "$VEXA_DEMO_DIR/firebird/server.pid" ] || fail "the demo's server still runs"
echo "both ended with status 0; the demo's server stopped"
