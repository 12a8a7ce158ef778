# Cross-building the Windows program on Debian with g++-mingw-w64-x86-64. The posix thread model,
# because GoogleTest needs std::thread and std::mutex; the program itself links everything statically.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZUMBELO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZUMBELO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZUMBELO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZUMBELO_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZUMBELO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian ships GoogleTest as source only for other targets: the tests build it from there.
set(ZUMBELO_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources to build the tests with")

# Test programs run under Wine, in a 64-bit prefix of its own inside the build tree, with no menu
# entries, Mono or Gecko installed: nothing is written outside the build tree.
find_program(ZUMBELO_WINE NAMES wine wine64)
if(ZUMBELO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix WINEARCH=win64 WINEDEBUG=-all
                                    WINEDLLOVERRIDES=winemenubuilder.exe,mscoree,mshtml=d ${ZUMBELO_WINE})
endif()
