#!/usr/bin/env bash
# The demo installation as a shop uses it: fiscalbay and quoteprint open on
# the demo's databases at the same time, both attached through the demo's
# Firebird server; meanwhile each storelink mode points store 1 at a web store
# database of its kind, reached with store 1's account, and the front store
# the other modes send to is there, also when an earlier demo left it and the
# restaurant's database out. The stand-in of the sales-force service started
# with the servers takes salesdesk's export and gives its orders, which
# become DAVs that quoteprint prints; the web shop's catalogue and orders are
# VEXA's products. "scripts/demo.sh stop" then ends both programs (SIGTERM,
# taken as the close box) with status 0, and the servers stop with the last
# of them; Ctrl+C on a program without a display ends it the same way. Meanwhile the second shop's older terminals are consolidated,
# the company's certificate stored and catalogfix's repairs find the demo
# catalogue's cases, each window fitting a 1280 x 800 screen.
#
#   tests/scripts/demo_test.sh BUILD_DIR
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
source "$repo/scripts/mariadbroot.sh"
build=$(cd "${1:-$repo/build}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vexa-demo-test.XXXXXX")
export VEXA_DEMO_DIR="$work/demo" VEXA_BUILD_DIR="$build" VEXA_DEMO_NO_BUILD=1
export QT_QPA_PLATFORM=offscreen
unset DISPLAY  # the programs get a virtual display of their own, as on a machine without one

demo() { bash "$repo/scripts/demo.sh" "$@"; }
fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.log "$VEXA_DEMO_DIR"/firebird/{setup,server}.log "$VEXA_DEMO_DIR"/mariadb.setup.log \
    "$VEXA_DEMO_DIR"/mariadb/{setup,server}.log "$VEXA_DEMO_DIR"/forcavendas/server.log; do
    [ -f "$log" ] && { echo "--- $log"; cat "$log"; } >&2
  done
  exit 1
}
cleanup() {
  demo stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

setting() { sed -n "s/^$1=//p" "$VEXA_DEMO_DIR/settings.ini" | tr -d '\r'; }

# Runs SQL from standard input on a database of the demo (its path under
# C:\) through the demo's server and prints what isql shows.
demo_sql() {
  local port
  port=$(sed -n 's/^RemoteServicePort = //p' "$VEXA_DEMO_DIR/firebird/firebird.conf")
  isql-fb -q -user SYSDBA -password "$(setting SenhaSYSDBA)" "127.0.0.1/$port:$VEXA_DEMO_DIR/root/c/$1"
}

# The programs attached to VEXA's database now, one name a line.
attached() {
  [ -f "$VEXA_DEMO_DIR/firebird/firebird.conf" ] && [ -f "$VEXA_DEMO_DIR/settings.ini" ] || return 0
  echo "SELECT MON\$REMOTE_PROCESS FROM MON\$ATTACHMENTS WHERE MON\$SYSTEM_FLAG = 0;" |
    demo_sql VEXA/DADOS/VEXA.FDB 2>/dev/null | sed -n 's:.*/\([a-z]*\) *$:\1:p' | sort -u || true
}

# SQL from standard input as the demo MariaDB's root, through its socket.
store_root_sql() { vexa_mariadb_query "$VEXA_DEMO_DIR/mariadb" "$(setting SenhaRoot)"; }

# The tables of the web store database that VEXA's LOJAS row 1 names, read
# as storelink reads it (that row's host, account and password, the port of
# the settings), one name a line.
store_tables() {
  local host dbase user password
  read -r host dbase user password < <(demo_sql VEXA/DADOS/VEXA.FDB <<<"SET HEADING OFF;
    SELECT HOST, DBASE, USUARIO, SENHA FROM LOJAS WHERE COD_EMPRESA = 1;" | awk NF)
  MYSQL_PWD=$password mariadb --no-defaults --host="$host" --port="$(setting PortaMySql)" --user="$user" \
    --batch --skip-column-names --execute='SHOW TABLES' "$dbase"
}

# After "storelink-modo MODE", store 1's database has TABLES (among others).
check_mode() {
  local mode=$1 tables table
  shift
  demo storelink-modo "$mode" >"$work/modo.log" 2>&1 || fail "storelink-modo $mode failed: $(cat "$work/modo.log")"
  tables=$(store_tables) || fail "store 1's database could not be read in mode $mode"
  for table in "$@"; do
    grep -qx "$table" <<<"$tables" || fail "mode $mode: store 1's database has no table $table (it has: $(echo $tables))"
  done
  echo "mode $mode: $(cat "$work/modo.log")"
}

# The front store the restaurant and VEXA-online modes send to: the first
# terminal row (the restaurant's) is active and names a database of the
# front store's kind (the first active one, for VEXA online and records 61),
# which holds the sales and the pre-sale tables.
check_front_store() {
  local first tables
  first=$(demo_sql VEXA/DADOS/VEXA.FDB <<<"SET HEADING OFF; SELECT FIRST 1 ENDERECO, DESATIVAR FROM TERMINAL;" | awk NF)
  [ "$(echo $first)" = '127.0.0.1:C:\VEXAFRENTE\DADOS\FRENTE.FDB NAO' ] || fail "the first terminal is $first"
  tables=$(demo_sql VEXAFRENTE/DADOS/FRENTE.FDB <<<"SET HEADING OFF; SELECT COUNT(*) FROM RDB\$RELATIONS
    WHERE RDB\$RELATION_NAME IN ('VENDAS', 'ITENS_VENDA', 'PRODUTO', 'ORCAMENTO', 'ITENS_ORCAMENTO', 'VENDEDOR');")
  [ "$(echo $tables)" = 6 ] || fail "the front store lacks tables ($(echo $tables) of 6)"
}

# The demo's stand-in of the sales-force service, as salesdesk uses it: the
# export run and the order import in salesdesk's window, with the settings
# the demo wrote, then each imported DAV printed by quoteprint; the stand-in
# listens on 127.0.0.1 only.
check_sales_force() {
  local port
  port=$(cat "$VEXA_DEMO_DIR/forcavendas/porta") || fail "the sales-force stand-in wrote no port"
  ss -Hltn "sport = :$port" | awk '{print $4}' | grep -vqx "127.0.0.1:$port" &&
    fail "the sales-force stand-in listens beyond 127.0.0.1: $(ss -Hltn "sport = :$port")"
  VEXA_ROOT="$VEXA_DEMO_DIR/root" VEXA_APP_DIR="$VEXA_DEMO_DIR/vexa" VEXA_SETTINGS="$VEXA_DEMO_DIR/settings.ini" \
    FIREBIRD="$VEXA_DEMO_DIR/firebird" VEXA_DEMO_PDF="$work/pdf" \
    "$build/tests/integration/demo_forcavendas_test" >"$work/forcavendas.log" 2>&1 ||
    fail "salesdesk and quoteprint on the sales-force stand-in"
  grep 'pedidos importados' "$work/forcavendas.log"
}

# The demo's windows driven as their user would (tests/demo/demodriver.cpp),
# in the environment scripts/demo.sh gives its programs; what they show goes
# to $work/NAME.log and standard output.
drive() {
  local name=$1
  shift
  VEXA_ROOT="$VEXA_DEMO_DIR/root" VEXA_APP_DIR="$VEXA_DEMO_DIR/vexa" VEXA_SETTINGS="$VEXA_DEMO_DIR/settings.ini" \
    FIREBIRD="$VEXA_DEMO_DIR/firebird" FIREBIRD_LOCK="$VEXA_DEMO_DIR/firebird/lock" FIREBIRD_TMP="$VEXA_DEMO_DIR/firebird/tmp" \
    XDG_RUNTIME_DIR="$VEXA_DEMO_DIR/runtime" VEXA_BACKUP_DIR="$VEXA_DEMO_DIR/backup" \
    "$build/tests/demo/vexa_demo_driver" "$@" >"$work/$name.log" 2>&1 || fail "$name: the driver failed"
  cat "$work/$name.log"
}

# Each "janela: WxH" of a driver's log fits a 1280 x 800 screen.
check_sizes() {
  local size
  for size in $(sed -n 's/^janela: //p' "$work/$1.log"); do
    [ "${size%x*}" -le 1280 ] && [ "${size#*x}" -le 800 ] || fail "$1: a window of $size does not fit 1280 x 800"
  done
}

# The first shop's terminals are NFC-e ones, without the folders the
# consolidation copies from: "Copia Dados PDV >>" there shows a box for each
# of its four terminals and for five tables of terminal 1, then "Concluído",
# and copies nothing, as the README says.
check_first_shop_consolidation() {
  local boxes coupons before
  before=$(demo_sql VEXA/DADOS/SINTEGRA.FDB <<<"SET HEADING OFF; SELECT COUNT(*) FROM CUPOM;" | awk NF)
  drive consolidacao-primeira consolidacao '127.0.0.1:C:\VEXA\DADOS\VEXA.FDB' >/dev/null
  boxes=$(grep -c '^caixa: message: Não é possível completar a operação verifique se o PDV(s) esta na rede' \
    "$work/consolidacao-primeira.log" || true)
  [ "$boxes" = 4 ] || fail "the first shop's consolidation: $(grep '^caixa' "$work/consolidacao-primeira.log")"
  boxes=$(grep -c '^caixa: information: Terminal: 1 não é possível abrir ' "$work/consolidacao-primeira.log" || true)
  [ "$boxes" = 5 ] || fail "the first shop's consolidation: $(grep '^caixa' "$work/consolidacao-primeira.log")"
  coupons=$(demo_sql VEXA/DADOS/SINTEGRA.FDB <<<"SET HEADING OFF; SELECT COUNT(*) FROM CUPOM;" | awk NF)
  [ "$(echo $coupons)" = "$(echo $before)" ] || fail "the first shop's consolidation copied coupons ($(echo $before), then $(echo $coupons))"
  echo "first shop's consolidation: 9 boxes, nothing copied"
}

# The second shop, of older terminals: "Importar Dados ECF" for April copies
# its three folders without an error box, and April's SINTEGRA file holds
# their records 60.
check_consolidation() {
  local boxes coupons
  drive consolidacao consolidacao '127.0.0.1:C:\VEXAECF\DADOS\VEXA.FDB' >/dev/null
  boxes=$(grep '^caixa: ' "$work/consolidacao.log" | grep -v '^caixa: information: Arquivo Sintegra gerado em: ' || true)
  [ "$boxes" = 'caixa: information: Concluído / Terminais sem cupons no período: PDV 02' ] ||
    fail "the consolidation showed: $boxes"
  coupons=$(demo_sql VEXAECF/DADOS/SINTEGRA.FDB <<<"SET HEADING OFF;
    SELECT COD_TERMINAL || '|' || COUNT(*) FROM CUPOM WHERE DATA >= '2026-04-01' GROUP BY COD_TERMINAL ORDER BY 1;" | awk NF)
  [ "$(echo $coupons)" = '1|3 3|1' ] || fail "the second shop's April coupons: $(echo $coupons)"
  # "Relatório de Vendas" for April sums up its two days of sales.
  grep -q '^relatorio: .*01/04/2026.*02/04/2026' "$work/consolidacao.log" ||
    fail "April's sales report: $(grep '^relatorio' "$work/consolidacao.log")"
  # "Gerar Sintegra" for April then writes the terminals' records 60, in a
  # file that agrees with the layout.
  grep -q '^sintegra: .*60M 60A 60D 60I' "$work/consolidacao.log" || fail "April's file: $(grep '^sintegra' "$work/consolidacao.log")"
  grep -qx 'sintegracheck: 0 erro(s)' "$work/consolidacao.log" || fail "April's file: $(grep '^sintegracheck' "$work/consolidacao.log")"
  check_sizes consolidacao
  echo "consolidation: $boxes"
}

# certificado lists the two company certificates of the demo (not the
# person's): the branch's is refused for its CNPJ, the company's stored in
# EMPRESA.
check_certificates() {
  local company stored
  drive certificado certificado '127.0.0.1:C:\VEXA\DADOS\VEXA.FDB' >/dev/null
  [ "$(grep -c '^certificado: ' "$work/certificado.log")" = 2 ] || fail "certificado listed: $(cat "$work/certificado.log")"
  grep -A1 '^certificado: .*|12345678000276$' "$work/certificado.log" | grep -qx \
    'caixa: error: CNPJ do Certificado Digital selecionado diferente do CNPJ cadastrado no VEXA, VERIFIQUE!' ||
    fail "the branch's certificate was not refused: $(cat "$work/certificado.log")"
  grep -A3 '^certificado: .*|12345678000195$' "$work/certificado.log" | grep -qx \
    'caixa: information: Certificado Digital atualizado com sucesso!' ||
    fail "the company's certificate was not stored: $(cat "$work/certificado.log")"
  company=$(sed -n 's/^certificado: \([0-9A-F]*\)|.*|12345678000195$/\1/p' "$work/certificado.log")
  stored=$(demo_sql VEXA/DADOS/VEXA.FDB <<<"SET HEADING OFF; SELECT NFE_NUMSERIE_CERT FROM EMPRESA;" | awk NF)
  [ "$(echo $stored)" = "$company" ] || fail "EMPRESA holds certificate $(echo $stored), not $company"
  check_sizes certificado
  echo "certificado: company's certificate $company stored, the branch's refused"
}

# catalogfix behind the demo's access code: the backup lands under demo/,
# the window fits the screen, each tab's searches find the demo's cases and
# the barcode tab's repairs change them.
check_catalogfix() {
  local search count barcode
  drive catalogfix catalogfix >/dev/null
  ls "$VEXA_DEMO_DIR"/backup/VEXA-*.fbk >/dev/null 2>&1 || fail "no backup under demo/backup: $(cat "$work/catalogfix.log")"
  check_sizes catalogfix
  for search in barras-produto barras-tabela sem-cfop-dentro sem-cst custo-maior-venda sem-venda \
    estoque-m-negativo estoque-a-negativo grupo-vazio; do
    count=$(sed -n "s/^busca: $search=//p" "$work/catalogfix.log")
    [ "${count:-0}" -gt 0 ] || fail "catalogfix's search $search found nothing"
  done
  # Formatar: 903's 12 digits padded; Excluir SEM GTIN and sem produtos: those
  # extra barcodes gone; Corrigir: the never-moved 902 gets its own code, one
  # of the two shared extra barcodes goes.
  barcode=$(demo_sql VEXA/DADOS/VEXA.FDB <<<"SET HEADING OFF;
    SELECT CODIGO || '=' || CODIGOBARRA FROM PRODUTO WHERE CODIGO IN (901, 902, 903) ORDER BY CODIGO;
    SELECT 'BARRA=' || COUNT(*) FROM BARRA WHERE CODBARRA IN ('SEM GTIN', '7895000000019');
    SELECT 'BARRA=' || COUNT(*) FROM BARRA WHERE CODBARRA = '7894000000012';" | awk NF)
  [ "$(echo $barcode)" = '901=7891000200017 902=0000000000902 903=0789100040001 BARRA=0 BARRA=1' ] ||
    fail "after the barcode repairs: $(echo $barcode)"
  # "Procurar Parcelas": DAV 1002's third instalment has no receivable while
  # its first two have; it is reported and the DAV left to check, nothing
  # inserted.
  grep -qx 'parcelas: inseridas=0 faltando=1' "$work/catalogfix.log" &&
    grep -qx 'parcelas: conferir 1002' "$work/catalogfix.log" ||
    fail "catalogfix's Procurar Parcelas: $(grep '^parcelas' "$work/catalogfix.log")"
  echo "catalogfix: backup in demo/backup; $(grep -c '^busca: ' "$work/catalogfix.log") searches with rows"
}

# Ctrl+C in the terminal of a demo program without a display: SIGINT to the
# terminal's foreground group, demo.sh and the program. The program ends as
# from its close box (status 0, not cut off by a display gone first: its
# virtual display is in a session of its own), and the display stops after
# it.
check_ctrl_c() {
  local starter program display status
  set -m  # the job in a process group of its own, as a terminal's foreground job
  bash "$repo/scripts/demo.sh" quoteprint 1002 >"$work/ctrlc.log" 2>&1 &
  starter=$!
  set +m
  for _ in $(seq 1 600); do
    program=$(cat "$VEXA_DEMO_DIR/run/$starter" 2>/dev/null) && [ -n "$program" ] && break
    kill -0 "$starter" 2>/dev/null || fail "the demo did not start quoteprint: $(cat "$work/ctrlc.log")"
    sleep 0.1
  done
  display=$(pgrep -P "$starter" -x Xvfb) || fail "quoteprint has no virtual display of its own"
  sleep 2  # its window is up
  kill -INT -- "-$starter"
  for _ in $(seq 1 300); do kill -0 "$starter" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$starter" 2>/dev/null && fail "Ctrl+C did not end the demo's quoteprint"
  status=0
  wait "$starter" || status=$?
  [ "$status" -eq 0 ] || fail "Ctrl+C: quoteprint's demo ended with status $status: $(cat "$work/ctrlc.log")"
  kill -0 "$display" 2>/dev/null && fail "quoteprint's virtual display still runs after it ended"
  echo "Ctrl+C: quoteprint ended with status 0, its display after it"
}

demo fiscalbay >"$work/fiscalbay.log" 2>&1 &
fiscalbay=$!
demo quoteprint 1002 >"$work/quoteprint.log" 2>&1 &
quoteprint=$!

both=""
# The first start sets the installation and its servers up: on a busy
# machine that may take a minute or two.
deadline=$((SECONDS + 150))
while [ "$SECONDS" -lt "$deadline" ]; do
  now=$(attached)
  if grep -qx fiscalbay <<<"$now" && grep -qx quoteprint <<<"$now"; then both=yes; break; fi
  kill -0 "$fiscalbay" 2>/dev/null || fail "fiscalbay ended by itself"
  kill -0 "$quoteprint" 2>/dev/null || fail "quoteprint ended by itself"
  sleep 0.1
done
[ -n "$both" ] || fail "fiscalbay and quoteprint were not attached at the same time (attached: $(attached | tr '\n' ' '))"
echo "attached at once: $(attached | tr '\n' ' ')"

check_mode restaurante pedidos tec_products tec_sales tec_sale_items
# The restaurant's walk-in customer, whom its imported sales name in VEXA and
# on the DAV, has the shop's Portuguese name.
walk_in=$(store_root_sql <<<"SELECT name FROM restaurante_sao_joao.tec_customers WHERE id = 1;") ||
  fail "could not read the restaurant's customers"
[ "$walk_in" = "Consumidor Final" ] || fail "the restaurant's walk-in customer is named $walk_in"
# Its sales are dated in the demo's months.
old_sales=$(store_root_sql <<<"SELECT COUNT(*) FROM restaurante_sao_joao.tec_sales WHERE \`date\` < '2026-03-01';") ||
  fail "could not read the restaurant's sales"
[ "$old_sales" = 0 ] || fail "$old_sales of the restaurant's sales are dated before the demo's months"
check_mode online venda_caixas item_venda_caixas produtos estoques categorias
check_front_store
check_sales_force
# What an earlier demo left: no restaurant database, a front store without
# pre-sales, and no note that its set-up stands.
rm "$VEXA_DEMO_DIR/.pronta"
store_root_sql <<<"DROP DATABASE restaurante_sao_joao;" || fail "could not drop the restaurant's database"
demo_sql VEXAFRENTE/DADOS/FRENTE.FDB <<<"DROP TABLE ITENS_ORCAMENTO; DROP TABLE ORCAMENTO; DROP TABLE VENDEDOR; COMMIT;" >/dev/null ||
  fail "could not drop the front store's pre-sale tables"
check_mode restaurante pedidos tec_products tec_sales tec_sale_items
check_front_store
check_mode loja order product setting
# The web shop's catalogue is VEXA's as storelink sends it, and every order
# line is one of those products under its name, dated in the demo's April.
shop=$(store_root_sql <<<"USE loja_sao_joao;
  SELECT COUNT(*) FROM product;
  SELECT COUNT(*) FROM order_product op LEFT JOIN product p ON p.product_id = op.product_id AND p.model = op.model
    LEFT JOIN product_description d ON d.product_id = op.product_id AND d.name = op.name WHERE p.product_id IS NULL OR d.product_id IS NULL;
  SELECT COUNT(*) FROM \`order\` WHERE date_added NOT BETWEEN '2026-04-01' AND '2026-04-30 23:59:59';") ||
  fail "could not read the web shop"
sent=$(demo_sql VEXA/DADOS/VEXA.FDB <<<"SET HEADING OFF;
  SELECT COUNT(*) FROM PRODUTO P JOIN GRUPO G ON G.CODIGO = P.GRUPO WHERE G.ENVIA_ECOMMERCE = 'SIM';")
[ "$(echo $shop)" = "$(echo $sent) 0 0" ] || fail "the web shop: products (of $(echo $sent) sent), order lines not of them, orders out of April: $(echo $shop)"
check_first_shop_consolidation
check_consolidation
drive janelas janelas '127.0.0.1:C:\VEXA\DADOS\VEXA.FDB' >/dev/null
check_sizes janelas
check_certificates
check_catalogfix
# The programs have their runtime folder, the user's own.
[ "$(stat -c %a "$VEXA_DEMO_DIR/runtime")" = 700 ] || fail "demo/runtime is not a private folder"
! grep -q XDG_RUNTIME_DIR "$work/fiscalbay.log" "$work/quoteprint.log" || fail "a program found no runtime folder"

check_ctrl_c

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
[ ! -f "$VEXA_DEMO_DIR/forcavendas/server.pid" ] || fail "the sales-force stand-in still runs"
echo "both ended with status 0; the demo's server stopped"
