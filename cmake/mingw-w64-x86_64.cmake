# 64-bit Windows (Debian: g++-mingw-w64-x86-64-win32); run under Wine by make test-windows.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZELVO_MINGW_PREFIX x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
