#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through ctest.
#   ./test.sh                    normal build
#   ./test.sh --sanitize=address AddressSanitizer + UndefinedBehaviorSanitizer build (build-asan/)
#   ./test.sh --sanitize=thread  ThreadSanitizer build (build-tsan/)
#   ./test.sh --fuzz             after the tests, a fuzz smoke: every fuzz target for 20 s
#                                (scripts/fuzz.sh 20, clang build in build-fuzz/); always on when CI=true
# Extra arguments after "--" go to ctest (for example: ./test.sh -- -R Text).
set -euo pipefail
cd "$(dirname "$0")"

sanitize=""
ctest_args=()
fuzz=0
[[ "${CI:-}" == "true" ]] && fuzz=1
while (($#)); do
  case "$1" in
    --sanitize=*) sanitize="${1#--sanitize=}" ;;
    --fuzz) fuzz=1 ;;
    --) shift; ctest_args=("$@"); break ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    *) echo "test.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

scripts/setup.sh

build_dir=build
case "$sanitize" in
  "") ;;
  address) build_dir=build-asan ;;
  thread) build_dir=build-tsan ;;
  *) echo "test.sh: --sanitize takes address or thread" >&2; exit 2 ;;
esac

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKADRUM_SANITIZE="$sanitize"
cmake --build "$build_dir" -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" "${ctest_args[@]}"

if ((fuzz)); then
  scripts/fuzz.sh 20
fi
