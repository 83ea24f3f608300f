#!/usr/bin/env bash
# Every script the README tells a user to run directly (./run.sh, scripts/build-windows.sh, …) must
# carry its run bit and a #! line; a clone of a file committed without the bit answers
# "Permission denied". Also every scripts/… path the README names must exist.
# Usage: scripts_are_runnable.sh SOURCE_DIR
set -euo pipefail
root=$1
cd "$root"
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

scripts=(run.sh test.sh .ci/run scripts/* bench/*.sh)
for script in "${scripts[@]}"; do
  [[ -f $script ]] || continue
  [[ -x $script ]] || fail "$script has no run bit (git update-index --chmod=+x $script)"
  head -c 2 "$script" | grep -q '^#!' || fail "$script does not start with #!"
done

while read -r named; do
  [[ -e $named ]] || fail "README names $named, which does not exist"
  [[ -x $named ]] || fail "README names $named, which has no run bit"
done < <(grep -o '\(scripts\|bench\)/[A-Za-z0-9_.-]*\.sh' README.md | sort -u)

exit "$failed"
