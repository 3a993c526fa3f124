# The PNG codec's libpng and the Ogg Vorbis decoder's libvorbisfile: the system's (libpng-dev,
# libvorbis-dev), or the pinned sources of third_party/ (ZELVO_PINNED_CODECS: Windows, the web,
# the fuzz build). ZELVO_PNG_TARGET and ZELVO_VORBISFILE_TARGET name what to link; the screenshot
# code of the platform layer links the same libpng, so that a build has one.
if(DEFINED ZELVO_PNG_TARGET)
  return()
endif()
include(${ZELVO_ROOT}/cmake/zlib.cmake)
if(ZELVO_PINNED_CODECS)
  if(NOT TARGET zelvo_png)
    add_subdirectory(${ZELVO_ROOT}/third_party ${CMAKE_BINARY_DIR}/third_party)
  endif()
  set(ZELVO_PNG_TARGET zelvo_png)
  set(ZELVO_VORBISFILE_TARGET zelvo_vorbis)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
  pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
  set(ZELVO_PNG_TARGET PkgConfig::PNG)
  set(ZELVO_VORBISFILE_TARGET PkgConfig::VORBISFILE)
endif()
