#!/usr/bin/env bash
# The Debian package as a user gets it: made by scripts/package.sh from this build folder,
# installed with apt, its programs run from /usr/bin by an unprivileged user, then removed again.
# It changes the machine, so it runs only under CI (CI=true) or with KADRUM_PACKAGE_TEST=1;
# otherwise it exits 77, which ctest reports as skipped. Whatever fails, the exit trap removes
# the package and every package apt pulled in for it.
#   install_package.sh SOURCE_DIR BUILD_DIR VERSION
set -euo pipefail

source_dir=$1
build_dir=$2
version=$3

if [[ "${CI:-}" != "true" && "${KADRUM_PACKAGE_TEST:-}" != "1" ]]; then
  echo "package test skipped: it installs and removes the kadrum package; set KADRUM_PACKAGE_TEST=1 (as root) to run it"
  exit 77
fi

fail() {
  echo "package test FAILED: $*" >&2
  exit 1
}

[[ $(id -u) -eq 0 ]] || fail "installing a package needs root; run as root, or leave KADRUM_PACKAGE_TEST unset"
case "$(dpkg-query -W -f='${db:Status-Abbrev}' kadrum 2>/dev/null || true)" in
  "" | un* | pn*) ;;
  *) fail "a kadrum package is on this machine already ($(dpkg-query -W -f='${Version} ${Status}' kadrum)); the test would replace and then remove it: remove it first (apt-get purge kadrum)" ;;
esac
for program in /usr/bin/kadrum /usr/bin/kadrum-cli; do
  [[ ! -e $program ]] || fail "$program exists outside any package; the package would overwrite it and its removal delete it"
done

apt_options=(-y -q -o DPkg::Lock::Timeout=300 --no-install-recommends)
scratch=$(mktemp -d)
chmod 755 "$scratch"  # the programs run as another user, in a folder below it
installing=0
added=""  # what the install adds: kadrum and the dependencies apt pulls in for it

# Takes away exactly what the install added; packages others install meanwhile stay.
cleanup() {
  local status=$?
  if ((installing)); then
    local present=()
    for package in $added; do
      case "$(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null || true)" in
        "" | un* | pn*) ;;
        *) present+=("$package") ;;
      esac
    done
    if ((${#present[@]})); then
      echo "package test: removing ${present[*]}"
      DEBIAN_FRONTEND=noninteractive apt-get purge "${apt_options[@]}" "${present[@]}" >"$scratch/purge.log" 2>&1 ||
        { cat "$scratch/purge.log" >&2; echo "package test: removing the packages failed" >&2; status=1; }
    fi
    [[ ! -e /usr/bin/kadrum-cli ]] || { echo "package test: /usr/bin/kadrum-cli is still there after removal" >&2; status=1; }
  fi
  rm -rf "$scratch"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 143' TERM INT  # a stopped test still removes what it installed

# --- the package file -------------------------------------------------------------------------
deb=$("$source_dir/scripts/package.sh" --build-dir "$build_dir" | tail -n 1)
[[ -f "$deb" ]] || fail "scripts/package.sh printed no package file (got '$deb')"
echo "package test: $deb"

field() { dpkg-deb --field "$deb" "$1"; }
while read -r name expected; do
  [[ "$(field "$name")" == "$expected" ]] || fail "field $name is '$(field "$name")', expected '$expected'"
done <<EOF
Package kadrum
Version $version
Architecture $(dpkg --print-architecture)
EOF
for name in Maintainer Section Description; do
  [[ -n "$(field "$name")" ]] || fail "field $name is empty"
done
# The libraries are Debian's, found by dpkg-shlibdeps; the display plugins are named by hand.
depends=$(field Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 libcurl4 libssl3 libsqlite3-0 libc6 qt6-qpa-plugins; do
  [[ ",$depends," =~ [,\ ]$package[\ ,] ]] || fail "Depends lacks $package: $depends"
done
if dpkg-deb --contents "$deb" | grep -E '\.so(\.[0-9]+)*$'; then
  fail "the package carries shared libraries of its own (above); it must use Debian's"
fi

# --- installed --------------------------------------------------------------------------------
# Without the recommended extras (xdg-open pulls in dozens of packages): the programs run without them.
added=$(apt-get install -s "${apt_options[@]}" "$deb" 2>"$scratch/simulate.log" | awk '$1 == "Inst" { print $2 }') ||
  { cat "$scratch/simulate.log" >&2; fail "apt-get cannot install $deb"; }
[[ " $(echo $added) " == *" kadrum "* ]] || fail "apt-get would not install kadrum from $deb: $(echo $added)"
installing=1
DEBIAN_FRONTEND=noninteractive apt-get install "${apt_options[@]}" "$deb" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log" >&2; fail "apt-get install $deb failed"; }
[[ "$(dpkg-query -W -f='${Status} ${Version}' kadrum)" == "install ok installed $version" ]] ||
  fail "kadrum is not installed after apt-get install: $(dpkg-query -W -f='${Status} ${Version}' kadrum)"

owned=$(dpkg -L kadrum)
expected_files=(
  /usr/bin/kadrum /usr/bin/kadrum-cli
  /usr/share/applications/kadrum.desktop
  /usr/share/man/man1/kadrum.1.gz /usr/share/man/man1/kadrum-cli.1.gz
  /usr/share/icons/hicolor/scalable/apps/kadrum.svg
  /usr/share/doc/kadrum/README.md
  /usr/share/doc/kadrum/examples/kadrum-daily.service /usr/share/doc/kadrum/examples/kadrum-daily.timer
)
for size in 16 32 48 64 128 256; do expected_files+=("/usr/share/icons/hicolor/${size}x${size}/apps/kadrum.png"); done
for file in "${expected_files[@]}"; do
  grep -qxF "$file" <<<"$owned" || fail "the package does not install $file"
  [[ -f "$file" ]] || fail "$file is missing after the install"
done

# Each theme PNG is as large as its folder says: width and height are bytes 16..23 of the file.
for size in 16 32 48 64 128 256; do
  png="/usr/share/icons/hicolor/${size}x${size}/apps/kadrum.png"
  read -r -a dims < <(od -An -tu1 -j16 -N8 "$png")
  width=$(( (dims[2] << 8) | dims[3] ))
  height=$(( (dims[6] << 8) | dims[7] ))
  [[ "$width x $height" == "$size x $size" ]] || fail "$png is $width x $height"
done

# The menu entry: valid, its program on the PATH, its icon in the theme.
desktop_file=/usr/share/applications/kadrum.desktop
desktop-file-validate "$desktop_file" || fail "$desktop_file does not validate"
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop_file")
[[ "$(command -v "$exec_program")" == /usr/bin/kadrum ]] || fail "the menu entry starts '$exec_program', which is not /usr/bin/kadrum"
icon=$(sed -n 's/^Icon=//p' "$desktop_file")
[[ -f "/usr/share/icons/hicolor/48x48/apps/$icon.png" ]] || fail "the menu entry's icon '$icon' is not in the hicolor theme"

# The manual pages: found by man, and read without macro errors.
for page in kadrum kadrum-cli; do
  [[ "$(man -w "$page")" == "/usr/share/man/man1/$page.1.gz" ]] || fail "man -w $page gives '$(man -w "$page" 2>&1)'"
  gzip -t "/usr/share/man/man1/$page.1.gz" || fail "$page.1.gz is not gzip"
  rendered=$(MANWIDTH=80 man --warnings "$page" 2>"$scratch/man-warnings")
  [[ ! -s "$scratch/man-warnings" ]] || { cat "$scratch/man-warnings" >&2; fail "man $page warns (above)"; }
  for word in --demo --out-dir --retry-pause account.txt results-YYYYMMDDhhmmss.csv; do
    grep -qF -- "$word" <<<"$rendered" || fail "man $page does not mention $word"
  done
done

# --- the installed programs, run by a user who cannot write to /usr ---------------------------
work="$scratch/work"
mkdir "$work"
chown nobody:nogroup "$work"
as_user() { (cd "$work" && HOME="$work" setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"); }

for program in kadrum kadrum-cli; do
  answer=$(as_user "/usr/bin/$program" --version) || fail "$program --version failed"
  [[ "$answer" == "$program $version" ]] || fail "$program --version says '$answer'"
done

printf 'login=demo@example.org\r\npassword=demo\r\n' > "$work/account.txt"
status=0
as_user timeout 120 /usr/bin/kadrum-cli --demo --retry-pause 1 --out-dir . >"$scratch/harvest.out" 2>&1 || status=$?
[[ $status -eq 0 ]] || { cat "$scratch/harvest.out" >&2; fail "kadrum-cli --demo ended with status $status"; }
shopt -s nullglob
logs=("$work"/log-*.txt)
results=("$work"/results-*.csv)
shopt -u nullglob
[[ ${#logs[@]} -eq 1 ]] || fail "expected one log-*.txt in the run folder, found ${#logs[@]}: $(ls "$work")"
[[ ${#results[@]} -eq 1 ]] || fail "expected one results-*.csv in the run folder, found ${#results[@]}: $(ls "$work")"
# The saved log and the results are in code page 1251, with CR LF line ends.
last_log_line=$(iconv -f CP1251 -t UTF-8 "${logs[0]}" | tr -d '\r' | sed '/^$/d' | tail -n 1)
[[ "$last_log_line" == *": Работа завершена" ]] || fail "the log ends with '$last_log_line'"
header=$(head -n 1 "${results[0]}" | iconv -f CP1251 -t UTF-8 | tr -d '\r')
[[ "$header" == '"Карточка вакансии";'* ]] || fail "results header is '$header'"
grep -q '^"https://127\.0\.0\.1:[0-9]*/' "${results[0]}" || fail "no vacancy row in ${results[0]}"

# The window: it starts on a virtual display with the installed Qt and carries its own icon.
cat > "$work/window_icon.sh" <<'EOF'
#!/usr/bin/env bash
# Started inside xvfb-run: waits up to 20 s for the window of class "kadrum" and prints the width
# and height of the first icon it gives the window manager, or what is missing. On the X display
# even where the tests run with QT_QPA_PLATFORM=offscreen: the installed xcb plugin is wanted.
QT_QPA_PLATFORM=xcb /usr/bin/kadrum --demo --out-dir . &
pid=$!
found="no window"
for _ in $(seq 100); do
  window=$(xwininfo -root -children | awk '/\("kadrum" "kadrum"\)/ { print $1; exit }')
  if [[ -n "$window" ]]; then
    found="a window without an icon"
    icon=$(xprop -id "$window" -f _NET_WM_ICON 32c ' = $0 x $1\n' _NET_WM_ICON | sed -n 's/.* = \([0-9]* x [0-9]*\)$/\1/p')
    if [[ -n "$icon" ]]; then found=$icon; break; fi
  fi
  sleep 0.2
done
echo "$found"
kill "$pid"
wait "$pid" 2>/dev/null
exit 0
EOF
chmod 755 "$work/window_icon.sh"
icon=$(as_user timeout 60 xvfb-run --auto-servernum "$work/window_icon.sh" 2>"$scratch/window.err") ||
  { cat "$scratch/window.err" >&2; fail "the window check did not run"; }
[[ "$icon" == "256 x 256" ]] ||
  { cat "$scratch/window.err" >&2; fail "the window check found $icon, expected a 256 x 256 icon"; }

echo "package test: kadrum $version installed and ran; removing it"
