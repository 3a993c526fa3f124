# The engine's public headers: zelvo.h and every engine header it includes, directly or through
# another, as paths relative to the source folder (zelvo.h, engine/rerev.h, files/file.h ...).
# They include each other in quotes by relative path, so that they work wherever they are put
# side by side; an engine header included by its root-relative path in angle brackets would be
# found only in our own build, and is refused here.
cmake_policy(VERSION 3.25)

function(zelvo_public_headers root out)
  set(pending zelvo.h)
  set(found)
  while(pending)
    list(POP_FRONT pending header)
    if(header IN_LIST found)
      continue()
    endif()
    list(APPEND found ${header})
    get_filename_component(folder ${header} DIRECTORY)
    file(STRINGS ${root}/${header} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"].*" "\\1;\\2" include_fields "${line}")
      list(GET include_fields 0 kind)
      list(GET include_fields 1 name)
      if(kind STREQUAL "<")
        if(EXISTS ${root}/${name} AND NOT IS_DIRECTORY ${root}/${name})
          message(FATAL_ERROR "${header} includes <${name}>: the engine's headers include each other "
                              "in quotes by their relative path")
        endif()
        continue()
      endif()
      if(folder)
        set(candidate ${folder}/${name})
      else()
        set(candidate ${name})
      endif()
      cmake_path(NORMAL_PATH candidate)
      if(NOT EXISTS ${root}/${candidate} OR candidate MATCHES "^\\.\\./")
        message(FATAL_ERROR "${header} includes \"${name}\", which is not beside it in the sources")
      endif()
      list(APPEND pending ${candidate})
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Run at install time (install(CODE)): copies the public headers into DESTINATION/zelvo/, in
# their folders.
function(zelvo_install_public_headers root destination)
  zelvo_public_headers(${root} headers)
  foreach(header IN LISTS headers)
    get_filename_component(folder ${header} DIRECTORY)
    file(INSTALL ${root}/${header} DESTINATION ${destination}/zelvo/${folder})
  endforeach()
endfunction()
