# Every header compiles on its own: the target check_headers compiles, for each header of each
# library and test, a file that includes nothing but that header (twice, so a missing include
# guard shows as well). The shared precompiled header is left out on purpose: it would supply the
# Qt headers that a header forgot to include. Only the standard library headers are precompiled
# for the check (cmake/HeaderCheckPch.h), since parsing them again for each header took most of
# its time; Qt and project headers are parsed from the header's own includes. `make test` builds
# it before the tests.

# calvetro_check_headers(<target> <sources>...)
# Adds the headers among <sources> (those inside the source tree) to check_headers, compiled with
# <target>'s include folders, definitions and options.
function(calvetro_check_headers target)
  set(checks)
  foreach(source IN LISTS ARGN)
    if(NOT source MATCHES "\\.h$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${CMAKE_CURRENT_SOURCE_DIR}/${source}")
    endif()
    file(RELATIVE_PATH header "${CMAKE_SOURCE_DIR}" "${source}")
    if(header MATCHES "^\\.\\.")
      continue()
    endif()
    string(REGEX REPLACE "\\.h$" ".cpp" check_file "${header}")
    set(check_file "${CMAKE_BINARY_DIR}/header_check/${check_file}")
    # Written only when its text changes, so that a new configure rebuilds nothing.
    file(CONFIGURE OUTPUT "${check_file}" CONTENT "#include \"${header}\"\n#include \"${header}\"\n" @ONLY)
    list(APPEND checks "${check_file}")
  endforeach()
  if(NOT checks)
    return()
  endif()

  if(NOT TARGET calvetro_header_check_pch AND NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
    add_library(calvetro_header_check_pch OBJECT EXCLUDE_FROM_ALL "${CMAKE_SOURCE_DIR}/cmake/HeaderCheckPch.cpp")
    set_target_properties(calvetro_header_check_pch PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF
                                                               POSITION_INDEPENDENT_CODE ON)
    target_compile_options(calvetro_header_check_pch PRIVATE -O0 -g0)
    target_precompile_headers(calvetro_header_check_pch PRIVATE "${CMAKE_SOURCE_DIR}/cmake/HeaderCheckPch.h")
  endif()

  set(check ${target}_headers)
  add_library(${check} OBJECT EXCLUDE_FROM_ALL ${checks})
  set_target_properties(${check} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF POSITION_INDEPENDENT_CODE ON)
  if(TARGET calvetro_header_check_pch)
    target_precompile_headers(${check} REUSE_FROM calvetro_header_check_pch)
  endif()
  # What <target> compiles with, its libraries' usage requirements included.
  target_include_directories(${check} PRIVATE "${CMAKE_SOURCE_DIR}" $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${check} PRIVATE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
  target_compile_options(${check} PRIVATE $<TARGET_PROPERTY:${target},COMPILE_OPTIONS> -O0 -g0)
  if(NOT TARGET check_headers)
    add_custom_target(check_headers)
  endif()
  add_dependencies(check_headers ${check})
endfunction()
