#!/usr/bin/env bash
# kadrum.exe (installed, or unpacked from the Windows zip) under Wine on a virtual display: `--demo`
# starts the bundled board inside the program, СТАРТ harvests it, and the window at the run's end
# is saved as the picture given (docs/window-windows.png).
# Usage: window_under_wine.sh PROGRAM_FOLDER PICTURE
set -euo pipefail
windows_folder=$(realpath "$1")
picture=$(realpath -m "$2")
source "$(dirname "$0")/wine_env.sh"

if [[ "${3:-}" != --inside ]]; then
  exec xvfb-run -a -s "-screen 0 800x600x24" bash "$0" "$windows_folder" "$picture" --inside
fi

work=$(mktemp -d)
app=""
cleanup() {
  if [[ -n $app ]]; then kill "$app" 2>/dev/null || true; fi
  stop_wine
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

openbox >/dev/null 2>&1 &
start_wine
(cd "$work" && env -u WINEPATH wine "$windows_folder/kadrum.exe" --demo --out-dir "$(windows_path "$work")" \
  >"$work/out" 2>&1) &
app=$!
id=""
for _ in $(seq 150); do
  id=$(xdotool search --name 'Парсер Kadrum' 2>/dev/null | head -1) && [[ -n $id ]] && break
  sleep 0.2
done
[[ -n $id ]] || fail "no window: $(cat "$work/out")"
sleep 2
xdotool mousemove --window "$id" 306 156 click 1  # the middle of СТАРТ (under the schedule row)
# The log is written as the run goes; the results file comes at its end.
for _ in $(seq 600); do
  compgen -G "$work/results-*.csv" >/dev/null && break
  sleep 0.2
done
compgen -G "$work/log-*.txt" >/dev/null || fail "the demo run wrote no log"
compgen -G "$work/results-*.csv" >/dev/null || fail "the demo run wrote no results: $(cat "$work"/log-*.txt)"
sleep 1
import -window root "$work/root.png"
convert "$work/root.png" -trim +repage "$picture"  # the desktop around the window is black
echo "window under Wine: $picture ($(identify -format '%wx%h' "$picture"))"
# Closed as a user closes it, so that the program removes what its demo board put in the temp folder.
xdotool windowactivate --sync "$id" key --clearmodifiers alt+F4 2>/dev/null || true
for _ in $(seq 100); do
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
if ! kill -0 "$app" 2>/dev/null; then app=""; fi
