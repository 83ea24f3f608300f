#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through ctest.
#   ./test.sh                    normal build
#   ./test.sh --sanitize=address AddressSanitizer + UndefinedBehaviorSanitizer build (build-asan/)
#   ./test.sh --sanitize=thread  ThreadSanitizer build (build-tsan/); window tests left out (see below)
#   ./test.sh --fuzz             after the tests, a fuzz smoke: every fuzz target for 20 s
#                                (scripts/fuzz.sh 20, clang build in build-fuzz/); always on when CI=true
#   ./test.sh --windows          after the tests, the Windows build under Wine (scripts/test-windows.sh);
#                                needs the libraries of scripts/windows-toolchain.sh (about 45 minutes,
#                                once); with CI=true it runs whenever they are on the machine
# Extra arguments after "--" go to ctest (for example: ./test.sh -- -R Text).
set -euo pipefail
cd "$(dirname "$0")"

sanitize=""
ctest_args=()
fuzz=0
[[ "${CI:-}" == "true" ]] && fuzz=1
windows=0
windows_toolchain=${KADRUM_MINGW:-/opt/kadrum-mingw}
if [[ "${CI:-}" == "true" ]]; then
  if [[ -e "$windows_toolchain/.built/all" ]]; then
    windows=1
  else
    echo "test.sh: the Windows tests are skipped: no Windows libraries in $windows_toolchain" \
      "(scripts/windows-toolchain.sh builds them once, in about 45 minutes)"
  fi
fi
while (($#)); do
  case "$1" in
    --sanitize=*) sanitize="${1#--sanitize=}" ;;
    --fuzz) fuzz=1 ;;
    --windows) windows=1 ;;
    --) shift; ctest_args=("$@"); break ;;
    -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
    *) echo "test.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

# Each stage says how long it took, so that a CI log shows where its time goes.
stage_started=$SECONDS
stage_done() {
  echo "test.sh: $1 took $(((SECONDS - stage_started) / 60)) min $(((SECONDS - stage_started) % 60)) s"
  stage_started=$SECONDS
}

scripts/setup.sh
stage_done "set-up"

preset=default build_dir=build
case "$sanitize" in
  "") ;;
  address) preset=address build_dir=build-asan ;;
  thread)
    preset=thread build_dir=build-tsan
    export TSAN_OPTIONS="${TSAN_OPTIONS:-} suppressions=$PWD/tests/support/tsan.supp second_deadlock_stack=1 die_after_fork=0" ;;
  *) echo "test.sh: --sanitize takes address or thread" >&2; exit 2 ;;
esac

# Under ThreadSanitizer the window's tests are left out unless asked for (-- -L gui): Qt's GUI
# library hands drawing to a thread pool of its own whose ordering the sanitizer cannot see, so
# every window test reports Qt's internals. The worker's runs are covered by the e2e and cli tests.
if [[ "$sanitize" == thread && ${#ctest_args[@]} -eq 0 ]]; then ctest_args=(-LE gui); fi

cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
stage_done "the build"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" "${ctest_args[@]}"
stage_done "the tests"

if ((fuzz)); then
  scripts/fuzz.sh 20
  stage_done "the fuzz smoke"
fi

if ((windows)); then
  scripts/test-windows.sh
  stage_done "the Windows build and tests"
fi
