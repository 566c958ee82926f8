# Fails when an #include reaches a project file that the including target does not link.
# Run as: cmake -DSOURCE_DIR=<tree> -DMANIFEST=<build>/layering-manifest.txt -P CheckLayering.cmake
# Each manifest line is "target|file|allowed folder,allowed folder,...", written at configure time
# by calvetro_add_layering_test() from the link graph. An include is looked up beside the including
# file, then from the top of the tree, then from tests/ (the test support root), as the compiler
# does; names found in none of them (Qt, the standard library, generated files) are not ours.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT MANIFEST)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<tree> -DMANIFEST=<file> -P CheckLayering.cmake")
endif()

file(STRINGS "${MANIFEST}" entries)
set(checked 0)
set(failures 0)
foreach(entry IN LISTS entries)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 target)
  list(GET fields 1 file)
  list(GET fields 2 allowed_text)
  string(REPLACE "," ";" allowed "${allowed_text}")
  if(NOT EXISTS "${SOURCE_DIR}/${file}")
    continue()
  endif()
  get_filename_component(file_dir "${SOURCE_DIR}/${file}" DIRECTORY)
  file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
  math(EXPR checked "${checked} + 1")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" name "${line}")
    set(found "")
    foreach(root "${file_dir}" "${SOURCE_DIR}" "${SOURCE_DIR}/tests")
      if(EXISTS "${root}/${name}" AND NOT IS_DIRECTORY "${root}/${name}")
        get_filename_component(found "${root}/${name}" ABSOLUTE)
        break()
      endif()
    endforeach()
    if(NOT found)
      continue()
    endif()
    file(RELATIVE_PATH rel "${SOURCE_DIR}" "${found}")
    get_filename_component(folder "${rel}" DIRECTORY)
    if(NOT folder IN_LIST allowed)
      message("${file}: #include \"${name}\" reaches ${folder}/, which ${target} does not link "
              "(it may include: ${allowed_text})")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no source files were checked: the manifest ${MANIFEST} lists none")
endif()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} #include(s) point up the link order")
endif()
message(STATUS "${checked} files include only what their targets link")
