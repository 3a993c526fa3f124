# The platform layer's sources for one build: the folders every build has, and the folder of
# each device in DEVICES (platform/devices/NAME), in the order ZELVO_DEVICE's default tries
# them. Sets OUT to the sources and OUT_DEFINITIONS to ZELVO_WITH_DEVICE_<NAME> for each device,
# which turns on that device's row in platform/devices/device.cpp.
function(zelvo_platform_sources OUT)
  set(globs
    ${ZELVO_ROOT}/platform/win32/*.cpp
    ${ZELVO_ROOT}/platform/desktop/*.cpp
    ${ZELVO_ROOT}/platform/devices/*.cpp
    ${ZELVO_ROOT}/platform/devices/kit/*.cpp
    ${ZELVO_ROOT}/platform/testing/*.cpp)
  set(definitions)
  foreach(device IN LISTS ARGN)
    if(NOT IS_DIRECTORY ${ZELVO_ROOT}/platform/devices/${device})
      message(FATAL_ERROR "no device folder platform/devices/${device}")
    endif()
    list(APPEND globs ${ZELVO_ROOT}/platform/devices/${device}/*.cpp)
    string(TOUPPER ${device} upper)
    list(APPEND definitions ZELVO_WITH_DEVICE_${upper})
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  set(${OUT} ${sources} PARENT_SCOPE)
  set(${OUT}_DEFINITIONS ${definitions} PARENT_SCOPE)
endfunction()
