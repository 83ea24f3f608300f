#!/bin/bash
# The daily schedule example as systemd reads it: the user service and timer verified by
# systemd-analyze, in a copy whose ExecStart is the kadrum-cli just built (verify wants the program
# to exist). Any complaint fails, also one systemd only warns about and then ignores.
# Usage: verify_schedule.sh SCHEDULE_DIR KADRUM_CLI
set -u
schedule=$1
cli=$2

if ! command -v systemd-analyze >/dev/null; then
  echo "systemd-analyze is not installed: skipped"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"  # the user manager verify starts wants a runtime folder

installed=/usr/bin/kadrum-cli
grep -q "^ExecStart=$installed " "$schedule/kadrum-daily.service" ||
  { echo "kadrum-daily.service does not start $installed"; exit 1; }
sed "s#^ExecStart=$installed #ExecStart=$cli #" "$schedule/kadrum-daily.service" >"$work/kadrum-daily.service"
cp "$schedule/kadrum-daily.timer" "$work/"

# The manual page is installed with the package, not here: its link is not looked up.
complaints=$(cd "$work" && XDG_RUNTIME_DIR="$work/runtime" \
  systemd-analyze --user verify --man=no kadrum-daily.timer kadrum-daily.service 2>&1)
status=$?
if [[ $status -ne 0 || -n "$complaints" ]]; then
  echo "systemd-analyze verify (status $status):"
  echo "$complaints"
  exit 1
fi
echo "kadrum-daily.service and kadrum-daily.timer verified"
