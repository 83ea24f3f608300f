#!/usr/bin/env bash
# Builds, once, everything the Windows build links, for x86_64-w64-mingw32, from Debian's own
# source packages: qtbase (Core, Gui, Widgets, Test, the windows platform plugin), OpenSSL, zlib and
# brotli (before libcurl), libcurl, libdeflate (the session's gzip decoder; brotli is its br decoder),
# libpq (a history on a PostgreSQL server), libxlsxwriter, SQLite, simdjson, nlohmann-json and GoogleTest.
#
#   scripts/windows-toolchain.sh            build what is missing into $KADRUM_MINGW (/opt/kadrum-mingw)
#
# Each library is built once: a stamp in $KADRUM_MINGW/.built marks it, and a later run reuses it.
# Sources are unpacked and built in $KADRUM_MINGW_WORK (default /var/tmp/kadrum-mingw-work), which
# can be deleted afterwards. Needs root (or sudo) for the packages and the deb-src line.
set -euo pipefail

REPO=$(cd "$(dirname "$0")/.." && pwd)
PREFIX=${KADRUM_MINGW:-/opt/kadrum-mingw}
WORK=${KADRUM_MINGW_WORK:-/var/tmp/kadrum-mingw-work}
TRIPLE=x86_64-w64-mingw32
TOOLCHAIN_FILE="$REPO/cmake/mingw-w64-x86_64.cmake"
JOBS=$(nproc)
STARTED=$(date +%s)

SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi

# The cross compilers, and the tools to fetch and unpack Debian source packages. The host's Qt runs
# moc, rcc and uic for the Windows Qt, so it must be the same Qt version.
bash "$REPO/scripts/setup.sh" g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
  mingw-w64-x86-64-dev binutils-mingw-w64-x86-64 dpkg-dev xz-utils perl qt6-base-dev-tools zip tcl nsis

# apt-get source needs deb-src lines for Debian's archive; add them beside the deb lines when absent.
enable_debian_sources() {
  local list=/etc/apt/sources.list.d/kadrum-deb-src.sources
  if apt-get source --print-uris -qq hello >/dev/null 2>&1; then return; fi
  echo "windows-toolchain: adding deb-src lines for Debian's archive ($list)"
  sed -n '/^Types:/,$p' /etc/apt/sources.list.d/debian.sources \
    | sed 's/^Types:.*/Types: deb-src/' | $SUDO tee "$list" >/dev/null
  $SUDO apt-get update -qq
}

# Unpacks a Debian source package (with Debian's patches applied) into $WORK and prints its folder:
# the version asked for, else the newest one the archive still serves (a mirror may lack the files
# of a security update its index names).
fetch_source() {
  local package=$1 version=${2:-}
  local folder="$WORK/$package"
  if [[ -z "$(find "$folder" -mindepth 1 -maxdepth 1 -type d 2>/dev/null)" ]]; then
    local versions candidate
    if [[ -n "$version" ]]; then
      versions=$version
    else
      versions=$(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -u -V -r)
    fi
    for candidate in $versions; do
      rm -rf "$folder" && mkdir -p "$folder"
      (cd "$folder" && apt-get source -qq "$package=$candidate" >&2) && break
      echo "windows-toolchain: $package $candidate is not served; trying an older one" >&2
      rm -rf "$folder"
    done
  fi
  local source
  source=$(find "$folder" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -n1)
  [[ -n "$source" ]] || { echo "windows-toolchain: no source of $package could be fetched" >&2; return 1; }
  echo "$source"
}

built() { [[ -e "$PREFIX/.built/$1" ]]; }
mark_built() { mkdir -p "$PREFIX/.built" && touch "$PREFIX/.built/$1"; }

cmake_cross() {
  local source=$1 build=$2
  shift 2
  rm -rf "$build"  # a cache left by an earlier try would keep its options
  cmake -S "$source" -B "$build" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN_FILE" -DKADRUM_MINGW="$PREFIX" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" "$@"
  cmake --build "$build" -j "$JOBS"
  cmake --install "$build"
}

build_qtbase() {
  built qtbase && return
  # The host's version: the Windows Qt must match the moc that runs here.
  local source
  source=$(fetch_source qt6-base "$(dpkg-query -W -f='${Version}' qt6-base-dev)")
  rm -rf "$WORK/build-qtbase" && mkdir -p "$WORK/build-qtbase"
  # Debian's source drops the tablet library (tabletevent); OpenGL, D-Bus, SQL and the network
  # module are not used. Direct2D stays on: without it the windows plugin does not link in 6.4.
  (cd "$WORK/build-qtbase" && "$source/configure" -prefix "$PREFIX" -release -shared \
    -xplatform win32-g++ -qt-host-path /usr -nomake examples -nomake tests \
    -no-opengl -no-dbus -no-icu -no-feature-sql -no-feature-network -no-feature-printsupport \
    -no-feature-vulkan -no-feature-tabletevent -no-feature-concurrent -no-feature-xml \
    -qt-zlib -qt-pcre -qt-harfbuzz -qt-freetype -qt-libpng -qt-libjpeg \
    -- -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN_FILE" -DKADRUM_MINGW="$PREFIX" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
  cmake --build "$WORK/build-qtbase" -j "$JOBS"
  cmake --install "$WORK/build-qtbase"
  mark_built qtbase
}

build_openssl() {
  built openssl && return
  local source
  source=$(fetch_source openssl)
  # Shared: libssl-3-x64.dll and libcrypto-3-x64.dll ship beside the programs.
  (cd "$source" && ./Configure mingw64 shared no-tests --cross-compile-prefix=$TRIPLE- \
    --prefix="$PREFIX" --libdir=lib \
    && make -j "$JOBS" build_sw && make install_sw)
  mark_built openssl
}

# brotli's original tarball: apt looks for it in the security archive, which lists it without
# always holding it; the same file is in the main archive, fetched from there and checked against
# the SHA256 apt knows for it.
fetch_brotli_tarball() {
  local folder="$WORK/brotli" line name sum
  line=$(apt-get source --print-uris -qq brotli | grep '\.orig\.tar\.' | head -n1)
  name=$(awk '{ print $2 }' <<<"$line")
  sum=$(awk '{ sub(/^SHA256:/, "", $4); print $4 }' <<<"$line")
  rm -rf "$folder" && mkdir -p "$folder"
  curl -fsSL -o "$folder/$name" "http://deb.debian.org/debian/pool/main/b/brotli/$name" >&2
  echo "$sum  $folder/$name" | sha256sum -c --quiet >&2
  tar -xf "$folder/$name" -C "$folder"
  find "$folder" -mindepth 1 -maxdepth 1 -type d | head -n1
}

build_brotli() {
  built brotli && return
  local source
  source=$(fetch_brotli_tarball)
  # libcurl decodes br answers with it; the demo board encodes them.
  cmake_cross "$source" "$WORK/build-brotli" -DBROTLI_DISABLE_TESTS=ON
  mark_built brotli
}

build_curl() {
  # The stamp names the codings: a libcurl built before it decoded them is built again.
  built curl-gzip-br && return
  local source
  source=$(fetch_source curl)
  # Debian's patches turn the tree into its NSS and GnuTLS flavours; the OpenSSL one is wanted.
  for patch in 99_nss.patch 90_gnutls.patch; do
    if [[ -f "$source/debian/patches/$patch" ]] && patch -R -p1 --dry-run -s -d "$source" \
      <"$source/debian/patches/$patch" >/dev/null 2>&1; then
      patch -R -p1 -s -d "$source" <"$source/debian/patches/$patch"
    fi
  done
  cmake_cross "$source" "$WORK/build-curl" -DBUILD_SHARED_LIBS=ON -DBUILD_CURL_EXE=OFF \
    -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF -DCURL_DISABLE_LDAP=ON -DCURL_USE_OPENSSL=ON \
    -DCURL_USE_SCHANNEL=OFF -DCURL_USE_LIBSSH2=OFF -DUSE_LIBIDN2=OFF -DUSE_NGHTTP2=OFF \
    -DCURL_ZLIB=ON -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a" \
    -DCURL_BROTLI=ON -DCURL_ZSTD=OFF -DOPENSSL_ROOT_DIR="$PREFIX"
  mark_built curl-gzip-br
}

build_zlib() {
  built zlib && return
  local source
  source=$(fetch_source zlib)
  # Static only, for libcurl (gzip and deflate answers) and libxlsxwriter to link in. Debian's source has no Windows makefile; the
  # library is its fifteen C files.
  local objects="$WORK/build-zlib"
  rm -rf "$objects" && mkdir -p "$objects" "$PREFIX/lib" "$PREFIX/include"
  for file in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees \
    uncompr zutil; do
    $TRIPLE-gcc -O2 -c "$source/$file.c" -o "$objects/$file.o"
  done
  $TRIPLE-ar rcs "$PREFIX/lib/libz.a" "$objects"/*.o
  install -m 644 "$source/zlib.h" "$source/zconf.h" "$PREFIX/include/"
  mark_built zlib
}

build_libdeflate() {
  built libdeflate && return
  local source
  source=$(fetch_source libdeflate)
  # Static, with a .pc file as Debian's libdeflate-dev has. Debian's 1.14 source builds with a
  # makefile for the host; the library is the C files of lib/ (lib/arm/ compiles to nothing here).
  local objects="$WORK/build-libdeflate"
  rm -rf "$objects" && mkdir -p "$objects" "$PREFIX/lib/pkgconfig" "$PREFIX/include"
  local file
  for file in "$source"/lib/*.c "$source"/lib/x86/*.c; do
    $TRIPLE-gcc -O2 -I"$source" -c "$file" -o "$objects/$(basename "${file%.c}").o"
  done
  $TRIPLE-ar rcs "$PREFIX/lib/libdeflate.a" "$objects"/*.o
  install -m 644 "$source/libdeflate.h" "$PREFIX/include/"
  local version
  version=$(sed -n 's/^#define LIBDEFLATE_VERSION_STRING[[:space:]]*"\(.*\)"/\1/p' "$source/libdeflate.h")
  cat > "$PREFIX/lib/pkgconfig/libdeflate.pc" <<EOF
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: libdeflate
Description: Fast implementation of DEFLATE, zlib, and gzip
Version: $version
Libs: -L\${libdir} -ldeflate
Cflags: -I\${includedir}
EOF
  mark_built libdeflate
}

# PostgreSQL's client library alone, from the source of the server Debian ships: libpq.dll beside
# the programs, with OpenSSL for TLS.
build_libpq() {
  built libpq && return
  local source
  source=$(fetch_source postgresql-15)
  (cd "$source" && ./configure --host=$TRIPLE --prefix="$PREFIX" --without-readline --without-zlib \
    --without-icu --with-ssl=openssl CPPFLAGS="-I$PREFIX/include" LDFLAGS="-L$PREFIX/lib" >/dev/null \
    && make -C src/interfaces/libpq -j "$JOBS" >/dev/null && make -C src/interfaces/libpq install >/dev/null)
  # libpq-fe.h includes these two; the rest of the server's headers are not needed.
  install -m 644 "$source/src/include/postgres_ext.h" "$source/src/include/pg_config_ext.h" "$PREFIX/include/"
  mark_built libpq
}

build_xlsxwriter() {
  built xlsxwriter && return
  local source
  source=$(fetch_source libxlsxwriter)
  cmake_cross "$source" "$WORK/build-xlsxwriter" -DBUILD_SHARED_LIBS=OFF -DUSE_SYSTEM_MINIZIP=OFF \
    -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF -DZLIB_ROOT="$PREFIX"
  mark_built xlsxwriter
}

build_sqlite() {
  built sqlite && return
  local source
  source=$(fetch_source sqlite3)
  # Static: the amalgamation, one C file that the source's own Tcl script makes on the host (hence
  # tcl above), compiled for Windows.
  local objects="$WORK/build-sqlite"
  rm -rf "$objects" && mkdir -p "$objects" "$PREFIX/lib" "$PREFIX/include"
  (cd "$objects" && "$source/configure" --disable-tcl >/dev/null && make sqlite3.c >/dev/null)
  $TRIPLE-gcc -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -c "$objects/sqlite3.c" -o "$objects/sqlite3.o"
  $TRIPLE-ar rcs "$PREFIX/lib/libsqlite3.a" "$objects/sqlite3.o"
  install -m 644 "$objects/sqlite3.h" "$PREFIX/include/"
  mark_built sqlite
}

build_simdjson() {
  built simdjson && return
  local source
  source=$(fetch_source simdjson)
  cmake_cross "$source" "$WORK/build-simdjson" -DBUILD_SHARED_LIBS=OFF -DSIMDJSON_DEVELOPER_MODE=OFF
  mark_built simdjson
}

build_nlohmann_json() {
  built nlohmann-json && return
  local source
  source=$(fetch_source nlohmann-json3)
  cmake_cross "$source" "$WORK/build-nlohmann-json" -DJSON_BuildTests=OFF -DJSON_Install=ON
  mark_built nlohmann-json
}

build_googletest() {
  built googletest && return
  local source
  source=$(fetch_source googletest)
  cmake_cross "$source" "$WORK/build-googletest" -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON
  mark_built googletest
}

$SUDO mkdir -p "$PREFIX" "$WORK"
$SUDO chown "$(id -u):$(id -g)" "$PREFIX" "$WORK"
enable_debian_sources
build_qtbase
build_openssl
build_zlib
build_brotli
build_curl
build_libdeflate
build_libpq
build_xlsxwriter
build_sqlite
build_simdjson
build_nlohmann_json
build_googletest
mark_built all  # what ./test.sh looks for before it runs the Windows tests

echo "windows-toolchain: ready in $PREFIX ($(du -sh "$PREFIX" | cut -f1)), $(($(date +%s) - STARTED)) s"
