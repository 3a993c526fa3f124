# 32-bit Windows (Debian: g++-mingw-w64-i686-win32), the platform's original size of pointers
# and structures (a surface description of 108 bytes); built, not run, by make test-windows.
# SSE2 is taken as given, as on x86_64: every processor that runs a current Windows has it.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ZELVO_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
