# SPDX-License-Identifier: Apache-2.0
# The test of cmake/include_rule.cmake (ctest: include_rule): the scan run on folders written here,
# one whose includes all stay where they may and one with includes that climb, each of which must
# be named by its file and line.
#
#   cmake -D RULE=cmake/include_rule.cmake -D SCRATCH=DIR -P include_rule_test.cmake

file(REMOVE_RECURSE "${SCRATCH}")

# scan(FOLDER RESULT OUTPUT): runs the rule on SCRATCH/FOLDER.
function(scan folder result output)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -D "SOURCE_DIR=${SCRATCH}" -D "FOLDER=${folder}"
            -D "STAMP=${SCRATCH}/${folder}.stamp" -P "${RULE}"
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${result} "${code}" PARENT_SCOPE)
  set(${output} "${out}" PARENT_SCOPE)
endfunction()

# expect(CONDITION...): a condition of if(), on the variables of the caller.
function(expect)
  if(NOT (${ARGN}))
    list(JOIN ARGN " " condition)
    message(FATAL_ERROR "expected ${condition}; the rule said:\n${out}")
  endif()
endfunction()

# Nothing climbs: names with dots in them, a layer's own name, the file's own folder.
file(WRITE "${SCRATCH}/clean/layer/a.cc"
     "#include \"layer/a.h\"\n#include \"..a.h\"\n#include \"b..h\"\n#include <vector>\n"
     "// a comment about ../other.h; and [brackets]\nint a;\n")
file(WRITE "${SCRATCH}/clean/layer/sub/b.h" "#pragma once\n#include \"sub/c.h\"\n")
scan(clean code out)
expect(code EQUAL 0)
expect(EXISTS ${SCRATCH}/clean.stamp)

# Each way of climbing, among lines with semicolons that must not throw the count of lines off.
file(WRITE "${SCRATCH}/climbing/layer/a.cc"
     "#include \"layer/a.h\"\n"
     "int x; int y;\n"
     "#include \"../app/program_options.h\"\n"
     "  #  include <layer/../tui/menu.h>\n"
     "const char* s = \"[;\";\n"
     "#include \"../app/program_options.h\"\n")
file(WRITE "${SCRATCH}/climbing/layer/deep/b.h" "#pragma once\n\n#include \"..\"\n")
file(WRITE "${SCRATCH}/climbing/layer/c.h" "#pragma once\n")
scan(climbing code out)
expect(NOT code EQUAL 0)
expect(NOT EXISTS ${SCRATCH}/climbing.stamp)
foreach(place IN ITEMS "climbing/layer/a.cc:3: error: #include \"../app/program_options.h\""
                       "climbing/layer/a.cc:4: error: #  include <layer/../tui/menu.h>"
                       "climbing/layer/a.cc:6: error: #include \"../app/program_options.h\""
                       "climbing/layer/deep/b.h:3: error: #include \"..\"")
  string(FIND "${out}" "${place}" at)
  expect(NOT at EQUAL -1)
endforeach()
string(REGEX MATCHALL "error:" errors "${out}")
list(LENGTH errors count)
expect(count EQUAL 4)

file(REMOVE_RECURSE "${SCRATCH}")
