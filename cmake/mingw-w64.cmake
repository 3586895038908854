# Cross-builds gobo for 64-bit Windows with MinGW-w64 from Debian's g++-mingw-w64-x86-64:
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
#
# libpng, libjpeg-turbo and GoogleTest built for MinGW (scripts/setup-deps --windows) are taken
# from GOBO_WINDOWS_DEPS; zlib comes from the toolchain's own folder (libz-mingw-w64-dev).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(GOBO_MINGW x86_64-w64-mingw32)
# The POSIX threads flavour: its C++ runtime has std::thread, which the win32 flavour of GCC 12
# lacks (the tests use it). Linked statically, it puts no DLL beside the programs.
set(CMAKE_C_COMPILER ${GOBO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GOBO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${GOBO_MINGW}-windres)

set(GOBO_WINDOWS_DEPS /opt/gobo-mingw64 CACHE PATH
    "Prefix holding libpng, libjpeg-turbo and GoogleTest built for MinGW-w64")

set(CMAKE_FIND_ROOT_PATH /usr/${GOBO_MINGW} ${GOBO_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static archives only: a program must run with nothing but itself and Windows' own DLLs.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

# Everything static, the C and C++ runtimes and winpthread included.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# The test suites and CTest run the programs under Wine.
find_program(GOBO_WINE NAMES wine64 wine)
if(GOBO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${GOBO_WINE})
endif()

# libz-mingw-w64-dev ships libz.dll.a beside libz.a, and FindZLIB takes the import library
# first, which would put zlib1.dll beside the programs.
set(ZLIB_LIBRARY /usr/${GOBO_MINGW}/lib/libz.a CACHE FILEPATH "zlib, static, for MinGW-w64")
