# Fails when the program opens a QFile for reading itself instead of going through OutsideFile
# (platform/dravune/OutsideFile.h), which refuses FIFOs, devices, folders and files over a cap
# without blocking. A plain QFile open of a name from outside blocks on a FIFO and, followed by
# readAll, reads /dev/zero without end.
# Run as: cmake -DSOURCE_DIR=<tree> -P CheckOutsideFiles.cmake
#
# Every .cpp and .h of the program is scanned (tests/, bench/, fuzz/, tools/ and build folders are
# not the program). A finding is a variable declared as `QFile name(...)` or made by
# `std::make_unique<QFile>(...)` and opened with a ReadOnly or ReadWrite mode. Names that are the
# program's own are not findings: a QFile whose name starts with a Qt resource (":/...") or kernel
# ("/proc/...") literal, and the few entries of the allow-list below.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<tree> -P CheckOutsideFiles.cmake")
endif()

# "<file>|<variable>": files the program itself made or ships, each with the reason.
set(allowed
    # The menus and toolbars are read from the program's resource folder (a ":/" constant).
    "app/CommandBarDefinitions.cpp|file"
    # The shipped templates, read from the program's resources.
    "platform/quillet/CReportTemplateStorage.cpp|file"
    # The .mat file the exporter has just written into its own temporary folder.
    "platform/bridges/CMatlabExporter.cpp|file")

set(identifier "[A-Za-z_][A-Za-z0-9_]*")
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
set(checked 0)
set(failures 0)
foreach(source IN LISTS sources)
  if(source MATCHES "^(tests|bench|fuzz|tools|build[^/]*|\\.[^/]*)/")
    continue()
  endif()
  file(READ "${SOURCE_DIR}/${source}" text)
  # Brackets would hold list separators together below; they mean nothing to this check.
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  math(EXPR checked "${checked} + 1")
  if(NOT text MATCHES "QFile")
    continue()
  endif()
  # Each declaration is checked against the text up to the next one, so that a name used again
  # for another QFile further down is not mixed up with it.
  set(declaration "(^|[^A-Za-z0-9_:])QFile[ \t]+${identifier}[ \t]*[({]|${identifier}[ \t]*=[ \t]*std::make_unique<QFile>\\(")
  string(REGEX MATCH "${declaration}" match "${text}")
  while(match)
    string(FIND "${text}" "${match}" at)
    string(LENGTH "${match}" length)
    math(EXPR after "${at} + ${length}")
    string(SUBSTRING "${text}" ${after} -1 text)
    string(REGEX REPLACE "^.*QFile[ \t]+(${identifier})[ \t]*[({]$" "\\1" variable "${match}")
    string(REGEX REPLACE "^(${identifier})[ \t]*=.*$" "\\1" variable "${variable}")
    string(REGEX MATCH "${declaration}" match "${text}")
    set(scope "${text}")
    if(match)
      string(FIND "${text}" "${match}" next)
      string(SUBSTRING "${text}" 0 ${next} scope)
    endif()
    if(scope MATCHES "^[ \t]*(QStringLiteral\\([ \t]*|QLatin1String\\([ \t]*)?\"(:/|/proc/)")
      continue()
    endif()
    if("${source}|${variable}" IN_LIST allowed)
      continue()
    endif()
    if(scope MATCHES "(^|[^A-Za-z0-9_])${variable}(\\.|->)open\\([^;)]*(ReadOnly|ReadWrite)")
      message("${source}: QFile ${variable} is opened for reading; read files from outside through "
              "OutsideFile (platform/dravune/OutsideFile.h)")
      math(EXPR failures "${failures} + 1")
    endif()
  endwhile()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no source files were found under ${SOURCE_DIR}")
endif()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} QFile(s) of the program are opened for reading outside OutsideFile")
endif()
message(STATUS "${checked} files read outside files only through OutsideFile")
