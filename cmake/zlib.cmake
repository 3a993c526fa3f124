# zlib, which the TIFF reader's Deflate decoder calls (files/tiff_decoders.cpp, the only user).
# ZELVO_ZLIB_TARGET names the target the engine links for it. A build that brings its own zlib
# (the web build's pinned copy) sets it before the engine's CMakeLists runs; otherwise it is
# the system's: zlib1g-dev on Linux, the static libz of libz-mingw-w64-dev for Windows (games
# link statically and need no zlib1.dll).
set(ZELVO_ZLIB_TARGET "" CACHE STRING "Target that provides zlib; empty: the system's zlib")
if(NOT ZELVO_ZLIB_TARGET)
  if(WIN32)
    set(ZLIB_USE_STATIC_LIBS ON)
  endif()
  find_package(ZLIB REQUIRED)
  set(ZELVO_ZLIB_TARGET ZLIB::ZLIB)
endif()
