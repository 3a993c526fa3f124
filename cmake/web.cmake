# The web build (Emscripten, preset `web`): the engine and the web device compiled to
# WebAssembly, each game a page (NAME.html, NAME.js, NAME.wasm, NAME.data with its files)
# in build/web/. FreeType and zlib come from third_party/, built here from source.
#
# Every target of the build gets wasm SIMD with the SSE2 intrinsics mapped onto it (the
# blitters' SSE2 bodies) and bulk memory (memset and memcpy as single instructions).
add_compile_options(-msimd128 -msse2 -mbulk-memory)

add_subdirectory(${ZELVO_ROOT}/third_party ${CMAKE_BINARY_DIR}/third_party)
# The TIFF reader's Deflate decoder takes this zlib (cmake/zlib.cmake).
set(ZELVO_ZLIB_TARGET zelvo_zlib)

# The font the Linux build finds through fontconfig ("DejaVu Sans:style=Bold"), preloaded into
# every page at this path.
set(ZELVO_WEB_FONT_SOURCE /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf CACHE FILEPATH
    "Font file preloaded into web pages for text output (fonts-dejavu-core)")
set(ZELVO_WEB_FONT_FILE /zelvo/DejaVuSans-Bold.ttf)

# The devices of this build, in the order tried without ZELVO_DEVICE (platform/devices/NAME).
set(ZELVO_DEVICES web headless)
include(${ZELVO_ROOT}/cmake/platform_sources.cmake)
zelvo_platform_sources(ZELVO_PLATFORM_SOURCES ${ZELVO_DEVICES})
# No libpng here: platform/devices/web has its own ZELVO_SCREENSHOT answer.
list(REMOVE_ITEM ZELVO_PLATFORM_SOURCES ${ZELVO_ROOT}/platform/desktop/screenshot.cpp)
add_library(zelvo_platform STATIC ${ZELVO_PLATFORM_SOURCES})
add_library(zelvo::platform ALIAS zelvo_platform)
target_compile_definitions(zelvo_platform PRIVATE ${ZELVO_PLATFORM_SOURCES_DEFINITIONS})
target_include_directories(zelvo_platform
  PUBLIC $<BUILD_INTERFACE:${ZELVO_ROOT}/platform/include> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/zelvo/platform>
  PRIVATE ${ZELVO_ROOT})
target_compile_definitions(zelvo_platform PRIVATE ZELVO_WEB_FONT_FILE="${ZELVO_WEB_FONT_FILE}")
target_link_libraries(zelvo_platform PRIVATE $<BUILD_INTERFACE:zelvo_warnings> zelvo_freetype)
target_compile_features(zelvo_platform PUBLIC cxx_std_17)

# What every page links with: the yield of PeekMessageA to the browser (ASYNCIFY), a growing
# heap, the exit handlers run at the end (debug.txt closed, the exit code reported), the file
# system with the font (and IndexedDB for the games' saved files), and our page around the module.
# Cached (internal), so that zelvo_web_page finds them from a game's own CMake files too, where
# the engine came in with add_subdirectory.
set(ZELVO_WEB_SHELL ${ZELVO_ROOT}/platform/devices/web/shell.html CACHE INTERNAL "")
set(ZELVO_WEB_COMMON_OPTIONS
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=FS,ENV,callMain
  -sMINIFY_HTML=0
  CACHE INTERNAL "")
set(ZELVO_WEB_LINK_OPTIONS ${ZELVO_WEB_COMMON_OPTIONS}
  "SHELL:--shell-file ${ZELVO_WEB_SHELL}"
  "SHELL:--preload-file ${ZELVO_WEB_FONT_SOURCE}@${ZELVO_WEB_FONT_FILE}"
  CACHE INTERNAL "")

# zelvo_web_page (cmake/web_page.cmake, installed with a web build's package too).
include(${CMAKE_CURRENT_LIST_DIR}/web_page.cmake)

# The engine's own pages go to build/web/ (its preset builds in build/web/cmake); a game's to
# its build folder, unless it names another.
if(NOT ZELVO_WEB_PAGES_DIR)
  if(PROJECT_IS_TOP_LEVEL)
    set(ZELVO_WEB_PAGES_DIR ${CMAKE_BINARY_DIR}/..)
  else()
    set(ZELVO_WEB_PAGES_DIR ${CMAKE_BINARY_DIR})
  endif()
endif()
get_filename_component(ZELVO_WEB_PAGES_DIR ${ZELVO_WEB_PAGES_DIR} ABSOLUTE)
set(ZELVO_WEB_PAGES_DIR ${ZELVO_WEB_PAGES_DIR} CACHE INTERNAL "")

# After every folder is read: each game of demo/ is a page, with the images and sounds of its
# folder (and of an assets/ folder in it, and the files its ZELVO_PAGE_FILES names) preloaded.
# Host tools such as sprite makers are not.
function(zelvo_web_pages_of_demos)
  file(GLOB demo_dirs LIST_DIRECTORIES true ${ZELVO_ROOT}/demo/*)
  set(index "")
  foreach(dir ${demo_dirs})
    if(NOT IS_DIRECTORY ${dir})
      continue()
    endif()
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    file(GLOB assets ${dir}/*.tif ${dir}/*.png ${dir}/*.wav ${dir}/*.ogg ${dir}/assets/*)
    # A demo may name more files (ZELVO_PAGE_FILES on its folder): its font, another's tune.
    get_property(more DIRECTORY ${dir} PROPERTY ZELVO_PAGE_FILES)
    list(APPEND assets ${more})
    list(REMOVE_DUPLICATES assets)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      get_target_property(libs ${target} LINK_LIBRARIES)
      if(type STREQUAL "EXECUTABLE" AND ("zelvo" IN_LIST libs OR "zelvo::zelvo" IN_LIST libs))
        zelvo_web_page(${target} FILES ${assets})
        string(APPEND index "<li><a href=\"${target}.html\">${target}</a></li>\n")
      else()
        set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
      endif()
    endforeach()
  endforeach()
  file(WRITE ${ZELVO_WEB_PAGES_DIR}/index.html
    "<!doctype html>\n<meta charset=\"utf-8\">\n<title>Zelvo games</title>\n<h1>Zelvo games</h1>\n<ul>\n${index}</ul>\n")
endfunction()
# Only where the demos are built: a game that takes the engine in has none of them.
if(ZELVO_DEMOS)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL zelvo_web_pages_of_demos)
endif()

# The web tests' pages and the wasm tests under node (ctest --preset web): tests/web, added by
# the top-level CMakeLists.txt after the games.
option(ZELVO_WEB_TESTS "Build the web tests' pages and the wasm tests" ${PROJECT_IS_TOP_LEVEL})
