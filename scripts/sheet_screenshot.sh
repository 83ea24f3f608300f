#!/usr/bin/env bash
# Makes docs/sheet.png, the README's picture of the results workbook: the workbook of the sheet
# layout test (five vacancies), printed to PDF by LibreOffice (the sheet prints landscape, one page
# wide, with its grid) and the table cut out of the page.
#   scripts/sheet_screenshot.sh [BUILD_DIR]     (default build/, configured as in test.sh)
# Installs LibreOffice Calc without its window, poppler's pdftoppm and Carlito (the metrics of
# Excel's default font) when missing. Needs root (or sudo) then.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}

missing=()
for pkg in libreoffice-calc-nogui poppler-utils fonts-crosextra-carlito; do
  [[ "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)" == "install ok installed" ]] || missing+=("$pkg")
done
if ((${#missing[@]})); then
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=600 "${missing[@]}"
fi

cmake --build "$build_dir" --target unit_test_results_workbook
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
KADRUM_SHEET_SAMPLE="$work/results.xlsx" "$build_dir/tests/unit_test_results_workbook" \
  --gtest_filter='ResultsWorkbook.SheetHasABoldFrozenHeaderAFilterAndFittedColumns' >/dev/null
soffice --headless "-env:UserInstallation=file://$work/profile" --convert-to pdf --outdir "$work" \
  "$work/results.xlsx" >/dev/null 2>&1
# The table sits at the top left of the landscape A4 page; 130 dpi keeps the picture small.
pdftoppm -png -r 130 -f 1 -l 1 -x 80 -y 90 -W 1380 -H 150 -singlefile "$work/results.pdf" docs/sheet
echo "docs/sheet.png: $(stat -c %s docs/sheet.png) bytes"
