# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, which
# std::thread and std::mutex need). Libraries are looked up only in the MinGW sysroot and in the
# folder scripts/windows-toolchain.sh builds them into (KADRUM_MINGW, default /opt/kadrum-mingw).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KADRUM_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KADRUM_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KADRUM_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KADRUM_MINGW_TRIPLE}-windres)

if(DEFINED ENV{KADRUM_MINGW})
  set(KADRUM_MINGW "$ENV{KADRUM_MINGW}" CACHE PATH "Libraries built for Windows")
else()
  set(KADRUM_MINGW /opt/kadrum-mingw CACHE PATH "Libraries built for Windows")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${KADRUM_MINGW_TRIPLE} ${KADRUM_MINGW})
list(APPEND CMAKE_PREFIX_PATH ${KADRUM_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must see the Windows libraries' .pc files, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} ${KADRUM_MINGW}/lib/pkgconfig:${KADRUM_MINGW}/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Qt's tools (moc, rcc, uic) run on this machine: the host's Qt of the same version.
set(QT_HOST_PATH /usr CACHE PATH "Host Qt")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "Host Qt's CMake packages")
