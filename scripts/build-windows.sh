#!/usr/bin/env bash
# Cross-builds kadrum.exe and kadrum-cli.exe for 64-bit Windows (build-windows/) and packs
# build-windows/kadrum-windows-x64.zip: the two programs, the DLLs they load, Qt's plugins for
# the window (the windows platform and the native style) and Qt's Russian texts (Да, Нет, the
# folder dialog: translations/qtbase_ru.qm, from Debian's qt6-translations-l10n), nothing else; and beside it the installer
# of the same files, build-windows/kadrum-windows-x64-setup.exe (makensis, data/windows/kadrum.nsi).
#
# The libraries come from scripts/windows-toolchain.sh's folder ($KADRUM_MINGW, /opt/kadrum-mingw);
# it is run first and returns at once when everything there is built.
set -euo pipefail
cd "$(dirname "$0")/.."
export KADRUM_MINGW=${KADRUM_MINGW:-/opt/kadrum-mingw}
TRIPLE=x86_64-w64-mingw32

bash scripts/windows-toolchain.sh

cmake --preset windows
cmake --build --preset windows -j "$(nproc)"

stage=build-windows/kadrum-windows-x64
rm -rf "$stage" build-windows/kadrum-windows-x64.zip
mkdir -p "$stage/platforms" "$stage/styles" "$stage/translations"
cp build-windows/src/gui/kadrum.exe build-windows/src/cli/kadrum-cli.exe "$stage/"
cp "$KADRUM_MINGW/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$KADRUM_MINGW/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
cp /usr/share/qt6/translations/qtbase_ru.qm "$stage/translations/"
# The user's guide, which the window opens (F1, «Справка»), with its pictures.
mkdir -p "$stage/docs"
cp docs/guide-ru.md docs/window.png docs/window-account.png docs/window-schedule.png docs/window-paused.png \
  docs/window-continue.png "$stage/docs/"

# Where the DLLs the programs load are found here: our libraries, then the compiler's run time.
dll_folders=("$KADRUM_MINGW/bin" "/usr/lib/gcc/$TRIPLE/$($TRIPLE-g++-posix -dumpversion)"
  "/usr/$TRIPLE/lib")

# Adds the DLLs a file imports, and theirs in turn; Windows's own DLLs are found in none of the
# folders and stay out. Windows matches the names whatever their case (libpq's import names
# LIBPQ.dll): so are they matched here, and the file keeps its own name.
copy_imports() {
  local dll folder found
  for dll in $($TRIPLE-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'); do
    [[ -n "$(find "$stage" -maxdepth 1 -iname "$dll" -print -quit)" ]] && continue
    for folder in "${dll_folders[@]}"; do
      found=$(find "$folder" -maxdepth 1 -iname "$dll" -print -quit 2>/dev/null)
      if [[ -n "$found" ]]; then
        cp "$found" "$stage/"
        copy_imports "$stage/$(basename "$found")"
        break
      fi
    done
  done
}
for program in "$stage"/*.exe "$stage"/platforms/*.dll "$stage"/styles/*.dll; do copy_imports "$program"; done
$TRIPLE-strip --strip-unneeded "$stage"/*.exe "$stage"/*.dll "$stage"/*/*.dll

(cd build-windows && zip -qr9 kadrum-windows-x64.zip kadrum-windows-x64)
echo "build-windows: $(ls "$stage" | tr '\n' ' ')"
echo "build-windows: build-windows/kadrum-windows-x64.zip, $(du -h build-windows/kadrum-windows-x64.zip | cut -f1)"

# The installer (data/windows/kadrum.nsi) writes the staged files one by one, and its uninstaller
# removes those and then their folders, deepest first, each only when left empty: never a whole
# folder, so whatever else is there stays. CMake configured product.nsh beside the two lists.
lists=build-windows/installer
staged_files=$(cd "$stage" && find . -type f -printf '%P\n' | sort)
# A path of the staged folder as the installer names it: under $INSTDIR, with backslashes.
installed_path() { local path=${1#.}; echo "\$INSTDIR${path:+\\${path//\//\\}}"; }
for file in $staged_files; do
  echo "SetOutPath \"$(installed_path "$(dirname "$file")")\""
  echo "File \"$PWD/$stage/$file\""
done >"$lists/installed_files.nsh"
{
  for file in $staged_files; do echo "Delete \"$(installed_path "$file")\""; done
  for folder in $(cd "$stage" && find . -mindepth 1 -type d -printf '%P\n' | sort -r); do
    echo "RMDir \"$(installed_path "$folder")\""
  done
} >"$lists/removed_files.nsh"
setup=build-windows/kadrum-windows-x64-setup.exe
makensis -V2 -INPUTCHARSET UTF8 -DGENERATED="$PWD/$lists" -DOUTFILE="$PWD/$setup" data/windows/kadrum.nsi
echo "build-windows: $setup, $(du -h "$setup" | cut -f1)"
