# Runs calvetro_verify_source_folders() (cmake/CalvetroLayering.cmake) on made-up source trees: a tree
# whose every source folder has its CMakeLists.txt passes; a folder of sources without one, at the top
# or deeper down, fails the configure with its name.
# Usage: cmake -DWORK_DIR=<scratch folder> -DCMAKE_HELPERS=<repo>/cmake -P SourceFoldersTest.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED ROOT)
  # The test driver: builds the trees, runs this script on each in a cmake of its own.
  function(check_tree name expect_failure expected_text)
    set(root "${WORK_DIR}/${name}")
    execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${root} -DCMAKE_HELPERS=${CMAKE_HELPERS}
                            -P "${CMAKE_CURRENT_LIST_FILE}"
                    RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(expect_failure AND result EQUAL 0)
      message(FATAL_ERROR "${name}: the configure passed, a folder without a CMakeLists.txt went unnoticed")
    elseif(NOT expect_failure AND NOT result EQUAL 0)
      message(FATAL_ERROR "${name}: the configure failed: ${errors}")
    endif()
    if(expected_text AND NOT errors MATCHES "${expected_text}")
      message(FATAL_ERROR "${name}: the message does not name ${expected_text}: ${errors}")
    endif()
  endfunction()

  file(REMOVE_RECURSE "${WORK_DIR}")
  # Every folder built: passes. cmake/ and tests/common are named file by file from above.
  file(WRITE "${WORK_DIR}/complete/lib/CMakeLists.txt" "")
  file(WRITE "${WORK_DIR}/complete/lib/Lib.cpp" "")
  file(WRITE "${WORK_DIR}/complete/cmake/Pch.h" "")
  file(WRITE "${WORK_DIR}/complete/tests/common/TestMain.cpp" "")
  file(WRITE "${WORK_DIR}/complete/build-x/Generated.cpp" "")
  check_tree(complete NO "")
  # A new library folder that nobody added.
  file(WRITE "${WORK_DIR}/top/lib/CMakeLists.txt" "")
  file(WRITE "${WORK_DIR}/top/lib/Lib.cpp" "")
  file(WRITE "${WORK_DIR}/top/newlib/Orphan.h" "")
  check_tree(top YES "newlib")
  # Sources one level below a built folder.
  file(WRITE "${WORK_DIR}/nested/lib/CMakeLists.txt" "")
  file(WRITE "${WORK_DIR}/nested/lib/Lib.cpp" "")
  file(WRITE "${WORK_DIR}/nested/lib/inner/Orphan.cpp" "")
  check_tree(nested YES "lib/inner")
else()
  include("${CMAKE_HELPERS}/CalvetroLayering.cmake")
  calvetro_verify_source_folders("${ROOT}")
endif()
