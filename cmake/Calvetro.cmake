# Helpers that keep every folder's CMakeLists.txt short and alike.

# calvetro_add_library(<target> [DEPS <targets>...])
# Builds a static library from every .cpp/.h/.qrc in the calling folder (recursively).
# Libraries register classes through static initialisers, so consumers link them
# with calvetro_link_whole() to keep those objects.
function(calvetro_add_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
         "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
         "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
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
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
