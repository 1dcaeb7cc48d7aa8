#!/usr/bin/env bash
# Installs the Debian packages the programs, the tests and the demo need.
# Only apt-get needs root (or sudo), and it runs only when a package is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-mysql libqt6sql6-sqlite
  libqt6printsupport6 qt6-qpa-plugins libgl-dev
  firebird3.0-server firebird3.0-utils firebird-dev
  libcurl4-openssl-dev libssl-dev openssl
  libgtest-dev libgmock-dev googletest
  mariadb-server mariadb-client
  python3 python3-pyftpdlib
  poppler-utils xvfb xauth fonts-dejavu-core
  # Reports draw Arial, Times New Roman and Courier New with these.
  fonts-liberation2
  libsqlite3-dev
  qt6-translations-l10n
  # The certificate store reads tokens through p11-kit; its tests make a
  # SoftHSM2 token and load certificates onto it with p11tool.
  libp11-kit-dev p11-kit softhsm2 gnutls-bin
)

missing=()
for p in "${packages[@]}"; do
  if [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" != installed ]; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
