#!/usr/bin/env bash
# The demo's second shop, whose cash terminals are of the older kind: their
# folders hold local tables (C:\PDV1\DADOS, C:\PDV2\DADOS, idle, and
# C:\PDV3\DADOS, with April 2026), which fiscalbay's "Importar Dados ECF"
# consolidates. A shop has one kind of terminal or the other: the demo's first
# shop (C:\VEXA\DADOS) has NFC-e terminals with Firebird databases, whose
# first row, the front store, storelink sends to; this one has its own VEXA
# database, C:\VEXAECF\DADOS\VEXA.FDB (the demo's catalogue and company),
# whose TERMINAL names only the three folders, and its own SINTEGRA database
# beside it (the SINTEGRA database's TERMINAL numbers them for records 60).
# Also the settings the consolidation reads (the serials' substitution tables,
# the terminals' default mapping path), the main window's entries "Importar
# Dados ECF" and "Relatório de Vendas" shown, and the shop name the sales
# reports print. Done once.
#
#   scripts/demo-terminais.sh DEMO_DIR BUILD_DIR   (called by scripts/demo.sh once
#                                                   its database server is up)
# Then: scripts/demo.sh fiscalbay '127.0.0.1:C:\VEXAECF\DADOS\VEXA.FDB',
# [ Manutenção ] / Importar Dados ECF, 01/04/2026 to 30/04/2026, "Copia Dados
# PDV >>"; then "Gerar Sintegra" for April with records 60.
set -euo pipefail
cd "$(dirname "$0")/.."
demo=$1
build=$2
stamp="$demo/.loja-ecf"
[ -f "$stamp" ] && exit 0
export VEXA_ROOT="$demo/root"
settings="$demo/settings.ini"
port=$(sed -n 's/^RemoteServicePort = //p' "$demo/firebird/firebird.conf")
password=$(sed -n 's/^SenhaSYSDBA=//p' "$settings" | tr -d '\r')
shop="$VEXA_ROOT/c/VEXAECF/DADOS"
sql() { isql-fb -q -b -user SYSDBA -password "$password" "127.0.0.1/$port:$1" >/dev/null; }

# A database of the demo's server made from SQL files, whole or not at all.
make_db() {
  local file=$1
  shift
  rm -f "$file"
  {
    echo "SET NAMES UTF8;"
    echo "CREATE DATABASE '127.0.0.1/$port:$file' USER 'SYSDBA' PASSWORD '$password'" \
      "PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252;"
    for f in "$@"; do cat "$f"; echo; done
    echo "COMMIT;"
  } | isql-fb -q -b >/dev/null || { rm -f "$file"; return 1; }
}

# A demo made before the second shop listed the three folders in the first
# shop's TERMINAL.
if [ -f "$demo/.terminais" ]; then
  sql "$VEXA_ROOT/c/VEXA/DADOS/VEXA.FDB" <<<"DELETE FROM TERMINAL WHERE NREG IN (11, 12, 13); COMMIT;"
fi

# The tests' demos (VEXA_DEMO_NO_BUILD=1) use a build folder that is ready,
# where two of them setting up at once would otherwise build into it together.
[ "${VEXA_DEMO_NO_BUILD:-}" = 1 ] || cmake --build "$build" --target fiscalbay_terminais_pdv >/dev/null
"$build/tests/fiscalbay/fiscalbay_terminais_pdv" >/dev/null

mkdir -p "$shop"
make_db "$shop/VEXA.FDB" tests/fixtures/vexa/*.sql
make_db "$shop/SINTEGRA.FDB" tests/fixtures/sintegra/00_schema.sql tests/fixtures/sintegra/05_restructure.sql
# The folders hold local tables, not a database: they are switched off in
# VEXA's TERMINAL (DESATIVAR), so that the SINTEGRA file's record 61, which
# opens the database of every NFC-e terminal in use, leaves them alone; the
# consolidation reads every row of TERMINAL.
sql "$shop/VEXA.FDB" <<'SQL'
UPDATE EMPRESA SET CAMINHO_SINTEGRA = '127.0.0.1:C:\VEXAECF\DADOS\SINTEGRA.FDB';
DELETE FROM TERMINAL;
INSERT INTO TERMINAL (NREG, TERMINAL, ENDERECO, DESATIVAR) VALUES (1, 'PDV 01', 'C:\PDV1\DADOS', 'SIM');
INSERT INTO TERMINAL (NREG, TERMINAL, ENDERECO, DESATIVAR) VALUES (2, 'PDV 02', 'C:\PDV2\DADOS', 'SIM');
INSERT INTO TERMINAL (NREG, TERMINAL, ENDERECO, DESATIVAR) VALUES (3, 'PDV 03', 'C:\PDV3\DADOS', 'SIM');
COMMIT;
SQL
sql "$shop/SINTEGRA.FDB" <<'SQL'
INSERT INTO TERMINAL (COD_TERMINAL, NOME_TERMINAL, DESATIVAR) VALUES (1, 'PDV 01', 'NAO');
INSERT INTO TERMINAL (COD_TERMINAL, NOME_TERMINAL, DESATIVAR) VALUES (2, 'PDV 02', 'NAO');
INSERT INTO TERMINAL (COD_TERMINAL, NOME_TERMINAL, DESATIVAR) VALUES (3, 'PDV 03', 'NAO');
COMMIT;
SQL

if ! grep -q '^\[Desembaralha\]' "$settings"; then
  origem=0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_
  destino=$(echo "$origem" | rev)
  printf '[Desembaralha]\r\nOrigem=%s\r\nDestino=%s\r\n[fiscalbay]\r\nCaminhoMapearPadrao=\\\\SERVIDOR\\VEXA\r\nImportarDadosECF=SIM\r\nRelatorioVendas=SIM\r\nNomeLoja=LOJA DEMONSTRACAO\r\n' \
    "$origem" "$destino" >>"$settings"
fi
touch "$stamp"
