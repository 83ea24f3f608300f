#!/usr/bin/env bash
# kadrum-demo-board as a user runs it: it starts, names its address, CA file and a search address,
# serves them over TLS, refuses bad options, and ends cleanly on Ctrl+C, taking its CA file along.
# With --first-card, the first card answers without end, or with a gzip bomb, every time.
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

for bad in "--limit 0" "--port 70000" "--vacancies" "--colour red" "--first-card" "--first-card sideways"; do
  # shellcheck disable=SC2086
  if "$board" $bad >/dev/null 2>"$work/bad"; then fail "accepted: $bad"; fi
  grep -q 'Использование' "$work/bad" || fail "no usage after: $bad"
done

start() {  # OPTIONS...: starts the board and waits until it has named its addresses
  "$board" "$@" >"$work/out" 2>"$work/err" &
  pid=$!
  for _ in $(seq 300); do
    grep -q '^Остановка: ' "$work/out" && return
    kill -0 "$pid" 2>/dev/null || fail "the board ended at start"
    sleep 0.1
  done
  fail "the board named no addresses in 30 s"
}

start --vacancies 3 --limit 2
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
grep -q '^Первая вакансия: ' "$work/out" && fail "a first card named without --first-card"

stop() {  # ends the board with Ctrl+C, as a user does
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
}
stop

# The first card's answer goes on past 8 MB (decoded, for the bomb) of its one byte, x or zero, every
# time it is asked for.
for answer in endless gzip-bomb; do
  start --vacancies 3 --first-card "$answer"
  ca=$(sed -n 's/^Сертификат её CA: //p' "$work/out")
  card=$(sed -n 's/^Первая вакансия: //p' "$work/out")
  [[ $card =~ ^https://127\.0\.0\.1:[0-9]+/vakansii/ ]] || fail "$answer: first card '$card'"
  byte=x
  [[ $answer == gzip-bomb ]] && byte='\000'
  for ask in 1 2; do
    (curl -sS --compressed --max-time 20 --cacert "$ca" "$card" 2>/dev/null || true) | head -c 8000000 >"$work/answer"
    size=$(stat -c %s "$work/answer")
    [[ $size == 8000000 ]] || fail "$answer, ask $ask: the answer ended after $size bytes"
    others=$(tr -d "$byte" <"$work/answer" | wc -c)
    [[ $others == 0 ]] || fail "$answer, ask $ask: $others bytes that are not the piece's"
  done
  stop
done
echo "ok"
