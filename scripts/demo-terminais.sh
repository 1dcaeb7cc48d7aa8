#!/usr/bin/env bash
# The consolidation month of the demo installation (April 2026): three cash
# terminals' folders of local tables, C:\PDV1\DADOS, C:\PDV2\DADOS (idle) and
# C:\PDV3\DADOS, named in VEXA's TERMINAL; the settings the consolidation reads
# (the serials' substitution tables, the terminals' default mapping path), the
# main window's entries "Importar Dados ECF" and "Relatório de Vendas" shown,
# and the shop name the sales reports print. Done once.
#
#   scripts/demo-terminais.sh DEMO_DIR BUILD_DIR   (called by scripts/demo.sh once
#                                                   its database server is up)
# Then: fiscalbay, [ Manutenção ] / Importar Dados ECF, 01/04/2026 to 30/04/2026,
# "Copia Dados PDV >>"; then "Gerar Sintegra" for April with records 60.
set -euo pipefail
cd "$(dirname "$0")/.."
demo=$1
build=$2
stamp="$demo/.terminais"
export VEXA_ROOT="$demo/root"
settings="$demo/settings.ini"
port=$(sed -n 's/^RemoteServicePort = //p' "$demo/firebird/firebird.conf")
password=$(sed -n 's/^SenhaSYSDBA=//p' "$settings" | tr -d '\r')
vexa_sql() { isql-fb -q -b -user SYSDBA -password "$password" "127.0.0.1/$port:$VEXA_ROOT/c/VEXA/DADOS/VEXA.FDB" >/dev/null; }

if [ -f "$stamp" ]; then
  # A demo made before the terminals' rows were switched off.
  vexa_sql <<'SQL'
UPDATE TERMINAL SET DESATIVAR = 'SIM' WHERE NREG IN (11, 12, 13) AND DESATIVAR IS DISTINCT FROM 'SIM';
COMMIT;
SQL
  exit 0
fi
cmake --build "$build" --target fiscalbay_terminais_pdv >/dev/null
"$build/tests/fiscalbay/fiscalbay_terminais_pdv" >/dev/null

origem=0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_
destino=$(echo "$origem" | rev)
printf '[Desembaralha]\r\nOrigem=%s\r\nDestino=%s\r\n[fiscalbay]\r\nCaminhoMapearPadrao=\\\\SERVIDOR\\VEXA\r\nImportarDadosECF=SIM\r\nRelatorioVendas=SIM\r\nNomeLoja=LOJA DEMONSTRACAO\r\n' \
  "$origem" "$destino" >>"$settings"

# The three terminals' folders hold local tables, not a database: they are
# switched off in TERMINAL (DESATIVAR), so that the SINTEGRA file's record 61,
# which opens the database of every terminal in use, leaves them alone; the
# consolidation reads every row of TERMINAL.
vexa_sql <<'SQL'
INSERT INTO TERMINAL (NREG, TERMINAL, ENDERECO, DESATIVAR) VALUES (11, 'PDV 01', 'C:\PDV1\DADOS', 'SIM');
INSERT INTO TERMINAL (NREG, TERMINAL, ENDERECO, DESATIVAR) VALUES (12, 'PDV 02', 'C:\PDV2\DADOS', 'SIM');
INSERT INTO TERMINAL (NREG, TERMINAL, ENDERECO, DESATIVAR) VALUES (13, 'PDV 03', 'C:\PDV3\DADOS', 'SIM');
COMMIT;
SQL
touch "$stamp"
