#!/usr/bin/env bash
# Builds the Debian package kadrum_VERSION_ARCH.deb and prints its path on the last line.
#   scripts/package.sh                   Release build in build-package/ (configured on first use,
#                                        rebuilt incrementally after): only the programs and the
#                                        manual pages are built, never the tests
#   scripts/package.sh --build-dir DIR   package an already configured build folder as it is (the
#                                        package test reuses the tests' own build this way)
# Install the result with: apt-get install ./build-package/kadrum_*.deb
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

build_dir="$root/build-package"
reuse=0
case "${1:-}" in
  "") ;;
  --build-dir)
    [[ $# -eq 2 ]] || { echo "package.sh: --build-dir takes one folder" >&2; exit 2; }
    build_dir="$(cd "$2" && pwd)"
    reuse=1 ;;
  -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "package.sh: unknown option $1" >&2; exit 2 ;;
esac

"$root/scripts/setup.sh" >&2

if ((reuse)); then
  [[ -f "$build_dir/CPackConfig.cmake" ]] || { echo "package.sh: $build_dir is not a configured build folder" >&2; exit 1; }
else
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
fi
cmake --build "$build_dir" -j "$(nproc)" --target kadrum kadrum-cli kadrum_man_pages >&2

cpack_log="$build_dir/cpack.log"
if ! (cd "$build_dir" && cpack -G DEB) >"$cpack_log" 2>&1; then
  cat "$cpack_log" >&2
  echo "package.sh: cpack failed" >&2
  exit 1
fi
# CPack names the file it wrote: "CPack: - package: /path/kadrum_0.1.0_amd64.deb generated."
deb=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' "$cpack_log")
if [[ -z "$deb" || ! -f "$deb" ]]; then
  cat "$cpack_log" >&2
  echo "package.sh: cpack did not report a .deb" >&2
  exit 1
fi
echo "$deb"
