#!/usr/bin/env bash
# Starts private instances of the servers the tests talk to and exports what
# the tests need to reach them. Meant to be sourced: `source scripts/services.sh`.
#
# Nothing on the machine changes: both servers run as the calling user, listen
# on 127.0.0.1 on ports picked when they start, and keep everything (their
# configuration, passwords, databases, lock files and logs) in one temporary
# folder, VEXA_TEST_DIR. `stop_services` stops them and removes that folder;
# they also stop by themselves once the shell that sourced this file is gone.
# Sourcing again in the same shell leaves servers that are running as they are.
#
# Exported for the tests:
#   VEXA_TEST_FB_SERVER     "127.0.0.1/PORT", the private Firebird server
#   VEXA_TEST_DBA_PASSWORD  SYSDBA's password on that server
#   FIREBIRD, FIREBIRD_LOCK, FIREBIRD_TMP
#                           the Firebird client library's and the embedded
#                           engine's configuration, lock and temporary folders:
#                           the private ones, so that "127.0.0.1:path" without
#                           a port also reaches the private server
#   VEXA_TEST_FTP_HOST, VEXA_TEST_FTP_PORT, VEXA_TEST_FTP_USER,
#   VEXA_TEST_FTP_PASSWORD  the private FTP server's account
#   VEXA_TEST_FTP_DIR       that account's folder on this machine
#   VEXA_TEST_MYSQL_HOST, VEXA_TEST_MYSQL_PORT, VEXA_TEST_MYSQL_USER,
#   VEXA_TEST_MYSQL_PASSWORD
#                           the private MariaDB server's administrator account
#   VEXA_TEST_MYSQL_SOCKET  that server's unix socket

VEXA_SCRIPTS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$VEXA_SCRIPTS/firebirdroot.sh"
source "$VEXA_SCRIPTS/mariadbroot.sh"

# Stops the private servers and removes their folder.
stop_services() {
  case ${VEXA_TEST_DIR:-} in
    */vexa-test.??????) [ -d "$VEXA_TEST_DIR" ] || return 0 ;;
    *) return 0 ;;  # not a folder this file made
  esac
  local pidfile
  local -a pids=()
  for pidfile in "$VEXA_TEST_DIR"/*.pid; do
    [ -s "$pidfile" ] && pids+=("$(cat "$pidfile")")
  done
  vexa_stop_pids "${pids[@]}"
  rm -rf "$VEXA_TEST_DIR"
  unset VEXA_TEST_DIR VEXA_TEST_FB_SERVER VEXA_TEST_DBA_PASSWORD FIREBIRD FIREBIRD_LOCK FIREBIRD_TMP \
    VEXA_TEST_FTP_HOST VEXA_TEST_FTP_PORT VEXA_TEST_FTP_USER VEXA_TEST_FTP_PASSWORD VEXA_TEST_FTP_DIR \
    VEXA_TEST_MYSQL_HOST VEXA_TEST_MYSQL_PORT VEXA_TEST_MYSQL_USER VEXA_TEST_MYSQL_PASSWORD \
    VEXA_TEST_MYSQL_SOCKET
}

vexa_services_running() {
  [ -n "${VEXA_TEST_DIR:-}" ] && [ -d "$VEXA_TEST_DIR" ] || return 1
  local pidfile
  for pidfile in "$VEXA_TEST_DIR"/firebird.pid "$VEXA_TEST_DIR"/ftp.pid "$VEXA_TEST_DIR"/mariadb.pid; do
    [ -s "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null || return 1
  done
}

vexa_secret() { openssl rand -hex 16; }

# Asks the processes to end, waits up to ten seconds for each, then kills it.
vexa_stop_pids() {
  local pid
  local -a asked=()
  for pid in "$@"; do
    kill "$pid" 2>/dev/null && asked+=("$pid")
  done
  for pid in "${asked[@]}"; do
    for _ in $(seq 1 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
  done
}

# Runs a command in the background, out of the caller's job table, with its
# output in NAME.log and its process id in NAME.pid.
vexa_spawn() {
  local name=$1
  shift
  ("$@" </dev/null >"$VEXA_TEST_DIR/$name.log" 2>&1 & echo $! >"$VEXA_TEST_DIR/$name.pid")
}

vexa_alive() { kill -0 "$(cat "$VEXA_TEST_DIR/$1.pid")" 2>/dev/null; }

# Says on standard error what did not start (MESSAGE), with the last lines of
# each of its LOGS: the folder goes away with the servers.
vexa_not_started() {
  local log
  echo "$1" >&2
  shift
  for log in "$@"; do
    [ -f "$log" ] || continue
    echo "--- the last lines of $log:" >&2
    tail -n 40 "$log" >&2
  done
}

# A Firebird 3 server of its own: its root folder holds its firebird.conf and
# links to the installed files looked up beside it (messages, character sets,
# plugins); SYSDBA is a user of its own security database only. The embedded
# engine in the tests takes the same root and lock folder, as engines on one
# machine should; a database file is opened by one engine at a time (each
# locks the file), so a test reaches a given file either embedded or through
# the server.
start_firebird() {
  local root="$VEXA_TEST_DIR/firebird"
  vexa_firebird_root "$root"
  export FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" FIREBIRD_TMP="$root/tmp"
  export VEXA_TEST_DBA_PASSWORD
  VEXA_TEST_DBA_PASSWORD=$(vexa_secret)

  # The port is picked just before the server takes it; should another
  # program take it first, the server does not answer there (it waits for
  # the port) and is stopped, and another port is tried.
  local port
  for _ in 1 2 3; do
    port=$(vexa_free_port) || return 1
    vexa_firebird_conf "$root" "$port"
    if [ ! -f "$root/security3.fdb" ] &&
      ! vexa_firebird_security "$root" "$VEXA_TEST_DBA_PASSWORD" "$VEXA_TEST_DIR/firebird-setup.log"; then
      vexa_not_started "could not create the test Firebird server's security database" "$VEXA_TEST_DIR/firebird-setup.log"
      return 1
    fi
    vexa_spawn firebird "$VEXA_FIREBIRD_SERVER"
    for _ in $(seq 1 100); do
      # Ready once it answers SYSDBA with this password: then it is ours.
      if vexa_firebird_answers "$port" "$VEXA_TEST_DBA_PASSWORD"; then
        export VEXA_TEST_FB_SERVER="127.0.0.1/$port"
        return 0
      fi
      vexa_alive firebird || break
      sleep 0.1
    done
    kill "$(cat "$VEXA_TEST_DIR/firebird.pid")" 2>/dev/null || true
    rm -f "$VEXA_TEST_DIR/firebird.pid"
  done
  vexa_not_started "the test Firebird server did not start" "$VEXA_TEST_DIR/firebird.log" "$VEXA_FIREBIRD_LOG"
  return 1
}

# Stops the private Firebird server alone, keeping its folder, port and
# password for start_firebird_again; nothing when it is not running. For the
# tests of a server that goes away (they run alone, see tests/CMakeLists.txt);
# also run as `bash scripts/services.sh stop_firebird` by a test.
stop_firebird() {
  local pidfile="$VEXA_TEST_DIR/firebird.pid"
  [ -s "$pidfile" ] || return 0
  vexa_stop_pids "$(cat "$pidfile")"
  rm -f "$pidfile"
}

# Starts the private Firebird server again after stop_firebird, on the same
# port and with the same users; nothing when it is running.
start_firebird_again() {
  [ -s "$VEXA_TEST_DIR/firebird.pid" ] && vexa_alive firebird && return 0
  local port=${VEXA_TEST_FB_SERVER##*/}
  export FIREBIRD="$VEXA_TEST_DIR/firebird" FIREBIRD_LOCK="$VEXA_TEST_DIR/firebird/lock" FIREBIRD_TMP="$VEXA_TEST_DIR/firebird/tmp"
  vexa_spawn firebird "$VEXA_FIREBIRD_SERVER"
  for _ in $(seq 1 100); do
    vexa_firebird_answers "$port" "$VEXA_TEST_DBA_PASSWORD" && return 0
    vexa_alive firebird || break
    sleep 0.1
  done
  vexa_not_started "the test Firebird server did not start again" "$VEXA_TEST_DIR/firebird.log" "$VEXA_FIREBIRD_LOG"
  return 1
}

# An FTP server of its own with one account, for the picture uploads.
start_ftp() {
  export VEXA_TEST_FTP_HOST=127.0.0.1
  export VEXA_TEST_FTP_USER=vexa
  export VEXA_TEST_FTP_DIR="$VEXA_TEST_DIR/ftp"
  export VEXA_TEST_FTP_PASSWORD
  VEXA_TEST_FTP_PASSWORD=$(vexa_secret)
  mkdir -p "$VEXA_TEST_FTP_DIR"
  local portfile="$VEXA_TEST_DIR/ftp.port"
  vexa_spawn ftp "$VEXA_PYTHON" "$VEXA_SCRIPTS/ftpserver.py" \
    "$VEXA_TEST_FTP_USER" "$VEXA_TEST_FTP_DIR" "$portfile"
  for _ in $(seq 1 100); do
    if [ -s "$portfile" ]; then
      export VEXA_TEST_FTP_PORT
      VEXA_TEST_FTP_PORT=$(cat "$portfile")
      return 0
    fi
    vexa_alive ftp || break
    sleep 0.1
  done
  vexa_not_started "the test FTP server did not start" "$VEXA_TEST_DIR/ftp.log"
  return 1
}

# A MariaDB server of its own, for the stores' MySQL databases, in
# VEXA_TEST_DIR/mariadb; root has a password of its own.
start_mariadb() {
  local root="$VEXA_TEST_DIR/mariadb" log="$VEXA_TEST_DIR/mariadb-setup.log"
  export VEXA_TEST_MYSQL_HOST=127.0.0.1 VEXA_TEST_MYSQL_USER=root
  export VEXA_TEST_MYSQL_SOCKET="$root/mariadb.sock"
  export VEXA_TEST_MYSQL_PASSWORD VEXA_TEST_MYSQL_PORT
  VEXA_TEST_MYSQL_PASSWORD=$(vexa_secret)
  if ! vexa_mariadb_datadir "$root" "$log"; then
    vexa_not_started "could not create the test MariaDB server's data folder" "$log"
    return 1
  fi
  # As for Firebird: should another program take the port first, the
  # server stops and another port is tried.
  local port
  for _ in 1 2 3; do
    port=$(vexa_free_port) || return 1
    vexa_mariadb_command "$root" "$port"
    vexa_spawn mariadb "${VEXA_MARIADB_COMMAND[@]}"
    for _ in $(seq 1 600); do
      if vexa_mariadb_answers "$root"; then
        VEXA_TEST_MYSQL_PORT=$port
        vexa_mariadb_accounts "$root" "$VEXA_TEST_MYSQL_PASSWORD" "$log" && return 0
        vexa_not_started "could not set the test MariaDB server's accounts up" "$log"
        return 1
      fi
      vexa_alive mariadb || break
      sleep 0.1
    done
    kill "$(cat "$VEXA_TEST_DIR/mariadb.pid")" 2>/dev/null || true
    rm -f "$VEXA_TEST_DIR/mariadb.pid"
  done
  vexa_not_started "the test MariaDB server did not start" "$VEXA_TEST_DIR/mariadb.log" "$log"
  return 1
}

# Stops the servers once the shell that started them has ended, for a shell
# that sourced this file and never called stop_services.
vexa_watch_owner() {
  local owner=$1
  trap '' INT TERM HUP
  while kill -0 "$owner" 2>/dev/null && [ -d "$VEXA_TEST_DIR" ]; do
    sleep 1
  done
  stop_services
}

# Run as a script by a test, with the servers' variables in its environment:
# one of the functions above on the running servers.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  case ${1:-} in
    stop_firebird | start_firebird_again)
      [ -n "${VEXA_TEST_DIR:-}" ] && [ -d "$VEXA_TEST_DIR" ] || { echo "no test servers running" >&2; exit 1; }
      "$1"
      exit
      ;;
    *)
      echo "usage: source scripts/services.sh, or bash scripts/services.sh stop_firebird|start_firebird_again" >&2
      exit 2
      ;;
  esac
fi

if vexa_services_running; then
  echo "test servers already running in $VEXA_TEST_DIR (stop_services stops them)"
else
  stop_services
  export VEXA_TEST_DIR
  VEXA_TEST_DIR=$(mktemp -d "${TMPDIR:-/tmp}/vexa-test.XXXXXX") || return 1
  vexa_owner=$BASHPID
  (vexa_watch_owner "$vexa_owner" </dev/null >/dev/null 2>&1 &)
  unset vexa_owner
  if start_firebird && start_ftp && start_mariadb; then
    echo "test servers in $VEXA_TEST_DIR: Firebird $VEXA_TEST_FB_SERVER, FTP $VEXA_TEST_FTP_HOST:$VEXA_TEST_FTP_PORT," \
      "MariaDB $VEXA_TEST_MYSQL_HOST:$VEXA_TEST_MYSQL_PORT (stop_services stops them)"
  else
    stop_services
    false
  fi
fi
