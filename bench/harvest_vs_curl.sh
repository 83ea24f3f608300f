#!/usr/bin/env bash
# Harvest N vacancy cards from the demo board with kadrum-cli, then fetch the same N card
# addresses with curl over one connection; print both times, their ratio and our peak memory.
#   bench/harvest_vs_curl.sh [BUILD_DIR] [N]      (defaults: build 500)
# The board runs in a process of its own, so the figures are the scraper's alone.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
count="${2:-500}"
work="$(mktemp -d)"
trap 'kill "$board_pid" 2>/dev/null || true; rm -rf "$work"' EXIT

"$build/src/demo/kadrum-demo-board" --vacancies "$count" --limit 50 > "$work/board.txt" &
board_pid=$!
for _ in $(seq 100); do grep -q '^Адрес поиска' "$work/board.txt" 2>/dev/null && break; sleep 0.1; done
base=$(sed -n 's/^Демо-доска работает: //p' "$work/board.txt")
ca=$(sed -n 's/^Сертификат её CA: //p' "$work/board.txt")
search=$(sed -n 's/^Адрес поиска: //p' "$work/board.txt")
printf 'login=demo@example.org\r\npassword=demo\r\n' > "$work/account.txt"

cd "$work"
/usr/bin/time -f '%e %M' -o "$work/ours.time" \
  "$build/src/cli/kadrum-cli" --site "$base" --ca-file "$ca" --retry-pause 0 --out-dir "$work" "$search" > "$work/log.txt"
read -r ours_seconds ours_kb < "$work/ours.time"

sed -n 's/^.*Загружаем вакансию: //p' "$work/log.txt" | awk '{print "url = \"" $0 "\"\noutput = \"/dev/null\""}' > "$work/curl.cfg"
cards=$(grep -c '^url' "$work/curl.cfg")
bytes=$(curl -s --cacert "$ca" -o /dev/null -w '%{size_download}' "$(sed -n '1s/^url = "\(.*\)"$/\1/p' "$work/curl.cfg")")
/usr/bin/time -f '%e' -o "$work/curl.time" curl -s --http1.1 --cacert "$ca" -K "$work/curl.cfg"
read -r curl_seconds < "$work/curl.time"

echo "cards: $cards (first card $((bytes / 1024)) KB)"
echo "kadrum-cli: ${ours_seconds} s for the whole run (sign-in, result pages, cards), peak memory $((ours_kb / 1024)) MB"
echo "curl:       ${curl_seconds} s for the same card addresses over one connection"
awk -v a="$ours_seconds" -v b="$curl_seconds" 'BEGIN { if (b > 0) printf "ratio:      %.2f\n", a / b }'
