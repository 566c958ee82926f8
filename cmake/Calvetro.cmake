# Helpers that keep every folder's CMakeLists.txt short and alike.

include("${CMAKE_CURRENT_LIST_DIR}/CalvetroLayering.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/CalvetroHeaderCheck.cmake")

# calvetro_use_shared_pch(<target>)
# Compiles <target> with the precompiled standard and Qt headers of calvetro_pch (see
# cmake/CalvetroPch.h), so that those headers are parsed once per build instead of once per file.
# Test binaries reuse calvetro_test_pch, the same headers with GoogleTest, precompiled once for all
# of them. A precompiled header serves only code compiled with the same code-generation options:
# executables are compiled position-independent as a library (-fPIC) rather than as an executable
# (-fPIE), which links into the same position-independent executable.
function(calvetro_use_shared_pch target)
  if(NOT TARGET calvetro_pch OR CMAKE_DISABLE_PRECOMPILE_HEADERS)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    if(NOT TARGET calvetro_test_pch)
      message(FATAL_ERROR "${target}: only test binaries take the shared precompiled header")
    endif()
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${target} PRIVATE -fPIC)
    target_precompile_headers(${target} REUSE_FROM calvetro_test_pch)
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
  calvetro_check_headers(${target} ${sources})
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

# calvetro_link_program(<executable> <libraries>...)
# Links the named project libraries and every project library they link, directly or through
# them, whole and lowest first, in the order of CALVETRO_LIBRARIES as the program itself is linked
# (main/). A test or tool then meets the same self-registered classes as the program: a library
# that a lower one needs cannot be left out of a hand-written list. In a sanitizer build the
# sanitizers' run-time options come with it.
function(calvetro_link_program target)
  get_property(all GLOBAL PROPERTY CALVETRO_LIBRARIES)
  set(needed)
  foreach(lib IN LISTS ARGN)
    if(NOT lib IN_LIST all)
      message(FATAL_ERROR "${target} links ${lib}, which is not a library of the program")
    endif()
    _calvetro_linked_libraries(${lib} linked)
    list(APPEND needed ${lib} ${linked})
  endforeach()
  set(ordered)
  foreach(lib IN LISTS all)
    if(lib IN_LIST needed)
      list(APPEND ordered ${lib})
    endif()
  endforeach()
  calvetro_link_whole(${target} ${ordered})
  calvetro_add_sanitizer_options(${target})
endfunction()

# calvetro_add_test(<name> LIBS <libraries>... [SOURCES ...] [ALONE <files>...])
# One GoogleTest binary per folder, from every .cpp in the calling folder plus the shared main.
# LIBS names the libraries under test; those they link come with them (calvetro_link_program).
# Test files are compiled eight to a translation unit (a unity build): most of a test file's
# compile time goes to the headers and templates it shares with its neighbours. Files named in
# ALONE are compiled on their own, because a file-local name of theirs is also defined by another
# file of the binary (the build says which: "redefinition of ...").
function(calvetro_add_test name)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES;ALONE" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
         "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  endif()
  add_executable(${name} ${sources})
  if(CALVETRO_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    set_source_files_properties(${ARG_ALONE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  target_link_libraries(${name} PRIVATE calvetro_testmain GTest::gtest GTest::gmock)
  calvetro_link_program(${name} ${ARG_LIBS})
  calvetro_use_shared_pch(${name})
  calvetro_check_layering(${name})
  calvetro_check_headers(${name} ${sources})
  # Unit tests never wait for real time. The few tests that measure a real-time rate (a camera's
  # frames per second) have a suite name ending in "RealTime": they carry the label realtime and
  # one lock, so that they never run beside each other and load does not stretch what they time.
  set(environment "QT_QPA_PLATFORM=offscreen")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_FILTER "-*RealTime.*"
                       PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 300)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_FILTER "*RealTime.*"
                       PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 300 LABELS realtime
                                  RESOURCE_LOCK calvetro_realtime)
endfunction()
