#!/usr/bin/env bash
# Starts the servers the tests talk to, on loopback only, and exports what the
# tests need to reach them. Meant to be sourced: `source scripts/services.sh`.
# Safe to source again: a server already running is left as it is.

VEXA_STATE_DIR=${VEXA_STATE_DIR:-/var/lib/vexa-test}
mkdir -p "$VEXA_STATE_DIR"
chmod 700 "$VEXA_STATE_DIR"

port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

wait_port() {
  for _ in $(seq 1 100); do
    port_open "$1" && return 0
    sleep 0.1
  done
  echo "server on port $1 did not start" >&2
  return 1
}

# A random password made once for this machine's test servers; never committed.
test_secret() {
  local file="$VEXA_STATE_DIR/$1"
  if [ ! -s "$file" ]; then
    (umask 077; openssl rand -hex 16 > "$file")
  fi
  cat "$file"
}

start_firebird() {
  export VEXA_TEST_DBA_PASSWORD
  VEXA_TEST_DBA_PASSWORD=$(test_secret firebird_sysdba)
  export VEXA_TEST_FB_SERVER=127.0.0.1
  port_open 3050 && return 0
  # The server is down, so its security database can be opened embedded.
  echo "create or alter user SYSDBA password '$VEXA_TEST_DBA_PASSWORD' using plugin Srp; commit;" |
    isql-fb -q -user SYSDBA /var/lib/firebird/3.0/system/security3.fdb
  /usr/sbin/fbguard -daemon -forever
  wait_port 3050
}

start_firebird
