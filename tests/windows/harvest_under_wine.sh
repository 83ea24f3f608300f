#!/usr/bin/env bash
# A whole harvest by kadrum-cli.exe (unpacked from the Windows zip, or installed) run under Wine,
# against the demo board running natively on 127.0.0.1, twice: the output folder given as a Windows
# path and as this machine's own path, which a Windows program takes for a path without its drive.
# Its results file must equal, byte for byte, the one kadrum-cli writes on Linux from the same
# board, and so must its log lines, on the console and in the log file, once the date and time they
# begin with (the system's own format) and those in the files' names are set aside; the paths it
# prints are Windows paths.
# Usage: harvest_under_wine.sh LINUX_BUILD_FOLDER PROGRAM_FOLDER
set -euo pipefail
linux_build=$(realpath "$1")
windows_folder=$(realpath "$2")
source "$(dirname "$0")/wine_env.sh"

work=$(mktemp -d)
board_pid=""
cleanup() {
  if [[ -n $board_pid ]]; then kill "$board_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
start_wine

# Three result pages, a card with Cyrillic, quotes and ";" among them (the page builder's own mix).
"$linux_build/src/demo/kadrum-demo-board" --vacancies 45 --limit 20 >"$work/board.out" 2>&1 &
board_pid=$!
for _ in $(seq 100); do
  grep -q '^Учётная запись: ' "$work/board.out" && break
  sleep 0.1
done
base=$(sed -n 's/^Демо-доска работает: //p' "$work/board.out")
ca=$(sed -n 's/^Сертификат её CA: //p' "$work/board.out")
search=$(sed -n 's/^Адрес поиска: //p' "$work/board.out")
login=$(sed -n 's/^Учётная запись: login=\([^ ]*\) .*/\1/p' "$work/board.out")
password=$(sed -n 's/^Учётная запись: .* password=\(.*\)$/\1/p' "$work/board.out")
[[ -n $search && -n $login ]] || fail "the demo board did not start: $(cat "$work/board.out")"

for side in linux windows windows-unix-path; do
  mkdir -p "$work/$side"
  printf 'login=%s\r\npassword=%s\r\n' "$login" "$password" >"$work/$side/account.txt"
done

(cd "$work/linux" && "$linux_build/src/cli/kadrum-cli" --site "$base" --ca-file "$ca" --retry-pause 0 \
  --out-dir "$work/linux" "$search" >"$work/linux.out" 2>&1) || fail "kadrum-cli on Linux: $(cat "$work/linux.out")"

# A log as compared: without the date and time a line begins with, the 14 digits of a file's time
# stamp, the log file's number and the line ends.
comparable_log() {
  sed -E -e 's/\r$//' -e 's/^[^:]*(:[0-9]+)*( ?[AaPp]\.?[Mm]\.?)?: //' -e 's/-[0-9]{14}(-[0-9]+)?\./-STAMP./g' \
    -e 's/log-[0-9]+(-[0-9]+)?\.txt/log-N.txt/g' "$1"
}
# The console's lines before the paths kadrum-cli prints last (they are Windows paths, checked below).
console_log() { grep -v -e '^Файл результатов: ' -e '^Файл Excel: ' "$1" | comparable_log /dev/stdin; }

rows=0
for side in windows windows-unix-path; do
  out_dir=$(windows_path "$work/$side")
  [[ $side == windows-unix-path ]] && out_dir="$work/$side"
  # No WINEPATH: the DLLs beside the program must be all it needs.
  status=0
  (cd "$work/$side" && env -u WINEPATH wine "$windows_folder/kadrum-cli.exe" --site "$base" \
    --ca-file "$(windows_path "$ca")" --retry-pause 0 --out-dir "$out_dir" "$search" \
    >"$work/$side.out" 2>&1) || status=$?
  [[ $status == 0 ]] || fail "kadrum-cli.exe --out-dir $out_dir ended with $status: $(cat "$work/$side.out")"

  linux_csv=$(ls "$work"/linux/results-*.csv)
  windows_csv=$(ls "$work/$side"/results-*.csv) || fail "kadrum-cli.exe wrote no results file: $(cat "$work/$side.out")"
  cmp "$linux_csv" "$windows_csv" || fail "the results differ from Linux's (--out-dir $out_dir)"
  rows=$(grep -c "^\"$base/" "$windows_csv")  # a row begins with its card's address; duties span lines
  [[ $rows == 45 ]] || fail "$rows rows instead of 45"
  ls "$work/$side"/results-*.xlsx >/dev/null || fail "no workbook"
  windows_log=$(ls "$work/$side"/log-*.txt) || fail "no log file"
  diff -u <(comparable_log "$(ls "$work"/linux/log-*.txt)") <(comparable_log "$windows_log") ||
    fail "the log file's lines differ from Linux's (--out-dir $out_dir)"
  diff -u <(console_log "$work/linux.out") <(console_log "$work/$side.out") ||
    fail "the console's lines differ from Linux's (--out-dir $out_dir)"
  # The last lines, without the console's CR: both results' paths whole, with their drive.
  printed=$(tr -d '\r' <"$work/$side.out")
  grep -q '^Файл результатов: Z:\\.*\\results-[0-9]*\.csv$' <<<"$printed" &&
    grep -q '^Файл Excel: Z:\\.*\\results-[0-9]*\.xlsx$' <<<"$printed" ||
    fail "the results' paths are not whole Windows paths: $(grep 'Файл' <<<"$printed")"
done
echo "harvest under Wine: $rows rows, $(wc -c <"$windows_csv") bytes and the log lines, the same as on Linux"
