#!/usr/bin/env bash
# The window's pictures in docs/, taken on a real X server (Xvfb) with a window manager so that the
# title bar shows: window-paused.png (an automatic pause after a board that cannot be reached, its
# title counting down), window-minimum.png (a demo run's end, the window made as small as it
# lets itself be made) and window-account.png (СТАРТ without account.txt: the account dialog over
# the window). Needs the window built in build/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
kadrum="$root/build/src/gui/kadrum"

# Waits for the window and prints its id.
window_id() {
  for _ in $(seq 50); do
    xdotool search --name 'Парсер Kadrum' 2>/dev/null | head -1 && return
    sleep 0.2
  done
}

# One picture: starts the window with the given options in a folder of its own (with account.txt
# when `account` is not empty), presses СТАРТ, lets `after_start` act, then keeps the window with its
# frame.
picture() {
  local name=$1 account=$2 after_start=$3
  shift 3
  local dir
  dir=$(mktemp -d)
  [[ -z "$account" ]] || printf '%s' "$account" >"$dir/account.txt"
  (cd "$dir" && "$kadrum" --out-dir "$dir" "$@") &
  local app=$! id
  id=$(window_id)
  sleep 1
  xdotool mousemove --window "$id" 322 156 click 1  # the middle of СТАРТ
  "$after_start" "$dir" "$id"
  import -window root "$dir/root.png"
  convert "$dir/root.png" -trim +repage "$root/docs/$name"  # the desktop around the window is black
  kill "$app"
  wait "$app" || true
  rm -rf "$dir"
}

wait_for_countdown() { sleep 4; }
wait_for_dialog() { sleep 2; }

shrink_after_run() {
  for _ in $(seq 100); do
    compgen -G "$1/log-*.txt" >/dev/null && break
    sleep 0.2
  done
  xdotool windowsize "$2" 100 100  # the window keeps its minimum size
  sleep 1
}

if [[ "${1:-}" == --inside ]]; then
  openbox &
  sleep 1
  # Nothing listens on port 9: the first request fails and the run pauses for 30 seconds.
  picture window-paused.png $'login=user@example.org\r\npassword=secret\r\n' wait_for_countdown \
    --site https://127.0.0.1:9 --retry-pause 30
  picture window-minimum.png '' shrink_after_run --demo
  # No account.txt: the dialog opens before anything is sent (nothing listens on port 9 anyway).
  picture window-account.png '' wait_for_dialog --site https://127.0.0.1:9
  kill %1
  exit 0
fi

"$root/scripts/setup.sh" xvfb imagemagick openbox xdotool
xvfb-run -a -s "-screen 0 800x560x24" bash "$0" --inside
echo "docs/window-paused.png, docs/window-minimum.png and docs/window-account.png written"
