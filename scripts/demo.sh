#!/usr/bin/env bash
# Sets up a demo VEXA installation under demo/ and starts a program on it.
#
#   scripts/demo.sh                     fiscalbay on the demo database
#   scripts/demo.sh PROGRAM [ARGS...]   another program of the family with its own arguments
#                                       (the demo database path is the last argument VEXA
#                                       passes; without arguments the demo passes its own)
#   scripts/demo.sh storelink-modo loja|online|restaurante
#                                       chooses storelink's mode (CONFTELA's switches)
#   scripts/demo.sh davs                the DAVs made from web orders, restaurant sales and
#                                       sales-force orders, with their origin
#   scripts/demo.sh stop                ends every demo program and then the demo's servers; a
#                                       program still running after the wait is named, the
#                                       servers stay up for it, and the status is 1
#
# The installation: demo/root is the mapped C: drive (CONF.INI, VEXA's and the
# SINTEGRA database, the cash terminals' databases), demo/vexa the programs'
# folder (logs, Sintegra files), demo/settings.ini the installation's settings.
#
# As in a shop, the databases are reached through a Firebird server, so that
# several programs work on them at once: a private server of the demo
# (demo/firebird, listening on 127.0.0.1 only, on port 3050 when that is free
# and else on another, with SYSDBA's password of demo/settings.ini). The
# programs find its port in demo/firebird/firebird.conf through FIREBIRD, so
# the databases keep VEXA's form "127.0.0.1:C:\VEXA\DADOS\VEXA.FDB". The server
# starts with the first demo program and stops when the last one ends.
#
# The Debian packages are checked once (again when scripts/install-deps.sh
# changes); only the programs are built, and only what changed. Without a
# display the program gets a virtual one (Xvfb) of its own. Once the installation is set up
# and its servers run, a later start checks nothing else again (demo/.pronta).
#
# salesdesk's sales-force service is a local stand-in, started and stopped
# with the servers (see start_forcavendas).
#
# storelink's web store is a MySQL database on a private MariaDB server of the
# demo (demo/mariadb, on 127.0.0.1, port 3306 when that is free and else
# another, written as [storelink] PortaMySql in demo/settings.ini), which
# store 1 of VEXA's LOJAS names, with an account of its own whose password is
# in that row. There is one database for each of storelink's modes, made from
# its fixture folder: loja_sao_joao (tests/fixtures/loja, the web shop),
# restaurante_sao_joao (tests/fixtures/restaurante, the restaurant system)
# and pdvonline_sao_joao (tests/fixtures/pdvonline, the online point-of-sale
# system); "storelink-modo" points store 1 at its mode's. Both other modes
# send to the front store, C:\VEXAFRENTE\DADOS\FRENTE.FDB, the first and
# active terminal of VEXA's TERMINAL. The server starts and stops with the
# Firebird server. The configuration tab's access code is [storelink]
# CodigoAcessoRestrito of demo/settings.ini.
#
# For the tests: VEXA_DEMO_DIR puts the installation elsewhere, VEXA_BUILD_DIR
# names the build folder, VEXA_DEMO_NO_BUILD=1 skips the install and build.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
source scripts/firebirdroot.sh
source scripts/mariadbroot.sh

demo=${VEXA_DEMO_DIR:-$repo/demo}
build=${VEXA_BUILD_DIR:-$repo/build}
demo_programs=(fiscalbay storelink salesdesk quoteprint certificado catalogfix sintegracheck)
# What the demo's set-up runs: the stand-in of the sales-force service, the web shop's catalogue.
demo_helpers=(forcavendas_demo storelink_demo_catalogo)
fbroot="$demo/firebird"
mdroot="$demo/mariadb"
fvroot="$demo/forcavendas"
ready="$demo/.pronta"
run="$demo/run"
vexa_path='127.0.0.1:C:\VEXA\DADOS\VEXA.FDB'
# The web store database of each storelink mode, and the fixture folder it is made from.
declare -A store_db=([loja]=loja_sao_joao [restaurante]=restaurante_sao_joao [online]=pdvonline_sao_joao)
declare -A store_fixtures=([loja]=tests/fixtures/loja [restaurante]=tests/fixtures/restaurante
  [online]=tests/fixtures/pdvonline)
# The demo's own rows over a mode's fixture (the tests' fixtures stay as they are).
declare -A store_demo_rows=([loja]=scripts/demo-loja.sql [restaurante]=scripts/demo-restaurante.sql)

export VEXA_ROOT="$demo/root"
export VEXA_APP_DIR="$demo/vexa"
export VEXA_SETTINGS="$demo/settings.ini"
export FIREBIRD="$fbroot" FIREBIRD_LOCK="$fbroot/lock" FIREBIRD_TMP="$fbroot/tmp"
# The programs' runtime folder (Qt's, for sockets and the like) and where
# catalogfix's backup program (scripts/backupvexa.sh) writes.
export XDG_RUNTIME_DIR="$demo/runtime" VEXA_BACKUP_DIR="$demo/backup"
unset ISC_USER ISC_PASSWORD

# --- The demo's Firebird server ---

server_port() { sed -n 's/^RemoteServicePort = //p' "$fbroot/firebird.conf" 2>/dev/null || true; }
server_pid() { cat "$fbroot/server.pid" 2>/dev/null; }
dba_password() { sed -n 's/^SenhaSYSDBA=//p' "$VEXA_SETTINGS" | tr -d '\r'; }

server_running() {
  local pid port
  pid=$(server_pid) && [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 1
  port=$(server_port) && vexa_firebird_answers "$port" "$(dba_password)"
}

start_server() {
  server_running && return 0
  stop_server
  vexa_firebird_root "$fbroot"
  local port password
  password=$(dba_password)
  port=$(server_port)
  if [ -z "$port" ] || ! vexa_port_free "$port"; then
    if vexa_port_free 3050; then port=3050; else port=$(vexa_free_port); fi
  fi
  # Should another program take the port before the server does (another
  # demo starting at the same moment, on 3050 too), the server does not
  # answer there (it waits for the port) and is stopped, and another port is
  # tried.
  for _ in 1 2 3; do
    vexa_firebird_conf "$fbroot" "$port"
    if [ ! -f "$fbroot/security3.fdb" ] &&
      ! vexa_firebird_security "$fbroot" "$password" "$fbroot/setup.log"; then
      echo "não foi possível criar os usuários do servidor Firebird da demonstração (veja $fbroot/setup.log)" >&2
      return 1
    fi
    # In a session of its own: Ctrl+C in the terminal reaches the program, not the server.
    setsid "$VEXA_FIREBIRD_SERVER" </dev/null >>"$fbroot/server.log" 2>&1 &
    echo $! >"$fbroot/server.pid"
    await_server "$fbroot/server.pid" 100 vexa_firebird_answers "$port" "$password" && return 0
    stop_pid_file "$fbroot/server.pid" 100
    port=$(vexa_free_port)
  done
  echo "o servidor Firebird da demonstração não iniciou (veja $fbroot/server.log)" >&2
  stop_server
  return 1
}

# Stops the demo's servers, the stand-in of the sales-force service with them.
stop_server() {
  rm -f "$ready"
  stop_pid_file "$fbroot/server.pid" 100
  stop_mariadb
  stop_forcavendas
}

# --- The demo's MariaDB server (the web store's database) ---

mariadb_pid() { cat "$mdroot/server.pid" 2>/dev/null; }
mariadb_password() { sed -n 's/^SenhaRoot=//p' "$VEXA_SETTINGS" | tr -d '\r'; }
mariadb_port() { sed -n 's/^PortaMySql=//p' "$VEXA_SETTINGS" | tr -d '\r'; }

mariadb_running() {
  local pid
  pid=$(mariadb_pid) && [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && vexa_mariadb_answers "$mdroot"
}

start_mariadb() {
  mariadb_running && return 0
  stop_mariadb
  local port
  port=$(mariadb_port)
  if [ -z "$port" ] || ! vexa_port_free "$port"; then
    if vexa_port_free 3306; then port=3306; else port=$(vexa_free_port); fi
  fi
  local novo=
  if [ ! -d "$mdroot/data/mysql" ]; then
    rm -rf "$mdroot"
    if ! vexa_mariadb_datadir "$mdroot" "$mdroot.setup.log"; then
      echo "não foi possível criar o banco MariaDB da demonstração (veja $mdroot.setup.log)" >&2
      return 1
    fi
    novo=1
  fi
  # As for Firebird: should another program take the port first, the server
  # stops and another port is tried.
  for _ in 1 2 3; do
    sed -i "s/^PortaMySql=.*/PortaMySql=$port\r/" "$VEXA_SETTINGS"
    vexa_mariadb_command "$mdroot" "$port"
    # Without the demo's lock (descriptor 9), which the server would hold.
    setsid "${VEXA_MARIADB_COMMAND[@]}" </dev/null >>"$mdroot/server.log" 2>&1 9>&- &
    echo $! >"$mdroot/server.pid"
    # A new server sets its files up first, slowly on a busy machine: up to
    # a minute.
    if await_server "$mdroot/server.pid" 600 vexa_mariadb_answers "$mdroot"; then
      [ -z "$novo" ] && return 0
      vexa_mariadb_accounts "$mdroot" "$(mariadb_password)" "$mdroot/setup.log" && return 0
      break
    fi
    stop_mariadb
    port=$(vexa_free_port)
  done
  echo "o servidor MariaDB da demonstração não iniciou (veja $mdroot/server.log)" >&2
  stop_mariadb
  # A new server starts over next time; an older one keeps its stores.
  [ -z "$novo" ] || rm -rf "$mdroot/data"
  return 1
}

# Runs SQL from standard input as the demo server's root and prints the rows.
mariadb_query() { vexa_mariadb_query "$mdroot" "$(mariadb_password)"; }

# What store 1's web stores lack: the account (made by an earlier demo, or
# now) and each mode's database, with the account's rights on it. An earlier
# demo had only the shop's database.
make_stores() {
  local account databases mode
  account=$(mariadb_query <<<"SELECT User FROM mysql.user WHERE User = 'loja' AND Host = '127.0.0.1';") || return 1
  [ -n "$account" ] || make_store_account || return 1
  databases=$(mariadb_query <<<"SHOW DATABASES;") || return 1
  for mode in "${!store_db[@]}"; do
    grep -qx "${store_db[$mode]}" <<<"$databases" && continue
    make_store_db "${store_db[$mode]}" "${store_fixtures[$mode]}" "${store_demo_rows[$mode]:-}" || return 1
    [ "$mode" = loja ] && { fill_shop || return 1; }
  done
  return 0
}

# The new web shop's catalogue is VEXA's, as storelink's "Enviar" sends it;
# its orders are of those products, dated in the demo's April 2026
# (scripts/demo-loja.sql).
fill_shop() {
  "$build/tests/storelink/storelink_demo_catalogo" "$vexa_path" "${store_db[loja]}" >>"$mdroot/setup.log" 2>&1 && return 0
  echo "DROP DATABASE IF EXISTS ${store_db[loja]};" | vexa_mariadb_sql "$mdroot" "$(mariadb_password)" "$mdroot/setup.log" || true
  echo "não foi possível montar o catálogo da loja virtual da demonstração (veja $mdroot/setup.log)" >&2
  return 1
}

# The web store's own account, whose password goes into VEXA's LOJAS row 1
# (which then names the shop's database). Web orders become DAVs of
# salesperson 0, which quoteprint prints with that staff row's name.
make_store_account() {
  local password
  password=$(openssl rand -hex 12)
  echo "CREATE USER 'loja'@'127.0.0.1' IDENTIFIED BY '$password';" |
    vexa_mariadb_sql "$mdroot" "$(mariadb_password)" "$mdroot/setup.log" || {
    echo "não foi possível criar a conta da loja no MariaDB da demonstração (veja $mdroot/setup.log)" >&2
    return 1
  }
  sql "$VEXA_ROOT/c/VEXA/DADOS/VEXA.FDB" <<SQL
UPDATE LOJAS SET HOST = '127.0.0.1', DBASE = '${store_db[loja]}', USUARIO = 'loja', SENHA = '$password' WHERE COD_EMPRESA = 1;
UPDATE OR INSERT INTO FUNCION (CODIGO, NOME, VEN_APELIDO, CARGO) VALUES (0, 'LOJA VIRTUAL', 'LOJA', 'INTERNET') MATCHING (CODIGO);
COMMIT;
SQL
}

# A web store database NAME made from the fixture scripts of FOLDER and the
# demo's own rows of DEMO_ROWS (when given), whole or not at all.
make_store_db() {
  local name=$1 folder=$2 demo_rows=${3:-}
  {
    echo "CREATE DATABASE $name CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;"
    echo "GRANT ALL PRIVILEGES ON $name.* TO 'loja'@'127.0.0.1';"
    echo "USE $name;"
    for f in "$folder"/*.sql ${demo_rows:+"$demo_rows"}; do cat "$f"; echo; done
  } | vexa_mariadb_sql "$mdroot" "$(mariadb_password)" "$mdroot/setup.log" && return 0
  echo "DROP DATABASE IF EXISTS $name;" | vexa_mariadb_sql "$mdroot" "$(mariadb_password)" "$mdroot/setup.log" || true
  echo "não foi possível criar o banco $name no MariaDB da demonstração (veja $mdroot/setup.log)" >&2
  return 1
}

stop_mariadb() { stop_pid_file "$mdroot/server.pid" 300; }

# Runs CHECK... every tenth of a second, up to TENTHS times, until it
# succeeds, as long as the server whose process id PID_FILE holds runs.
await_server() {
  local file=$1 tenths=$2
  shift 2
  for _ in $(seq 1 "$tenths"); do
    "$@" && return 0
    kill -0 "$(cat "$file" 2>/dev/null)" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Ends the server whose process id PID_FILE holds: SIGTERM, up to TENTHS
# tenths of a second to end, then SIGKILL.
stop_pid_file() {
  local file=$1 tenths=$2 pid
  pid=$(cat "$file" 2>/dev/null) || return 0
  if [ -n "$pid" ] && kill "$pid" 2>/dev/null; then
    for _ in $(seq 1 "$tenths"); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -f "$file"
}

# --- The demo's stand-in of the sales-force service ---
# tests/fakes/forcavendas_demo: the tests' HTTPS fake on 127.0.0.1, with a CA
# of its own made at each start (demo/forcavendas/ca.pem, trusted through
# [HTTP] ArquivoCA), holding the demo company and a few orders. salesdesk
# finds it through [salesdesk] of demo/settings.ini.

forcavendas_pid() { cat "$fvroot/server.pid" 2>/dev/null; }

# The test CA's certificates last two days: a stand-in started more than a
# day ago is started again.
forcavendas_fresh() { [ -n "$(find "$fvroot/ca.pem" -mmin -1440 2>/dev/null)" ]; }

start_forcavendas() {
  local pid
  pid=$(forcavendas_pid) && [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && [ -s "$fvroot/porta" ] &&
    forcavendas_fresh && return 0
  stop_forcavendas
  mkdir -p "$fvroot"
  rm -f "$fvroot/porta"
  setsid "$build/tests/fakes/forcavendas_demo" "$fvroot" </dev/null >>"$fvroot/server.log" 2>&1 9>&- &
  echo $! >"$fvroot/server.pid"
  # Its certificates are made first: a few seconds on a busy machine.
  if await_server "$fvroot/server.pid" 300 test -s "$fvroot/porta"; then
    point_salesdesk "https://127.0.0.1:$(cat "$fvroot/porta")"
    return 0
  fi
  echo "o serviço de força de vendas da demonstração não iniciou (veja $fvroot/server.log)" >&2
  stop_forcavendas
  return 1
}

stop_forcavendas() { stop_pid_file "$fvroot/server.pid" 100; }

# salesdesk's service addresses at URL, its token, and the CA it trusts.
point_salesdesk() {
  local url=$1
  grep -q '^\[salesdesk\]' "$VEXA_SETTINGS" ||
    printf '[salesdesk]\r\nEnderecoREST=\r\nEnderecoPHP=\r\nEnderecoVerificaConexao=\r\nTokenBearer=%s\r\n' \
      "$(openssl rand -hex 16)" >>"$VEXA_SETTINGS"
  grep -q '^\[HTTP\]' "$VEXA_SETTINGS" ||
    printf '[HTTP]\r\nArquivoCA=%s\r\n' "$fvroot/ca.pem" >>"$VEXA_SETTINGS"
  sed -i -e "s|^EnderecoREST=.*|EnderecoREST=$url\r|" -e "s|^EnderecoPHP=.*|EnderecoPHP=$url/\r|" \
    -e "s|^EnderecoVerificaConexao=.*|EnderecoVerificaConexao=$url/\r|" "$VEXA_SETTINGS"
}

# Runs SQL from standard input on a database of the demo, through the server;
# sql_out prints what it shows.
sql_out() { isql-fb -q -b -ch UTF8 -user SYSDBA -password "$(dba_password)" "127.0.0.1/$(server_port):$1"; }
sql() { sql_out "$1" >/dev/null; }

# --- Who uses the server ---
# Each running demo.sh has a file run/PID (its program's process id inside,
# once started); the server stops when the last of them is gone. The lock
# keeps a start and a stop from crossing.

lock() { exec 9>"$demo/.lock" && flock 9; }
unlock() { flock -u 9; }

live_users() {
  local f
  for f in "$run"/*; do
    [ -e "$f" ] || continue
    if kill -0 "${f##*/}" 2>/dev/null; then echo "$f"; else rm -f "$f"; fi
  done
}

leave() {
  lock
  rm -f "$run/$$"
  [ -n "$(live_users)" ] || stop_server
  unlock
}

# --- The installation ---

install_and_build() {
  [ "${VEXA_DEMO_NO_BUILD:-}" = 1 ] && return 0
  local stamp="$demo/.pacotes"
  if [ ! "$stamp" -nt scripts/install-deps.sh ]; then
    bash scripts/install-deps.sh
    touch "$stamp"
  fi
  VEXA_BUILD_DIR=$build bash scripts/build.sh "${demo_programs[@]}" "${demo_helpers[@]}"
}

# Builds a Firebird database from a folder of fixture scripts, once.
make_db() {
  local scripts=$1 file=$2
  [ -f "$file" ] && return 0
  {
    echo "SET NAMES UTF8;"
    echo "CREATE DATABASE '127.0.0.1/$(server_port):$file' USER 'SYSDBA' PASSWORD '$(dba_password)'" \
      "PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252;"
    for f in "$scripts"/*.sql; do cat "$f"; echo; done
    echo "COMMIT;"
  } | isql-fb -q -b >/dev/null
}

# The front store's pre-sale tables, where storelink sends DAVs, which a front
# store made by an earlier demo lacks.
make_presale_tables() {
  local frente=$1 found
  found=$(sql_out "$frente" <<<"SET HEADING OFF; SELECT 'ORCAMENTO' FROM RDB\$RELATIONS WHERE RDB\$RELATION_NAME = 'ORCAMENTO';")
  grep -qw ORCAMENTO <<<"$found" && return 0
  { cat tests/fixtures/terminal-vexa/20_prevenda.sql; echo "COMMIT;"; } | sql "$frente"
}

make_installation() {
  mkdir -p "$VEXA_ROOT/c/Windows" "$VEXA_ROOT/c/VEXA/DADOS" "$VEXA_APP_DIR" \
    "$VEXA_ROOT/c/VEXAFRENTE/DADOS" "$VEXA_ROOT/c/ZELVOR/DADOS"
  local vexa_db="$VEXA_ROOT/c/VEXA/DADOS/VEXA.FDB"
  make_db tests/fixtures/vexa "$vexa_db"
  make_db tests/fixtures/sintegra "$VEXA_ROOT/c/VEXA/DADOS/SINTEGRA.FDB"
  # The cash terminals' databases where VEXA's TERMINAL rows name them.
  make_db tests/fixtures/terminal-vexa "$VEXA_ROOT/c/VEXAFRENTE/DADOS/FRENTE.FDB"
  make_db tests/fixtures/terminal-zelvor "$VEXA_ROOT/c/ZELVOR/DADOS/FISCAL.FDB"
  make_presale_tables "$VEXA_ROOT/c/VEXAFRENTE/DADOS/FRENTE.FDB"

  # Every database path the programs follow goes through the server. Done
  # once; an installation made by an earlier demo opened its files embedded
  # and is brought over the same way.
  local stamp="$demo/.servidor"
  [ -f "$stamp" ] && return 0
  sql "$vexa_db" <<'SQL'
UPDATE EMPRESA SET CAMINHO_SINTEGRA = '127.0.0.1:C:\VEXA\DADOS\SINTEGRA.FDB';
UPDATE TERMINAL SET ENDERECO = '127.0.0.1:' || ENDERECO
  WHERE TRIM(ENDERECO) <> '' AND ENDERECO NOT STARTING WITH '127.0.0.1:';
COMMIT;
SQL
  printf '[DADOS]\r\nCaminho_Dados=%s\r\n' "$vexa_path" >"$VEXA_ROOT/c/Windows/CONF.INI"
  touch "$stamp"
}

# --- Commands ---

# storelink's mode follows two CONFTELA switches: VEXA online, restaurant, or
# neither (shop); store 1 then names that mode's web store database.
storelink_mode() {
  local online restaurant
  case ${1:-} in
    loja) online=NAO restaurant=NAO ;;
    online) online=SIM restaurant=NAO ;;
    restaurante) online=NAO restaurant=SIM ;;
    *) echo "uso: scripts/demo.sh storelink-modo loja|online|restaurante" >&2; return 2 ;;
  esac
  sql "$VEXA_ROOT/c/VEXA/DADOS/VEXA.FDB" <<SQL
UPDATE CONFTELA SET STATUS = '$online' WHERE SIGLA = 'T_HAB_VEXA_WEB';
UPDATE CONFTELA SET STATUS = '$restaurant' WHERE SIGLA = 'T_HAB_REST_WEB';
UPDATE LOJAS SET DBASE = '${store_db[$1]}' WHERE COD_EMPRESA = 1;
COMMIT;
SQL
  echo "storelink: modo $1 (loja 1: banco ${store_db[$1]})"
}

# The DAVs that web orders, restaurant sales and sales-force orders became,
# with what each came from: the history storelink writes ("PEDIDO WEB LOJA 1
# Nº 101", "VENDA RESTAURANTE Nº 11") or the sales-force order's number.
list_davs() {
  sql_out "$VEXA_ROOT/c/VEXA/DADOS/VEXA.FDB" <<'SQL'
SELECT NUMERO AS DAV, DATAMOV AS DATA, CAST(NOMECLI AS VARCHAR(32)) AS CLIENTE,
  VALORVENDA + CASE ACRECDESCONT WHEN 'A' THEN 1 ELSE -1 END * COALESCE(DESCONTO, 0) AS TOTAL,
  CAST(COALESCE(HISTORICO, '') AS VARCHAR(28)) AS ORIGEM, NDAV_FVENDA AS PEDIDO_FV
FROM MOV WHERE HISTORICO STARTING WITH 'PEDIDO WEB' OR HISTORICO STARTING WITH 'VENDA RESTAURANTE'
  OR NDAV_FVENDA IS NOT NULL
ORDER BY NUMERO;
SQL
}

# Ends the demo programs as their close box would (SIGTERM), waiting up to
# VEXA_DEMO_STOP_WAIT seconds (10) for all of them, then the servers. A
# program still running then (catalogfix waiting for its backup, one that
# asks something before it closes) is named, the servers stay up for it, and
# the status is 1.
stop_demo() {
  local f pid left wait=${VEXA_DEMO_STOP_WAIT:-10}
  local -a pids=()
  for f in $(live_users); do
    pid=$(cat "$f")
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && pids+=("$pid")
  done
  local deadline=$((SECONDS + wait))
  while left=$(still_running "${pids[@]}") && [ -n "$left" ] && [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.1
  done
  if [ -n "$left" ]; then
    echo "ainda em execução após $wait s: $left" >&2
    echo "os servidores da demonstração continuam enquanto ele(s) rodar(em); feche-o(s) e rode scripts/demo.sh stop de novo" >&2
    return 1
  fi
  lock
  [ -n "$(live_users)" ] || stop_server
  unlock
}

# Of the process ids given, those still running, as "NAME (processo PID)",
# separated by commas (builtins only: it runs in a loop).
still_running() {
  local pid key value state name
  local -a left=()
  for pid in "$@"; do
    state=
    while read -r key value; do
      [ "$key" = State: ] && { state=$value; break; }
    done 2>/dev/null <"/proc/$pid/status" || true
    # An ended program not yet reaped by its parent stays as a zombie.
    case $state in
      "" | Z*) continue ;;
    esac
    read -r name 2>/dev/null <"/proc/$pid/comm" || name=programa
    left+=("$name (processo $pid)")
  done
  local IFS=,
  left=("${left[@]/#/ }")
  value="${left[*]}"
  echo "${value# }"
}

# --- The virtual display of a machine without one ---
# An Xvfb of the demo program's own, in a session of its own: Ctrl+C in the
# terminal reaches the program, which ends as from its close box, and not
# the display, which stops once the program has ended.

display_pid=
start_display() {
  local file="$demo/display.$$"
  rm -f "$file"
  setsid Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$file" </dev/null >>"$demo/xvfb.log" 2>&1 9>&- &
  display_pid=$!
  for _ in $(seq 1 100); do
    [ -s "$file" ] && break
    kill -0 "$display_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$file" ]; then
    echo "o display virtual (Xvfb) não iniciou (veja $demo/xvfb.log)" >&2
    stop_display
    return 1
  fi
  export DISPLAY=":$(cat "$file")"
  rm -f "$file"
}

stop_display() {
  [ -n "$display_pid" ] || return 0
  kill "$display_pid" 2>/dev/null || true
  wait "$display_pid" 2>/dev/null || true
  display_pid=
}

# The arguments VEXA would pass when none are given.
default_args() {
  case $1 in
    fiscalbay | salesdesk | certificado) echo "$vexa_path" ;;
    storelink) printf '%s\n' "" "" "$vexa_path" ;;
  esac
}

# Sets the installation and its servers up, as far as they are not, and
# notes that they stand (the servers' process ids, for installation_ready).
set_up_installation() {
  rm -f "$ready"
  if [ ! -f "$VEXA_SETTINGS" ]; then
    (umask 077; printf '[Firebird]\r\nSenhaSYSDBA=%s\r\n' "$(openssl rand -hex 12)" >"$VEXA_SETTINGS")
  fi
  bash scripts/demo-certificados.sh "$demo"
  # catalogfix: its access code and the backup program it starts (gbak into demo/backup).
  grep -q '^\[catalogfix\]' "$VEXA_SETTINGS" ||
    printf '[catalogfix]\r\nCodigoAcesso=DEMO2026\r\nProgramaBackup=%s\r\n' "$repo/scripts/backupvexa.sh" >>"$VEXA_SETTINGS"
  # storelink: the configuration tab's access code, the web store's MariaDB.
  grep -q '^\[storelink\]' "$VEXA_SETTINGS" ||
    printf '[storelink]\r\nCodigoAcessoRestrito=202620262\r\nPortaMySql=\r\n' >>"$VEXA_SETTINGS"
  grep -q '^\[MariaDB\]' "$VEXA_SETTINGS" ||
    printf '[MariaDB]\r\nSenhaRoot=%s\r\n' "$(openssl rand -hex 12)" >>"$VEXA_SETTINGS"
  start_server
  make_installation
  start_mariadb
  make_stores
  bash scripts/demo-terminais.sh "$demo" "$build"
  bash scripts/demo-catalogo.sh "$demo"
  start_forcavendas
  echo "$(boot_id) $(server_pid) $(mariadb_pid) $(forcavendas_pid)" >"$ready"
}

# True when the last set-up stands: made by these scripts since the machine
# started, and its servers still run. A start then checks nothing again.
installation_ready() {
  local stamp f pid
  [ -f "$ready" ] || return 1
  for f in scripts/demo.sh scripts/demo-terminais.sh scripts/demo-certificados.sh scripts/demo-catalogo.sh; do
    [ "$ready" -nt "$f" ] || return 1
  done
  read -ra stamp <"$ready"
  [ "${#stamp[@]}" -eq 4 ] && [ "${stamp[0]}" = "$(boot_id)" ] || return 1
  for pid in "${stamp[@]:1}"; do
    kill -0 "$pid" 2>/dev/null || return 1
  done
  forcavendas_fresh
}

boot_id() { echo "$(</proc/sys/kernel/random/boot_id)"; }

mkdir -p "$demo" "$run"
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
command=${1:-fiscalbay}
[ $# -gt 0 ] && shift

if [ "$command" = stop ]; then
  stop_demo
  exit
fi

# The commands that print something build quietly, so that they print only
# their own lines.
case $command in
  davs | storelink-modo)
    install_and_build >"$demo/build.log" 2>&1 || { cat "$demo/build.log" >&2; exit 1; } ;;
  *) install_and_build ;;
esac

# One demo program at a time sets the installation up.
lock
trap leave EXIT
: >"$run/$$"
if ! installation_ready; then
  set_up_installation
fi
unlock

if [ "$command" = storelink-modo ]; then
  storelink_mode "$@"
  exit
fi
if [ "$command" = davs ]; then
  list_davs
  exit
fi

args=("$@")
if [ ${#args[@]} -eq 0 ]; then
  mapfile -t args < <(default_args "$command")
elif [ "$command" = quoteprint ] && [ ${#args[@]} -eq 1 ]; then
  args+=("$vexa_path")
fi
exe="$build/$command/$command"
[ -x "$exe" ] || { echo "programa não encontrado: $exe" >&2; exit 1; }

trap 'leave; stop_display' EXIT
[ -n "${DISPLAY:-}" ] || start_display
echo "Instalação de demonstração em $demo (servidor Firebird em 127.0.0.1:$(server_port), MariaDB da loja em 127.0.0.1:$(mariadb_port))"
# The program's process id goes into run/PID, for "scripts/demo.sh stop".
set +e
sh -c 'echo $$ >"$0"; exec "$@"' "$run/$$" "$exe" "${args[@]}"
status=$?
set -e
exit $status
