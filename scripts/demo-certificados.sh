#!/usr/bin/env bash
# A folder of made-up digital certificates for the demo installation, named in
# its settings, so that certificado lists something:
#   demo/root/c/VEXA/Certificados   (C:\VEXA\Certificados)
# Two company certificates (ICP-Brasil CNPJ in the subject alternative name),
# one of them in a PKCS#12 file whose password goes into the settings, and a
# person's certificate, which certificado leaves out. Tokens are not read.
#
#   scripts/demo-certificados.sh DEMO_DIR      (called by scripts/demo.sh)
set -euo pipefail
demo=$1
folder="$demo/root/c/VEXA/Certificados"
settings="$demo/settings.ini"
[ -d "$folder" ] && exit 0
mkdir -p "$folder"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# make NAME "COMMON NAME" CNPJ DAYS  -> $work/NAME.pem with its key
make() {
  local name=$1 cn=$2 cnpj=$3 days=$4 alt=()
  [ -n "$cnpj" ] && alt=(-addext "subjectAltName=otherName:2.16.76.1.3.3;UTF8:$cnpj")
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days "$days" \
    -set_serial "0x$(openssl rand -hex 8)" -subj "/C=BR/O=ICP-Brasil/CN=$cn" "${alt[@]}" \
    -keyout "$work/$name.key" -out "$work/$name.pem" 2>/dev/null
}

make empresa "COMERCIO SAO JOAO LTDA:12345678000195" 12345678000195 1095
make filial "EMPORIO SAO JOAO FILIAL LTDA:12345678000276" 12345678000276 365
make pessoa "MARIA DA SILVA:12345678909" "" 365

password=$(openssl rand -hex 8)
openssl pkcs12 -export -in "$work/empresa.pem" -inkey "$work/empresa.key" -name empresa \
  -passout "pass:$password" -out "$folder/comercio-sao-joao.pfx"
cp "$work/filial.pem" "$folder/filial.pem"
openssl x509 -in "$work/pessoa.pem" -outform DER -out "$folder/maria-da-silva.cer"

printf '[Certificados]\r\nPasta=C:\\VEXA\\Certificados\r\nSenhaPFX=%s\r\nModulosPKCS11=NENHUM\r\n' "$password" >> "$settings"
