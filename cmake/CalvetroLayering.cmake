# The layering checks itself in two steps.
#
# At configure time, calvetro_verify_link_order() refuses a library that links one placed later in
# CALVETRO_FOLDERS, a folder holding a CMakeLists.txt that the build would silently leave out, and
# a folder holding sources without a CMakeLists.txt of its own.
# The link graph then stays the dependency rule.
#
# At test time, the test Layering.IncludesFollowTheLinkOrder (cmake/CheckLayering.cmake) reads
# every source of every target named with calvetro_check_layering() and fails on a quoted or angled
# #include of a project file outside what the target links: its own folder, the folders of the
# libraries it links (directly or through them) and, for tests, benchmarks and tools, the test
# support folders that mirror those libraries (tests/<folder>) and tests/common.

# calvetro_check_layering(<target>)
# Puts <target>'s sources under the include check.
function(calvetro_check_layering target)
  set_property(GLOBAL APPEND PROPERTY CALVETRO_LAYERED_TARGETS ${target})
endfunction()

# The folder of a target, relative to the source tree.
function(_calvetro_target_folder target out)
  get_target_property(dir ${target} SOURCE_DIR)
  file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${dir}")
  set(${out} "${rel}" PARENT_SCOPE)
endfunction()

# The project libraries <target> links, directly or through them.
function(_calvetro_linked_libraries target out)
  get_property(libraries GLOBAL PROPERTY CALVETRO_LIBRARIES)
  set(seen)
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    set(items)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(linked ${current} ${property})
      if(linked)
        list(APPEND items ${linked})
      endif()
    endforeach()
    foreach(item IN LISTS items)
      if(item IN_LIST libraries AND NOT item IN_LIST seen)
        list(APPEND seen ${item})
        list(APPEND pending ${item})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# calvetro_verify_link_order(<folders lowest first>...)
function(calvetro_verify_link_order)
  set(order ${ARGN})
  get_property(libraries GLOBAL PROPERTY CALVETRO_LIBRARIES)
  foreach(lib IN LISTS libraries)
    _calvetro_target_folder(${lib} folder)
    list(FIND order "${folder}" position)
    if(position LESS 0)
      message(FATAL_ERROR "${lib} is built in ${folder}, which CALVETRO_FOLDERS does not list")
    endif()
    get_target_property(linked ${lib} LINK_LIBRARIES)
    foreach(dep IN LISTS linked)
      if(dep IN_LIST libraries)
        _calvetro_target_folder(${dep} dep_folder)
        list(FIND order "${dep_folder}" dep_position)
        if(NOT dep_position LESS position)
          message(FATAL_ERROR "${lib} (${folder}) links ${dep} (${dep_folder}), which is not below it "
                              "in the link order (CALVETRO_FOLDERS)")
        endif()
      endif()
    endforeach()
  endforeach()

  # Every folder with its own CMakeLists.txt is listed, or the build would leave it out unnoticed.
  # Library folders sit one or two levels down (app, platform/norvaly).
  file(GLOB lists RELATIVE "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/*/CMakeLists.txt"
       "${CMAKE_SOURCE_DIR}/*/*/CMakeLists.txt")
  foreach(list_file IN LISTS lists)
    get_filename_component(folder "${list_file}" DIRECTORY)
    if(folder MATCHES "^(tests|bench|fuzz|build|\\.)" OR folder STREQUAL "main" OR folder IN_LIST order)
      continue()
    endif()
    message(FATAL_ERROR "${folder}/CMakeLists.txt is not built: add ${folder} to CALVETRO_FOLDERS at "
                        "its place in the link order")
  endforeach()

  calvetro_verify_source_folders("${CMAKE_SOURCE_DIR}")
endfunction()

# calvetro_verify_source_folders(<source tree>)
# Every folder that holds sources has a CMakeLists.txt of its own: a folder without one is never
# compiled, and its files would only be found missing when something includes them. The two
# exceptions are folders whose files the CMakeLists.txt above them names one by one: cmake/ (the
# precompiled header and the sanitizers' options) and tests/common (the tests' shared main).
function(calvetro_verify_source_folders root)
  set(exempt cmake tests/common)
  file(GLOB top_entries RELATIVE "${root}" "${root}/*")
  set(missing)
  foreach(top IN LISTS top_entries)
    if(NOT IS_DIRECTORY "${root}/${top}" OR top MATCHES "^(build|\\.)")
      continue()
    endif()
    # A build folder of its own (any name) is recognised by its cache.
    if(EXISTS "${root}/${top}/CMakeCache.txt")
      continue()
    endif()
    file(GLOB_RECURSE sources RELATIVE "${root}" "${root}/${top}/*.cpp"
         "${root}/${top}/*.h")
    foreach(source IN LISTS sources)
      get_filename_component(folder "${source}" DIRECTORY)
      if(NOT folder IN_LIST exempt AND NOT EXISTS "${root}/${folder}/CMakeLists.txt")
        list(APPEND missing "${folder}")
      endif()
    endforeach()
  endforeach()
  if(missing)
    list(REMOVE_DUPLICATES missing)
    list(JOIN missing ", " missing_text)
    message(FATAL_ERROR "Source folders without a CMakeLists.txt of their own, which the build would leave "
                        "out: ${missing_text}")
  endif()
endfunction()

# calvetro_add_layering_test()
# Writes the manifest of every checked target and adds the test that reads it.
function(calvetro_add_layering_test)
  get_property(targets GLOBAL PROPERTY CALVETRO_LAYERED_TARGETS)
  set(manifest "")
  foreach(target IN LISTS targets)
    _calvetro_target_folder(${target} folder)
    _calvetro_linked_libraries(${target} linked)
    set(allowed "${folder}")
    set(support_folders NO)
    if(folder MATCHES "^(tests|bench|tools)(/|$)")
      set(support_folders YES)
      list(APPEND allowed tests/common)
    endif()
    foreach(lib IN LISTS linked)
      _calvetro_target_folder(${lib} lib_folder)
      list(APPEND allowed "${lib_folder}")
      if(support_folders)
        list(APPEND allowed "tests/${lib_folder}")
      endif()
    endforeach()
    list(REMOVE_DUPLICATES allowed)
    list(JOIN allowed "," allowed_text)

    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(NOT IS_ABSOLUTE "${source}")
        set(source "${source_dir}/${source}")
      endif()
      if(source MATCHES "\\.(cpp|h)$" AND EXISTS "${source}")
        file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${source}")
        if(NOT rel MATCHES "^\\.\\.")
          string(APPEND manifest "${target}|${rel}|${allowed_text}\n")
        endif()
      endif()
    endforeach()
  endforeach()
  set(manifest_file "${CMAKE_BINARY_DIR}/layering-manifest.txt")
  file(WRITE "${manifest_file}" "${manifest}")
  add_test(NAME Layering.IncludesFollowTheLinkOrder
           COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DMANIFEST=${manifest_file}
                   -P "${CMAKE_SOURCE_DIR}/cmake/CheckLayering.cmake")
endfunction()
