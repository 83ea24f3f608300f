# shellcheck shell=bash
# Sourced by the Windows tests: a Wine prefix of the build's own, quiet, with no desktop
# integration (no menu entries, no file associations taken over from the host, no browser or .NET
# installers), and a persistent wineserver so that each program starts quickly. Of Wine's
# diagnostics only the loader's errors stay on, so a program that cannot start names the library
# it lacks.
: "${KADRUM_MINGW:=/opt/kadrum-mingw}"
export WINEPREFIX=${WINEPREFIX:-$PWD/build-windows/wine-prefix}
export WINEDEBUG=-all,err+module
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
export LC_ALL=C.UTF-8

# The Windows form of a path of this machine (Z: is its root).
windows_path() { winepath -w "$1" 2>/dev/null; }

start_wine() {
  if [[ ! -e "$WINEPREFIX/system.reg" ]]; then
    echo "wine: making the prefix $WINEPREFIX"
    wineboot --init >/dev/null 2>&1 </dev/null || true
    # wineboot leaves its own server running for a while, and `wineserver -p` does not make a
    # running server persistent: without this wait the server and the prefix's services would end
    # whenever no program runs, and the next program would start them all again.
    timeout 120 wineserver -w || true
  fi
  wineserver -p >/dev/null 2>&1 || true  # already running: kept; it must not hold our output open
}

stop_wine() { wineserver -k 2>/dev/null || true; }
