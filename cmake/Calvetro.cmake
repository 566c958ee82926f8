# Helpers that keep every folder's CMakeLists.txt short and alike.

include("${CMAKE_CURRENT_LIST_DIR}/CalvetroLayering.cmake")

# calvetro_use_shared_pch(<target>)
# Compiles <target> with the precompiled standard and Qt headers of calvetro_pch (see
# cmake/CalvetroPch.h), so that those headers are parsed once per build instead of once per file.
# Executables are compiled position-independent for an executable (-fPIE), which a header
# precompiled for the libraries (-fPIC) cannot serve: each test binary precompiles the same headers
# once for itself, with GoogleTest.
function(calvetro_use_shared_pch target)
  if(NOT TARGET calvetro_pch OR CMAKE_DISABLE_PRECOMPILE_HEADERS)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_precompile_headers(${target} PRIVATE "${CMAKE_SOURCE_DIR}/cmake/CalvetroPch.h" <gtest/gtest.h>)
  else()
    target_precompile_headers(${target} REUSE_FROM calvetro_pch)
  endif()
endfunction()

# calvetro_add_sanitizer_options(<executable>)
# In a sanitizer build, links the sanitizers' run-time options (cmake/SanitizerOptions.cpp).
function(calvetro_add_sanitizer_options target)
  if(CALVETRO_SANITIZE)
    target_sources(${target} PRIVATE "${CMAKE_SOURCE_DIR}/cmake/SanitizerOptions.cpp")
  endif()
endfunction()

# calvetro_add_library(<target> [DEPS <targets>...] [SOURCES <files>...])
# Builds a static library from every .cpp/.h/.qrc directly in the calling folder. Sub-folders are
# not taken: a sub-folder that holds sources is a target of its own, higher or lower in the link
# order (platform/norvaly is a library of its own). Libraries register classes through static
# initialisers, so consumers link them with calvetro_link_whole() to keep those objects.
function(calvetro_add_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
         "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  calvetro_use_shared_pch(${target})
  set_property(GLOBAL APPEND PROPERTY CALVETRO_LIBRARIES ${target})
  calvetro_check_layering(${target})
endfunction()

# calvetro_link_whole(<consumer> <libraries>...)
# Links static libraries whole, so objects that only hold registrars are kept.
function(calvetro_link_whole consumer)
  # Each library is named once inside one --whole-archive region. Their own dependencies
  # follow plainly after the region, where they pull nothing more (every object is in).
  # CMake's LINK_LIBRARY:WHOLE_ARCHIVE feature cannot be used: a library that is linked
  # whole and also arrives as another library's dependency is either refused or repeated.
  set(files)
  foreach(lib IN LISTS ARGN)
    list(APPEND files "$<TARGET_FILE:${lib}>")
  endforeach()
  target_link_libraries(${consumer} PRIVATE "-Wl,--whole-archive" ${files} "-Wl,--no-whole-archive" ${ARGN})
endfunction()

# calvetro_add_test(<name> LIBS <libraries>... [SOURCES ...])
# One GoogleTest binary per folder, from every .cpp in the calling folder plus the shared main.
function(calvetro_add_test name)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
         "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE calvetro_testmain GTest::gtest GTest::gmock)
  calvetro_link_whole(${name} ${ARG_LIBS})
  calvetro_use_shared_pch(${name})
  calvetro_add_sanitizer_options(${name})
  calvetro_check_layering(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
