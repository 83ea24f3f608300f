#!/usr/bin/env bash
# The Windows build tested under Wine (./test.sh --windows):
#   1. the cross-built unit, page, board, end-to-end and window tests through ctest;
#   2. a whole harvest by kadrum-cli.exe from the zip against the demo board running natively,
#      whose results file must equal Linux's byte for byte (tests/windows/harvest_under_wine.sh);
#   3. the installer in a fresh Wine prefix (tests/windows/installer_under_wine.sh): installed for
#      all users and for one, checked, uninstalled, and the prefix compared with what it was before;
#      the installed kadrum-cli.exe harvests as in 2, and the installed kadrum.exe --demo on a
#      virtual display gives the picture docs/window-windows.png.
# Needs the Linux build in build/ (the native board and kadrum-cli) and the toolchain's folder.
set -euo pipefail
cd "$(dirname "$0")/.."
export KADRUM_MINGW=${KADRUM_MINGW:-/opt/kadrum-mingw}

# Each stage says how long it took.
stage_started=$SECONDS
stage_done() {
  echo "test-windows: $1 took $(((SECONDS - stage_started) / 60)) min $(((SECONDS - stage_started) % 60)) s"
  stage_started=$SECONDS
}

scripts/setup.sh wine64 wine xvfb xauth openbox xdotool imagemagick icoutils
bash scripts/build-windows.sh
stage_done "the Windows build, the zip and the installer"

source tests/windows/wine_env.sh
# The PostgreSQL half of the history's tests asks a server of the Linux side (the same machine),
# started where the cross-built tests look for it, when PostgreSQL is installed; else it is skipped.
postgresql_state="$PWD/build-windows/tests/postgresql"
stop_all() {
  tests/support/postgresql_cluster.sh stop "$postgresql_state"
  stop_wine
}
trap stop_all EXIT
tests/support/postgresql_cluster.sh start "$postgresql_state" \
  || echo "test-windows: no PostgreSQL server for the tests; their server half is skipped"
start_wine

# The cross-built tests load our DLLs and the compiler's from these folders, Qt's plugins from its own.
gcc_folder="/usr/lib/gcc/x86_64-w64-mingw32/$(x86_64-w64-mingw32-g++-posix -dumpversion)"
WINEPATH="$(windows_path "$KADRUM_MINGW/bin");$(windows_path "$gcc_folder");$(windows_path /usr/x86_64-w64-mingw32/lib)"
QT_PLUGIN_PATH=$(windows_path "$KADRUM_MINGW/plugins")
export WINEPATH QT_PLUGIN_PATH
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-windows --output-on-failure -j "$(nproc)" "$@"
unset QT_QPA_PLATFORM QT_PLUGIN_PATH WINEPATH
stage_done "the tests under Wine"

bash tests/windows/harvest_under_wine.sh build build-windows/kadrum-windows-x64
stop_wine
stage_done "the harvest under Wine"
bash tests/windows/installer_under_wine.sh build-windows/kadrum-windows-x64-setup.exe \
  build-windows/kadrum-windows-x64 build docs/window-windows.png
stage_done "the installer under Wine"
