# cmake --install: the libraries, the public headers and the package config, so that a game
# finds the engine with find_package(Zelvo 1.0 CONFIG REQUIRED) and links zelvo::zelvo.
#
#   PREFIX/include/zelvo.h                    includes zelvo/zelvo.h
#   PREFIX/include/zelvo/...                  zelvo.h and the headers it includes, in their folders
#   PREFIX/include/zelvo/platform/            windows.h ddraw.h dsound.h mmsystem.h xinput.h (not on Windows)
#   PREFIX/lib/libzelvo*.a
#   PREFIX/lib/cmake/Zelvo/                   ZelvoConfig.cmake, its version file, the targets
#   PREFIX/share/zelvo/                       the sanitizers' suppressions of the system's
#                                             display and sound libraries (ZELVO_LSAN_SUPPRESSIONS,
#                                             ZELVO_TSAN_SUPPRESSIONS in the package config)
#
# A web build (Emscripten) installs the same for games built with emcmake, and beside them the
# pinned FreeType and zlib, the page around a game and its font (PREFIX/share/zelvo/web/), and
# ZelvoWeb.cmake, which gives such a game zelvo_web_page as the engine's own build has it.
include(CMakePackageConfigHelpers)

set(ZELVO_INSTALL_TARGETS zelvo zelvo_core)
if(TARGET zelvo_platform)
  list(APPEND ZELVO_INSTALL_TARGETS zelvo_platform)
endif()
# The pinned codecs go with the engine's static libraries, which leave them to the game's link.
if(ZELVO_PINNED_CODECS)
  list(APPEND ZELVO_INSTALL_TARGETS zelvo_png zelvo_ogg zelvo_vorbis)
endif()
if(EMSCRIPTEN)
  list(APPEND ZELVO_INSTALL_TARGETS zelvo_freetype zelvo_zlib)
endif()
install(TARGETS ${ZELVO_INSTALL_TARGETS} EXPORT ZelvoTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  OBJECTS DESTINATION ${CMAKE_INSTALL_LIBDIR}/zelvo)

install(FILES ${ZELVO_STAGED_INCLUDE}/zelvo.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The list of headers is worked out when installing, from the headers as they are then.
install(CODE "
  include(\"${CMAKE_CURRENT_LIST_DIR}/public_headers.cmake\")
  zelvo_install_public_headers(\"${ZELVO_ROOT}\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_INCLUDEDIR}\")
")
if(TARGET zelvo_platform)
  install(DIRECTORY ${ZELVO_ROOT}/platform/include/
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zelvo/platform FILES_MATCHING PATTERN "*.h")
endif()

set(ZELVO_CONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Zelvo)
install(EXPORT ZelvoTargets NAMESPACE zelvo:: DESTINATION ${ZELVO_CONFIG_DIR})
if(TARGET zelvo_platform AND NOT EMSCRIPTEN)
  set(ZELVO_NEEDS_PLATFORM_PACKAGES ON)
else()
  set(ZELVO_NEEDS_PLATFORM_PACKAGES OFF)
endif()
set(ZELVO_WEB_PACKAGE OFF)
if(EMSCRIPTEN)
  set(ZELVO_WEB_PACKAGE ON)
endif()
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/ZelvoConfig.cmake.in
  ${PROJECT_BINARY_DIR}/ZelvoConfig.cmake INSTALL_DESTINATION ${ZELVO_CONFIG_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ZelvoConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ZelvoConfig.cmake ${PROJECT_BINARY_DIR}/ZelvoConfigVersion.cmake
        DESTINATION ${ZELVO_CONFIG_DIR})

if(EMSCRIPTEN)
  install(FILES ${ZELVO_WEB_SHELL} DESTINATION ${CMAKE_INSTALL_DATADIR}/zelvo/web)
  install(FILES ${ZELVO_WEB_FONT_SOURCE} DESTINATION ${CMAKE_INSTALL_DATADIR}/zelvo/web)
  get_filename_component(ZELVO_WEB_FONT_NAME ${ZELVO_WEB_FONT_SOURCE} NAME)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/ZelvoWeb.cmake.in ${PROJECT_BINARY_DIR}/ZelvoWeb.cmake @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/ZelvoWeb.cmake ${CMAKE_CURRENT_LIST_DIR}/web_page.cmake DESTINATION ${ZELVO_CONFIG_DIR})
endif()

if(NOT WIN32 AND NOT EMSCRIPTEN)
  install(FILES ${ZELVO_ROOT}/tests/support/lsan_system_libraries.supp ${ZELVO_ROOT}/tests/support/tsan_system_libraries.supp
          DESTINATION ${CMAKE_INSTALL_DATADIR}/zelvo)
endif()
