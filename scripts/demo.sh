#!/usr/bin/env bash
# Sets up a demo VEXA installation under demo/ and starts a program on it.
#
#   scripts/demo.sh                    fiscalbay on the demo database
#   scripts/demo.sh PROGRAM [ARGS...]  another program of the family with its own arguments
#                                      (the demo database path is the last argument VEXA passes)
#
# The installation: demo/root is the mapped C: drive (CONF.INI, VEXA's and the
# SINTEGRA database, the cash terminals' databases), demo/vexa the programs' folder (logs, Sintegra files),
# demo/settings.ini the installation's settings. Without a display the program
# runs under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

bash scripts/install-deps.sh
bash scripts/build.sh

demo="$repo/demo"
export VEXA_ROOT="$demo/root"
export VEXA_APP_DIR="$demo/vexa"
export VEXA_SETTINGS="$demo/settings.ini"
mkdir -p "$VEXA_ROOT/c/Windows" "$VEXA_ROOT/c/VEXA/DADOS" "$VEXA_APP_DIR"

# Builds a Firebird database from a folder of fixture scripts, once.
make_db() {
  local scripts=$1 file=$2
  [ -f "$file" ] && return 0
  {
    echo "SET NAMES UTF8;"
    echo "CREATE DATABASE '$file' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252;"
    for f in "$scripts"/*.sql; do cat "$f"; echo; done
    echo "COMMIT;"
  } | isql-fb -q -b -user SYSDBA >/dev/null
}

vexa_db="$VEXA_ROOT/c/VEXA/DADOS/VEXA.FDB"
sint_db="$VEXA_ROOT/c/VEXA/DADOS/SINTEGRA.FDB"
make_db tests/fixtures/vexa "$vexa_db"
make_db tests/fixtures/sintegra "$sint_db"
# The cash terminals' databases where VEXA's TERMINAL rows name them.
mkdir -p "$VEXA_ROOT/c/VEXAFRENTE/DADOS" "$VEXA_ROOT/c/ZELVOR/DADOS"
make_db tests/fixtures/terminal-vexa "$VEXA_ROOT/c/VEXAFRENTE/DADOS/FRENTE.FDB"
make_db tests/fixtures/terminal-zelvor "$VEXA_ROOT/c/ZELVOR/DADOS/FISCAL.FDB"
echo "UPDATE EMPRESA SET CAMINHO_SINTEGRA = 'C:\\VEXA\\DADOS\\SINTEGRA.FDB'; COMMIT;" |
  isql-fb -q -user SYSDBA "$vexa_db"

conf="$VEXA_ROOT/c/Windows/CONF.INI"
if [ ! -f "$conf" ]; then
  printf '[DADOS]\r\nCaminho_Dados=C:\\VEXA\\DADOS\\VEXA.FDB\r\n' > "$conf"
fi
if [ ! -f "$VEXA_SETTINGS" ]; then
  (umask 077; printf '[Firebird]\r\nSenhaSYSDBA=%s\r\n' "$(openssl rand -hex 12)" > "$VEXA_SETTINGS")
fi
bash scripts/demo-certificados.sh "$demo"

program=${1:-fiscalbay}
shift || true
args=("$@")
if [ "$program" = fiscalbay ] && [ ${#args[@]} -eq 0 ]; then
  args=("C:\\VEXA\\DADOS\\VEXA.FDB")
fi
exe="$repo/build/$program/$program"
[ -x "$exe" ] || { echo "programa não encontrado: $exe" >&2; exit 1; }

echo "Instalação de demonstração em $demo"
if [ -n "${DISPLAY:-}" ]; then
  exec "$exe" "${args[@]}"
else
  exec xvfb-run -a "$exe" "${args[@]}"
fi
