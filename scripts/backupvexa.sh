#!/usr/bin/env bash
# VEXA's backup program for this installation: a backup of VEXA's database
# with Firebird's gbak. catalogfix starts it (setting [catalogfix]
# ProgramaBackup) with the database as its one argument, as this machine names
# it: a local file, opened embedded, or host:path, through the server.
#
#   scripts/backupvexa.sh DATABASE
#
# The backup goes to VEXA_BACKUP_DIR (default: the folder "backup" beside a
# local database, else "backup" in the current folder) as
# VEXA-<yyyymmdd>-<hhmmss>.fbk (a number added when that name is taken),
# with gbak's report beside it (.log). A server database needs the SYSDBA
# password: ISC_PASSWORD, else the installation's settings ([Firebird]
# SenhaSYSDBA of VEXA_SETTINGS).
#
# Restoring one into a new database file:
#   gbak -c -user SYSDBA backup/VEXA-20260105-101500.fbk /path/VEXA-RESTAURADO.FDB
set -euo pipefail

if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "uso: $0 BANCO" >&2
  exit 2
fi
db=$1

local_db=""
case "$db" in
  /*) local_db=$db ;;
esac

if [ -n "${VEXA_BACKUP_DIR:-}" ]; then
  dir=$VEXA_BACKUP_DIR
elif [ -n "$local_db" ]; then
  dir="$(dirname "$local_db")/backup"
else
  dir="$(pwd)/backup"
fi
mkdir -p "$dir"

# The password of a server database (never on the command line of gbak).
if [ -z "$local_db" ] && [ -z "${ISC_PASSWORD:-}" ] && [ -f "${VEXA_SETTINGS:-}" ]; then
  ISC_PASSWORD=$(awk -F= '
    /^[[:space:]]*\[/ { section = tolower($0); gsub(/[][[:space:]\r]/, "", section); next }
    section == "firebird" && tolower($1) ~ /^[[:space:]]*senhasysdba[[:space:]]*$/ {
      sub(/^[^=]*=/, ""); gsub(/\r/, ""); print; exit }' "$VEXA_SETTINGS")
  export ISC_PASSWORD
fi
export ISC_USER=SYSDBA

# A name of its own: a backup never replaces (or, failing, removes) another.
name="VEXA-$(date +%Y%m%d-%H%M%S)"
n=1
while [ -e "$dir/$name.fbk" ] || [ -e "$dir/$name.log" ]; do
  n=$((n + 1))
  name="VEXA-$(date +%Y%m%d-%H%M%S)-$n"
done
file="$dir/$name.fbk"
log="$dir/$name.log"
if gbak -b -v -y "$log" "$db" "$file"; then
  echo "Backup gravado em $file"
else
  status=$?
  echo "Falha no backup de $db (veja $log)" >&2
  rm -f "$file"
  exit "$status"
fi
