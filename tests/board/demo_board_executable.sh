#!/usr/bin/env bash
# kadrum-demo-board as a user runs it: it starts, names its address, CA file and a search address,
# serves them over TLS, refuses bad options, and ends cleanly on Ctrl+C, taking its CA file along.
# Usage: demo_board_executable.sh path/to/kadrum-demo-board
set -euo pipefail
board=$1
work=$(mktemp -d)
pid=""
cleanup() {
  if [[ -n $pid ]]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; cat "$work/out" "$work/err" >&2 2>/dev/null || true; exit 1; }

for bad in "--limit 0" "--port 70000" "--vacancies" "--colour red"; do
  # shellcheck disable=SC2086
  if "$board" $bad >/dev/null 2>"$work/bad"; then fail "accepted: $bad"; fi
  grep -q 'Использование' "$work/bad" || fail "no usage after: $bad"
done

"$board" --vacancies 3 --limit 2 >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 100); do
  grep -q '^Адрес поиска: ' "$work/out" && break
  kill -0 "$pid" 2>/dev/null || fail "the board ended at start"
  sleep 0.1
done
base=$(sed -n 's/^Демо-доска работает: //p' "$work/out")
ca=$(sed -n 's/^Сертификат её CA: //p' "$work/out")
search=$(sed -n 's/^Адрес поиска: //p' "$work/out")
[[ $base =~ ^https://127\.0\.0\.1:[0-9]+$ ]] || fail "base address: '$base'"
[[ $search == "$base"/* ]] || fail "search address: '$search'"
[[ -s $ca ]] || fail "no CA file at '$ca'"

curl -sS --fail --max-time 10 --cacert "$ca" "$base/user/login/" | grep -q '/jsapi3/0.1/nodejsauth/' ||
  fail "no sign-in page"
curl -sS --fail --max-time 10 --cacert "$ca" "$search&page=1000" | grep -q '"VACANCY_SEARCH_RESULT":{' ||
  fail "no probe page"

kill -INT "$pid"
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "still running 5 s after Ctrl+C"
status=0
wait "$pid" || status=$?
pid=""
[[ $status == 0 ]] || fail "exit status $status after Ctrl+C"
[[ ! -e $ca ]] || fail "the CA file outlived the board"
echo "ok"
