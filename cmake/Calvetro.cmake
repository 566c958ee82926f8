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
  foreach(lib IN LISTS ARGN)
    target_link_libraries(${consumer} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    # The same library also arrives plainly through other libraries' dependencies;
    # the override makes every occurrence whole for this consumer.
    set_property(TARGET ${consumer} APPEND PROPERTY LINK_LIBRARY_OVERRIDE_${lib} WHOLE_ARCHIVE)
  endforeach()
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
