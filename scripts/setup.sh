#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, and those named as arguments
# (a script's own tools). Idempotent: asks apt only for what is missing. Needs root (or sudo) when
# something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build git curl time openssl
  qt6-base-dev
  # Qt's own Russian texts: Да/Нет, the folder dialog
  qt6-translations-l10n
  libcurl4-openssl-dev libssl-dev
  # the demo board's compressed answers
  zlib1g-dev libbrotli-dev
  # the harvest's own gzip decoder
  libdeflate-dev
  nlohmann-json3-dev libsimdjson-dev
  pkgconf libxlsxwriter-dev python3-openpyxl
  # the history of collected vacancies: in a file, and on a server a team shares (the tests start a
  # PostgreSQL server of their own)
  libsqlite3-dev libpq-dev postgresql
  # real readers of the files we write: the workbook (openpyxl) and the CSV (LibreOffice)
  libreoffice-calc-nogui
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  fonts-wine
  # the harvest benchmark's board
  nginx
  # the package: dpkg-shlibdeps, the manual pages, the installed window on a virtual display
  dpkg-dev man-db desktop-file-utils xvfb xauth x11-utils
  "$@"
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done

if ((${#missing[@]} == 0)); then
  echo "setup: all packages present"
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
