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
# password: ISC_PASSWORD, else [Firebird] SenhaSYSDBA of the installation's
# settings file, found and read as the programs find and read it:
# VEXA_SETTINGS, else "settings.ini" in VEXA_ROOT (default /opt/vexa).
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

# The installation's settings file, where the programs look for it.
settings_file() {
  if [ -n "${VEXA_SETTINGS:-}" ]; then
    printf '%s\n' "$VEXA_SETTINGS"
    return
  fi
  local root=${VEXA_ROOT:-}
  [ -n "$root" ] && root=$(realpath -m -s -- "$root")
  case "$root" in
    "" | .) root=/opt/vexa ;;
  esac
  printf '%s\n' "${root%/}/settings.ini"
}

# A value of an INI file as the programs read it: the first section of that
# name and its first key of that name, both without regard to case, lines
# starting with ";" left out, the value trimmed and taken out of matching
# quotes.
ini_value() {
  awk -v want_section="$(printf '%s' "$2" | tr '[:upper:]' '[:lower:]')" \
      -v want_key="$(printf '%s' "$3" | tr '[:upper:]' '[:lower:]')" '
    function trim(s) { gsub(/^[ \t\r\n\v\f]+|[ \t\r\n\v\f]+$/, "", s); return s }
    {
      sub(/\r$/, "")
      t = trim($0)
      if (substr(t, 1, 1) == "[" && index(t, "]") > 0) {
        if (inside) exit
        inside = tolower(trim(substr(t, 2, index(t, "]") - 2))) == want_section
        next
      }
      eq = index($0, "=")
      if (!inside || eq <= 1 || substr(t, 1, 1) == ";") next
      if (tolower(trim(substr($0, 1, eq - 1))) != want_key) next
      v = trim(substr($0, eq + 1))
      q = substr(v, 1, 1)
      if (length(v) >= 2 && (q == "\"" || q == "\047") && substr(v, length(v), 1) == q)
        v = substr(v, 2, length(v) - 2)
      print v
      exit
    }' "$1"
}

# The password of a server database (never on the command line of gbak).
if [ -z "$local_db" ] && [ -z "${ISC_PASSWORD:-}" ]; then
  settings=$(settings_file)
  if [ -f "$settings" ]; then
    ISC_PASSWORD=$(ini_value "$settings" Firebird SenhaSYSDBA)
  fi
  if [ -z "${ISC_PASSWORD:-}" ]; then
    echo "Senha do SYSDBA não encontrada: [Firebird] SenhaSYSDBA de $settings" >&2
    exit 1
  fi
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
