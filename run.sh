#!/usr/bin/env bash
# Kadrum parser: set up, build and run.
#
#   ./run.sh                 harvest the bundled demo board (HTTPS on 127.0.0.1; no internet, no account
#                            needed): prints the log and the path of the results file
#   ./run.sh --gui           the window, on the demo board (needs a display)
#   ./run.sh --window        the window on the real board (account.txt from the current folder)
#   ./run.sh URL [OPTIONS]   harvest a real search address with kadrum-cli (account.txt from the
#                            current folder); OPTIONS as in `kadrum-cli --help`
#   ./run.sh --help          this text and kadrum-cli's options
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
build="$root/build"

usage() { sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; }

case "${1:-}" in
  -h|--help)
    usage
    if [[ -x "$build/src/cli/kadrum-cli" ]]; then echo; "$build/src/cli/kadrum-cli" --help; fi
    exit 0 ;;
esac

"$root/scripts/setup.sh"
(cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default -j "$(nproc)" --target kadrum-cli kadrum)

# The demo's files go to a folder of their own; without account.txt there, --demo signs in with the
# demo board's own account.
prepare_demo_folder() {
  demo_dir="$build/demo-run"
  mkdir -p "$demo_dir"
}

case "${1:-}" in
  "")
    prepare_demo_folder
    cd "$demo_dir"
    exec "$build/src/cli/kadrum-cli" --demo --retry-pause 1 --out-dir "$demo_dir" ;;
  --gui)
    shift
    prepare_demo_folder
    cd "$demo_dir"
    exec "$build/src/gui/kadrum" --demo --out-dir "$demo_dir" "$@" ;;
  --window)
    shift
    exec "$build/src/gui/kadrum" "$@" ;;
  *)
    exec "$build/src/cli/kadrum-cli" "$@" ;;
esac
