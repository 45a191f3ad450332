# Cross-building for 64-bit Windows with Debian's mingw-w64 (the POSIX thread model, which
# std::thread and the C++ thread library need).
#
# Libraries built for Windows here (libjpeg, libpng) live under PLEXARA_WINDOWS_DEPS, the
# mingw-w64 system files under /usr/x86_64-w64-mingw32: find_package and find_library search
# those roots only, never the host's own libraries. Header-only packages of the host that are
# the same on every system (nlohmann_json) are named by their folder explicitly.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PLEXARA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PLEXARA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PLEXARA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${PLEXARA_MINGW_TRIPLE}-windres)

if(NOT PLEXARA_WINDOWS_DEPS)
  set(PLEXARA_WINDOWS_DEPS ${CMAKE_CURRENT_LIST_DIR}/../build-windows-deps/prefix)
endif()
# try_compile projects read this file again: they need the same roots.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PLEXARA_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH ${PLEXARA_WINDOWS_DEPS} /usr/${PLEXARA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
