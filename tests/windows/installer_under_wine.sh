#!/usr/bin/env bash
# The Windows installer under Wine, in a fresh prefix of its own. Each round records the prefix
# (every file of drive C with its checksum, every registry value of HKLM and HKCU), installs
# silently, checks what was installed, uninstalls silently and compares the prefix with the record:
# nothing of ours may be left and nothing else may have changed, but for what Wine itself rewrites
# (below) and the user's own data, which stays.
#   - for all users into the default folder (Program Files): the installed kadrum-cli.exe harvests
#     the native demo board (tests/windows/harvest_under_wine.sh), the installed kadrum.exe is
#     pictured after a demo run (tests/windows/window_under_wine.sh), and both carry their icon and
#     version information;
#   - for the user alone into the default folder (%LOCALAPPDATA%\Programs), with a file of the
#     user's left in the installation folder, which the uninstaller must keep, and the folder too;
#   - into a folder given with /D, its name Cyrillic and with a space.
# Usage: installer_under_wine.sh SETUP_EXE STAGED_FOLDER LINUX_BUILD_FOLDER PICTURE
set -euo pipefail
setup=$(realpath "$1")
staged=$(realpath "$2")
linux_build=$(realpath "$3")
picture=$(realpath -m "$4")
here=$(cd "$(dirname "$0")" && pwd)
version=$(sed -n 's/^project(kadrum VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")
product="Парсер Kadrum"
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Kadrum'

work=$(mktemp -d)
export WINEPREFIX=$work/prefix
source "$here/wine_env.sh"
cleanup() {
  stop_wine
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
start_wine

windows_variable() { wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
# Runs a Windows program with the arguments of one line. NSIS reads /D= and _?= to the end of its
# command line, unquoted; Wine quotes an argument that holds a space, and joins the others with
# spaces as they are: so the line is handed over word by word.
run_with_line() {
  local words
  read -r -a words <<<"$2"
  wine "$1" "${words[@]}"
}
unix_path() { winepath -u "$1" 2>/dev/null; }

# What Wine rewrites by itself as programs start: its list of display adapters and monitors
# (Hardware, the device classes, Enum, the video keys and hardware profiles), the count of services
# started (ServiceCurrent) and its own settings of the user (Software\Wine: colours, metrics).
wine_churn='^\[HKEY_LOCAL_MACHINE\\(Hardware|System\\CurrentControlSet\\(Control\\(Class|DeviceClasses|Video|ServiceCurrent)|Enum|Hardware Profiles))[]\\]'
wine_churn+='|^\[HKEY_CURRENT_USER\\Software\\Wine[]\\]'
# The user's data, which an uninstaller leaves: the window's settings.
user_data='^\[HKEY_CURRENT_USER\\Software\\Kadrum[]\\]'
# The user's own programs folder and list of programs, empty, which stay once the first per-user
# installation made them (another program's may share them); the uninstaller's copy in the
# temporary folder and its removal when Windows next starts (see uninstall below).
kept_folders='^users/[^/]*/AppData/Local/Programs d$|^users/[^/]*/Temp/~nsu[^/]*\.tmp( d|/Un\.exe [0-9a-f]+)$'
kept_keys='^\[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\]$'
kept_keys+='|^\[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Session Manager\] "PendingFileRenameOperations"='

# One line a registry value, "[key] name=value", and one a key, from `reg export` (UTF-16 with
# continued lines).
registry_lines() {
  iconv -f UTF-16LE -t UTF-8 "$1" | tr -d '\r\357\273\277' | sed -e ':join' -e '/\\$/{N;s/\\\n *//;b join' -e '}' |
    awk '/^\[/ { key = $0; print key; next } /./ && key != "" { print key " " $0 }'
}

# The prefix as it stands, into $work/NAME.files and $work/NAME.registry.
record() {
  (cd "$WINEPREFIX/drive_c" && {
    find . -mindepth 1 ! -type f -printf '%P %y\n'
    find . -type f -print0 | xargs -0 md5sum | sed 's|^\([0-9a-f]*\)  \./\(.*\)$|\2 \1|'
  }) | grep -Ev "$kept_folders" | LC_ALL=C sort >"$work/$1.files"
  local root
  for root in HKLM HKCU; do
    wine reg export "$root" "$(windows_path "$work/$1.$root.reg")" /y >/dev/null 2>&1 || fail "reg export $root"
    registry_lines "$work/$1.$root.reg"
  done | grep -Ev "$wine_churn|$user_data|$kept_keys" | LC_ALL=C sort >"$work/$1.registry"
}

# The uninstall key's values as "name=value" lines, from the registry root given (HKLM or HKCU);
# nothing when the key is not there.
uninstall_values() {
  wine reg export "$1\\$uninstall_key" "$(windows_path "$work/key.reg")" /y >/dev/null 2>&1 || return 0
  registry_lines "$work/key.reg" | sed -n 's/^\[[^]]*\] //p'
}

expect_value() {  # VALUES NAME VALUE (as reg export writes it)
  grep -qxF "\"$2\"=$3" <<<"$1" || fail "the uninstall key's $2 is not $3: $(grep "^\"$2\"" <<<"$1")"
}

# The UTF-16 strings among the binary fields of a file (a shortcut, a version resource), one a line,
# at either alignment.
utf16_strings() {
  # iconv -c complains of the odd byte at the end; what it could read is what counts.
  { iconv -f UTF-16LE -t UTF-8 -c "$1" 2>/dev/null; tail -c +2 "$1" | iconv -f UTF-16LE -t UTF-8 -c 2>/dev/null; } |
    tr '\000-\037' '\n' || true
}

# A program's resources: the icon group Explorer shows, and the version information, whose every
# name is followed by its value among the strings (wrestool, from icoutils, lists and extracts them).
check_resources() {
  local program=$1 name expected actual
  wrestool -l "$program" >"$work/resources.txt"
  grep -q -- '--type=14 ' "$work/resources.txt" || fail "$program has no icon group"
  wrestool -x --raw --type=16 "$program" >"$work/version.bin"
  utf16_strings "$work/version.bin" | grep -v '^$' >"$work/version.txt"
  while IFS='|' read -r name expected; do
    actual=$(awk -v name="$name" 'previous == name { print; exit } { previous = $0 }' "$work/version.txt")
    [[ $actual == "$expected" ]] || fail "$program: $name is \"$actual\", not \"$expected\""
  done <<EOF
ProductName|$product
ProductVersion|$version
FileVersion|$version
CompanyName|Kadrum parser developers
OriginalFilename|$(basename "$program")
InternalName|$(basename "$program" .exe)
EOF
}

# Files of a folder with their checksums, paths relative to it.
listing() { (cd "$1" && find . -type f -print0 | xargs -0 md5sum | LC_ALL=C sort -k2); }

# Uninstalls silently in one of two ways and returns when the uninstaller is done:
#   in-place: a copy of uninstall.exe outside the folder, started with _?=FOLDER, works on the folder
#     in place and returns when done; the uninstall.exe in the folder is one of the files it removes;
#   registered: the QuietUninstallString, as Settings starts it: uninstall.exe copies itself to the
#     temporary folder, starts the copy and returns at once. The copy is waited for; it stays there,
#     named for removal when Windows next starts (PendingFileRenameOperations).
# uninstall WAY INSTALLED_FOLDER UNIX_FOLDER ROOT UNINSTALL_VALUES
uninstall() {
  local way=$1 expected=$2 folder=$3 root=$4 values=$5 status=0
  if [[ $way == in-place ]]; then
    cp "$folder/uninstall.exe" "$work/uninstall-copy.exe"
    run_with_line "$work/uninstall-copy.exe" "/S _?=$expected" >"$work/uninstall.out" 2>&1 || status=$?
    rm "$work/uninstall-copy.exe"
  else
    local program arguments
    # "\"C:\\Folder\\uninstall.exe\" /S", as reg export writes it
    program=$(sed -n 's/^"QuietUninstallString"="\\"\(.*\)\\" \(.*\)"$/\1/p' <<<"$values")
    arguments=$(sed -n 's/^"QuietUninstallString"="\\"\(.*\)\\" \(.*\)"$/\2/p' <<<"$values")
    run_with_line "${program//\\\\/\\}" "$arguments" >"$work/uninstall.out" 2>&1 || status=$?
    local waited
    for waited in $(seq 300); do
      [[ -z $(uninstall_values "$root") ]] && ! pgrep -f '~nsu[^\\]*\.tmp\\Un\.exe' >/dev/null && break
      sleep 0.2
    done
    ((waited < 300)) || fail "the uninstaller's copy in the temporary folder did not finish"
  fi
  [[ $status == 0 ]] || fail "the uninstaller ended with $status: $(cat "$work/uninstall.out")"
}

# round MODE FOLDER_GIVEN EXPECTED_FOLDER ROOT MENU_FOLDER EXTRA UNINSTALL_WAY
round() {
  local mode=$1 given=$2 expected=$3 root=$4 menu=$5 extra=$6 uninstall_way=$7 other=HKLM status=0
  [[ $root == HKLM ]] && other=HKCU
  echo "installer under Wine: $mode ${given:+/D=$given }-> $expected"
  record before

  run_with_line "$setup" "/S $mode${given:+ /D=$given}" >"$work/setup.out" 2>&1 || status=$?
  [[ $status == 0 ]] || fail "the installer ended with $status: $(cat "$work/setup.out")"

  local folder
  folder=$(unix_path "$expected")
  [[ -d $folder ]] || fail "nothing installed in $expected"
  diff <(listing "$staged") <(listing "$folder" | grep -v ' \./uninstall\.exe$') ||
    fail "the installed files differ from the zip's"
  [[ -f $folder/uninstall.exe ]] || fail "no uninstall.exe in $expected"

  local link="$menu/$product.lnk"
  [[ -f $link ]] || fail "no Start menu entry $link"
  local link_strings
  link_strings=$(utf16_strings "$link")
  grep -qF "$expected\\kadrum.exe" <<<"$link_strings" || fail "the menu entry does not show $expected\\kadrum.exe"
  grep -qxF '%USERPROFILE%' <<<"$link_strings" || fail "the menu entry does not start in the user's folder"

  local values
  values=$(uninstall_values "$root")
  [[ -n $values ]] || fail "no uninstall key in $root"
  [[ -z $(uninstall_values "$other") ]] || fail "an uninstall key in $other too"
  local escaped=${expected//\\/\\\\}
  expect_value "$values" DisplayName "\"$product\""
  expect_value "$values" DisplayVersion "\"$version\""
  expect_value "$values" Publisher '"Kadrum parser developers"'
  expect_value "$values" DisplayIcon "\"$escaped\\\\kadrum.exe,0\""
  expect_value "$values" InstallLocation "\"$escaped\""
  expect_value "$values" UninstallString "\"\\\"$escaped\\\\uninstall.exe\\\"\""
  expect_value "$values" QuietUninstallString "\"\\\"$escaped\\\\uninstall.exe\\\" /S\""
  local size_kb=$((16#$(sed -n 's/^"EstimatedSize"=dword://p' <<<"$values")))
  local actual_kb=$(($(du -sk --apparent-size "$folder" | cut -f1)))
  ((size_kb > actual_kb * 9 / 10 && size_kb < actual_kb * 11 / 10)) ||
    fail "EstimatedSize $size_kb KB for $actual_kb KB installed"

  case $extra in
    programs)
      check_resources "$folder/kadrum.exe"
      check_resources "$folder/kadrum-cli.exe"
      bash "$here/harvest_under_wine.sh" "$linux_build" "$folder"
      stop_wine
      bash "$here/window_under_wine.sh" "$folder" "$picture"
      start_wine
      ;;
    users-file) printf 'login=someone\r\n' >"$folder/account.txt" ;;
  esac

  uninstall "$uninstall_way" "$expected" "$folder" "$root" "$values"

  [[ ! -e $link ]] || fail "the Start menu entry is left"
  if [[ $extra == users-file ]]; then
    local left
    left=$(find "$folder" -mindepth 1 -printf '%P\n' 2>/dev/null || true)
    [[ $left == account.txt ]] || fail "the user's file and nothing else should be left, not: ${left:-nothing}"
    rm -r "$folder"
  fi
  record after
  diff "$work/before.files" "$work/after.files" || fail "drive C differs from before the installation"
  diff "$work/before.registry" "$work/after.registry" || fail "the registry differs from before the installation"
}

programs=$(windows_variable ProgramFiles)
local_programs="$(windows_variable LOCALAPPDATA)\\Programs"
machine_menu=$(unix_path "$(windows_variable ProgramData)\\Microsoft\\Windows\\Start Menu\\Programs")
user_menu=$(unix_path "$(windows_variable APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs")

round /AllUsers "" "$programs\\Kadrum" HKLM "$machine_menu" programs in-place
round /CurrentUser "" "$local_programs\\Kadrum" HKCU "$user_menu" users-file in-place
round /AllUsers 'C:\Парсер Kadrum' 'C:\Парсер Kadrum' HKLM "$machine_menu" none registered
echo "installer under Wine: installed, checked and uninstalled without a trace, for all users and for one"
