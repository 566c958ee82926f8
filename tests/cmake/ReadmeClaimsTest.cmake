# Checks what the README tells a new user against the tree: the two commands at its top, the first
# steps it must lead through, and every claim that names something the tree must hold:
#   `make <target>`            a target of the Makefile
#   **Menu > Item**            a menu path of the main menu (resources/commandbars/MainMenu.txt)
#   `[Section] Key`            a setting the sources read (both names quoted in a source file)
#   `data/...`, `scripts/...`  a file or folder of the repository
#   `<name>.irt` (and the other sample types)  a file in data/samples
#   `calvetro -<switch>`       a switch the command line parser knows
#   `rtsp://<host>:<port>/<stream>`  the default port and a stream name of the RTSP streamer
# Usage: cmake -DSOURCE_DIR=<repository> -P ReadmeClaimsTest.cmake
cmake_minimum_required(VERSION 3.25)

set(failures "")
macro(fail text)
  string(APPEND failures "  ${text}\n")
endmacro()

file(READ "${SOURCE_DIR}/README.md" readme)

# The two commands come first, before any other section.
string(FIND "${readme}" "make run" run_at)
string(FIND "${readme}" "make test" test_at)
string(FIND "${readme}" "\n## " first_section)
string(REGEX MATCH "\n## [^\n]*" first_heading "${readme}")
if(run_at LESS 0 OR test_at LESS 0 OR NOT first_heading STREQUAL "\n## Commands")
  fail("`make run` and `make test` are not the README's first section")
endif()

# The first steps: a live image, automation with a snapshot action, a stream in a player, a report,
# and the sample project.
foreach(step IN ITEMS "**Camera > Connect**" "Setup" "Snapshot" "rtsp://" "ffplay" "calvetro -p"
                      "monitoring-demo.pproj" "Projects/" "Calvetro Clips")
  string(FIND "${readme}" "${step}" at)
  if(at LESS 0)
    fail("the first steps do not mention ${step}")
  endif()
endforeach()

# Make targets.
file(READ "${SOURCE_DIR}/Makefile" makefile)
string(REGEX MATCHALL "`make [a-z]+" make_claims "${readme}")
list(REMOVE_DUPLICATES make_claims)
foreach(claim IN LISTS make_claims)
  string(REGEX REPLACE "`make " "" target "${claim}")
  if(NOT makefile MATCHES "\n${target}:")
    fail("`make ${target}`: no such target in the Makefile")
  endif()
endforeach()

# Menu paths: the English texts of the menu resource, as paths "Menu > Sub > Item".
function(menu_text quoted out)
  set(text "${quoted}")
  if(text MATCHES "^\\*\\*\\(([A-Z0-9]+_)?([^)]*)\\)(.*)$")
    set(text "${CMAKE_MATCH_2}${CMAKE_MATCH_3}")
  elseif(text MATCHES "^[A-Z]+[0-9]+[A-Z]?_(.*)$")
    set(text "${CMAKE_MATCH_1}")
  endif()
  string(REPLACE "&&" "&" text "${text}")
  string(REGEX REPLACE " *\\.\\.\\.$" "" text "${text}")
  string(STRIP "${text}" text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
file(STRINGS "${SOURCE_DIR}/resources/commandbars/MainMenu.txt" menu_lines)
set(stack "")
set(menu_paths "")
foreach(line IN LISTS menu_lines)
  string(STRIP "${line}" line)
  if(line MATCHES "^menu \"(.*)\"$")
    menu_text("${CMAKE_MATCH_1}" text)
    list(APPEND stack "${text}")
    list(JOIN stack " > " path)
    list(APPEND menu_paths "${path}")
  elseif(line MATCHES "^item [0-9]+ \"(.*)\"$")
    menu_text("${CMAKE_MATCH_1}" text)
    list(JOIN stack " > " path)
    list(APPEND menu_paths "${path} > ${text}")
  elseif(line STREQUAL "end")
    list(POP_BACK stack)
  endif()
endforeach()
string(REGEX MATCHALL "\\*\\*[A-Z][^*\n]* > [^*\n]*\\*\\*" menu_claims "${readme}")
list(REMOVE_DUPLICATES menu_claims)
foreach(claim IN LISTS menu_claims)
  string(REGEX REPLACE "^\\*\\*(.*)\\*\\*$" "\\1" path "${claim}")
  if(NOT path IN_LIST menu_paths)
    fail("${claim}: no such menu path in MainMenu.txt")
  endif()
endforeach()

# Settings: both names quoted in some source file of the program.
file(GLOB_RECURSE sources "${SOURCE_DIR}/app/*.cpp" "${SOURCE_DIR}/app/*.h" "${SOURCE_DIR}/automation/*.cpp"
     "${SOURCE_DIR}/automation/*.h" "${SOURCE_DIR}/acquisition/*.cpp" "${SOURCE_DIR}/acquisition/*.h"
     "${SOURCE_DIR}/devices/*.cpp" "${SOURCE_DIR}/platform/*.cpp" "${SOURCE_DIR}/platform/*.h")
set(quoted "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" found REGEX "\"[A-Za-z]+\"")
  string(APPEND quoted "${found}\n")
endforeach()
string(REGEX MATCHALL "`\\[[A-Za-z]+\\] [A-Za-z]+" setting_claims "${readme}")
list(REMOVE_DUPLICATES setting_claims)
foreach(claim IN LISTS setting_claims)
  string(REGEX REPLACE "^`\\[([A-Za-z]+)\\] ([A-Za-z]+)$" "\\1" section "${claim}")
  string(REGEX REPLACE "^`\\[([A-Za-z]+)\\] ([A-Za-z]+)$" "\\2" key "${claim}")
  foreach(name IN ITEMS "${section}" "${key}")
    string(FIND "${quoted}" "\"${name}\"" at)
    if(at LESS 0)
      fail("setting ${section}/${key}: no source reads \"${name}\"")
    endif()
  endforeach()
endforeach()

# Files and folders of the repository, and sample files named on their own.
string(REGEX MATCHALL "`(data|scripts|tools|resources|tests|bench|cmake)/[^` <]*`" path_claims "${readme}")
string(REGEX MATCHALL "`[a-z0-9-]+\\.(irt|irs|irta|cltsq|irtrend|pproj|tif)`" sample_claims "${readme}")
foreach(claim IN LISTS path_claims sample_claims)
  string(REGEX REPLACE "`" "" path "${claim}")
  if(NOT path MATCHES "/")
    set(path "data/samples/${path}")
  endif()
  # A program of tools/ is named after its source file.
  if(NOT EXISTS "${SOURCE_DIR}/${path}" AND NOT EXISTS "${SOURCE_DIR}/${path}.cpp")
    fail("${claim}: no such file in the repository")
  endif()
endforeach()

# Command line switches.
file(READ "${SOURCE_DIR}/app/CCommandLineInfo.cpp" parser)
file(READ "${SOURCE_DIR}/app/CCalvetroCommandLineInfo.cpp" own_parser)
string(REGEX MATCHALL "`calvetro -[A-Za-z]+" switch_claims "${readme}")
foreach(claim IN LISTS switch_claims)
  string(REGEX REPLACE "`calvetro -" "" switch "${claim}")
  string(FIND "${parser}${own_parser}" "\"${switch}\"" at)
  if(at LESS 0)
    fail("${claim}: the command line parser knows no switch \"${switch}\"")
  endif()
endforeach()

# RTSP addresses: the streamer's default port and its stream names.
file(READ "${SOURCE_DIR}/platform/vossik/VideoServerCodecs.cpp" rtsp_settings)
file(READ "${SOURCE_DIR}/automation/ImageStreamerSetupDialog.cpp" rtsp_page)
string(REGEX MATCHALL "rtsp://[0-9.]+:[0-9]+/[a-z]+" rtsp_claims "${readme}")
foreach(claim IN LISTS rtsp_claims)
  string(REGEX REPLACE "^rtsp://[0-9.]+:([0-9]+)/([a-z]+)$" "\\1" port "${claim}")
  string(REGEX REPLACE "^rtsp://[0-9.]+:([0-9]+)/([a-z]+)$" "\\2" stream "${claim}")
  if(NOT rtsp_settings MATCHES "return ${port} \\+ instanceIndex")
    fail("${claim}: ${port} is not the streamer's default port")
  endif()
  if(NOT rtsp_page MATCHES "\"${stream}\"")
    fail("${claim}: the streamer has no stream \"${stream}\"")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "The README names what the tree does not hold:\n${failures}")
endif()
