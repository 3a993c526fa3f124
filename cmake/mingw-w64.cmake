# Cross-build for Windows with mingw-w64, shared by the toolchain files of each processor, which
# set ZELVO_MINGW_PREFIX (the toolchain's target triplet) and CMAKE_SYSTEM_PROCESSOR first.
# The engine compiles against the toolchain's own windows.h, ddraw.h and dsound.h. The win32
# thread model is enough: the engine runs on one thread.
set(CMAKE_SYSTEM_NAME Windows)

find_program(CMAKE_C_COMPILER NAMES ${ZELVO_MINGW_PREFIX}-gcc-win32 ${ZELVO_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${ZELVO_MINGW_PREFIX}-g++-win32 ${ZELVO_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${ZELVO_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZELVO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
