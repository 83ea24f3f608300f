#!/usr/bin/env bash
# Makes docs/sheet.png, the README's picture of the results workbook: the workbook of the sheet
# layout test (five vacancies), printed to PDF by LibreOffice as a user would print it (the sheet
# prints landscape, one page wide, with its grid) and the table cut out of the page.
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
# The picture is the page cut around the table's text (pdftotext gives its box in points), with a
# margin for the grid; 130 dpi keeps it small.
dpi=130
read -r x y w h < <(pdftotext -bbox "$work/results.pdf" - | grep -o 'xMin="[^"]*" yMin="[^"]*" xMax="[^"]*" yMax="[^"]*"' |
  awk -F'"' -v s="$dpi/72" 'BEGIN { split(s, f, "/"); k = f[1] / f[2]; x0 = y0 = 1e9 }
    { x0 = $2 < x0 ? $2 : x0; y0 = $4 < y0 ? $4 : y0; x1 = $6 > x1 ? $6 : x1; y1 = $8 > y1 ? $8 : y1 }
    END { m = 16; printf "%d %d %d %d\n", x0 * k - m, y0 * k - m, (x1 - x0) * k + 4 * m, (y1 - y0) * k + 2 * m }')
pdftoppm -png -r "$dpi" -f 1 -l 1 -x "$x" -y "$y" -W "$w" -H "$h" -singlefile "$work/results.pdf" docs/sheet
echo "docs/sheet.png: $(stat -c %s docs/sheet.png) bytes"
