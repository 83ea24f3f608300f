#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (build-fuzz/) and runs each for SECONDS
# (default 60) on a copy of its seeds: the committed fuzz/corpus/<target>/ and the seeds made from
# the page builder. Exits non-zero when any target finds a crash, a hang, a memory blow-up or a
# broken property; the input is kept in build-fuzz/findings/<target>/.
#   scripts/fuzz.sh [SECONDS] [TARGET...]   TARGET: a name such as fuzz_json_reader (default: all)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "fuzz.sh: SECONDS must be a whole number, not '$seconds'" >&2; exit 2; }
shift $(($# > 0 ? 1 : 0))

mapfile -t all_targets < <(grep '^fuzz_' fuzz/targets.txt)
targets=("${@:-${all_targets[@]}}")
for target in "${targets[@]}"; do
  [[ " ${all_targets[*]} " == *" $target "* ]] || { echo "fuzz.sh: no fuzz target '$target'" >&2; exit 2; }
done

# Longest input per target: cards run to hundreds of KB; the other inputs are short texts.
max_len() {
  case "$1" in
    fuzz_vacancy_extraction|fuzz_page_bytes) echo 1048576 ;;
    fuzz_page_list|fuzz_vacancy_links|fuzz_json_reader) echo 65536 ;;
    *) echo 8192 ;;
  esac
}

build=build-fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j 2

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
work="$build/fuzz-run"
failed=()
summary=()
for target in "${targets[@]}"; do
  corpus="$work/$target/corpus"
  findings="$build/findings/$target"
  rm -rf "$work/$target"
  mkdir -p "$corpus" "$findings"
  # A copy: what the fuzzer adds never lands in the committed corpus.
  cp fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
  cp "$build"/fuzz/seeds/"$target"/* "$corpus"/ 2>/dev/null || true

  log="$work/$target/fuzz.log"
  echo "== $target: ${seconds}s"
  start=$(date +%s)
  status=0
  TIMEFORMAT='%U %S'  # user and system CPU seconds of the fuzzer
  { time "$build/fuzz/$target" "$corpus" -dict="fuzz/$target.dict" -max_total_time="$seconds" \
      -max_len="$(max_len "$target")" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$findings/" >"$log" 2>&1 || status=$?; } 2>"$work/$target/cpu"
  wall=$(($(date +%s) - start))
  cpu=$(awk '{printf "%.0f", $1 + $2}' "$work/$target/cpu" 2>/dev/null || echo "?")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  line="$target: ${runs:-?} executions, ${wall}s wall, ${cpu}s CPU"
  if ((status != 0)); then
    failed+=("$target")
    line+=", FINDING (exit $status; see $log and $findings/)"
    grep -E 'ERROR|fuzz property broken|SUMMARY' "$log" | head -5 >&2 || true
  fi
  summary+=("$line")
  echo "$line"
done

echo "== fuzz summary"
printf '%s\n' "${summary[@]}"
if ((${#failed[@]})); then
  echo "fuzz.sh: findings in ${failed[*]}" >&2
  exit 1
fi
