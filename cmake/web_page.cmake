# zelvo_web_page(TARGET [FILES file ...]): makes TARGET a page (TARGET.html, .js, .wasm, .data)
# in ZELVO_WEB_PAGES_DIR, with FILES preloaded into the module's working folder under their own
# names (a game loads them by relative name, as from its folder on Linux), linked with
# ZELVO_WEB_LINK_OPTIONS (the page around it, ZELVO_WEB_SHELL, and the font among them).
# Included by cmake/web.cmake in the engine's build, and by ZelvoWeb.cmake from an installed
# web package.
function(zelvo_web_page target)
  cmake_parse_arguments(PAGE "" "" "FILES" ${ARGN})
  set(options ${ZELVO_WEB_LINK_OPTIONS})
  foreach(file ${PAGE_FILES})
    get_filename_component(name ${file} NAME)
    list(APPEND options "SHELL:--preload-file ${file}@/${name}")
  endforeach()
  target_link_options(${target} PRIVATE ${options})
  set_target_properties(${target} PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${ZELVO_WEB_PAGES_DIR}
    LINK_DEPENDS "${ZELVO_WEB_SHELL};${PAGE_FILES}")
endfunction()

