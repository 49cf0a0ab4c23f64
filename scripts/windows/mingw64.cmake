# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 compilers (the
# posix thread model, which Qt needs). ORNAVEL_WINDOWS_PREFIX names the folder
# the cross-built libraries were installed into.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(ORNAVEL_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER /usr/bin/${ORNAVEL_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER /usr/bin/${ORNAVEL_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER /usr/bin/${ORNAVEL_MINGW}-windres)
set(CMAKE_AR /usr/bin/${ORNAVEL_MINGW}-gcc-ar-posix)
set(CMAKE_RANLIB /usr/bin/${ORNAVEL_MINGW}-gcc-ranlib-posix)

set(CMAKE_FIND_ROOT_PATH /usr/${ORNAVEL_MINGW} $ENV{ORNAVEL_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
