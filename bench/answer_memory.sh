#!/usr/bin/env bash
# kadrum-cli's peak memory (its largest resident set, from /usr/bin/time -v) over a whole harvest of
# the demo board: as the board is, then with its first card answering without end, then with a gzip
# bomb (256 KB that decode to 256 MB of zeros). The answer limit (64 MB, counted after decoding) cuts
# each of those answers; the run asks for the card five times, gives it up and ends with status 3.
# Prints the peak of each run and fails when one is not under the ceiling.
#   bench/answer_memory.sh [BUILD_DIR] [VACANCIES]       (defaults: build 40)
#   KADRUM_BENCH_MAX_MB=M bench/answer_memory.sh ...     the ceiling (default 100)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
vacancies="${2:-40}"
ceiling_mb="${KADRUM_BENCH_MAX_MB:-100}"
cli="$build/src/cli/kadrum-cli"
board="$build/src/demo/kadrum-demo-board"
[[ -x /usr/bin/time ]] || { echo "answer_memory.sh: /usr/bin/time is missing (scripts/setup.sh installs it)" >&2; exit 2; }

work="$(mktemp -d)"
board_pid=""
stop_board() {
  [[ -n "$board_pid" ]] || return 0
  kill -INT "$board_pid" 2>/dev/null || true
  wait "$board_pid" 2>/dev/null || true
  board_pid=""
}
cleanup() {
  stop_board
  rm -rf "$work"
}
trap cleanup EXIT

failed=0
# NAME STATUS CUTS [--first-card ANSWER]: one harvest of a board of its own, which must end with
# STATUS after CUTS answers cut at the limit.
harvest() {
  local name="$1" expected="$2" expected_cuts="$3" run="$work/run-$RANDOM"
  shift 3
  mkdir -p "$run"
  "$board" --vacancies "$vacancies" "$@" >"$run/board.out" 2>&1 &
  board_pid=$!
  for _ in $(seq 300); do
    grep -q '^Остановка: ' "$run/board.out" && break
    kill -0 "$board_pid" 2>/dev/null || { cat "$run/board.out" >&2; exit 1; }
    sleep 0.1
  done
  local base ca search account
  base=$(sed -n 's/^Демо-доска работает: //p' "$run/board.out")
  ca=$(sed -n 's/^Сертификат её CA: //p' "$run/board.out")
  search=$(sed -n 's/^Адрес поиска: //p' "$run/board.out")
  account=$(sed -n 's/^Учётная запись: //p' "$run/board.out")
  printf '%s\r\n%s\r\n' "${account% *}" "${account#* }" >"$run/account.txt"

  local status=0
  (cd "$run" && /usr/bin/time -v -o "$run/time.txt" "$cli" --site "$base" --ca-file "$ca" --retry-pause 0 \
    --out-dir "$run" "$search" >"$run/log.txt" 2>&1) || status=$?
  stop_board

  local peak_kb seconds cut
  peak_kb=$(sed -n 's/^\tMaximum resident set size (kbytes): //p' "$run/time.txt")
  seconds=$(sed -n 's/^\tElapsed (wall clock) time (h:mm:ss or m:ss): //p' "$run/time.txt")
  cut=$(grep -c 'Ответ сервера больше 64 МБ' "$run/log.txt" || true)
  printf '%-38s peak memory %5.1f MB, %s, exit status %d, answers cut at 64 MB: %d\n' \
    "$name:" "$(awk -v k="$peak_kb" 'BEGIN { print k / 1024 }')" "$seconds" "$status" "$cut"
  if ((status != expected || cut != expected_cuts)); then
    echo "answer_memory.sh: $name ended with status $status after $cut cut answers, not $expected after $expected_cuts; its log:" >&2
    cat "$run/log.txt" >&2
    failed=1
  fi
  if ((peak_kb >= ceiling_mb * 1024)); then
    echo "answer_memory.sh: $name took $((peak_kb / 1024)) MB, not under $ceiling_mb MB" >&2
    failed=1
  fi
}

echo "kadrum-cli harvesting $vacancies cards of the demo board (ceiling $ceiling_mb MB):"
harvest "the board as it is" 0 0
harvest "the first card's answer endless" 3 5 --first-card endless
harvest "the first card's answer a gzip bomb" 3 5 --first-card gzip-bomb
exit "$failed"
