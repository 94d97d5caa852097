# SPDX-License-Identifier: Apache-2.0
# Refuses an #include whose path has a ".." in it. Each layer is found through an include root of
# its own (see vhtool_library in CMakeLists.txt), so that a layer can include only what it links;
# a path that climbs ("../app/x.h", or "exec/../app/x.h" through the layer's own link) would reach
# any folder of the tree past that rule, and the compiler would take it without a word.
#
# vhtool_refuse_climbing_includes(FOLDER TARGET...) scans every source and header under FOLDER
# (relative to the top of the tree) before the targets are built, and again whenever one of those
# files changes or a file is added or removed. The build stops with FILE:LINE of each such include.
#
# Run as a script (cmake -D SOURCE_DIR=... -D FOLDER=... -D STAMP=... -P include_rule.cmake) it
# does the scan itself.

set(VHTOOL_INCLUDE_RULE_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(vhtool_source_files out folder)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false
       "${PROJECT_SOURCE_DIR}/${folder}/*.cc" "${PROJECT_SOURCE_DIR}/${folder}/*.h")
  set(${out} ${files} PARENT_SCOPE)
endfunction()

function(vhtool_refuse_climbing_includes folder)
  string(MAKE_C_IDENTIFIER "${folder}" id)
  set(check vhtool_includes_${id})
  if(NOT TARGET ${check})
    vhtool_source_files(files "${folder}")
    set(stamp "${CMAKE_BINARY_DIR}/include_rule/${id}.stamp")
    add_custom_command(
      OUTPUT "${stamp}"
      COMMAND ${CMAKE_COMMAND} -D "SOURCE_DIR=${PROJECT_SOURCE_DIR}" -D "FOLDER=${folder}"
              -D "STAMP=${stamp}" -P "${VHTOOL_INCLUDE_RULE_SCRIPT}"
      DEPENDS ${files} "${VHTOOL_INCLUDE_RULE_SCRIPT}"
      COMMENT "Checking that the includes of ${folder} stay in their layers"
      VERBATIM)
    add_custom_target(${check} DEPENDS "${stamp}")
  endif()
  foreach(target IN LISTS ARGN)
    add_dependencies(${target} ${check})
  endforeach()
endfunction()

if(NOT CMAKE_SCRIPT_MODE_FILE)
  return()
endif()

# The scan. Only lines that look like an include are read, so an unchanged tree costs one pass
# over the files; where an include is refused, its line number is counted in the file's text (a
# list of all its lines would split at every semicolon).
set(directive "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"]")
set(climbing "(^|/)\\.\\.(/|$)")
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}"
     "${SOURCE_DIR}/${FOLDER}/*.cc" "${SOURCE_DIR}/${FOLDER}/*.h")
list(SORT files)
set(refused 0)
foreach(file IN LISTS files)
  file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "${directive}")
  set(climbing_includes "")
  foreach(include IN LISTS includes)
    string(REGEX MATCH "${directive}" ignored "${include}")
    if(CMAKE_MATCH_1 MATCHES "${climbing}")
      list(APPEND climbing_includes "${include}")
    endif()
  endforeach()
  if(NOT climbing_includes)
    continue()
  endif()
  file(READ "${SOURCE_DIR}/${file}" text)
  string(PREPEND text "\n")
  set(number 0)
  foreach(include IN LISTS climbing_includes)
    string(FIND "${text}" "\n${include}" at)
    string(SUBSTRING "${text}" 0 ${at} before)
    string(REGEX MATCHALL "\n" newlines "${before}")
    list(LENGTH newlines count)
    math(EXPR number "${number} + ${count} + 1")
    math(EXPR after "${at} + 1")
    string(SUBSTRING "${text}" ${after} -1 text)
    string(STRIP "${include}" include)
    # As a compiler says it, unwrapped, so that an editor can go to the line.
    message(NOTICE "${file}:${number}: error: ${include} climbs out of its folder; include the "
                   "header by its layer's name, from a layer this one links to")
    math(EXPR refused "${refused} + 1")
  endforeach()
endforeach()
if(refused GREATER 0)
  message(FATAL_ERROR "${refused} include(s) in ${FOLDER} climb out of their folder")
endif()
file(TOUCH "${STAMP}")
