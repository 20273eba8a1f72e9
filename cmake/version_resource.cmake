# sorvane_version_resource(<target> DESCRIPTION <text>): gives an exe or DLL
# target a version resource with the project's version, so Explorer shows the
# product, the version and the file's own name in its properties.
set(SORVANE_VERSION_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/version_resource.rc.in)

function(sorvane_version_resource target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "DESCRIPTION" "")
  if(NOT ARG_DESCRIPTION)
    message(FATAL_ERROR "sorvane_version_resource(${target}): DESCRIPTION is required")
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(VERSION_FILE_TYPE VFT_APP)
  elseif(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
    set(VERSION_FILE_TYPE VFT_DLL)
  else()
    message(FATAL_ERROR "sorvane_version_resource(${target}): not an exe or DLL")
  endif()
  set(VERSION_TARGET ${target})
  set(VERSION_DESCRIPTION ${ARG_DESCRIPTION})
  # Project values first, then the file's own name once the target knows it.
  set(configured ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc.in)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${SORVANE_VERSION_TEMPLATE} ${configured} @ONLY)
  file(GENERATE OUTPUT ${generated} INPUT ${configured} TARGET ${target})
  target_sources(${target} PRIVATE ${generated})
endfunction()
